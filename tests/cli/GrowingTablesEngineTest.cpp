// A patch that names frames, things, sprites and sounds far past the MBF21 tables, as
// large mods do: read with nothing passed over, written again, and taken by woof-doom
// and dsda-doom with the same values as the original.
#include "WoofLog.h"

#include "core/FileIO.h"
#include "patch/modPatchFiles.h"
#include "program/ProgramFiles.h"
#include "support/RealEngines.h"
#include "support/ShippedEngine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A new monster at Thing 1000, its frames up to 100000, a new sprite and a new sound.
const std::string kFarPatch = "Patch File for DeHackEd v3.0\nDoom version = 2021\nPatch format = 6\n\n"
                              "Thing 1000 (Far imp)\nID # = 31000\nInitial frame = 100000\n"
                              "Alert sound = 1000\nHit points = 80\nWidth = 1310720\n\n"
                              "Frame 100000\nSprite number = 300\nDuration = 6\nNext frame = 99999\n\n"
                              "Frame 99999\nSprite number = 300\nSprite subnumber = 1\nDuration = 6\n"
                              "Next frame = 100000\n\n"
                              "[CODEPTR]\nFrame 99999 = Look\n\n"
                              "[SPRITES]\n300 = TROO\n\n"
                              "[SOUNDS]\n1000 = posit1\n";

} // namespace

TEST(GrowingTablesEngines, AFarPatchSurvivesWritingAndDsdaTakesBoth) {
    EngineRunner runner;
    const std::string original = runner.dir.file("far.bex");
    ASSERT_TRUE(fileio::WriteFileAtomic(original, kFarPatch, nullptr));

    SilentUserInterface ui;
    Program read(ui);
    ASSERT_TRUE(LoadShippedEngine(read, "mbf21.cfg"));
    std::vector<modPatchFiles::PatchDiagnostic> said;
    ASSERT_TRUE(modPatchFiles::ReadPatch(read, original, &said));
    for (const auto& d : said) ADD_FAILURE() << d.line << ": " << d.reason;
    EXPECT_EQ(100001u, read.patchTables.states.size());
    EXPECT_EQ(1000u, read.patchTables.things.size());
    const std::string rewrite = runner.dir.file("far-again.bex");
    ASSERT_TRUE(modPatchFiles::WritePatch(read, rewrite, {kEngineIwad, std::nullopt}));

    Program again(ui);
    ASSERT_TRUE(LoadShippedEngine(again, "mbf21.cfg"));
    ASSERT_TRUE(modPatchFiles::ReadPatch(again, rewrite, &said));
    EXPECT_TRUE(said.empty());
    EXPECT_EQ(read.patchTables, again.patchTables);
    EXPECT_EQ("TROO", again.patchTables.spriteNames[300]);

    for (const std::string& path : {original, rewrite}) {
        const EngineRun dsda = runner.Dsda(path);
        EXPECT_TRUE(dsda.timed) << dsda.log;
        EXPECT_TRUE(dsda.complaints.empty()) << ::testing::PrintToString(dsda.complaints);
    }
}

// woof-doom 10.5.1 stops with a segmentation fault on any patch that names a sprite past
// the table, however small, so it is given the same patch with an existing sprite.
TEST(GrowingTablesEngines, WoofAppliesTheSameValuesFromAFarPatchAndItsRewrite) {
    EngineRunner runner;
    std::string patch = kFarPatch;
    for (std::string_view from :
         {"Sprite number = 300\n", "Sprite number = 300\n", "[SPRITES]\n300 = TROO\n\n"}) {
        const size_t at = patch.find(from);
        ASSERT_NE(std::string::npos, at) << from;
        patch.replace(at, from.size(), from.front() == 'S' ? "Sprite number = 1\n" : "");
    }
    const std::string original = runner.dir.file("far.bex");
    ASSERT_TRUE(fileio::WriteFileAtomic(original, patch, nullptr));
    SilentUserInterface ui;
    Program read(ui);
    ASSERT_TRUE(LoadShippedEngine(read, "mbf21.cfg"));
    std::vector<modPatchFiles::PatchDiagnostic> said;
    ASSERT_TRUE(modPatchFiles::ReadPatch(read, original, &said));
    EXPECT_TRUE(said.empty());
    const std::string rewrite = runner.dir.file("far-again.bex");
    ASSERT_TRUE(modPatchFiles::WritePatch(read, rewrite, {kEngineIwad, std::nullopt}));

    const std::string rewriteText = *fileio::ReadFile(rewrite);
    const EngineRun woof = runner.Woof(original, true), woofAgain = runner.Woof(rewrite, true);
    for (const EngineRun* run : {&woof, &woofAgain}) {
        EXPECT_TRUE(run->timed) << run->log;
        EXPECT_TRUE(run->complaints.empty()) << ::testing::PrintToString(run->complaints);
    }
    const auto was = WoofAssignments(woof.log, patch), is = WoofAssignments(woofAgain.log, rewriteText);
    for (const char* key : {"thing 999 hit points", "thing 999 alert sound", "frame 100000 tics",
                            "frame 99999 tics", "action 99999"})
        EXPECT_TRUE(was.count(key)) << key << "\n" << woof.log;
    ASSERT_EQ(was.size(), is.size()) << woofAgain.log;
    for (const auto& [key, value] : was) {
        const auto now = is.find(key);
        ASSERT_NE(is.end(), now) << key;
        EXPECT_EQ(value.value, now->second.value) << key;
    }
}
