// Import: any text read as a patch of the loaded engine, and the engine a patch fits.
#include "support/SmallEngine.h"

#include "core/FileIO.h"
#include "engine/EngineConfig.h"
#include "patch/PatchDump.h"
#include "patch/modPatchFiles.h"
#include "support/RecordingUserInterface.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using modPatchFiles::ReadMode;

namespace {

// Shown when a read has passed something over. Diagnostics that are mere notes do not raise it, so
// tests with only such notes expect no message.
const std::string kUnsupported = modPatchFiles::kUnsupportedEntries;

// Each test gets its own fixture, with a new small engine and no diagnostics. The user interface
// comes before the program, which is built with a reference to it.
struct ImportTest : ::testing::Test {
    ScriptedUserInterface ui;
    Program program{ui};
    std::vector<modPatchFiles::PatchDiagnostic> diagnostics;

    void SetUp() override { MakeSmallEngine(program, false); }
    // The name lump.txt is no file on disk. It only names the patch, and the messages about a
    // refused import quote it.
    bool Import(const std::string& text) {
        return modPatchFiles::ReadPatchBytes(program, text, "lump.txt", &diagnostics, ReadMode::Import);
    }
    // Joins the line number and the reason of each diagnostic, so one comparison checks the order,
    // the place and the wording. Lines count from 1.
    std::vector<std::string> Reasons() const {
        std::vector<std::string> out;
        for (const auto& d : diagnostics) out.push_back(std::to_string(d.line) + ": " + d.reason);
        return out;
    }
};

// A headerless text is read as if it had the engine's own version, 21. Version 19 is kept because
// this engine reads it too, while 2021 is replaced by 21 and noted. Neither note raises a message,
// as no entry is lost.
TEST_F(ImportTest, MissingHeaderAndVersionLinesCountAsTheEngines) {
    ASSERT_TRUE(Import("Thing 1\nHit points = 5\n\nMisc 0\nInitial Health = 120\n"));
    EXPECT_EQ(5, program.patchTables.things[0].hitPoints);
    EXPECT_EQ(120, program.patchTables.misc.initialHealth);
    EXPECT_EQ(21, program.patch.patchEngineVersion);
    EXPECT_TRUE(diagnostics.empty());

    // A version the engine reads is kept; one it does not is information only.
    ASSERT_TRUE(Import("Doom version = 19\nThing 1\nHit points = 6\n"));
    EXPECT_EQ(19, program.patch.patchEngineVersion);
    ASSERT_TRUE(
        Import("Patch File for DeHackEd v3.0\nDoom version = 2021\nPatch format = 5\nThing 1\nSpeed = 4\n"));
    EXPECT_EQ(21, program.patch.patchEngineVersion);
    EXPECT_EQ(4, program.patchTables.things[0].speed);
    EXPECT_EQ((std::vector<std::string>{
                  "2: Doom version \"2021\" is not one this engine reads; taken as information only",
                  "3: Patch format \"5\" is not 6; read as format 6"}),
              Reasons());
}

// The block header gives the lengths: seven characters of old text, "No such", and three of new
// text, "Yes". The reader can therefore step over the block although the old text is not found,
// and go on at Thing 1. One message stands for all four diagnostics.
TEST_F(ImportTest, WhatCannotBeAppliedIsPassedOverAndReported) {
    ui.expectMessage(kUnsupported, Icon::Exclamation);
    ASSERT_TRUE(Import("Text 7 3\nNo suchYes\n\nThing 1\nHit points = 7\nNo such key = 1\n\n"
                       "Thing 99\nSpeed = 1\n"));
    EXPECT_EQ(7, program.patchTables.things[0].hitPoints) << "reading goes on after the Text block";
    EXPECT_EQ(program.defaultTables.strings, program.patchTables.strings);
    EXPECT_EQ((std::vector<std::string>{"1: no text of the engine is the old text of this Text block",
                                        "6: unknown key \"NO SUCH KEY\"", "8: Thing 99 is outside the table",
                                        "9: entry of Thing 99, which is passed over"}),
              Reasons());
}

// Control characters alone do not decide. The text with 13 control bytes among its 21 is refused,
// and so is one with a zero byte, while a single 0x1a or two 0xff bytes are let through.
TEST_F(ImportTest, OnlyAnEmptyFileOrOneThatIsNotTextIsRefused) {
    const struct {
        // A std::string, not a C string, since one case has a zero byte in the middle. Its length
        // of 18 is given by hand: 7 for "Thing 1", 1 for the zero and 10 for the rest.
        std::string bytes;
        const char* message; // null: imported
        bool passesOver = false;
    } cases[] = {
        {"", "The file lump.txt is empty, so there is no patch to import."},
        {std::string("Thing 1\0Speed = 3\n", 18),
         "The file lump.txt is not a text file, so it cannot be a patch."},
        {"\x01\x02\x03\x04 Thing 1\x05\x06\x07\x08\x0e\x0f\x10\x11\x12",
         "The file lump.txt is not a text file, so it cannot be a patch."},
        // An end-of-file mark of DOS is a character of text; like engines, the reader
        // finds no block in it.
        {"Thing 1\r\nSpeed = 3\r\n\x1a", nullptr, true},
        {"\t# just a comment\f\n", nullptr},
        {"Cheat 0\nGod mode = abc\xff\xff\n", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        // Each round starts from a known name and speed, so a refused import can be seen to have
        // left both alone.
        program.patch.patchFileName = "former.deh";
        program.patchTables.things[0].speed = 77;
        if (c.message || c.passesOver)
            ui.expectMessage(c.message ? c.message : kUnsupported, Icon::Exclamation);
        EXPECT_EQ(c.message == nullptr, Import(c.bytes));
        // Checked within the loop, so that a missing message is reported under the case that
        // should have shown it.
        ui.verify();
        if (c.message) {
            EXPECT_EQ("former.deh", program.patch.patchFileName);
            EXPECT_EQ(77, program.patchTables.things[0].speed) << "a refused import changes nothing";
        }
    }
}

// A folder gets its own wording, apart from a file that cannot be read. Both calls pass no
// diagnostics vector, which is optional.
TEST_F(ImportTest, AFolderOrAMissingFileIsRefusedWithAClearMessage) {
    TempDir dir;
    ui.expectMessage(dir.folder() + " is a folder, not a patch file.", Icon::Exclamation);
    EXPECT_FALSE(modPatchFiles::ReadPatch(program, dir.folder(), nullptr, ReadMode::Import));
    ui.expectMessage("Could not read the patch file " + dir.file("none.deh") + ".", Icon::Exclamation);
    EXPECT_FALSE(modPatchFiles::ReadPatch(program, dir.file("none.deh"), nullptr, ReadMode::Import));
}

// Both small engines listed beside a program, as the shipped ones are.
struct RecommendTest : ::testing::Test {
    TempDir dir;
    RecordingUserInterface ui;
    Program program{ui};

    void SetUp() override {
        // The order matters: the folder must be set before the engine files are written to it, and
        // the files must be there before the scan that lists them.
        program.programFolder = dir.folder();
        WriteSmallEngineFiles(program.programFolder);
        modTables::ScanEngineConfigurations(program);
        ASSERT_EQ(2u, program.engineConfigs.size());
    }
    // Puts the result into one string to compare: "none" without a recommendation, otherwise the
    // file name of the configuration, with "refused by " in front if that engine would not take
    // the patch.
    std::string Recommended(const std::string& text, const std::string& name, ReadMode mode) {
        const auto r = modPatchFiles::RecommendEngine(program, text, name, mode);
        // A negative index means no engine, and has to be caught before it is used to look up a
        // name.
        if (r.config < 0) return "none";
        return (r.takesIt ? "" : "refused by ") +
               fileio::FileNamePart(
                   program.engineConfigs.engineConfigNames[static_cast<size_t>(r.config)].first);
    }
};

// The rules apply in order, and a later one only breaks a tie. A [STRINGS] block in a .deh file
// therefore still leads to smallx.cfg, and an "Engine config" line wins over the .bex extension.
TEST_F(RecommendTest, TheEngineThatPassesOverFewestEntriesThenTheNamedThenTheFilesKind) {
    const std::string head = kPatchStart;
    const struct {
        std::string text;
        const char* file;
        ReadMode mode;
        const char* engine;
    } cases[] = {
        // [STRINGS] only the extended engine knows, whatever the extension says.
        {head + "[STRINGS]\nGOTARMOR = Armor!\n", "a.deh", ReadMode::Open, "smallx.cfg"},
        {"[STRINGS]\nGOTARMOR = Armor!\n", "lump.txt", ReadMode::Import, "smallx.cfg"},
        // Only the classic engine has texts for a Text block: Open refuses it elsewhere.
        {head + "Text 4 2\nTROOHi\n", "a.bex", ReadMode::Open, "small.cfg"},
        // Equal: the "Engine config" line, then the file's kind, then the first listed.
        {head + "Engine config = small.cfg\nThing 1\nSpeed = 3\n", "a.bex", ReadMode::Open, "small.cfg"},
        {head + "Thing 1\nSpeed = 3\n", "a.bex", ReadMode::Open, "smallx.cfg"},
        {head + "Thing 1\nSpeed = 3\n", "a.deh", ReadMode::Open, "small.cfg"},
        {"Thing 1\nSpeed = 3\n", "DEHACKED.lmp", ReadMode::Import, "small.cfg"},
        // Open takes no patch without the version lines or of another version.
        {"Thing 1\nSpeed = 3\n", "a.deh", ReadMode::Open, "none"},
        {"Patch File for DeHackEd v3.0\nDoom version = 2021\nPatch format = 6\n", "a.deh", ReadMode::Open,
         "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.engine, Recommended(c.text, c.file, c.mode));
    }
    // Finding an engine involves judging the text against each configuration, and none of that may
    // reach the patch that is open in the program.
    EXPECT_TRUE(program.patch.patchFileName.empty()) << "the program's own patch is left alone";
}

} // namespace
