/*
 * Checks the reader and writer of binary table files against bytes put together by hand, so that a
 * mistake shared by both cannot hide behind a round trip. One group of tests compares whole files
 * and fixed-width fields, a second patches or cuts well-formed files and expects a refusal, and a
 * third loads and saves through a Program with a temporary folder, a log and a scripted user
 * interface. Two layouts run through them: the classic one holds a strings section, the extended
 * one leaves it out and takes the number of strings from the tables passed in as shape. Section
 * positions come from arithmetic on the tables, not from the parser under test.
 */
#include "EngineFixtures.h"

#include "core/ByteReader.h"
#include "engine/TableFile.h"
#include "program/Program.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"

#include <filesystem>
#include <limits>

#include <gtest/gtest.h>

using modTables::ParseTableFile;
using modTables::SerializeTableFile;
using modTables::TableFileError;

namespace {

// Lowest byte first, whatever the byte order of the machine. The cast to unsigned keeps the shifts
// well defined for negative values: -2 becomes FE FF FF FF.
std::string LE32(int32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return s;
}
// Widening keeps the sign and the low two bytes come first, so -1 gives FF FF.
std::string LE16(int16_t v) {
    return LE32(v).substr(0, 2);
}
// A 16-bit byte count and then the text with no terminator: "Imp" becomes 03 00 and three letters.
std::string Counted(const std::string& text) {
    return LE16(static_cast<int16_t>(text.size())) + text;
}

// One entry per table with the number of each field set to its position in the file,
// and the bytes that the layout prescribes for it, built here by hand.
struct OneOfEach {
    EngineTables tables;
    // The same tables in both layouts; extended is classic without the strings section.
    std::string classic, extended;
};

// Each table gets its own range of numbers (things from 1, states from 31, sounds from 51, weapons
// from 81), so a swapped, missing or doubled field shows up as a wrong value at a known place. A
// new field in one of the field tables shifts the ranges and needs the loops below and the sizes
// in CountPositions changed with it.
OneOfEach OneOfEachTable() {
    OneOfEach o;
    EngineTables& t = o.tables;
    t.thingNames = {"Imp"};
    t.things.resize(1);
    for (size_t i = 0; i < kThingFields.size(); ++i)
        t.things[0].*kThingFields[i].member = static_cast<int32_t>(i + 1);
    t.thingExtras.resize(1);
    // Nine raw bytes, A0 to A8, which follow the numbers of the thing without a count of their
    // own.
    for (uint8_t b = 0; b < 9; ++b) t.thingExtras[0].bytes[b] = static_cast<uint8_t>(0xA0 + b);
    t.states.resize(1);
    for (size_t i = 0; i < kStateFields.size(); ++i)
        t.states[0].*kStateFields[i].member = static_cast<int32_t>(31 + i);
    t.stateActions = {41};
    t.soundNames = {"dspist"};
    t.sounds.resize(1);
    for (size_t i = 0; i < kSoundFields.size(); ++i)
        t.sounds[0].*kSoundFields[i].member = static_cast<int32_t>(51 + i);
    t.spriteValues = {61};
    t.spriteNames = {"TROO"};
    t.strings = {{71, 2, "Hi"}};
    t.weaponNames = {"Fist"};
    t.weapons.resize(1);
    for (size_t i = 0; i < kWeaponFields.size(); ++i)
        t.weapons[0].*kWeaponFields[i].member = static_cast<int32_t>(81 + i);
    t.ammoNames = {"Clip"};
    t.ammo = {{91, 92}};
    t.cheats = {{5, "iddqd", 99}};
    // Fields one byte wide get 200 + i, which still fits in a byte (at most 221); the others get
    // 1000 + i, which does not, so a field written too narrow would lose its value.
    for (size_t i = 0; i < kMiscFields.size(); ++i)
        t.misc.*kMiscFields[i].member = static_cast<int32_t>(kMiscFields[i].width == 8 ? 200 + i : 1000 + i);

    // The field tables are what the file follows; spot-check their order here.
    EXPECT_EQ(1, t.things[0].idNumber);
    EXPECT_EQ(22, t.things[0].bits);
    EXPECT_EQ(23, t.things[0].respawnFrame);
    EXPECT_EQ(34, t.states[0].baseAction);

    // Four bytes of signature, then the two version bytes, 1 and 3. The first section starts at
    // offset 6.
    std::string head = "ETBL\x01\x03";
    // A section opens with the index of its last entry, not with a count, so one entry is written
    // as 0.
    head += LE32(0) + Counted("Imp");
    for (int32_t v = 1; v <= 23; ++v) head += LE32(v);
    head += "\xA0\xA1\xA2\xA3\xA4\xA5\xA6\xA7\xA8";
    head += LE32(0);
    for (int32_t v = 31; v <= 37; ++v) head += LE32(v);
    // The actions form a section of their own after the states, with their own last index.
    head += LE32(0) + LE32(41);
    // Sound names take six bytes without a count; "dspist" fills them exactly, so no filling is
    // needed here.
    head += LE32(0) + "dspist";
    for (int32_t v = 51; v <= 59; ++v) head += LE32(v);
    head += LE32(0) + LE32(61) + "TROO";
    // The length goes before the number 71 in the file, although the record holds them the other
    // way round. Kept apart from head and tail because just the classic layout has it.
    const std::string strings = LE32(0) + LE32(2) + LE32(71) + "Hi";
    std::string tail = LE32(0) + Counted("Fist");
    for (int32_t v = 81; v <= 86; ++v) tail += LE32(v);
    tail += LE32(0) + Counted("Clip") + LE32(91) + LE32(92);
    // The size of a cheat's text is written three times: as 32 bits, as 16 bits, and as the count
    // in front of the text itself.
    tail += LE32(0) + LE32(5) + LE16(5) + Counted("iddqd") + LE32(99);
    std::string misc;
    for (int32_t i = 0; i < 10; ++i) misc += LE32(1000 + i);
    // The field at index 10 is a single byte between 32-bit ones, and the next number follows
    // directly, without alignment.
    misc += static_cast<char>(210);
    for (int32_t i = 11; i < 18; ++i) misc += LE32(1000 + i);
    for (int i = 18; i < 22; ++i) misc += static_cast<char>(200 + i);
    // Ten numbers, one byte, seven numbers and four bytes: 40 + 1 + 28 + 4 = 73. CountPositions
    // relies on this size.
    EXPECT_EQ(73u, misc.size());
    tail += misc;
    o.classic = head + strings + tail;
    o.extended = head + tail;
    return o;
}

// Positions of the sections' last-index fields, worked out from the layout.
std::vector<std::pair<std::string, size_t>> CountPositions(const EngineTables& t, bool extended) {
    std::vector<std::pair<std::string, size_t>> at;
    // Skips the signature and version.
    size_t pos = 6;
    // Notes where the section starts, then steps over its last index and its contents. For the
    // tables of OneOfEachTable, things are at 6 and hold 5 + 101 bytes, so states are at 6 + 4 +
    // 106 = 116. An empty section still takes its four bytes.
    auto section = [&](const char* name, size_t size) {
        at.emplace_back(name, pos);
        pos += 4 + size;
    };
    size_t names = 0;
    for (const auto& n : t.thingNames) names += 2 + n.size();
    // 92 is 23 numbers of four bytes, 9 the extra bytes. Names are summed apart because their
    // length varies.
    section("things", names + t.things.size() * (92 + 9));
    section("states", t.states.size() * 28);
    section("state actions", t.stateActions.size() * 4);
    section("sounds", t.sounds.size() * (6 + 36));
    section("sprites", t.spriteValues.size() * (4 + 4));
    // Without this section the later ones move down by one: weapons are entry 6 in the classic
    // layout and entry 5 in the extended one, so fixed indices above 4 hold for one layout at a
    // time.
    if (!extended) {
        size_t texts = 0;
        for (const auto& s : t.strings) texts += 8 + s.text.size();
        section("strings", texts);
    }
    names = 0;
    for (const auto& n : t.weaponNames) names += 2 + n.size();
    section("weapons", names + t.weapons.size() * 24);
    names = 0;
    for (const auto& n : t.ammoNames) names += 2 + n.size();
    section("ammo", names + t.ammo.size() * 8);
    size_t cheats = 0;
    for (const auto& c : t.cheats) cheats += 4 + 2 + 2 + c.text.size() + 4;
    section("cheats", cheats);
    // The closing values have no last index. The position after them is the size of the whole
    // file, which the tests compare with the real one before they trust the other positions.
    at.emplace_back("end", pos + 73);
    return at;
}

// Works on a copy and keeps the size, so the bytes after the patched number stay where they were.
// Four bytes must exist at pos.
std::string WithInt32At(std::string bytes, size_t pos, int32_t value) {
    bytes.replace(pos, 4, LE32(value));
    return bytes;
}

// The order of the members matters: the user interface must exist before the program that is given
// it, and the folder before the log path made from it.
struct EngineProgram {
    ScriptedUserInterface ui;
    Program program{ui};
    TempDir dir;
    std::string logFile = dir.file("test.log");

    EngineProgram() {
        program.programFolder = dir.folder();
        program.programLog.StartLog(logFile, false);
    }

    // The log lines after the header, without their time stamps.
    std::vector<std::string> logLines() const {
        // Splits at CR LF and keeps the lines that open with a bracketed stamp. The stamp ends
        // with "]  " and three characters are dropped, so any indentation of the message itself
        // survives.
        std::vector<std::string> lines;
        const std::string all = ReadAll(logFile);
        size_t start = 0;
        while (start < all.size()) {
            size_t end = all.find("\r\n", start);
            if (end == std::string::npos) end = all.size();
            const std::string line = all.substr(start, end - start);
            const size_t stamp = line.find("]  ");
            if (!line.empty() && line[0] == '[' && stamp != std::string::npos)
                lines.push_back(line.substr(stamp + 3));
            start = end + 2;
        }
        // Needs at least two stamped lines in the log, or the range would start past its end.
        return std::vector<std::string>(lines.begin() + 2, lines.end()); // version line and rule
    }
};

} // namespace

// Both directions are held against the handmade bytes. The extended file says nothing about
// strings, so the three "shape" records must come back as three empty ones: their number is kept,
// their contents are not.
TEST(TableFileLayout, EverySectionInOrderWithoutPadding) {
    const OneOfEach o = OneOfEachTable();
    EXPECT_EQ(o.classic, SerializeTableFile(o.tables, false));
    EXPECT_EQ(o.extended, SerializeTableFile(o.tables, true));

    EXPECT_EQ(o.tables, ParseTableFile(o.classic, false, EngineTables{}).value());
    EngineTables shape;
    shape.strings.resize(3, {5, 5, "shape"});
    EngineTables expected = o.tables;
    expected.strings.assign(3, StringRecord{}); // extended engines keep the configured size, texts empty
    EXPECT_EQ(expected, ParseTableFile(o.extended, true, shape).value());
}

// Sound names are brought to six bytes and sprite names to four. The number 99 stored with "abc"
// must not reach the file, since a reader would then take 99 bytes for the text.
TEST(TableFileLayout, FixedSizeNamesAreCutOrFilledAndTextCountsFollowTheText) {
    EngineTables t;
    t.soundNames = {"ab", "toolongname"};
    t.sounds.resize(2);
    t.spriteValues = {0};
    t.spriteNames = {"PLAYER"};
    t.strings = {{0, 99, "abc"}}; // a length that disagrees with its text
    t.misc.soulsphereHealth = 300;
    t.misc.monstersInfight = -4;
    const std::string bytes = SerializeTableFile(t, false);
    const auto at = CountPositions(t, false);
    ASSERT_EQ(at.back().second, bytes.size());
    // The explicit length 12 is needed because the literal holds zero bytes, at which a plain
    // conversion would stop.
    EXPECT_EQ(std::string("ab\0\0\0\0toolon", 12), bytes.substr(at[3].second + 4, 12));
    EXPECT_EQ("PLAY", bytes.substr(at[4].second + 8, 4));
    EXPECT_EQ(LE32(3) + LE32(0) + "abc", bytes.substr(at[5].second + 4, 11));
    // Offset 40 in the closing block is its first one-byte field. Numbers outside a byte are held
    // to its limits: 300 becomes 255, where cutting off the high bits would give 44, and -4
    // becomes 0 rather than 252.
    EXPECT_EQ('\xff', bytes[bytes.size() - 73 + 40]);
    EXPECT_EQ('\0', bytes.back());

    const EngineTables back = ParseTableFile(bytes, false, EngineTables{}).value();
    // Reading keeps the filling, so a short name does not compare equal to the one that was saved.
    EXPECT_EQ(std::string("ab\0\0\0\0", 6), back.soundNames[0]);
    EXPECT_EQ(3, back.strings[0].length);
}

TEST(TableFileParse, EveryTruncationIsRefused) {
    for (bool extended : {false, true}) {
        const EngineTables shape = SmallTables(!extended);
        const std::string bytes = SerializeTableFile(shape, extended);
        // The whole file has to parse, otherwise the refusals below would prove nothing about the
        // cut.
        ASSERT_TRUE(ParseTableFile(bytes, extended, shape));
        for (size_t n = 0; n < bytes.size(); ++n) {
            TableFileError error = TableFileError::None;
            EXPECT_FALSE(ParseTableFile(bytes.substr(0, n), extended, shape, &error)) << n;
            // With fewer than four bytes there is no signature to recognise. From four on the
            // signature is whole, so a cut even inside the version counts as damage.
            EXPECT_EQ(n < 4 ? TableFileError::InvalidId : TableFileError::Damaged, error) << n;
        }
    }
}

TEST(TableFileParse, CountsThatTheFileCannotHoldAreRefused) {
    // -1 is missing here on purpose of the format: a last index of -1 means an empty table. The
    // largest value would overflow when one is added to get the count, and 1 << 24 is a plausible
    // number that these small files cannot hold.
    const int32_t bad[] = {-2, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                           1 << 24};
    for (bool extended : {false, true}) {
        const EngineTables shape = SmallTables(!extended);
        const std::string bytes = SerializeTableFile(shape, extended);
        const auto at = CountPositions(shape, extended);
        ASSERT_EQ(at.back().second, bytes.size());
        // Stops before "end", which is the file size and not a last index.
        for (size_t s = 0; s + 1 < at.size(); ++s) {
            const auto& [name, pos] = at[s];
            const int32_t last = ByteReader::I32At(bytes, pos);
            for (int32_t value : bad) {
                TableFileError error = TableFileError::None;
                EXPECT_FALSE(ParseTableFile(WithInt32At(bytes, pos, value), extended, shape, &error))
                    << name << " " << value;
                EXPECT_EQ(TableFileError::Damaged, error) << name << " " << value;
            }
            // One entry too many makes the reader take the bytes of what follows as part of this
            // section. The file must be refused, but which error results is left open.
            EXPECT_FALSE(ParseTableFile(WithInt32At(bytes, pos, last + 1), extended, shape))
                << name << " + 1";
        }
    }
}

TEST(TableFileParse, EmptyTablesReadBack) {
    EngineTables empty;
    EXPECT_EQ(empty, ParseTableFile(SerializeTableFile(empty, false), false, EngineTables{}).value());
}

TEST(TableFileLoad, SaveAfterLoadGivesTheSameBytes) {
    for (bool extended : {false, true}) {
        SCOPED_TRACE(extended ? "extended" : "classic");
        EngineProgram e;
        e.program.engine.extendedMode = extended;
        // An extended file brings no strings, so their number has to be in defaultTables before
        // the load.
        e.program.defaultTables.strings.resize(2); // as the configuration shapes it
        const EngineTables source = SmallTables(true);
        const std::string bytes = SerializeTableFile(source, extended);
        const std::string in = e.dir.write("in.tbl", bytes);

        ASSERT_TRUE(modTables::LoadTableFile(e.program, in));
        EngineTables expected = source;
        if (extended) expected.strings.assign(2, StringRecord{});
        EXPECT_EQ(expected, e.program.defaultTables);
        EXPECT_EQ(e.program.defaultTables, e.program.patchTables);

        ASSERT_TRUE(modTables::SaveTableFile(e.program, e.dir.file("out.tbl")));
        EXPECT_EQ(bytes, ReadAll(e.dir.file("out.tbl")));
        // The text is in the classic file and absent from the extended one, which shows that the
        // two runs really used different layouts.
        EXPECT_EQ(extended, bytes.find("You got the shotgun!") == std::string::npos);
    }
}

TEST(TableFileLoad, LogsTheLoadAndTheCounts) {
    EngineProgram e;
    e.program.engine.codePointerMnemonics->add("0", SettingsValue::Text("NULL"));
    e.program.engine.codePointerMnemonics->add("1", SettingsValue::Text("Look"));
    e.program.engine.codePointerMnemonics->add("2", SettingsValue::Text("Chase"));
    const std::string path = e.dir.write("t.tbl", SerializeTableFile(SmallTables(true), false));
    ASSERT_TRUE(modTables::LoadTableFile(e.program, path));
    // The whole list is compared, so order and indentation count too, and an additional line would
    // fail the test.
    const std::vector<std::string> expected{"  Loading tables from " + path + "...",
                                            "    Loaded 3 things",
                                            "    Loaded 4 states",
                                            "    Loaded 3 sounds",
                                            "    Loaded 2 sprites",
                                            "    Loaded 3 code pointers",
                                            "    Loaded 2 strings",
                                            "    Loaded 2 weapons",
                                            "    Loaded 2 ammo entries",
                                            "    Loaded 2 cheat strings",
                                            "  Reset patch data"};
    EXPECT_EQ(expected, e.logLines());
}

TEST(TableFileLoad, RefusedFilesLeaveBothTablesAsTheyWere) {
    const std::string good = SerializeTableFile(SmallTables(true), false);
    const auto at = CountPositions(SmallTables(true), false);
    // Indices of the classic layout. Four bytes past a section's position its first entry begins:
    // the length of the first string, the first count of a cheat, or the 16-bit name count of the
    // first thing.
    const size_t strings = at[5].second, cheats = at[8].second;
    const size_t thingName = at[0].second + 4;
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    // Each case changes one thing in a good file, so the message can be traced to that change. The
    // first four stop at the signature or version, the others in the contents.
    const Case cases[] = {
        {"empty file", "", "Invalid table Id."},
        {"other signature", "ETBX" + good.substr(4), "Invalid table Id."},
        {"version 1.2", "ETBL\x01\x02" + good.substr(6), "Invalid table version."},
        {"version 2.3", "ETBL\x02\x03" + good.substr(6), "Invalid table version."},
        {"truncated", good.substr(0, good.size() - 1), "The table file is damaged or incomplete."},
        {"trailing byte", good + "x", "The table file is damaged or incomplete."},
        {"huge thing count", WithInt32At(good, at[0].second, 0x7FFFFFFF),
         "The table file is damaged or incomplete."},
        {"negative state count", WithInt32At(good, at[1].second, -5),
         "The table file is damaged or incomplete."},
        {"negative string length", WithInt32At(good, strings + 4, -1),
         "The table file is damaged or incomplete."},
        {"huge string length", WithInt32At(good, strings + 4, 1 << 30),
         "The table file is damaged or incomplete."},
        {"negative name count", good.substr(0, thingName) + LE16(-1) + good.substr(thingName + 2),
         "The table file is damaged or incomplete."},
        {"cheat counts disagree", WithInt32At(good, cheats + 4, 4),
         "The table file is damaged or incomplete."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineProgram e;
        // The two tables start out different, so a load that copied one over the other before
        // failing would be noticed.
        e.program.defaultTables = SmallTables(false);
        e.program.patchTables = SmallTables(true);
        e.program.patch.patchChanged = true;
        e.ui.expectMessage(c.message, Icon::Exclamation);
        EXPECT_FALSE(modTables::LoadTableFile(e.program, e.dir.write("bad.tbl", c.bytes)));
        EXPECT_EQ(SmallTables(false), e.program.defaultTables);
        EXPECT_EQ(SmallTables(true), e.program.patchTables);
        EXPECT_TRUE(e.program.patch.patchChanged);
        e.ui.verify();
    }
}

TEST(TableFileLoad, MissingFilesAreReported) {
    EngineProgram e;
    const std::string missing = e.dir.file("none.tbl");
    e.ui.expectMessage("Cannot read the table file " + missing + ".", Icon::Exclamation);
    EXPECT_FALSE(modTables::LoadTableFile(e.program, missing));

    // A configured name without a file behind it and an empty name give the same message.
    e.program.engine.engineTableFile = "engine.tbl";
    e.ui.expectMessage("No table file for engine configuration.", Icon::Exclamation);
    EXPECT_FALSE(modTables::LoadEngineTable(e.program));
    e.program.engine.engineTableFile.clear();
    e.ui.expectMessage("No table file for engine configuration.", Icon::Exclamation);
    EXPECT_FALSE(modTables::LoadEngineTable(e.program));
    e.ui.verify();

    // The engine's table is looked up in the "tables" folder under programFolder, which the
    // fixture points at the temporary folder.
    std::filesystem::create_directories(e.dir.path() / "tables");
    e.dir.write("tables/engine.tbl", SerializeTableFile(SmallTables(true), false));
    e.program.engine.engineTableFile = "engine.tbl";
    EXPECT_TRUE(modTables::LoadEngineTable(e.program));
    EXPECT_EQ(SmallTables(true), e.program.defaultTables);
}

TEST(TableFileSave, AFailedWriteIsReportedAndKeepsTheOldFile) {
    EngineProgram e;
    e.program.patchTables = SmallTables(true);
    const std::string path = e.dir.write("old.tbl", "previous content");
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    e.ui.expectMessage("The table file could not be saved. " + path + " is read-only.", Icon::Exclamation);
    EXPECT_FALSE(modTables::SaveTableFile(e.program, path));
    // The old content must outlive the failed save, so the refusal has to come before the file is
    // emptied.
    EXPECT_EQ("previous content", ReadAll(path));

    const std::string folder = e.dir.file("sub");
    std::filesystem::create_directories(folder);
    e.ui.expectMessage("The table file could not be saved. " + folder + " is a folder.", Icon::Exclamation);
    EXPECT_FALSE(modTables::SaveTableFile(e.program, folder));
}
