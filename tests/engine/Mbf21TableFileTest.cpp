// The table file layout of engines with the MBF21 fields (version 1.4): every field of the
// thing, state and weapon records, the first layout's fields first.
#include "EngineFixtures.h"

#include "core/ByteReader.h"
#include "engine/TableFile.h"
#include "program/Program.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using modTables::ParseTableFile;
using modTables::SerializeTableFile;
using modTables::TableFileError;

namespace {

// Small tables whose every field, the MBF21 ones included, holds a value of its own.
EngineTables EveryFieldSet() {
    EngineTables t = SmallTables(true);
    int32_t next = 5000;
    const auto fill = [&](auto& records, const auto& fields) {
        for (auto& r : records)
            for (const auto& f : fields) r.*f.member = next++;
    };
    fill(t.things, kThingRecordFields);
    fill(t.states, kStateRecordFields);
    fill(t.weapons, kWeaponRecordFields);
    return t;
}

} // namespace

TEST(Mbf21TableFile, HoldsEveryFieldAndReadsBackWhole) {
    const EngineTables t = EveryFieldSet();
    const std::string bytes = SerializeTableFile(t, true, FieldSet::Mbf21);
    ASSERT_EQ("ETBL\x01\x04", bytes.substr(0, 6));
    // The first thing record follows the count and the names: 31 fields in table order.
    size_t pos = 6 + 4;
    for (const auto& name : t.thingNames) pos += 2 + name.size();
    for (size_t f = 0; f < kThingRecordFields.size(); ++f)
        EXPECT_EQ(t.things[0].*kThingRecordFields[f].member, ByteReader::I32At(bytes, pos + 4 * f))
            << kThingRecordFields[f].label;
    EngineTables expected = t;
    expected.strings.assign(t.strings.size(), StringRecord{}); // extended engines keep no texts here
    EXPECT_EQ(expected, ParseTableFile(bytes, true, t).value());

    // The first layout, as earlier versions wrote it, holds none of the MBF21 fields; read
    // back they have the values of an entry nobody filled.
    const std::string first = SerializeTableFile(t, true);
    ASSERT_EQ("ETBL\x01\x03", first.substr(0, 6));
    EXPECT_EQ(bytes.size() - t.things.size() * 8 * 4 - t.states.size() * 9 * 4 - t.weapons.size() * 2 * 4,
              first.size());
    const EngineTables back = ParseTableFile(first, true, t).value();
    EXPECT_EQ(ThingRecord{}.meleeRange, back.things[0].meleeRange);
    EXPECT_EQ(kUnsetValue, back.states[0].args1);
    EXPECT_EQ(kUnsetValue, back.weapons[0].ammoPerShot);
    EXPECT_EQ(t.things[0].respawnFrame, back.things[0].respawnFrame);
}

TEST(Mbf21TableFile, EveryTruncationIsRefused) {
    const EngineTables t = EveryFieldSet();
    const std::string bytes = SerializeTableFile(t, true, FieldSet::Mbf21);
    for (size_t n = 6; n < bytes.size(); ++n) {
        TableFileError error = TableFileError::None;
        EXPECT_FALSE(ParseTableFile(bytes.substr(0, n), true, t, &error)) << n;
        EXPECT_EQ(TableFileError::Damaged, error) << n;
    }
    // A version this program does not know is refused as before.
    TableFileError error = TableFileError::None;
    EXPECT_FALSE(ParseTableFile("ETBL\x01\x05" + bytes.substr(6), true, t, &error));
    EXPECT_EQ(TableFileError::InvalidVersion, error);
}

TEST(Mbf21TableFile, EachEngineSavesInItsOwnLayout) {
    const EngineTables t = EveryFieldSet();
    for (const FieldSet fields : {FieldSet::Mbf21, FieldSet::Common}) {
        SCOPED_TRACE(fields == FieldSet::Mbf21 ? "MBF21 engine" : "other engine");
        ScriptedUserInterface ui;
        Program program(ui);
        TempDir dir;
        program.engine.extendedMode = true;
        program.engine.fields = fields;
        program.defaultTables.strings.resize(t.strings.size());
        ASSERT_TRUE(modTables::LoadTableFile(
            program, dir.write("in.tbl", SerializeTableFile(t, true, FieldSet::Mbf21))));
        ASSERT_TRUE(modTables::SaveTableFile(program, dir.file("out.tbl")));
        EXPECT_EQ(SerializeTableFile(program.patchTables, true, fields), ReadAll(dir.file("out.tbl")));
        EXPECT_EQ(t.states[1].args8, program.defaultTables.states[1].args8);
    }
}
