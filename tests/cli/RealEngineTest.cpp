// Patches written by us loaded into real engines (Debian's chocolate-doom for classic
// patches, woof-doom for classic and extended ones), headless, playing a tiny demo so
// that they quit by themselves. A run fails on any complaint about the patch.
#include "patch/modPatchFiles.h"
#include "program/ProgramFiles.h"
#include "support/RealEngines.h"
#include "support/ShippedEngine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Changes of every kind, with values a vanilla engine takes (no text or cheat longer
// than the one it replaces).
void ChangeEveryKind(Program& p) {
    EngineTables& t = p.patchTables;
    t.things[1].hitPoints = 25;
    t.things[1].speed += 1;
    t.things[1].bits |= 1 << 25;
    t.thingNames[1] = "Trooper";
    t.states[5].duration = 3;
    t.states[5].spriteSubnumber |= 0x8000;
    t.sounds[3].priority = 70;
    const int32_t state = p.engine.codePointerStates.at(9), donor = p.engine.codePointerStates.at(10);
    t.stateActions[state] = t.states[donor].baseAction;
    t.weaponNames[1] = "Handgun";
    t.weapons[1].bobbingFrame = p.defaultTables.weapons[1].selectFrame;
    t.ammo[0].maxAmmo = 250;
    t.ammoNames[0] = "Clips";
    t.cheats[2].text = "iddqx";
    t.misc.initialHealth = 120;
    t.misc.monstersInfight = 221;
    modPatchFiles::AddParSlot(p.patch);
    p.patch.parTimes[0] = {0, 1, 30};
    modPatchFiles::AddParSlot(p.patch);
    p.patch.parTimes[1] = {1, 2, 45};
    for (size_t i = 0; i < t.strings.size(); ++i)
        if (t.strings[i].text == "Picked up the armor.") {
            t.strings[i].text = "Got the armor.";
            t.strings[i].length = static_cast<int32_t>(t.strings[i].text.size());
        }
}

// The patch of one shipped engine with every kind of change, written by us.
std::string WriteFullPatch(const char* config, const TempDir& dir) {
    SilentUserInterface ui;
    Program program(ui);
    EXPECT_TRUE(LoadShippedEngine(program, config));
    ChangeEveryKind(program);
    const std::string path =
        dir.file(std::string("full-") + config + (program.engine.extendedMode ? ".bex" : ".deh"));
    EXPECT_TRUE(modPatchFiles::WritePatch(program, path, {kEngineIwad, std::nullopt}));
    return path;
}

TEST(RealEngines, ComplainAboutABadPatch) {
    EngineRunner runner;
    const std::string bad =
        runner.dir.write("bad.deh", "Patch File for DeHackEd v3.0\r\nDoom version = 21\r\n"
                                    "Patch format = 6\r\n\r\nThing 1 (Player)\r\nBits = NOSUCHFLAG\r\n"
                                    "Frame 99999\r\nDuration = 1\r\nJunk line\r\n");
    const EngineRun chocolate = runner.Chocolate(bad);
    EXPECT_TRUE(chocolate.timed) << chocolate.log;
    EXPECT_FALSE(chocolate.complaints.empty()) << chocolate.log;
    const EngineRun woof = runner.Woof(bad);
    EXPECT_TRUE(woof.timed);
    EXPECT_FALSE(woof.complaints.empty()) << woof.log;
}

TEST(RealEngines, TakeAClassicPatchThatChangesEveryKindOfEntry) {
    EngineRunner runner;
    const std::string patch = WriteFullPatch("doom19.cfg", runner.dir);
    const EngineRun chocolate = runner.Chocolate(patch);
    EXPECT_TRUE(chocolate.timed) << chocolate.log;
    EXPECT_TRUE(chocolate.complaints.empty()) << ::testing::PrintToString(chocolate.complaints);
    EXPECT_NE(std::string::npos, chocolate.log.find("loading " + patch)) << chocolate.log;

    const EngineRun woof = runner.Woof(patch);
    EXPECT_TRUE(woof.timed);
    EXPECT_TRUE(woof.complaints.empty()) << ::testing::PrintToString(woof.complaints);
    for (const char* applied :
         {"Assigned 25 to Hit points", "Assigned new cheat 'iddqx'", "GOTARMOR=Got the armor."})
        EXPECT_NE(std::string::npos, woof.log.find(applied)) << applied << "\n" << woof.log;
}

TEST(RealEngines, TakeExtendedPatchesThatChangeEveryKindOfEntry) {
    EngineRunner runner;
    for (const char* config : {"boom202.cfg", "mbf203.cfg"}) {
        SCOPED_TRACE(config);
        const EngineRun woof = runner.Woof(WriteFullPatch(config, runner.dir));
        EXPECT_TRUE(woof.timed);
        EXPECT_TRUE(woof.complaints.empty()) << ::testing::PrintToString(woof.complaints);
        for (const char* applied :
             {"Assigned 25 to Hit points", "Assigned new cheat 'iddqx'", "[CODEPTR]", "Got the armor."})
            EXPECT_NE(std::string::npos, woof.log.find(applied)) << applied << "\n" << woof.log;
    }
}

// The player spawns raising the pistol. A sprite the engine does not have, put into the
// state the shipped defaults give as the pistol's "Deselect frame", stops the engine at
// once; put into its "Select frame" (the lowering state) it is never drawn.
TEST(RealEngines, RaiseThePistolWithItsDeselectFrame) {
    EngineRunner runner;
    for (const bool raising : {true, false}) {
        SCOPED_TRACE(raising ? "Deselect frame" : "Select frame");
        SilentUserInterface ui;
        Program program(ui);
        ASSERT_TRUE(LoadShippedEngine(program, "doom19.cfg"));
        const WeaponRecord& pistol = program.defaultTables.weapons[1];
        const int32_t state = raising ? pistol.deselectFrame : pistol.selectFrame;
        program.patchTables.states.at(static_cast<size_t>(state)).spriteNumber = 250;
        const std::string patch = runner.dir.file(raising ? "raise.deh" : "lower.deh");
        ASSERT_TRUE(modPatchFiles::WritePatch(program, patch, {kEngineIwad, std::nullopt}));
        const EngineRun run = runner.Chocolate(patch);
        EXPECT_EQ(raising, run.log.find("invalid sprite number 250") != std::string::npos) << run.log;
        EXPECT_EQ(!raising, run.timed) << run.log;
    }
}

} // namespace
