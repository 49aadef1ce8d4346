// Entries copied as patch text and pasted onto others, on the shipped tables: the text is
// the writer's, a paste is a read of it, and what a read would pass over stores nothing.
#include "patch/PatchClipboard.h"
#include "program/Program.h"
#include "support/ShippedEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using modPatchFiles::EntriesText;
using modPatchFiles::EntryKind;
using modPatchFiles::PasteEntries;

// A program with one shipped configuration loaded. The members must stay in this order, since
// program is built with a reference to ui. A failed load is only recorded by EXPECT_TRUE, as a
// constructor cannot return early the way a test body does with ASSERT_TRUE, so the test runs on
// and fails at its later checks too.
struct Loaded {
    SilentUserInterface ui;
    Program program{ui};
    explicit Loaded(const char* config) { EXPECT_TRUE(LoadShippedEngine(program, config)) << config; }
    EngineTables& tables() { return program.patchTables; }
};

// Reads the text as an import into a second program that shares only the engine and its default
// tables, so the tables under test stay as they are. An empty result means the reader understood
// each line of the text.
std::vector<modPatchFiles::PatchDiagnostic> PassedOver(Program& program, const std::string& text) {
    SilentUserInterface ui;
    Program reader(ui);
    reader.engine = program.engine;
    reader.defaultTables = program.defaultTables;
    std::vector<modPatchFiles::PatchDiagnostic> diagnostics;
    EXPECT_TRUE(modPatchFiles::ReadPatchBytes(reader, text, "fragment", &diagnostics,
                                              modPatchFiles::ReadMode::Import));
    return diagnostics;
}

// Undoes a paste in one entry of t by taking that entry from before. If the two tables are equal
// afterwards, the paste changed nothing else. The same entry index must be valid in both.
void PutBack(EngineTables& t, const EngineTables& before, EntryKind kind, int32_t entry) {
    const auto i = static_cast<size_t>(entry);
    switch (kind) {
    case EntryKind::Things:
        t.things[i] = before.things[i];
        break;
    case EntryKind::States:
        t.states[i] = before.states[i];
        // A state's action lives in a parallel array, so a paste onto a state changes two places
        // and both have to be put back.
        t.stateActions[i] = before.stateActions[i];
        break;
    case EntryKind::Sounds:
        t.sounds[i] = before.sounds[i];
        break;
    case EntryKind::Weapons:
        t.weapons[i] = before.weapons[i];
        break;
    case EntryKind::Ammo:
        t.ammo[i] = before.ammo[i];
        break;
    case EntryKind::Strings:
        t.strings[i] = before.strings[i];
        break;
    case EntryKind::Pars:
        break; // not in the tables
    }
}

// Runs one copy and one paste for each kind that lives in the tables. Par times are not table
// entries and have their own test below.
TEST(PatchClipboard, EachKindCopiesAsItsBlockAndPastesOntoAnotherEntry) {
    struct Case {
        const char* config;
        EntryKind kind;
        // These are table indexes. Thing blocks count from one, so index 11 is shown as "Thing
        // 12", while Frame, Sound, Weapon and Ammo blocks show the index itself.
        int32_t from, to;
        std::function<void(EngineTables&, int32_t)> change;              // what the copied entry holds
        const char* block;                                               // the text shows it so
        // Evaluated twice, after the paste and on the tables from before it. It has to be false on
        // the earlier tables, or the case would pass without a paste having done anything.
        std::function<bool(const EngineTables&, int32_t, int32_t)> same; // the pasted entry matches
    };
    const std::vector<Case> cases{
        {"doom19.cfg", EntryKind::Things, 11, 12,
         [](EngineTables& t, int32_t i) { t.things[i].hitPoints = 77; },
         "Thing 12 (Imp)\r\nHit points = 77\r\n",
         [](const EngineTables& t, int32_t a, int32_t b) {
             return t.things[b].hitPoints == t.things[a].hitPoints;
         }},
        {"doom19.cfg", EntryKind::States, 444, 900,
         [](EngineTables& t, int32_t i) {
             t.states[i].duration = 9;
             // Gives the copied state an action other than its own, so the text must carry the
             // action along with the fields of the Frame block.
             t.stateActions[i] = t.stateActions[454];
         },
         "Frame 444\r\nDuration = 9\r\n",
         [](const EngineTables& t, int32_t a, int32_t b) {
             return t.states[b].duration == 9 && t.stateActions[b] == t.stateActions[a];
         }},
        {"doom19.cfg", EntryKind::Sounds, 1, 2, [](EngineTables& t, int32_t i) { t.sounds[i].priority = 99; },
         "Sound 1\r\nValue = 99\r\n",
         [](const EngineTables& t, int32_t, int32_t b) { return t.sounds[b].priority == 99; }},
        {"doom19.cfg", EntryKind::Weapons, 1, 2,
         [](EngineTables& t, int32_t i) { t.weapons[i].ammoType = 2; },
         "Weapon 1 (Pistol)\r\nAmmo type = 2\r\n",
         [](const EngineTables& t, int32_t, int32_t b) { return t.weapons[b].ammoType == 2; }},
        {"doom19.cfg", EntryKind::Ammo, 0, 1, [](EngineTables& t, int32_t i) { t.ammo[i].maxAmmo = 321; },
         "Ammo 0 (Bullets)\r\nMax ammo = 321\r\n",
         [](const EngineTables& t, int32_t, int32_t b) { return t.ammo[b].maxAmmo == 321; }},
        {"boom202.cfg", EntryKind::Strings, 0, 1,
         [](EngineTables& t, int32_t i) { t.strings[i].text = "Copied text"; }, "= Copied text\r\n",
         [](const EngineTables& t, int32_t, int32_t b) { return t.strings[b].text == "Copied text"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.config) + " " + c.block);
        Loaded l(c.config);
        c.change(l.tables(), c.from);
        // Copying and pasting both take lists of entries, so a single entry is passed as an array
        // of one.
        const int32_t froms[] = {c.from}, tos[] = {c.to};
        const std::string text = EntriesText(l.program, c.kind, froms);
        // The block is searched for, not compared as a whole, because the text may hold more, such
        // as the action of a state.
        EXPECT_NE(std::string::npos, text.find(c.block)) << text;
        EXPECT_EQ(std::string::npos, text.find("Doom version")) << text; // a fragment, without the header
        EXPECT_TRUE(PassedOver(l.program, text).empty()) << text;

        // A copy by value, although tables() returns a reference. It is taken after the change to
        // the source entry, so that change does not count as an effect of the paste.
        const EngineTables before = l.tables();
        const auto pasted = PasteEntries(l.program, c.kind, tos, text);
        EXPECT_TRUE(pasted.stored) << pasted.refusal;
        EXPECT_TRUE(c.same(l.tables(), c.from, c.to));
        EXPECT_FALSE(c.same(before, c.from, c.to));
        // Nothing but the target changed.
        EngineTables after = l.tables();
        // With the target entry put back in a copy of the tables, whatever still differs was
        // changed outside the target.
        PutBack(after, before, c.kind, c.to);
        EXPECT_EQ(before, after);
    }
}

TEST(PatchClipboard, AParTimeCopiesAsItsLineAndPastesOntoAnotherSlot) {
    Loaded l("boom202.cfg");
    PatchValues& p = l.program.patch;
    p.parTimes = {{1, 2, 45}, {0, 7, 120}};
    // The count is held beside the vector and has to be set with it.
    p.parCount = 2;
    const int32_t first[] = {0}, second[] = {1};
    const std::string text = EntriesText(l.program, EntryKind::Pars, first);
    // Compares the text up to and including its first empty line. If there were none, npos + 4
    // would wrap to 3 and the three characters left would fail the comparison.
    EXPECT_EQ("[PARS]\r\npar 1 2 45\r\n\r\n", text.substr(0, text.find("\r\n\r\n") + 4));
    ASSERT_TRUE(PasteEntries(l.program, EntryKind::Pars, second, text).stored);
    EXPECT_EQ((std::vector<ParRecord>{{1, 2, 45}, {1, 2, 45}}), p.parTimes);
    // A slot that does not exist, and a text without pars, store nothing.
    const int32_t third[] = {2};
    EXPECT_FALSE(PasteEntries(l.program, EntryKind::Pars, third, text).stored);
    // This text is a readable patch, but it has no par line to put into slot 1, so the paste is
    // refused all the same.
    EXPECT_FALSE(PasteEntries(l.program, EntryKind::Pars, second, "Thing 1\nHit points = 3\n").stored);
    EXPECT_EQ(2, p.parCount);
}

// Next frame links between the copied states must be turned into links between the targets: 444 to
// 445 becomes 900 to 901. Links to states outside the copied ones keep their number.
TEST(PatchClipboard, ThreeStatesPasteOntoThreeOthersInOrderKeepingTheirLinksInsideTheRun) {
    Loaded l("doom19.cfg");
    EngineTables& t = l.tables();
    // Gives the three states the durations 4, 5 and 6, so a paste in the wrong order would show.
    for (int32_t s = 444; s <= 446; ++s) t.states[static_cast<size_t>(s)].duration = s - 440;
    // Sets a high bit of the subnumber, which has to come through the text together with the low
    // ones.
    t.states[445].spriteSubnumber |= 0x8000;
    const int32_t copied[] = {444, 445, 446}, onto[] = {900, 901, 902};
    const std::string text = EntriesText(l.program, EntryKind::States, copied);
    const EngineTables before = t;
    ASSERT_TRUE(PasteEntries(l.program, EntryKind::States, onto, text).stored);
    for (size_t n = 0; n < 3; ++n) {
        const auto from = static_cast<size_t>(copied[n]), to = static_cast<size_t>(onto[n]);
        EXPECT_EQ(t.states[from].duration, t.states[to].duration) << to;
    }
    EXPECT_EQ(t.states[445].spriteSubnumber, t.states[901].spriteSubnumber);
    // 444 goes to 445 and 445 to 446: so do their copies, though the text does not say it.
    EXPECT_EQ(901, t.states[900].nextFrame);
    EXPECT_EQ(902, t.states[901].nextFrame);
    EXPECT_EQ(before.states[902].nextFrame, t.states[902].nextFrame); // 446 leaves the run: not in the text
    // A link out of the run that the text sets is pasted as it is.
    t.states[446].nextFrame = 10;
    // State 446 now differs from the engine's own value, so the text has a line for its next
    // frame. State 10 is not among the copied ones, and the number is therefore pasted unchanged.
    const std::string leaving = EntriesText(l.program, EntryKind::States, copied);
    ASSERT_TRUE(PasteEntries(l.program, EntryKind::States, onto, leaving).stored);
    EXPECT_EQ(10, t.states[902].nextFrame);
    EXPECT_EQ(901, t.states[900].nextFrame);
    // Copied entries with the engine's own values write nothing and paste nothing.
    const int32_t plain[] = {10};
    // Only differences from the engine's defaults are written, so an untouched state gives an
    // empty text.
    EXPECT_TRUE(EntriesText(l.program, EntryKind::States, plain).empty());
}

// With this action args1 holds a state number, so it needs the same translation as a next frame
// link. A paste that treated it as a plain number would leave the copy jumping back into the
// original run.
TEST(PatchClipboard, APastedRunsJumpToAStateOfTheRunGoesToItsCopy) {
    constexpr int32_t kAJumpIfHealthBelow = 98; // Args1 is the state it goes to
    Loaded l("mbf21.cfg");
    EngineTables& t = l.tables();
    // Free states 1200-1202: the first jumps to the last, or to 444 outside the run.
    t.stateActions[1200] = kAJumpIfHealthBelow;
    t.states[1200].args1 = 1202;
    t.states[1200].nextFrame = 1201;
    // The durations 7 and 8 make states 1201 and 1202 differ from their defaults. Without them
    // these states would write nothing, and the text would not hold three entries for the three
    // targets.
    t.states[1201].duration = 7;
    t.states[1202].duration = 8;
    t.stateActions[1203] = kAJumpIfHealthBelow;
    t.states[1203].args1 = 444;
    const int32_t copied[] = {1200, 1201, 1202}, onto[] = {1300, 1301, 1302};
    ASSERT_TRUE(
        PasteEntries(l.program, EntryKind::States, onto, EntriesText(l.program, EntryKind::States, copied))
            .stored);
    EXPECT_EQ(kAJumpIfHealthBelow, t.stateActions[1300]);
    // 1202 is the third state copied, so the jump goes to the third target, 1302.
    EXPECT_EQ(1302, t.states[1300].args1);
    EXPECT_EQ(1301, t.states[1300].nextFrame);
    const int32_t outside[] = {1203}, one[] = {1303};
    ASSERT_TRUE(
        PasteEntries(l.program, EntryKind::States, one, EntriesText(l.program, EntryKind::States, outside))
            .stored);
    // 444 was not copied with state 1203, so the jump keeps its target.
    EXPECT_EQ(444, t.states[1303].args1);
}

TEST(PatchClipboard, TextFromAnotherPatchPastesAndWhatCannotBeAppliedStoresNothing) {
    Loaded l("doom19.cfg");
    EngineTables& t = l.tables();
    // Indexes into the table again. The number in the pasted header does not choose the target:
    // the text below says Thing 3 and lands on index 1.
    const int32_t zombieman[] = {1}, two[] = {1, 2};
    // Hand-written, without a header, blank-separated as modders write it.
    ASSERT_TRUE(PasteEntries(l.program, EntryKind::Things, zombieman, "Thing 3 (Sergeant)\nHit points = 45\n")
                    .stored);
    EXPECT_EQ(45, t.things[1].hitPoints);

    // Taken after the paste that succeeded, so the refused ones are measured against its result.
    const EngineTables before = t;
    struct Bad {
        const char* text;
        std::span<const int32_t> targets;
        // A failed paste fills exactly one of two results: problems for a line the reader passes
        // over, or refusal when the text as a whole does not suit the targets, such as one thing
        // for two targets, a frame for a thing, or no text.
        bool problems; // reported as a read reports it, or refused as a whole
    };
    for (const Bad& b :
         std::vector<Bad>{{"Thing 3 (Sergeant)\nHit points = 45\nNo such field = 1\n", zombieman, true},
                          {"Thing 3\nHit points = 45\n", two, false},
                          {"Frame 12\nDuration = 4\n", zombieman, false},
                          {"", zombieman, false}}) {
        SCOPED_TRACE(b.text);
        const auto pasted = PasteEntries(l.program, EntryKind::Things, b.targets, b.text);
        EXPECT_FALSE(pasted.stored);
        EXPECT_EQ(b.problems, !pasted.problems.empty());
        EXPECT_EQ(!b.problems, !pasted.refusal.empty()) << pasted.refusal;
        // The first bad text also has a valid hit points line. It must not be stored either, as a
        // paste is applied whole or not at all.
        EXPECT_EQ(before, t);
    }
    // A classic string longer than the room of the one it goes onto.
    size_t longest = 0, shortest = 0;
    // Finds the longest and the shortest string that has text. Empty strings are skipped in the
    // search for the shortest.
    for (size_t i = 0; i < t.strings.size(); ++i) {
        if (t.strings[i].text.size() > t.strings[longest].text.size()) longest = i;
        if (!t.strings[i].text.empty() && t.strings[i].text.size() < t.strings[shortest].text.size())
            shortest = i;
    }
    // Keeps the length but changes the content. The string then differs from its default and is
    // written, while still fitting its own place.
    t.strings[longest].text = std::string(t.strings[longest].text.size(), 'y');
    const int32_t from[] = {static_cast<int32_t>(longest)}, onto[] = {static_cast<int32_t>(shortest)};
    const std::string text = EntriesText(l.program, EntryKind::Strings, from);
    ASSERT_FALSE(text.empty());
    const EngineTables withLong = t;
    const auto pasted = PasteEntries(l.program, EntryKind::Strings, onto, text);
    EXPECT_FALSE(pasted.stored);
    EXPECT_NE(std::string::npos, pasted.refusal.find("has room for")) << pasted.refusal;
    EXPECT_EQ(withLong, t);
}

} // namespace
