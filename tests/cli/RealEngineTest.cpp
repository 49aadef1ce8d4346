// Patches written by us loaded into real engines (Debian's chocolate-doom for classic
// patches, woof-doom for classic and extended ones), headless, playing a tiny demo so
// that they quit by themselves. A run fails on any complaint about the patch.
#include "patch/modPatchFiles.h"
#include "program/ProgramFiles.h"
#include "support/RealEngines.h"
#include "support/ShippedEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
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

namespace {

// Every MBF21 field, flag and argument changed, in values the engines take: Args only
// where the state's action reads them (engines refuse a patch that sets more).
std::string WriteMbf21Patch(const TempDir& dir) {
    SilentUserInterface ui;
    Program p(ui);
    EXPECT_TRUE(LoadShippedEngine(p, "mbf21.cfg"));
    EngineTables& t = p.patchTables;
    ThingRecord& imp = t.things[11];
    imp.infightingGroup = 3;
    imp.projectileGroup = 0;
    imp.splashGroup = 5;
    imp.mbf21Bits = (1 << 19) - 1;
    imp.ripSound = 7;
    imp.fastSpeed = 15;
    imp.meleeRange = 80 << 16;
    imp.droppedItem = 64;
    const auto action = [&](const char* mnemonic) {
        for (const auto& [key, value] : *p.engine.codePointerMnemonics)
            if (value.text() == mnemonic) return std::stoi(key);
        ADD_FAILURE() << mnemonic;
        return 0;
    };
    StateRecord& spawner = t.states[1200];
    int32_t arg = 0;
    for (const auto& f : FieldsOf(kStateRecordFields, FieldSet::Mbf21))
        if (f.mayBeUnset) spawner.*f.member = arg++; // Args1 = 0 spawns nothing at all
    spawner.mbf21Bits = 1;
    t.stateActions[1200] = action("SpawnObject");
    t.states[1201].args1 = 1201;
    t.states[1201].args2 = 256;
    t.stateActions[1201] = action("WeaponJump");
    t.weapons[1].mbf21Bits = (1 << 6) - 1;
    t.weapons[1].ammoPerShot = 2;
    const std::string path = dir.file("mbf21.bex");
    EXPECT_TRUE(modPatchFiles::WritePatch(p, path, {kEngineIwad, std::nullopt}));
    return path;
}

} // namespace

TEST(RealEngines, TakeAnMbf21PatchThatChangesEveryNewField) {
    EngineRunner runner;
    const std::string patch = WriteMbf21Patch(runner.dir);
    const EngineRun woof = runner.Woof(patch, true);
    EXPECT_TRUE(woof.timed);
    EXPECT_TRUE(woof.complaints.empty()) << ::testing::PrintToString(woof.complaints);
    for (const char* applied :
         {"Assigned 3 to Infighting group(11)", "Assigned 0 to Projectile group(11)",
          "Assigned 5 to Splash group(11)", "Assigned 524287 to MBF21 Bits(11)",
          "Assigned 7 to Rip sound(11)", "Assigned 15 to Fast speed(11)",
          "Assigned 5242880 to Melee range(11)", "Assigned 64 to Dropped item(11)", " - args[0] = 0",
          " - args[7] = 7", " - args[1] = 256", "to states[1200]", "to states[1201]"})
        EXPECT_NE(std::string::npos, woof.log.find(applied)) << applied << "\n" << woof.log;
    const EngineRun dsda = runner.Dsda(patch);
    EXPECT_TRUE(dsda.timed) << dsda.log;
    EXPECT_TRUE(dsda.complaints.empty()) << ::testing::PrintToString(dsda.complaints);
    EXPECT_NE(std::string::npos, dsda.log.find("applied A_SpawnObject from codeptr")) << dsda.log;
}

// The engines stop at start-up on an Args value other than 0 beyond those the state's
// action reads, which the reader says; a 0 there they take.
TEST(RealEngines, RefuseArgsTheActionDoesNotRead) {
    EngineRunner runner;
    for (const int32_t value : {0, 5}) {
        SCOPED_TRACE(value);
        SilentUserInterface ui;
        Program p(ui);
        ASSERT_TRUE(LoadShippedEngine(p, "mbf21.cfg"));
        p.patchTables.states[175].args3 = value; // A_Look reads no Args
        const std::string path = runner.dir.file("args.bex");
        ASSERT_TRUE(modPatchFiles::WritePatch(p, path, {kEngineIwad, std::nullopt}));

        Program again(ui);
        ASSERT_TRUE(LoadShippedEngine(again, "mbf21.cfg"));
        std::vector<modPatchFiles::PatchDiagnostic> said;
        ASSERT_TRUE(modPatchFiles::ReadPatch(again, path, &said));
        EXPECT_EQ(value == 0 ? 0u : 1u, said.size());
        for (const auto& d : said) EXPECT_FALSE(d.passedOver) << d.reason;

        for (const EngineRun& run : {runner.Woof(path, true), runner.Dsda(path)}) {
            EXPECT_EQ(value == 0, run.timed);
            const bool refused =
                std::any_of(run.complaints.begin(), run.complaints.end(), [](const std::string& c) {
                    return c.find("on state 175 expects no more than 0 nonzero args") != std::string::npos;
                });
            EXPECT_EQ(value != 0, refused) << ::testing::PrintToString(run.complaints);
        }
    }
}

// Engines cut a patch line at about 1 000 bytes; the writer continues a longer value on
// further lines, in the editor's own layout and in a save that edits the patch. Woof
// overran its buffer with a continued value of 3 000 characters, DSDA-Doom with one of 2 992.
TEST(RealEngines, ApplyALongStringWholeInEitherLayout) {
    using modPatchFiles::SaveLayout;
    EngineRunner runner;
    for (const auto& [layout, length] :
         {std::pair{SaveLayout::Own, 3000}, {SaveLayout::Source, 3000}, {SaveLayout::Source, 2992}}) {
        SCOPED_TRACE((layout == SaveLayout::Own ? "own layout, " : "edited in place, ") +
                     std::to_string(length));
        std::string text;
        for (int word = 0; text.size() < static_cast<size_t>(length); ++word)
            text += "word" + std::to_string(word) + " ";
        text.resize(static_cast<size_t>(length));
        while (text.back() == ' ') text.back() = 'x';
        SilentUserInterface ui;
        Program program(ui);
        ASSERT_TRUE(LoadShippedEngine(program, "boom202.cfg"));
        ASSERT_TRUE(modPatchFiles::ReadPatchBytes(program,
                                                  "Patch File for DeHackEd v3.0\nDoom version = 21\n"
                                                  "Patch format = 6\n# mine\n\n[STRINGS]\nQUITMSG = bye\n",
                                                  "long.bex"));
        const auto& keys = *program.engine.boomStrings;
        size_t armor = 0;
        while (armor < keys.size() && keys.keyAt(armor) != "GOTARMOR") ++armor;
        program.patchTables.strings.at(armor).text = text;
        const std::string saved =
            modPatchFiles::SavedPatchBytes(program, {kEngineIwad, std::nullopt}, layout);
        ASSERT_EQ(layout == SaveLayout::Source, saved.find("# mine") != std::string::npos);
        const std::string path = runner.dir.write("long.bex", saved);
        for (const EngineRun& run : {runner.Woof(path), runner.Dsda(path)}) {
            EXPECT_TRUE(run.timed);
            EXPECT_TRUE(run.complaints.empty()) << ::testing::PrintToString(run.complaints);
            EXPECT_NE(std::string::npos, run.log.find("Assigned key GOTARMOR => '" + text + "'")) << run.log;
        }
    }
}
