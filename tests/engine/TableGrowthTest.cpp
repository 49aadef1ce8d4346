// Tables that grow: new entries with the values engines give them, in both tables at
// once, up to the limit, and kept whole by table files.
#include "engine/TableGrowth.h"
#include "engine/TableFile.h"
#include "support/RecordingUserInterface.h"
#include "support/ShippedEngine.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Tables are grown entry by entry through modTables::AddEntry or up to a given number through
// EnsureEntry, and the sizes, the contents and the refusals are then checked. Each test builds its
// own program from an engine configuration, so growth in one test does not reach another. A
// program holds two sets of tables, the defaults and the patched ones, and growth has to reach
// both alike. The last test saves grown tables to a file and loads them into a second program.
struct Loaded {
    // Declared before program, because members are built in order and program is constructed with
    // a reference to it.
    RecordingUserInterface ui;
    Program program{ui};
    // EXPECT rather than ASSERT, since a fatal assertion returns from its function and cannot be
    // used in a constructor. After a failed load the test goes on and reports more failures.
    explicit Loaded(const char* config = "mbf21.cfg") { EXPECT_TRUE(LoadShippedEngine(program, config)); }
};

} // namespace

TEST(TableGrowth, AddEntryAppendsTheNextEntryOfEachTableToBothTables) {
    Loaded a;
    // A copy, not a reference: AddEntry changes defaultTables too, and the shipped entries are
    // compared at the end.
    const EngineTables shipped = a.program.defaultTables;
    const struct {
        Refers table;
        // The shipped size of the table, which is also the index the first new entry gets: 250
        // things have indexes 0 to 249, so 250 and 251 are added and the size becomes 252.
        size_t first;
    } cases[] = {{Refers::Thing, 250}, {Refers::State, 4000}, {Refers::Sound, 700}, {Refers::Sprite, 245}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.first, modTables::AddEntry(a.program, c.table));
        EXPECT_EQ(c.first + 1, modTables::AddEntry(a.program, c.table));
        EXPECT_EQ(c.first + 2, modTables::TableSize(a.program.patchTables, c.table));
        EXPECT_EQ(c.first + 2, modTables::TableSize(a.program.defaultTables, c.table));
    }
    const EngineTables& t = a.program.patchTables;
    const EngineTables& d = a.program.defaultTables;
    // New entries are no change.
    EXPECT_EQ(t.things, d.things);
    EXPECT_EQ(t.states, d.states);
    EXPECT_EQ(t.sounds, d.sounds);
    EXPECT_EQ(t.spriteNames, d.spriteNames);
    // A new state names itself as its next frame, so entry 4001 holds 4001.
    EXPECT_EQ(4001, t.states[4001].nextFrame);
    EXPECT_EQ("TNT1", t.spriteNames[static_cast<size_t>(t.states[4001].spriteNumber)]);
    // Actions, names and extras lie in vectors of their own beside the records and must grow in
    // step, here 4000 + 2, or an index valid for one would be out of range in the other.
    EXPECT_EQ(4002u, t.stateActions.size());
    EXPECT_EQ(252u, t.thingNames.size());
    EXPECT_EQ(252u, t.thingExtras.size());
    EXPECT_EQ(702u, t.soundNames.size());
    EXPECT_EQ(247u, t.spriteValues.size());
    EXPECT_EQ(std::string(4, '\0'), t.spriteNames[245]); // no name, as a table file holds it
    // The engine's own entries are untouched.
    EXPECT_TRUE(std::equal(shipped.states.begin(), shipped.states.end(), t.states.begin()));
    // The second range must be at least as long as the first, which growth guarantees: 250 shipped
    // things against 252.
    EXPECT_TRUE(std::equal(shipped.things.begin(), shipped.things.end(), t.things.begin()));
}

TEST(TableGrowth, EntriesEndAtTheLimitAndNegativeNumbersNameNone) {
    Loaded a;
    // Refused numbers are tried before any growth, so the size check after them shows that a
    // refusal adds nothing.
    EXPECT_FALSE(modTables::EnsureEntry(a.program, Refers::State, -1));
    EXPECT_FALSE(modTables::EnsureEntry(a.program, Refers::State, modTables::kMaxGrownEntries));
    EXPECT_FALSE(modTables::EnsureEntry(a.program, Refers::Sound, 2147483647));
    // Refers::Nothing stands for no table, so even a small number is refused.
    EXPECT_FALSE(modTables::EnsureEntry(a.program, Refers::Nothing, 1));
    EXPECT_EQ(4000u, a.program.patchTables.states.size());
    // One call makes all entries between the old end and the number. The limit counts entries, so
    // the highest index is one below it.
    EXPECT_TRUE(modTables::EnsureEntry(a.program, Refers::State, modTables::kMaxGrownEntries - 1));
    EXPECT_EQ(static_cast<size_t>(modTables::kMaxGrownEntries), a.program.patchTables.states.size());
    EXPECT_EQ(std::nullopt, modTables::AddEntry(a.program, Refers::State)); // full
}

TEST(TableGrowth, OtherEnginesNeverGrow) {
    for (const char* config : kShippedEngines) {
        SCOPED_TRACE(config);
        Loaded a(config);
        const EngineTables before = a.program.patchTables;
        for (const Refers table : {Refers::Thing, Refers::State, Refers::Sound, Refers::Sprite}) {
            // Asks for the index equal to the size, the smallest growth there could be.
            EXPECT_FALSE(modTables::EnsureEntry(a.program, table,
                                                static_cast<int64_t>(modTables::TableSize(before, table))));
            EXPECT_EQ(std::nullopt, modTables::AddEntry(a.program, table));
        }
        EXPECT_EQ(before, a.program.patchTables);
    }
}

TEST(TableGrowth, LumpNamesFollowTheEnginesLengthRules) {
    const struct {
        const char* name;
        bool sprite, sound;
    } cases[] = {
        {"DROK", true, true},      {"A", false, true},     {"FSTMIS", false, true},
        {"FSTMIS1", false, false}, {"", false, false},     {"AB C", false, false},
        {"AB=C", false, false},    {"AB#C", false, false}, {"ABC\xE9", false, false},
    };
    // The problem functions return a text saying what is wrong, empty for a good name. "AB C" and
    // "ABC\xE9" have the four characters a sprite name needs and fail only for the space and the
    // byte outside ASCII.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.sprite, modTables::SpriteNameProblem(c.name).empty());
        EXPECT_EQ(c.sound, modTables::SoundNameProblem(c.name).empty());
    }
    // Stored sound names are filled with zeros to six characters. The length is given because a
    // plain literal would end at the first zero.
    EXPECT_EQ(std::string("ZAP\0\0\0", 6), modTables::StoredSoundName("ZAP"));
}

TEST(TableGrowth, TableFilesCarryGrownTables) {
    TempDir dir;
    Loaded a;
    // Fatal on failure, because the lines below index these entries directly.
    ASSERT_TRUE(modTables::EnsureEntry(a.program, Refers::State, 9000));
    ASSERT_TRUE(modTables::EnsureEntry(a.program, Refers::Thing, 700));
    ASSERT_TRUE(modTables::EnsureEntry(a.program, Refers::Sound, 900));
    ASSERT_TRUE(modTables::EnsureEntry(a.program, Refers::Sprite, 400));
    EngineTables& t = a.program.patchTables;
    // Only the patched tables are changed from here on, so finding these values in the other
    // program's defaults shows that the file is written from the patched tables.
    t.states[9000].duration = 5;
    t.things[700].hitPoints = 33;
    t.thingNames[700] = "Drake";
    t.soundNames[900] = modTables::StoredSoundName("MBLD");
    t.spriteNames[400] = "DROK";
    const std::string path = dir.file("grown.tbl");
    ASSERT_TRUE(modTables::SaveTableFile(a.program, path));

    Loaded b;
    ASSERT_TRUE(modTables::LoadTableFile(b.program, path));
    EngineTables expected = t;
    expected.strings = b.program.defaultTables.strings; // the file keeps no texts of extended engines
    EXPECT_EQ(expected, b.program.defaultTables);
    // Loading sets both sets of tables, so a program fresh from a table file starts without
    // changes.
    EXPECT_EQ(b.program.defaultTables.states, b.program.patchTables.states);
    // Grown from there as from the shipped tables.
    EXPECT_EQ(9001u, modTables::AddEntry(b.program, Refers::State));
}
