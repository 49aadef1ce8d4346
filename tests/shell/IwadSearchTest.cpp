// Finding the IWADs of the machine on the first run.
#include "ShellWorld.h"

#include "core/FileIO.h"
#include "shell/IwadSearch.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

namespace {

// Checks how the IWAD list gets filled: which files in a set of folders count as IWADs, what name
// each one receives, and which folders are searched by default. The first test builds real folders
// with WADs, decoys and symbolic links, then compares the stored list. The second changes
// environment variables of the whole process, so it puts values back at its end.
TEST(IwadSearch, AddsEachIwadOnceWithItsSuggestedName) {
    ShellWorld world;
    world.writeSettings({world.iwadPath + ";Already listed"});
    world.make();
    Program& p = world.program();
    p.programLog.StartLog(world.dir.file("search.log"), false);
    p.programConfig.LoadConfiguration(world.settingsFolder + "zembrak3.cfg");
    p.iwadDetectConfig.LoadConfiguration(world.programFolder + "iwaddetect.cfg");
    // The key is lower case while the file is FREEDOOM2.WAD, so finding the name must not depend
    // on case.
    p.iwadDetectConfig.Root(true)->set("freedoom2", SettingsValue::Text("Freedoom; Phase 2"));

    const std::string a = world.dir.folder() + "a/";
    const std::string b = world.dir.folder() + "b/";
    std::filesystem::create_directories(a);
    std::filesystem::create_directories(b);
    const std::string iwad = BuildWad("IWAD", {{"PLAYPAL", std::string(768, '\0')}});
    fileio::WriteFileAtomic(a + "FREEDOOM2.WAD", iwad);
    fileio::WriteFileAtomic(a + "pwad.wad", BuildWad("PWAD", {{"PLAYPAL", std::string(768, '\0')}}));
    fileio::WriteFileAtomic(a + "short.wad", "IWAD");
    fileio::WriteFileAtomic(a + "iwad.txt", iwad);
    fileio::WriteFileAtomic(b + "mine.wad", iwad);
    // Both links lead to files already known, one found in a/ and one listed as wad0, so neither
    // may add an entry.
    std::filesystem::create_symlink(a + "FREEDOOM2.WAD", b + "link.wad");
    std::filesystem::create_symlink(world.iwadPath, b + "listed.wad");

    // Only FREEDOOM2.WAD and mine.wad count; the missing folder and the repeated a/ add nothing.
    EXPECT_EQ(2, iwadsearch::AddFoundIwads(p, {a, b, world.dir.folder() + "missing/", a}));
    const SettingsMapPtr iwads = p.programConfig.Root(false)->get("IWADs").map();
    ASSERT_EQ(3u, iwads->size());
    EXPECT_EQ(world.iwadPath + ";Already listed", iwads->get("wad0").text());
    EXPECT_EQ(a + "FREEDOOM2.WAD;Freedoom Phase 2", iwads->get("wad1").text()); // ";" removed from the name
    EXPECT_EQ(b + "mine.wad;mine.wad", iwads->get("wad2").text());
}

TEST(IwadSearch, UsualFoldersFollowTheEnvironment) {
    const char* saved[3] = {std::getenv("DOOMWADPATH"), std::getenv("DOOMWADDIR"),
                            std::getenv("XDG_DATA_HOME")};
    // Copied before setenv runs, because that call may invalidate the pointers getenv returned.
    const std::string keep[3] = {saved[0] ? saved[0] : "", saved[1] ? saved[1] : "",
                                 saved[2] ? saved[2] : ""};
    setenv("DOOMWADPATH", "/x/one:/x/two::/x/one", 1);
    setenv("DOOMWADDIR", "/x/dir", 1);
    setenv("XDG_DATA_HOME", "/x/data", 1);
    const std::vector<std::string> folders = iwadsearch::UsualFolders();
    // The empty element and the second /x/one drop out, and the order of the sources is kept.
    EXPECT_EQ((std::vector<std::string>{"/x/one", "/x/two", "/x/dir", "/usr/share/games/doom",
                                        "/usr/local/share/games/doom", "/x/data/games/doom"}),
              folders);
    setenv("DOOMWADPATH", keep[0].c_str(), 1);
    setenv("DOOMWADDIR", keep[1].c_str(), 1);
    if (saved[2])
        setenv("XDG_DATA_HOME", keep[2].c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

} // namespace
