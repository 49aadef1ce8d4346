/*
 * Redirects the environment variables that locate the user's folders into a temporary home, then
 * checks the paths that GetSpecialFolder, SettingsFolder and the program folder functions derive
 * from them. The tests change the real process environment, so ScopedEnvironment records the
 * former values and puts them back when it goes out of scope. Folder numbers 1, 2 and 3 stand for
 * documents, configuration and temporary files.
 */
#include "core/FileIO.h"
#include "core/Version.h"
#include "core/modUtil.h"
#include "program/Program.h"
#include "program/modMain.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>

namespace fs = std::filesystem;
using modUtil::GetSpecialFolder;

namespace {

// Sets (or with nullopt unsets) environment variables for one test and restores them.
class ScopedEnvironment {
public:
    ScopedEnvironment& set(const char* name, std::optional<std::string> value) {
        const char* old = std::getenv(name);
        // Copies the old text before Apply runs, because the pointer from getenv may become
        // invalid once the variable changes. An unset variable is kept as nullopt, so it is later
        // unset again and not left empty.
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        Apply(name, value);
        return *this;
    }
    ~ScopedEnvironment() {
        // Goes backwards because one name may be recorded several times. If HOME was changed
        // twice, the entry applied last is the first one saved, which holds the original value.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) Apply(it->first.c_str(), it->second);
    }

private:
    static void Apply(const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Drops the final separator that TempDir's folder name ends with. The text must not be empty,
// since size() - 1 would wrap around.
std::string Trimmed(const std::string& folder) {
    return folder.substr(0, folder.size() - 1);
}

TEST(SpecialFolder, DocumentsFolderFollowsTheUserDirectoriesAndFallsBackToHome) {
    TempDir dir;
    const std::string home = Trimmed(dir.folder());
    fs::create_directories(home + "/Texts");
    fs::create_directories(home + "/cfg");
    // Declared after dir and so destroyed before it: the variables are restored while the folder
    // they point to still exists.
    ScopedEnvironment env;
    // Moving the configuration folder as well keeps the test from reading the user-dirs file of
    // the account it runs under.
    env.set("HOME", home).set("XDG_CONFIG_HOME", home + "/cfg");

    env.set("XDG_DOCUMENTS_DIR", home + "/Texts/");
    EXPECT_EQ(home + "/Texts", GetSpecialFolder(1)) << "one trailing separator is removed";
    env.set("XDG_DOCUMENTS_DIR", home + "/Missing");
    EXPECT_EQ(home, GetSpecialFolder(1)) << "a folder that does not exist falls back to home";
    env.set("XDG_DOCUMENTS_DIR", std::string("Texts"));
    EXPECT_EQ(home, GetSpecialFolder(1)) << "a relative path is ignored";

    env.set("XDG_DOCUMENTS_DIR", std::nullopt);
    EXPECT_EQ(home, GetSpecialFolder(1)) << "no user-dirs file";
    // The desktop entry comes first, so the lookup has to pick the line by its name, and $HOME
    // inside the quotes has to be expanded.
    dir.write("cfg/user-dirs.dirs", "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\n"
                                    "XDG_DOCUMENTS_DIR=\"$HOME/Texts\"\n");
    EXPECT_EQ(home + "/Texts", GetSpecialFolder(1));

    env.set("HOME", home + "/");
    EXPECT_EQ(home + "/Texts", GetSpecialFolder(1)) << "no doubled separator from HOME";
}

TEST(SpecialFolder, ConfigurationAndTemporaryFolders) {
    TempDir dir;
    const std::string home = Trimmed(dir.folder());
    ScopedEnvironment env;
    env.set("HOME", home).set("XDG_CONFIG_HOME", home + "/conf/").set("TMPDIR", home);
    EXPECT_EQ(home + "/conf", GetSpecialFolder(2));
    env.set("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(home + "/.config", GetSpecialFolder(2));
    env.set("XDG_CONFIG_HOME", std::string("relative/conf"));
    EXPECT_EQ(home + "/.config", GetSpecialFolder(2));
    // With neither variable there is nothing to build a path from, and the result is empty rather
    // than a relative path.
    env.set("HOME", std::nullopt).set("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ("", GetSpecialFolder(2));

    env.set("TMPDIR", home + "/");
    EXPECT_EQ(home, GetSpecialFolder(3));
    // A number outside the known ones gives an empty text.
    EXPECT_EQ("", GetSpecialFolder(4));
}

TEST(SpecialFolder, SettingsFolderIsMadeOnceAndEndsInTheSeparator) {
    TempDir dir;
    const std::string home = Trimmed(dir.folder());
    ScopedEnvironment env;
    env.set("HOME", home).set("XDG_CONFIG_HOME", home + "/fresh/");
    const std::string expected = home + "/fresh/Zembrak3/";
    EXPECT_EQ(expected, modMain::SettingsFolder());
    EXPECT_TRUE(fileio::DirectoryExists(expected));
    // The marker file must outlast the second call, which shows that an existing folder is reused
    // and not made afresh.
    dir.write("fresh/Zembrak3/keep.txt", "x");
    EXPECT_EQ(expected, modMain::SettingsFolder());
    EXPECT_TRUE(fileio::FileExists(expected + "keep.txt"));

    // A plain file in the place of the parent folder makes creation fail, which is reported as an
    // empty text.
    dir.write("blocked", "a file where the folder should be");
    env.set("XDG_CONFIG_HOME", home + "/blocked");
    EXPECT_EQ("", modMain::SettingsFolder());
    env.set("HOME", std::nullopt).set("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ("", modMain::SettingsFolder());
}

TEST(ProgramFolder, IsTheFolderOfTheRunningProgram) {
    // The argument is deliberately wrong: the location of the running program decides. The
    // separator is added here, so Z3_PROGRAM_DIR must not end in one.
    EXPECT_EQ(fs::path(Z3_PROGRAM_DIR).lexically_normal().string() + "/", modMain::ProgramFolder("ignored"));
}

TEST(ProgramFolder, CanBeFoundFromTheFirstArgument) {
    TempDir dir;
    dir.write("tools/zembrak3-test-tool", "");
    ScopedEnvironment env;
    // The first entry does not exist and has to be passed over to reach the tool.
    env.set("PATH", "/nonexistent:" + dir.folder() + "tools");
    const std::string current = modUtil::WithSeparator(fs::current_path().string());
    // A name with a slash is resolved against the current folder and normalised, a bare name is
    // searched in PATH, and the current folder serves when nothing is found.
    const struct {
        std::string argument, folder;
    } cases[] = {
        {"/opt/z3/zembrak3", "/opt/z3/"},   {"/opt/z3/../z3/zembrak3", "/opt/z3/"},
        {"bin/zembrak3", current + "bin/"}, {"zembrak3-test-tool", dir.folder() + "tools/"},
        {"not-on-the-path", current},       {"", current},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.folder, modMain::ProgramFolderFromArgument(c.argument)) << c.argument;
}

TEST(ProgramDefaults, VersionTextAndConfigurationFile) {
    ScriptedUserInterface ui;
    Program program(ui);
    // Must be set before SetProgramDefaults, which puts the configuration file's path together
    // from it.
    program.settingsFolder = "/home/u/.config/Zembrak3/";
    modMain::SetProgramDefaults(program);
    // Checks the form first, refusing leading zeros such as 1.05; the next check compares the
    // actual version numbers.
    EXPECT_TRUE(std::regex_match(
        program.versionText, std::regex(R"(Zembrak3 (0|[1-9]\d*)\.(0|[1-9]\d*) build (0|[1-9]\d*) beta)")))
        << program.versionText;
    EXPECT_EQ("Zembrak3 " + std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + " build " +
                  std::to_string(kVersionRevision) + " beta",
              program.versionText);
    EXPECT_EQ("/home/u/.config/Zembrak3/zembrak3.cfg", program.programConfigFile);
}

} // namespace
