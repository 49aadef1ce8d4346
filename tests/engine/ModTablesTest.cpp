/*
 * Covers resetting a patch and the lookups that turn table numbers into display text or sound
 * numbers. ResetPatchData rebuilds program.patchTables and program.patch from the loaded engine,
 * so its fixture first fills both with old data that must disappear. The lookups take tables or
 * offsets directly and need no program. Their cases concentrate on numbers outside the tables,
 * which must give a placeholder or a plain number instead of a bad access or an overflow.
 */
#include "EngineFixtures.h"

#include "core/FileIO.h"
#include "core/modUtil.h"
#include "engine/modTables.h"
#include "program/Program.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Prepares an engine and an unrelated patch in progress. The log is started first because the
// expectations later search it for the reset message.
struct ResetFixture {
    ScriptedUserInterface ui;
    Program program{ui};
    TempDir dir;

    explicit ResetFixture(bool extended) {
        program.programLog.StartLog(dir.file("test.log"), false);
        program.engine.engineVersion = 21;
        program.engine.extendedMode = extended;
        // In extended mode the default tables carry no string texts, since those come from the
        // configuration's boomStrings. A classic engine has them in the tables.
        program.defaultTables = SmallTables(!extended);
        // A patch in progress that the reset must wipe out.
        program.patchTables = SmallTables(true);
        program.patchTables.things[1].hitPoints = 1234;
        program.patchTables.states.pop_back();
        // These values differ from what a reset must leave, for example engine version 19 against
        // the loaded engine's 21, so a field the reset forgets is noticed.
        program.patch = {"/somewhere/old.deh", 5, 19, true, true, {{1, 1, 30}, {1, 2, 75}, {0, 7, 120}}, 3};
    }

    // The file name is passed in because its extension follows the engine: .deh for classic, .bex
    // for extended.
    void expectFreshPatchValues(const std::string& fileName) const {
        const PatchValues& p = program.patch;
        EXPECT_EQ(modUtil::GetSpecialFolder(1) + fileio::kSeparator + fileName, p.patchFileName);
        EXPECT_EQ(6, p.patchFormat);
        EXPECT_EQ(21, p.patchEngineVersion);
        EXPECT_FALSE(p.patchNamed);
        EXPECT_FALSE(p.patchChanged);
        EXPECT_EQ(0, p.parCount);
        // With no par times in use the list still holds one blank record, so a count of 0 does not
        // mean an empty list.
        EXPECT_EQ(std::vector<ParRecord>{ParRecord{}}, p.parTimes);
        EXPECT_NE(std::string::npos, ReadAll(dir.file("test.log")).find("]    Reset patch data\r\n"));
    }
};

} // namespace

TEST(ResetPatchData, ClassicPatchIsACopyOfTheDefaults) {
    ResetFixture f(false);
    modTables::ResetPatchData(f.program);
    EXPECT_EQ(f.program.defaultTables, f.program.patchTables);
    // The defaults are compared with a fresh set too, so a reset that changed both tables alike
    // would not pass.
    EXPECT_EQ(SmallTables(true), f.program.defaultTables);
    f.expectFreshPatchValues("unnamed.deh");
}

TEST(ResetPatchData, ExtendedPatchTakesItsTextsFromTheConfiguration) {
    ResetFixture f(true);
    // Makes one more string than the configuration has texts for, so the copying must stop at the
    // shorter list.
    f.program.defaultTables.strings.resize(3);
    f.program.engine.boomStrings = std::make_shared<SettingsMap>();
    f.program.engine.boomStrings->add("GOTARMOR", SettingsValue::Text("Picked up the armor."));
    // The text holds a backslash and the letter n as two characters. The reset turns them into a
    // real line break, as expected[1] shows below.
    f.program.engine.boomStrings->add("GOTMEGA", SettingsValue::Text("Mega\\narmor!"));

    modTables::ResetPatchData(f.program);
    EngineTables expected = f.program.defaultTables;
    expected.strings[0].text = "Picked up the armor.";
    expected.strings[1].text = "Mega\narmor!";
    EXPECT_EQ(expected, f.program.patchTables); // the third string has no default text to take
    f.expectFreshPatchValues("unnamed.bex");

    // Without texts in the configuration the strings stay as the defaults have them.
    f.program.engine.boomStrings.reset();
    // The patch still holds the texts of the first reset at this point, so equality with the
    // defaults shows they were cleared.
    modTables::ResetPatchData(f.program);
    EXPECT_EQ(f.program.defaultTables, f.program.patchTables);
}

TEST(TableLookups, SpriteAndSoundTextsStayInsideTheTables) {
    EngineTables t;
    t.spriteNames = {"TROO", "PLAY"};
    t.states = {{1, 0},   {1, 32768 + 1}, {0, 32768}, {5, 0},        {0, 190},
                {0, 191}, {0, -1},        {-1, 0},    {1, 65536 + 2}};
    t.soundNames = {"nosnd ", "pistol", std::string("imp\0xy", 6)};

    // The letter is 'A' plus the subnumber without its 32768 bit: 32768 + 1 gives 'B'. Subnumber
    // 190 gives 65 + 190 = 255, the last value that fits a byte, and 191 gives '?'. Only that one
    // bit is dropped, so 65536 + 2 is '?' and not 'C'. A bad sprite or state number, and state 0,
    // give "-".
    const std::pair<int32_t, std::string> states[] = {
        {0, "-"}, {1, "PLAYB"}, {2, "TROOA"}, {3, "-"},  {4, "TROO\xff"},  {5, "TROO?"},     {6, "TROO?"},
        {7, "-"}, {8, "PLAY?"}, {9, "-"},     {-1, "-"}, {INT32_MAX, "-"}, {INT32_MIN, "-"},
    };
    for (const auto& [state, text] : states) EXPECT_EQ(text, modTables::StateSpriteText(t, state)) << state;
    EXPECT_EQ("PLAYA", modTables::FrameSpriteText(t, t.states[0])); // no special case for state 0 here
    EXPECT_EQ("-", modTables::FrameSpriteText(t, StateRecord{2, 0}));

    // Sound 0 gives "-" although the table has a name for it, and embedded NULs in a name are
    // kept.
    const std::pair<int32_t, std::string> sounds[] = {{0, "-"}, {1, "pistol"}, {2, std::string("imp\0xy", 6)},
                                                      {3, "-"}, {-1, "-"},     {INT32_MIN, "-"}};
    for (const auto& [sound, text] : sounds) EXPECT_EQ(text, modTables::SoundNameText(t, sound)) << sound;
}

// A link is an address inside the data segment. Subtracting the address of sound 0 and dividing by
// the 36 bytes of a record gives the sound number.
TEST(TableLookups, LinkedSoundNumbersRoundHalvesToEvenInSixtyFourBits) {
    // Doom 1.9: the sound table at 40192 in the file, the data segment 512 further on.
    const ExeOffsets doom{.datasegment = 512, .sounds = 40192};
    const int64_t base = 40192 - 512; // the address of sound 0
    struct Case {
        ExeOffsets offsets;
        int32_t link;
        int64_t sound;
    };
    // The base is 39680, so base + 54 is 1.5 and goes to 2, while base + 90 is 2.5 and also goes
    // to 2. In the last case the base is -4294967295, which no 32-bit integer holds; the distance
    // 6442450942 divided by 36 rounds to 178956971.
    const Case cases[] = {
        {doom, static_cast<int32_t>(base + 36), 1},
        {doom, static_cast<int32_t>(base + 86 * 36), 86},
        {doom, static_cast<int32_t>(base + 36 + 17), 1},
        {doom, static_cast<int32_t>(base + 36 + 18), 2}, // 1.5: to the even neighbour
        {doom, static_cast<int32_t>(base + 2 * 36 + 18), 2},
        {doom, static_cast<int32_t>(base + 2 * 36 + 19), 3},
        {doom, static_cast<int32_t>(base - 18), 0},  // -0.5
        {doom, static_cast<int32_t>(base - 54), -2}, // -1.5
        {doom, static_cast<int32_t>(base - 19), -1},
        {{}, 36 * 5, 5}, // a configuration without offsets
        // Real program addresses lie far outside any table, and nothing overflows.
        {doom, INT32_MAX, 59651221},
        {doom, INT32_MIN, -59653426},
        {{.datasegment = INT32_MAX, .sounds = INT32_MIN}, INT32_MAX, 178956971},
    };
    for (const Case& c : cases) EXPECT_EQ(c.sound, modTables::LinkedSoundNumber(c.offsets, c.link)) << c.link;
}
