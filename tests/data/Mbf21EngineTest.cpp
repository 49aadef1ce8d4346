// The shipped MBF21 engine, loaded through the program's own loaders: the DEHEXTRA
// tables, the MBF21 fields, flag words and code pointers as its facts give them.
#include "ShippedData.h"

#include "core/TextEscapes.h"
#include "core/modUtil.h"

#include <algorithm>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

using shipped::LoadedEngine;
using shipped::ReadFacts;

namespace {

const shipped::Engine kMbf21{"mbf21.cfg", "MBF21", true, "mbf21"};
const shipped::Engine kMbf203{"mbf203.cfg", "MBF 2.03", true, "mbf"};

// An empty list gives no items rather than one empty item, which lets an action without arguments
// compare equal to an empty list of names.
std::vector<std::string> Split(const std::string& list) {
    std::vector<std::string> out;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');) out.push_back(item);
    return out;
}

} // namespace

TEST(Mbf21Engine, LoadsWithTheDehextraTables) {
    LoadedEngine le(kMbf21);
    ASSERT_TRUE(le.loaded);
    const EngineValues& v = le.program.engine;
    const EngineTables& t = le.program.defaultTables;
    EXPECT_EQ("MBF21", v.engineName);
    EXPECT_EQ(2021, v.engineVersion);
    EXPECT_TRUE(v.extendedMode);
    EXPECT_EQ(FieldSet::Mbf21, v.fields);
    // The engine takes patches marked 21 or 19 as well as those with its own number.
    for (const int version : {2021, 21, 19}) EXPECT_TRUE(v.readsVersion(version)) << version;

    EXPECT_EQ(250u, t.things.size());
    EXPECT_EQ(4000u, t.states.size());
    EXPECT_EQ(4000u, t.stateActions.size());
    EXPECT_EQ(700u, t.sounds.size());
    EXPECT_EQ(245u, t.spriteNames.size());
    // The strings are counted against the facts of MBF, as this engine adds none of its own.
    EXPECT_EQ(ReadFacts("mbf", "bex_strings").rows.size(), t.strings.size());
    // The tables count from 0, so the last of the 250 things has index 249 and the last of the 245
    // sprites has index 244.
    EXPECT_EQ("Extra Thing 00", t.thingNames[150]);
    EXPECT_EQ("SP99", t.spriteNames[244]);
    EXPECT_EQ("fre199", modUtil::CleanName(t.soundNames[699]));
    // Loading has to succeed without a single prompt.
    EXPECT_TRUE(le.ui.shown().empty());
}

// Compares the loaded records with the rows of the facts; row i belongs to record i, hence the
// size checks before each loop.
TEST(Mbf21Engine, RecordsHoldTheFactsWithTheUnsetFieldsUnset) {
    LoadedEngine le(kMbf21);
    ASSERT_TRUE(le.loaded);
    const EngineTables& t = le.program.defaultTables;

    const auto things = ReadFacts("mbf21", "things");
    ASSERT_EQ(things.rows.size(), t.things.size());
    // Pairs each record field with its facts column, so a single loop can check them all and a new
    // field needs just one more line.
    const std::pair<int32_t ThingRecord::*, const char*> thingColumns[] = {
        {&ThingRecord::idNumber, "doomednum"},
        {&ThingRecord::initialFrame, "spawnstate"},
        {&ThingRecord::hitPoints, "spawnhealth"},
        {&ThingRecord::speed, "speed"},
        {&ThingRecord::bits, "flags"},
        {&ThingRecord::respawnFrame, "raisestate"},
        {&ThingRecord::mbf21Bits, "mbf21_flags"},
        {&ThingRecord::ripSound, "ripsound"},
        {&ThingRecord::fastSpeed, "altspeed"},
        {&ThingRecord::meleeRange, "meleerange"},
    };
    for (size_t i = 0; i < t.things.size(); ++i) {
        const ThingRecord& thing = t.things[i];
        for (const auto& [member, column] : thingColumns)
            EXPECT_EQ(things.number(i, column), thing.*member) << column << " of thing " << i;
        // The engines' own groups are no patch value: unset until a patch sets one.
        EXPECT_EQ(kUnsetValue, thing.infightingGroup) << i;
        EXPECT_EQ(kUnsetValue, thing.projectileGroup) << i;
        EXPECT_EQ(kUnsetValue, thing.splashGroup) << i;
        const std::string dropped = things.at(i, "droppeditem");
        // The facts count things from 0 and leave the column empty for no drop; the record counts
        // from 1 and uses 0 for none. A 63 in the facts therefore becomes 64.
        EXPECT_EQ(dropped.empty() ? 0 : std::stoi(dropped) + 1, thing.droppedItem) << i;
    }
    EXPECT_EQ(64, t.things[1].droppedItem); // the zombieman drops Thing 64, the ammo clip
    // 134 is 128 + 4 + 2, so bits 7, 2 and 1 are set.
    EXPECT_EQ(134, t.things[3].mbf21Bits);  // the Arch-Vile's Doom behaviours

    const auto states = ReadFacts("mbf21", "states");
    ASSERT_EQ(states.rows.size(), t.states.size());
    for (size_t i = 0; i < t.states.size(); ++i) {
        const StateRecord& state = t.states[i];
        EXPECT_EQ(states.number(i, "tics"), state.duration) << i;
        EXPECT_EQ(states.number(i, "next"), state.nextFrame) << i;
        EXPECT_EQ(states.number(i, "mbf21_flags"), state.mbf21Bits) << i;
        // Goes by the field list rather than by names, so each field marked as possibly unset is
        // checked for holding kUnsetValue and not some ordinary number such as 0.
        for (const auto& f : FieldsOf(kStateRecordFields, FieldSet::Mbf21)) {
            if (f.mayBeUnset) {
                EXPECT_EQ(kUnsetValue, state.*f.member) << f.label << " of state " << i;
            }
        }
    }
    // The DEHEXTRA states the engines leave empty last for ever and go to themselves.
    EXPECT_EQ(-1, t.states[3000].duration);
    // Frames count from 0, unlike things, so the state's own index is also its frame number.
    EXPECT_EQ(3000, t.states[3000].nextFrame);

    const auto weapons = ReadFacts("mbf21", "weapons");
    ASSERT_EQ(weapons.rows.size(), t.weapons.size());
    for (size_t i = 0; i < t.weapons.size(); ++i) {
        EXPECT_EQ(weapons.number(i, "mbf21_flags"), t.weapons[i].mbf21Bits) << i;
        // Unset, because the shipped tables must differ from a patch that sets the value itself.
        EXPECT_EQ(kUnsetValue, t.weapons[i].ammoPerShot) << i;
    }
}

// The row number in the facts is the bit number, so the order of the names matters as much as
// their spelling: a swapped pair would set the wrong bits.
TEST(Mbf21Engine, FlagWordsFollowTheFactsMnemonics) {
    LoadedEngine le(kMbf21);
    ASSERT_TRUE(le.loaded);
    const EngineValues& v = le.program.engine;
    const std::pair<FlagWord, const char*> words[] = {{FlagWord::ThingMbf21, "mbf21_thing_flags"},
                                                      {FlagWord::State, "mbf21_state_flags"},
                                                      {FlagWord::Weapon, "mbf21_weapon_flags"}};
    for (const auto& [word, table] : words) {
        SCOPED_TRACE(table);
        const auto facts = ReadFacts("mbf21", table);
        const SettingsMap& names = *v.flagNamesOf(word);
        const SettingsMap& tips = *v.flagTooltipsOf(word);
        ASSERT_EQ(facts.rows.size(), names.size());
        ASSERT_EQ(facts.rows.size(), tips.size());
        for (size_t bit = 0; bit < names.size(); ++bit) {
            EXPECT_EQ(facts.at(bit, "mnemonic"), names.keyAt(bit));
            // Names and tooltips are two lists read by the same position, so their keys have to
            // agree at each bit.
            EXPECT_EQ(names.keyAt(bit), tips.keyAt(bit));
            EXPECT_FALSE(names.valueAt(bit).text().empty());
            EXPECT_FALSE(tips.valueAt(bit).text().empty());
        }
    }
    // MBF's own flags stay as they are.
    EXPECT_EQ("FRIEND", v.flagNames->keyAt(30));
}

// Loads MBF 2.03 beside MBF21, since the older engine's action numbers are what the newer one is
// measured against.
TEST(Mbf21Engine, OffersTheNewCodePointersWithTheirArguments) {
    LoadedEngine le(kMbf21);
    LoadedEngine mbf(kMbf203);
    ASSERT_TRUE(le.loaded && mbf.loaded);
    const EngineValues& v = le.program.engine;
    // MBF's actions keep their values, so a state's action means the same in both.
    for (const auto& [key, mnemonic] : *mbf.program.engine.codePointerMnemonics)
        EXPECT_EQ(mnemonic.text(), shipped::Mnemonic(le.program, std::stoi(key))) << key;
    // Frame 174 serves as a sample: its action number is the same in both default tables.
    EXPECT_EQ(le.program.defaultTables.stateActions[174], mbf.program.defaultTables.stateActions[174]);

    const auto pointers = ReadFacts("mbf21", "mbf21_codepointers");
    ASSERT_EQ(28u, pointers.rows.size());
    std::set<std::string> mnemonics;
    for (const auto& [key, mnemonic] : *v.codePointerMnemonics) mnemonics.insert(mnemonic.text());
    // Together with the search below, which must find each of the 28, this shows that they were
    // added without displacing an action of MBF.
    EXPECT_EQ(mbf.program.engine.codePointerMnemonics->size() + 28, v.codePointerMnemonics->size());
    for (size_t p = 0; p < pointers.rows.size(); ++p) {
        const std::string mnemonic = pointers.at(p, "mnemonic");
        SCOPED_TRACE(mnemonic);
        // The map is keyed by action number, so finding a mnemonic means searching the values. The
        // key found then leads to the arguments, the description and the tips.
        const auto entry = std::find_if(v.codePointerMnemonics->begin(), v.codePointerMnemonics->end(),
                                        [&](const auto& e) { return e.second.text() == mnemonic; });
        // Must stop the test here, as the entry is read on the next line.
        ASSERT_NE(v.codePointerMnemonics->end(), entry);
        const int32_t action = std::stoi(entry->first);
        const std::vector<std::string> arguments = v.argumentNames(action);
        // Order counts: the first name belongs to Args1, the second to Args2.
        EXPECT_EQ(Split(pointers.at(p, "args")), arguments);
        // The description names every Args field the action reads.
        const std::string description = UnescapeString(v.actionDescriptions->get(entry->first).text());
        for (size_t a = 1; a <= arguments.size(); ++a)
            EXPECT_NE(std::string::npos, description.find("Args" + std::to_string(a))) << description;
        // The pointer is null for an action without argument tips, and the loop below then does
        // nothing. Where there are tips, they are read by the argument's position, from 0.
        const SettingsValue* tips = v.actionArguments->find(entry->first);
        for (size_t a = 0; tips && a < arguments.size(); ++a)
            EXPECT_FALSE(tips->map()->valueAt(a).text().empty()) << arguments[a];
    }
    // Actions of MBF read no Args.
    EXPECT_TRUE(v.argumentNames(le.program.defaultTables.stateActions[174]).empty());
}
