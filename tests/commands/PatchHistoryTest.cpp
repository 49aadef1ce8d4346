// The undo history: a step holds what one edit changed, names it, and undo and redo
// put the tables back exactly; typing merges, the saved state is the clean one.
#include "commands/PatchHistory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Holds the data a history watches. PatchHistory is given it once and then both compares and
// rewrites it in place, so each test declares the Document first, to outlive the history. The name
// lists run parallel to their tables, and the sizes cover every index the tests touch.
struct Document {
    EngineTables tables;
    PatchValues patch;
    Document() {
        tables.things.resize(3);
        tables.thingNames = {"Player", "Imp", "Demon"};
        tables.states.resize(4000);
        tables.sounds.resize(4);
        tables.soundNames = {"", "pistol", "shotgn", "sgcock"};
        tables.strings.resize(2);
        tables.cheats.resize(17);
        tables.weapons.resize(2);
        tables.weaponNames = {"Fist", "Pistol"};
        tables.ammo.resize(1);
        tables.ammoNames = {"Bullets"};
    }
};

TEST(PatchHistory, NamesEachStepAfterWhatItChanged) {
    struct Case {
        const char* name;
        void (*edit)(Document&);
        const char* expected;
    };
    // The name says what the step's changes have in common: field and entry, field and a count
    // (100 to 139 is 40 states), or the entry alone when several of its fields changed. A renamed
    // entry goes by its new name, and strings count from 1.
    const Case cases[] = {
        {"one field of one thing", [](Document& d) { d.tables.things[1].hitPoints = 60; },
         "Hit points of Imp"},
        {"one field of many states",
         [](Document& d) {
             for (int i = 100; i < 140; ++i) d.tables.states[static_cast<size_t>(i)].duration = 5;
         },
         "Duration of 40 states"},
        {"a name", [](Document& d) { d.tables.weaponNames[1] = "Blaster"; }, "Name of Blaster"},
        {"two fields of one thing",
         [](Document& d) {
             d.tables.things[2].speed = 1;
             d.tables.things[2].mass = 2;
         },
         "Changes to Demon"},
        {"a misc value", [](Document& d) { d.tables.misc.maxHealth = 300; }, "Max Health"},
        {"a text", [](Document& d) { d.tables.strings[0].text = "Hi"; }, "Text of string 1"},
        {"a par time added",
         [](Document& d) {
             d.patch.parTimes.push_back({});
             d.patch.parCount = 1;
         },
         "Changes to the par times"},
    };
    for (const Case& c : cases) {
        Document d;
        PatchHistory history(d.tables, d.patch);
        c.edit(d);
        ASSERT_TRUE(history.record()) << c.name;
        EXPECT_EQ(c.expected, history.undoName()) << c.name;
    }
}

TEST(PatchHistory, UndoAndRedoGiveTheTablesBackExactly) {
    Document d;
    PatchHistory history(d.tables, d.patch);
    const EngineTables start = d.tables;
    const PatchValues startPatch = d.patch;

    d.tables.things[1].hitPoints = 60;
    d.tables.thingNames[1] = "Imp2";
    history.record();
    // The 2000 even states get differing values, so this step cannot be held as one shared change
    // of value.
    for (size_t i = 0; i < 4000; i += 2) d.tables.states[i].nextFrame = static_cast<int32_t>(i);
    history.record();
    // The slot list and parCount disagree here, 2 against 1, so neither can be rebuilt from the
    // other.
    d.patch.parTimes = {{1, 2, 30}, {}};
    d.patch.parCount = 1;
    d.tables.cheats[3].text = "idfoo";
    history.record();
    EXPECT_FALSE(history.record()) << "nothing changed since the last step";
    const EngineTables end = d.tables;
    const PatchValues endPatch = d.patch;

    while (history.canUndo()) history.undo();
    EXPECT_EQ(start, d.tables);
    EXPECT_EQ(startPatch.parTimes, d.patch.parTimes);
    EXPECT_EQ(startPatch.parCount, d.patch.parCount);
    while (history.canRedo()) history.redo();
    EXPECT_EQ(end, d.tables);
    EXPECT_EQ(endPatch.parTimes, d.patch.parTimes);
    EXPECT_EQ(endPatch.parCount, d.patch.parCount);
}

TEST(PatchHistory, TouchedEntriesNameTheTableAndTheEntry) {
    Document d;
    PatchHistory history(d.tables, d.patch);
    d.tables.sounds[2].priority = 7;
    history.record();
    d.tables.states[5].duration = 1;
    d.tables.states[9].duration = 1;
    history.record();
    // The latest step comes back first. It changed two states, so the entry is -1; the sound step
    // changed one and gives its index, 2.
    EXPECT_EQ((std::vector<TouchedEntry>{{PatchTable::States, -1}}), history.undo());
    EXPECT_EQ((std::vector<TouchedEntry>{{PatchTable::Sounds, 2}}), history.undo());
    EXPECT_TRUE(history.undo().empty()) << "nothing left to undo";
}

TEST(PatchHistory, TypingMergesUntilSealedAndVanishesWhenBackAtTheStart) {
    Document d;
    PatchHistory history(d.tables, d.patch);
    // Each pass is one keystroke of 123. The second argument of record lets it join the step
    // before, which ends up running from 0 to 123.
    for (int32_t v : {1, 12, 123}) {
        d.tables.things[0].hitPoints = v;
        history.record({}, true);
    }
    EXPECT_EQ(1u, history.count());
    history.undo();
    EXPECT_EQ(0, d.tables.things[0].hitPoints) << "one undo takes back the whole typing";
    history.redo();
    EXPECT_EQ(123, d.tables.things[0].hitPoints);

    history.seal();
    d.tables.things[0].hitPoints = 7;
    history.record({}, true);
    EXPECT_EQ(2u, history.count()) << "a committed value is a step of its own";
    // The step opened after the seal went from 123 to 7; merging 123 into it makes its start and
    // end equal, so it is dropped.
    d.tables.things[0].hitPoints = 123;
    history.record({}, true);
    EXPECT_EQ(1u, history.count()) << "typing back to the old value leaves no step";

    // One step is left, and mass and speed add one each: merging needs the same field as well as
    // the typing flag.
    d.tables.things[0].mass = 5;
    history.record({}, true);
    d.tables.things[0].speed = 5;
    history.record({}, true);
    EXPECT_EQ(3u, history.count()) << "another field is another step";
}

TEST(PatchHistory, TheSavedStateIsClean) {
    Document d;
    PatchHistory history(d.tables, d.patch);
    EXPECT_TRUE(history.isClean());
    d.tables.ammo[0].maxAmmo = 1;
    history.record();
    EXPECT_FALSE(history.isClean());
    history.setClean();
    // The 2 opens a step of its own after the saved 1, and the 3 merges into that, which makes two
    // steps. One undo then returns to the saved 1 rather than to 2.
    d.tables.ammo[0].maxAmmo = 2;
    history.record({}, true);
    d.tables.ammo[0].maxAmmo = 3;
    history.record({}, true);
    EXPECT_EQ(2u, history.count()) << "typing does not merge into the saved step";
    history.undo();
    EXPECT_TRUE(history.isClean());
    history.undo();
    EXPECT_FALSE(history.isClean());
    history.redo();
    EXPECT_TRUE(history.isClean());

    // A new step where the saved state could have been redone makes it unreachable.
    history.undo();
    d.tables.ammo[0].perAmmo = 9;
    history.record();
    while (history.canUndo()) {
        EXPECT_FALSE(history.isClean());
        history.undo();
    }
    // Nothing is left to undo after a reset, so its argument alone decides whether the state
    // counts as saved.
    history.reset(false);
    EXPECT_FALSE(history.isClean()) << "an imported patch starts unsaved";
    EXPECT_FALSE(history.canUndo());
}

TEST(PatchHistory, AStepHoldsOnlyWhatItChanged) {
    Document d;
    PatchHistory history(d.tables, d.patch);
    for (size_t i = 0; i < 4000; ++i) d.tables.states[i].duration = 8;
    history.record();
    // The size of one such step is the measure for the 100 that follow; each of them changes all
    // 4000 states, the first from 8 to 0.
    const size_t one = history.bytes();
    for (int step = 0; step < 100; ++step) {
        for (size_t i = 0; i < 4000; ++i) d.tables.states[i].duration = step;
        history.record();
    }
    // The same field of the same 4000 entries, from one value to one value: one run each.
    EXPECT_LT(history.bytes(), 101 * (one + 256));
    // Even one byte for each entry would take 4000, so this limit holds only if the entries share
    // one record.
    EXPECT_LT(one, 1024u) << "4000 entries that went from one value to another are one run";
}

} // namespace
