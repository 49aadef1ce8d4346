/*
 * Runs lists of arguments through two readers: GetCommandLineOption returns the raw word after the
 * option, and CommandLinePatchPath turns the same list into the path to open. The path falls back
 * to a lone argument when -load is absent.
 */
#include "core/modParse.h"
#include "program/modMain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct CommandLine {
    std::vector<const char*> arguments;
    std::string loadValue; // GetCommandLineOption("-load")
    std::string patchPath; // what start-up opens
};

TEST(CommandLine, FindsThePatchToOpen) {
    // Option names match in full and in any letter case. Outer blanks and quotes are stripped for
    // the path but kept in the raw value. A lone argument counts as a path unless it starts with a
    // dash; two are ambiguous and give none.
    const CommandLine cases[] = {
        {{"zembrak3"}, "", ""},
        {{"zembrak3", "-load"}, "", ""},
        {{"zembrak3", "-load", "/home/u/My Mods/Big-Patch.DEH"},
         "/home/u/My Mods/Big-Patch.DEH",
         "/home/u/My Mods/Big-Patch.DEH"},
        {{"zembrak3", "-LoAd", "x.deh"}, "x.deh", "x.deh"},
        {{"zembrak3", "-load", "\" /tmp/Quoted Path.bex\" "},
         "\" /tmp/Quoted Path.bex\" ",
         "/tmp/Quoted Path.bex"},
        {{"zembrak3", "-load", "-dash-first.deh"}, "-dash-first.deh", "-dash-first.deh"},
        {{"zembrak3", "-other", "a", "-load", "b.deh", "c"}, "b.deh", "b.deh"},
        {{"zembrak3", "-loader", "a.deh"}, "", ""},
        {{"zembrak3", "x-load", "a.deh"}, "", ""},
        {{"zembrak3", "/home/u/Lone Patch.deh"}, "", "/home/u/Lone Patch.deh"},
        {{"zembrak3", "\"quoted.deh\""}, "", "quoted.deh"},
        {{"zembrak3", "-style"}, "", ""},
        {{"zembrak3", "one.deh", "two.deh"}, "", ""},
        {{"zembrak3", "a.deh", "-load"}, "", ""},
    };
    for (const auto& c : cases) {
        const int argc = static_cast<int>(c.arguments.size());
        const char* const* argv = c.arguments.data();
        std::string shown;
        for (const char* a : c.arguments) shown += std::string("[") + a + "]";
        EXPECT_EQ(c.loadValue, modParse::GetCommandLineOption("-load", argc, argv)) << shown;
        EXPECT_EQ(c.patchPath, modMain::CommandLinePatchPath(argc, argv)) << shown;
    }
    // An empty list without even a program name must not be dereferenced.
    EXPECT_EQ("", modMain::CommandLinePatchPath(0, nullptr));
}

} // namespace
