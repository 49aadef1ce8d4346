/*
 * Runs the loading and saving of the program settings on real files in a temporary folder, with
 * the user's prompts scripted. A test puts a settings file in place or lets the load create one,
 * queues the messages it expects, calls modConfig, and then checks the live tree in
 * program.programConfig, the bytes on disk, or both. Messages must be queued before the call that
 * shows them, because the scripted interface fails the test on a prompt it doesn't expect. The
 * recent files are part of the same tree, so their tests need a loaded or default configuration
 * first.
 */
#include "core/FileIO.h"
#include "core/modUtil.h"
#include "program/Program.h"
#include "program/modConfig.h"
#include "program/modMain.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char kFirstRunMessage[] =
    "This is the first time Zembrak3 is run from this location. Please adjust the "
    "program's settings and be sure to add at least one IWAD.";

class ProgramSettings : public ::testing::Test {
protected:
    // The settings folder is set before the defaults are made, since the tests expect zembrak3.cfg
    // to be read from the temporary folder. A failed assertion here keeps the test body from
    // running.
    void SetUp() override {
        program.settingsFolder = dir.folder();
        modMain::SetProgramDefaults(program);
        ASSERT_TRUE(program.programLog.StartLog(dir.file("zembrak3.log"), false));
    }

    void WriteSettings(const std::string& text) { dir.write("zembrak3.cfg", text); }

    // The paths come in the order of the list, which is the order of use and not that of the keys.
    // RecentKeys walks the same list, so equal positions in both results belong to one entry.
    std::vector<std::string> RecentPaths() {
        std::vector<std::string> paths;
        for (const auto& [key, value] : *modConfig::RecentFiles(program)) paths.push_back(value.text());
        return paths;
    }
    std::vector<std::string> RecentKeys() {
        std::vector<std::string> keys;
        for (const auto& [key, value] : *modConfig::RecentFiles(program)) keys.push_back(key);
        return keys;
    }

    TempDir dir;
    // Members are built in this order and destroyed in reverse, so the interface exists before the
    // program that is given it and outlives it.
    ScriptedUserInterface ui;
    Program program{ui};
};

// With no settings file in the folder, the load has to write the defaults, show the message, run
// the options callback and save again with the flag at 0.
TEST_F(ProgramSettings, FirstRunWritesTheDefaultsShowsTheOptionsAndClearsTheFlag) {
    const std::string file = program.programConfigFile;
    // Compared byte for byte, so the order of the settings, the blank lines after structures and
    // the CR LF line ends all count. firstRun is still 1 here, because the flag is cleared only
    // after the dialog.
    const std::string expectedDefaults = "Type = \"Zembrak3 Program Configuration file\";\r\n"
                                         "\r\n"
                                         "IWADs\r\n"
                                         "{\r\n"
                                         "}\r\n"
                                         "\r\n"
                                         "\r\n"
                                         "recentFiles\r\n"
                                         "{\r\n"
                                         "}\r\n"
                                         "\r\n"
                                         "createBackup = 1;\r\n"
                                         "stateActivate = 0;\r\n"
                                         "frameCharacter = 0;\r\n"
                                         "firstRun = 1;\r\n"
                                         "lastDir = \"" +
                                         modUtil::GetSpecialFolder(1) +
                                         "\";\r\n"
                                         "lastConfig = 0;\r\n"
                                         "lastIWAD = 0;\r\n";
    // If the folder were empty, the text above would expect an empty lastDir and the comparison
    // would prove nothing about it.
    ASSERT_FALSE(modUtil::GetSpecialFolder(1).empty());

    int optionsShown = 0;
    // Runs in the middle of the load, the one moment at which the untouched defaults can be read
    // from disk. It then changes createBackup from 1 to 0 in the live tree, as a user would in the
    // dialog, so that the later save has something to carry.
    program.firstRunOptions = [&] {
        ++optionsShown;
        EXPECT_EQ(expectedDefaults, ReadAll(file)) << "the defaults are on disk before the options dialog";
        program.programConfig.Root(true)->set("createBackup", SettingsValue::Int16(0));
    };
    ui.expectMessage(kFirstRunMessage, Icon::Information);

    ASSERT_TRUE(modConfig::LoadProgramConfiguration(program));
    EXPECT_EQ(1, optionsShown);

    // A separate configuration object reads the file back, so the checks see what was saved and
    // not what the program holds in memory.
    clsConfiguration saved;
    ASSERT_TRUE(saved.LoadConfiguration(file));
    std::vector<std::string> keys;
    for (const auto& [key, value] : *saved.Root(true)) keys.push_back(key);
    // Setting createBackup and firstRun anew must leave them at their old places in the file.
    EXPECT_EQ((std::vector<std::string>{"Type", "IWADs", "recentFiles", "createBackup", "stateActivate",
                                        "frameCharacter", "firstRun", "lastDir", "lastConfig", "lastIWAD"}),
              keys);
    EXPECT_EQ(0, saved.Root(true)->get("firstRun").number());
    EXPECT_EQ(0, saved.Root(true)->get("createBackup").number()) << "changes made in the dialog are saved";
    EXPECT_NE(std::string::npos,
              ReadAll(dir.file("zembrak3.log")).find("]  First run, displaying Options dialog.\r\n"));

    // The next start is no first run.
    Program next(ui);
    // Only the path is handed over, so the second program learns from the file alone that the
    // first run is done. No message is queued either: showing the first-run message again would
    // fail the test.
    next.programConfigFile = file;
    next.firstRunOptions = [&] { ADD_FAILURE() << "options shown again"; };
    EXPECT_TRUE(modConfig::LoadProgramConfiguration(next));
}

// A refused file ends the load with false and one critical message, before any first-run handling.
TEST_F(ProgramSettings, AFileOfAnotherTypeIsRefused) {
    // Key and text must match in letter case too: the second entry differs from a valid file only
    // in "type", the third only in the case of its text. The rest have a number, a structure or no
    // Type at all, and the last is no readable configuration.
    const char* files[] = {
        "Type = \"Zembrak3 IWAD detect configuration file\";",
        "type = \"Zembrak3 Program Configuration file\";",
        "Type = \"zembrak3 program configuration file\";",
        "Type = 5;",
        "Type { }",
        "firstRun = 1;",
        "",
        "\x01\xff{{;\"=",
    };
    for (const char* text : files) {
        WriteSettings(text);
        ui.expectMessage("Invalid program configuration file.", Icon::Critical);
        // Set anew in each round so that a failure names the text being tried.
        program.firstRunOptions = [&] { ADD_FAILURE() << "options shown for " << text; };
        EXPECT_FALSE(modConfig::LoadProgramConfiguration(program)) << text;
    }
}

// The flag is compared as a number: 1.0 counts as 1, while 2 does not count as set. A file without
// the flag loads as one that has been run before.
TEST_F(ProgramSettings, FirstRunHandlingOnlyWhenTheFlagIsOne) {
    const struct {
        const char* firstRun;
        bool shown;
    } cases[] = {{"", false},
                 {"firstRun = 0;", false},
                 {"firstRun = 2;", false},
                 {"firstRun = 1;", true},
                 {"firstRun = 1.0;", true}};
    for (const auto& c : cases) {
        WriteSettings(std::string("Type = \"Zembrak3 Program Configuration file\";\r\n") + c.firstRun);
        int shown = 0;
        program.firstRunOptions = [&] { ++shown; };
        // Queued only where the message is due. In the other cases any message is unexpected and
        // fails the test.
        if (c.shown) ui.expectMessage(kFirstRunMessage, Icon::Information);
        EXPECT_TRUE(modConfig::LoadProgramConfiguration(program)) << c.firstRun;
        EXPECT_EQ(c.shown ? 1 : 0, shown) << c.firstRun;
        if (c.shown) {
            EXPECT_NE(std::string::npos, ReadAll(program.programConfigFile).find("firstRun = 0;"));
        }
    }
}

// An entry stays only if its path names an existing file. Of the six below, 1 and 3 name nothing,
// 4 names a folder and 6 is a number, which leaves 2 and 5.
TEST_F(ProgramSettings, VanishedRecentFilesAreDroppedAtLoad) {
    const std::string kept1 = dir.write("kept one.deh", "");
    const std::string kept2 = dir.write("kept-two.bex", "");
    WriteSettings("Type = \"Zembrak3 Program Configuration file\";\r\nrecentFiles\r\n{\r\n"
                  "\t1 = \"" +
                  dir.file("gone.deh") +
                  "\";\r\n"
                  "\t2 = \"" +
                  kept1 +
                  "\";\r\n"
                  "\t3 = \"" +
                  dir.file("also gone.deh") +
                  "\";\r\n"
                  "\t4 = \"" +
                  dir.folder() +
                  "\";\r\n"
                  "\t5 = \"" +
                  kept2 +
                  "\";\r\n"
                  "\t6 = 12;\r\n"
                  "}\r\n");
    ASSERT_TRUE(modConfig::LoadProgramConfiguration(program));
    EXPECT_EQ((std::vector<std::string>{kept1, kept2}), RecentPaths());
    // Pruning doesn't renumber: the survivors keep their keys, and the gaps stay free for later
    // additions.
    EXPECT_EQ((std::vector<std::string>{"2", "5"}), RecentKeys());

    // With both files gone, the next load has to end with an empty list and still succeed.
    std::filesystem::remove(kept1);
    std::filesystem::remove(kept2);
    ASSERT_TRUE(modConfig::LoadProgramConfiguration(program));
    EXPECT_TRUE(modConfig::RecentFiles(program)->empty());

    // A hand-edited file whose list is no structure: nothing to prune, and the list
    // handed out is a structure.
    WriteSettings("Type = \"Zembrak3 Program Configuration file\";\r\nrecentFiles = \"x\";\r\n");
    ASSERT_TRUE(modConfig::LoadProgramConfiguration(program));
    EXPECT_TRUE(modConfig::RecentFiles(program)->empty());
    // Adding doesn't look for the file on disk; /p.deh need not exist. Only the load prunes.
    modConfig::AddRecentFile(program, "/p.deh");
    EXPECT_EQ((std::vector<std::string>{"/p.deh"}), RecentPaths());
}

// Fills the list past its limit of 32 and then repeats a path, the two cases in which an old entry
// has to go.
TEST_F(ProgramSettings, RecentFilesKeepThirtyTwoPathsOnceEachNewestLast) {
    ASSERT_TRUE(modConfig::WriteDefaultProgramConfiguration(program));
    int changes = 0;
    program.recentFilesChanged = [&] { ++changes; };

    for (int i = 1; i <= 33; ++i)
        modConfig::AddRecentFile(program, "/mods/patch" + std::to_string(i) + ".deh");
    // One notice for each addition, including the 33rd, which also drops an entry.
    EXPECT_EQ(33, changes);
    std::vector<std::string> paths = RecentPaths();
    ASSERT_EQ(32u, paths.size());
    EXPECT_EQ("/mods/patch2.deh", paths.front());
    EXPECT_EQ("/mods/patch33.deh", paths.back());
    // Paths 1 to 32 take the keys "1" to "32". The 33rd pushes out patch1, whose key "1" becomes
    // free and goes to patch33 at the end of the list.
    EXPECT_EQ("1", RecentKeys().back()) << "the oldest entry's key is free again";

    // Already listed, in other letter case: moved to the end, the list does not grow.
    modConfig::AddRecentFile(program, "/MODS/Patch10.DEH");
    paths = RecentPaths();
    ASSERT_EQ(32u, paths.size());
    // The spelling given last replaces the one listed before.
    EXPECT_EQ("/MODS/Patch10.DEH", paths.back());
    EXPECT_EQ(1, std::count_if(paths.begin(), paths.end(), [](const std::string& p) {
                  return modUtil::EqualsIgnoreCase(p, "/mods/patch10.deh");
              }));
    // The old entry of the repeated path is taken out before room is needed. Otherwise the full
    // list would lose patch2 as well and shrink to 31.
    EXPECT_EQ("/mods/patch2.deh", paths.front()) << "a repeat costs no other entry";

    // The live list is the one in the tree that is saved.
    EXPECT_EQ(modConfig::RecentFiles(program), program.programConfig.Root(true)->get("recentFiles").map());
}

// A new entry takes the lowest free key but goes to the end, so keys say nothing about age; the
// position does.
TEST_F(ProgramSettings, RecentFileKeysAreReused) {
    ASSERT_TRUE(modConfig::WriteDefaultProgramConfiguration(program));
    modConfig::AddRecentFile(program, "/a.deh");
    modConfig::AddRecentFile(program, "/b.deh");
    modConfig::AddRecentFile(program, "/c.deh");
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), RecentKeys());
    modConfig::RecentFiles(program)->remove("2");
    modConfig::AddRecentFile(program, "/d.deh");
    // Removing "2" leaves "1" and "3". The new path gets the free "2" and stands last.
    EXPECT_EQ((std::vector<std::string>{"1", "3", "2"}), RecentKeys());
    EXPECT_EQ((std::vector<std::string>{"/a.deh", "/c.deh", "/d.deh"}), RecentPaths());
    modConfig::AddRecentFile(program, "/A.DEH");
    // /A.DEH matches /a.deh without regard to case, so the entry with key "1" is removed, its key
    // is free again, and the new one is appended with it.
    EXPECT_EQ((std::vector<std::string>{"3", "2", "1"}), RecentKeys());

    ASSERT_TRUE(modConfig::SaveProgramConfiguration(program));
    const std::string text = ReadAll(program.programConfigFile);
    // The file keeps the order of the list, 3, 2, 1. Sorting by key when saving would lose which
    // file was used last.
    EXPECT_NE(std::string::npos,
              text.find("recentFiles\r\n{\r\n\t3 = \"/c.deh\";\r\n\t2 = \"/d.deh\";\r\n\t1 = "
                        "\"/A.DEH\";\r\n}\r\n"))
        << text;
}

TEST_F(ProgramSettings, AFailedSaveIsReportedAndKeepsTheOldFile) {
    ASSERT_TRUE(modConfig::WriteDefaultProgramConfiguration(program));
    const std::string before = ReadAll(program.programConfigFile);
    std::filesystem::permissions(program.programConfigFile, std::filesystem::perms::owner_read);
    // Makes the tree differ from the file, so that a save that did get through would show in the
    // comparison below.
    program.programConfig.Root(true)->set("lastIWAD", SettingsValue::Int16(3));
    ui.expectMessage("Unable to save the program configuration file " + program.programConfigFile + ".",
                     Icon::Exclamation);
    EXPECT_FALSE(modConfig::SaveProgramConfiguration(program));
    EXPECT_EQ(before, ReadAll(program.programConfigFile));
}

// A load that can't write still gives a usable program: it returns true with the defaults in
// memory.
TEST_F(ProgramSettings, StartsWithTheDefaultsWhenTheyCannotBeWritten) {
    // The parent folder doesn't exist, so the file can neither be read nor created.
    program.programConfigFile = dir.file("no such folder/zembrak3.cfg");
    const std::string failed =
        "Unable to save the program configuration file " + program.programConfigFile + ".";
    int optionsShown = 0;
    program.firstRunOptions = [&] { ++optionsShown; };
    // The save fails twice, once for the defaults and once after the options dialog, so its
    // message stands on both sides of the first-run message.
    ui.expectMessage(failed, Icon::Exclamation)
        .expectMessage(kFirstRunMessage, Icon::Information)
        .expectMessage(failed, Icon::Exclamation);
    EXPECT_TRUE(modConfig::LoadProgramConfiguration(program));
    EXPECT_EQ(1, optionsShown);
    EXPECT_EQ(modConfig::kProgramConfigType, program.programConfig.Root(true)->get("Type").text());
    // The same ten settings that a first run writes to disk.
    EXPECT_EQ(10u, program.programConfig.Root(true)->size());
}

} // namespace
