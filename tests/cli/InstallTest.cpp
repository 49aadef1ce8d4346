// The installed program: `cmake --install` into a prefix of its own, then the installed
// tool and editor run from there as a user would start them.
#include "support/RunProcess.h"
#include "support/ShippedEngine.h"
#include "support/TempDir.h"

#include "core/FileIO.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(InstalledProgram, RunsFromItsPrefixWithItsDataDesktopEntryIconsAndFileType) {
    TempDir dir;
    const std::string prefix = dir.folder() + "prefix";
    const ProcessResult install =
        RunProcess({"cmake", "--install", Z3_BUILD_DIR, "--prefix", prefix}, dir.folder(), {"DESTDIR="});
    ASSERT_EQ(0, install.status) << install.out << install.err;

    for (const char* file :
         {"bin/zembrak3", "bin/zembrak3-cli", "lib/zembrak3/config/doom19.cfg",
          "lib/zembrak3/tables/boom202.tbl", "lib/zembrak3/resources/VeraMono.ttf",
          "lib/zembrak3/iwaddetect.cfg", "share/icons/hicolor/scalable/apps/zembrak3.svg",
          "share/icons/hicolor/48x48/apps/zembrak3.png", "share/mime/packages/zembrak3.xml"})
        EXPECT_TRUE(fs::exists(prefix + "/" + file)) << file;
    const std::string desktop =
        fileio::ReadFile(prefix + "/share/applications/zembrak3.desktop").value_or(std::string());
    EXPECT_NE(std::string::npos, desktop.find("Exec=\"" + prefix + "/bin/zembrak3\" %f")) << desktop;
    EXPECT_NE(std::string::npos, desktop.find("MimeType=application/x-dehacked;")) << desktop;

    // The tool, started through its link, finds the engines beside its real self.
    const ProcessResult check = RunProcess(
        {prefix + "/bin/zembrak3-cli", "check", "--engine", "mbf203.cfg", CorpusFolder() + "mbf_fly.deh"},
        dir.folder());
    EXPECT_EQ(0, check.status) << check.out << check.err;

    // The editor, given a patch path with a blank and a non-ASCII byte, opens it.
    const std::string home = dir.folder() + "home";
    fs::create_directories(home + "/.config/Zembrak3");
    ASSERT_TRUE(fileio::WriteFileAtomic(
        home + "/.config/Zembrak3/zembrak3.cfg",
        "Type = \"Zembrak3 Program Configuration file\";\r\n"
        "IWADs\r\n{\r\n\twad0 = \"/usr/share/games/doom/freedoom2.wad;Freedoom\";\r\n}\r\n"
        "firstRun = 0;\r\nlastConfig = 0;\r\nlastIWAD = 0;\r\n"));
    const std::string patch = dir.folder() + "my patch \xe9.deh";
    // Qt's X11 start-up (libxkbcommon-x11) hands strndup a buffer without a final zero;
    // the strict string check of the sanitizer build would stop the editor there.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanOptions =
        "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":strict_string_checks=0";
    fs::copy_file(CorpusFolder() + "mbf_fly.deh", patch);
    const ProcessResult editor = RunProcess(
        {"xvfb-run", "-a", "-s", "-screen 0 1280x800x24",
         std::string(Z3_SOURCE_DIR) + "/tests/cli/open-installed-editor.sh", prefix + "/bin/zembrak3", patch,
         "^Zembrak3 - \\[.*my patch"},
        dir.folder(), {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config", "QT_QPA_PLATFORM=xcb"});
    EXPECT_EQ(0, editor.status) << editor.out << editor.err;
    // The caption shows the name as text (the byte as Latin-1 é); the log has its bytes.
    EXPECT_NE(std::string::npos, editor.out.find("Zembrak3 - [" + dir.folder() + "my patch \xc3\xa9.deh]"))
        << editor.out;
    const std::string log = fileio::ReadFile(home + "/.config/Zembrak3/zembrak3.log").value_or(std::string());
    EXPECT_NE(std::string::npos, log.find("Loading patch file " + patch + "...")) << log;
}

} // namespace
