// The shipped engine configurations and table files, loaded through the program's own
// loaders, hold what the engine facts say.
#include "ShippedData.h"

#include "config/clsConfiguration.h"
#include "core/TextEscapes.h"
#include "core/modParse.h"
#include "core/modUtil.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

using shipped::Engine;
using shipped::LoadedEngine;
using shipped::ReadFacts;

class ShippedEngine : public ::testing::TestWithParam<Engine> {};

// The facts folder serves as the test name's suffix because googletest takes only letters, digits
// and underscores there: "doom19" will do, "Doom 1.9" will not.
INSTANTIATE_TEST_SUITE_P(All, ShippedEngine, ::testing::ValuesIn(shipped::kEngines),
                         [](const auto& info) { return std::string(info.param.facts); });

// Compares sizes only, between the default tables and the facts; the tests below compare the
// contents. Lists that run in parallel, such as things and their names, must also agree with each
// other, since one index serves both.
TEST_P(ShippedEngine, LoadsWithTheCountsOfTheFacts) {
    const Engine& e = GetParam();
    LoadedEngine le(e);
    ASSERT_TRUE(le.loaded);
    const EngineValues& v = le.program.engine;
    const EngineTables& t = le.program.defaultTables;
    EXPECT_EQ(e.name, v.engineName);
    EXPECT_EQ(21, v.engineVersion);
    EXPECT_EQ(e.extended, v.extendedMode);
    // The accepted versions include an older one, 19, next to the engine's own 21.
    EXPECT_TRUE(v.readsVersion(21));
    EXPECT_TRUE(v.readsVersion(19));
    EXPECT_FALSE(v.readsVersion(2021));

    EXPECT_EQ(ReadFacts(e.facts, "things").rows.size(), t.things.size());
    EXPECT_EQ(t.things.size(), t.thingNames.size());
    EXPECT_EQ(ReadFacts(e.facts, "states").rows.size(), t.states.size());
    EXPECT_EQ(t.states.size(), t.stateActions.size());
    EXPECT_EQ(ReadFacts(e.facts, "sounds").rows.size(), t.sounds.size());
    EXPECT_EQ(ReadFacts(e.facts, "sprites").rows.size(), t.spriteNames.size());
    EXPECT_EQ(t.spriteNames.size(), t.spriteValues.size());
    EXPECT_EQ(9u, t.weapons.size());
    EXPECT_EQ(4u, t.ammo.size());
    EXPECT_EQ(17u, t.cheats.size());
    if (e.extended) {
        // This has to be an ASSERT, because boomStrings is dereferenced two lines further on.
        ASSERT_TRUE(v.boomStrings);
        EXPECT_EQ(ReadFacts(e.facts, "bex_strings").rows.size(), t.strings.size());
        EXPECT_EQ(t.strings.size(), v.boomStrings->size());
    } else {
        EXPECT_FALSE(v.boomStrings);
        EXPECT_FALSE(t.strings.empty());
    }
    // Both loaders must also have run without bringing up anything in the user interface.
    EXPECT_TRUE(le.ui.shown().empty());
}

// Reads patchTables where most tests here read defaultTables, so it also shows that the tables a
// patch edits are filled by loading alone. The values are written out here and do not depend on
// the facts files.
TEST_P(ShippedEngine, HoldsTheWellKnownValues) {
    LoadedEngine le(GetParam());
    ASSERT_TRUE(le.loaded);
    const EngineTables& t = le.program.patchTables;
    EXPECT_EQ(100, t.things[0].hitPoints);
    EXPECT_EQ("Player", t.thingNames[0]);
    EXPECT_EQ(60, t.things[11].hitPoints);
    EXPECT_EQ(3001, t.things[11].idNumber);
    // This number is an index into spriteNames: state 149 gives 28, and entry 28 is "PLAY".
    EXPECT_EQ(28, t.states[149].spriteNumber);
    EXPECT_EQ("PLAY", t.spriteNames[28]);
    EXPECT_EQ(5, t.weapons[0].ammoType);
    EXPECT_EQ("Fist", t.weaponNames[0]);
    EXPECT_EQ("Bullets", t.ammoNames[0]);
    EXPECT_EQ(200, t.ammo[0].maxAmmo);
    // The same amount is held in three separate fields, and a new patch must start with all three
    // alike.
    EXPECT_EQ(40, t.misc.bfgCellsPerShot);
    EXPECT_EQ(40, t.misc.bfgCellsPerShot2);
    EXPECT_EQ(40, t.misc.bfgCellsPerShot3);
    EXPECT_EQ(100, t.misc.initialHealth);
    EXPECT_EQ(200, t.misc.maxHealth2);
    EXPECT_EQ(202, t.misc.monstersInfight);
    EXPECT_EQ("iddqd", t.cheats[2].text);
    EXPECT_EQ(5, t.cheats[2].length);

    // The chaingun sound borrows the pistol's data through its link.
    const ExeOffsets& o = le.program.engine.offsets;
    EXPECT_EQ("chgun", modUtil::CleanName(t.soundNames[86]));
    // A link is stored as an address, not as an index. Taking off the sound table's offset and
    // adding the data segment's gives the distance in bytes from the table's start, and a record
    // takes 36 bytes. A distance of 36 is therefore sound 1, while 0 in the field means no link at
    // all, which is why that is ruled out first.
    ASSERT_NE(0, t.sounds[86].link);
    EXPECT_EQ(1, modParse::RoundToInt32((t.sounds[86].link - o.sounds + o.datasegment) / 36.0));
}

// Checks the chain from a state to its action value, from there to the mnemonic and the
// description, and back from the code pointer list to the states.
TEST_P(ShippedEngine, StateActionsAndCodePointersFollowTheFacts) {
    const Engine& e = GetParam();
    LoadedEngine le(e);
    ASSERT_TRUE(le.loaded);
    const auto states = ReadFacts(e.facts, "states");
    const EngineTables& t = le.program.defaultTables;
    // The loop below uses one index for both lists, so it must not start when their lengths
    // differ.
    ASSERT_EQ(states.rows.size(), t.states.size());
    std::set<int32_t> used;
    for (size_t s = 0; s < t.states.size(); ++s) {
        const std::string action = states.at(s, "action");
        // The facts write an action with a two-character prefix that the mnemonics lack, so
        // "A_Chase" is expected as "Chase". An empty cell stands for a state without an action,
        // whose mnemonic is "NULL".
        const std::string expected = action.empty() ? "NULL" : action.substr(2);
        EXPECT_EQ(expected, shipped::Mnemonic(le.program, t.stateActions[s])) << "state " << s;
        // The action value is held twice, in the list beside the states and in the record itself,
        // and the two must not drift apart.
        EXPECT_EQ(t.stateActions[s], t.states[s].baseAction) << "state " << s;
        EXPECT_EQ(states.number(s, "next"), t.states[s].nextFrame) << "state " << s;
        EXPECT_EQ(states.number(s, "frame"), t.states[s].spriteSubnumber) << "state " << s;
        // Collects the distinct action values, so that each is looked up just once among the
        // descriptions.
        used.insert(t.stateActions[s]);
    }
    // Every action a state has can be shown and chosen, and no two share a mnemonic.
    const SettingsMap& descriptions = *le.program.engine.actionDescriptions;
    ASSERT_FALSE(descriptions.empty());
    // The map keeps the order of its entries, and action 0 has to come first.
    EXPECT_EQ("0", descriptions.keyAt(0));
    for (const int32_t a : used) EXPECT_TRUE(descriptions.contains(std::to_string(a))) << a;
    std::set<std::string> mnemonics;
    for (const auto& [key, value] : *le.program.engine.codePointerMnemonics) {
        EXPECT_TRUE(descriptions.contains(key)) << key;
        // insert reports false for a text already in the set, which is how a mnemonic given to two
        // actions shows up.
        EXPECT_TRUE(mnemonics.insert(value.text()).second) << value.text();
    }
    // Unescaped first, so that a description must still have text once its escapes are resolved.
    for (const auto& [key, value] : descriptions) EXPECT_FALSE(UnescapeString(value.text()).empty()) << key;

    const auto pointers = ReadFacts(e.facts, "codepointers");
    const auto& pointerStates = le.program.engine.codePointerStates;
    // Row p of the facts is code pointer p, so the order of the list matters as much as its
    // length.
    ASSERT_EQ(pointers.rows.size(), pointerStates.size());
    for (size_t p = 0; p < pointerStates.size(); ++p) {
        EXPECT_EQ(pointers.number(p, "state"), pointerStates[p]) << "pointer " << p;
        // A state in this list must have an action by default, so its value cannot be 0.
        EXPECT_NE(0, t.states[pointerStates[p]].baseAction) << "pointer " << p;
    }
}

namespace {

// Each field of a record, by its patch label, against the facts column it comes from.
template <typename Record, size_t N>
void ExpectRecordsFollowTheFacts(const std::vector<Record>& records,
                                 const std::array<RecordField<Record>, N>& fields,
                                 const shipped::Facts& facts,
                                 const std::vector<std::pair<const char*, const char*>>& columns) {
    // An ASSERT in here leaves only this helper; the calling test carries on with its next table.
    // It also requires the helper to return void.
    ASSERT_EQ(facts.rows.size(), records.size());
    // Makes the column list grow with the record: a field added to the program's field table fails
    // here until a facts column is named for it.
    ASSERT_EQ(N, columns.size());
    for (const auto& [label, column] : columns) {
        const auto field = std::find_if(fields.begin(), fields.end(), [&](const auto& f) {
            // The null test comes first because a std::string must not be built from a null
            // pointer.
            return f.label && std::string(f.label) == label;
        });
        ASSERT_NE(fields.end(), field) << label;
        // Entry i is compared with row i, so the rows must be in table order. number() folds large
        // cells into 32 bits: a flags cell of 2147483648 is compared as -2147483648.
        for (size_t i = 0; i < records.size(); ++i)
            EXPECT_EQ(facts.number(i, column), records[i].*(field->member)) << label << " of entry " << i;
    }
}

} // namespace

TEST_P(ShippedEngine, ThingsWeaponsAndAmmoFollowTheFacts) {
    const Engine& e = GetParam();
    LoadedEngine le(e);
    ASSERT_TRUE(le.loaded);
    const EngineTables& t = le.program.defaultTables;
    // The left text of each pair is the field's label in the program, the right one the facts
    // column. The pairs may come in any order, since fields are looked up by label.
    ExpectRecordsFollowTheFacts(t.things, kThingFields, ReadFacts(e.facts, "things"),
                                {{"ID #", "doomednum"},
                                 {"Initial frame", "spawnstate"},
                                 {"Hit points", "spawnhealth"},
                                 {"First moving frame", "seestate"},
                                 {"Alert sound", "seesound"},
                                 {"Reaction time", "reactiontime"},
                                 {"Attack sound", "attacksound"},
                                 {"Injury frame", "painstate"},
                                 {"Pain chance", "painchance"},
                                 {"Pain sound", "painsound"},
                                 {"Close attack frame", "meleestate"},
                                 {"Far attack frame", "missilestate"},
                                 {"Death frame", "deathstate"},
                                 {"Exploding frame", "xdeathstate"},
                                 {"Death sound", "deathsound"},
                                 {"Speed", "speed"},
                                 {"Width", "radius"},
                                 {"Height", "height"},
                                 {"Mass", "mass"},
                                 {"Missile damage", "damage"},
                                 {"Action sound", "activesound"},
                                 {"Bits", "flags"},
                                 {"Respawn frame", "raisestate"}});
    // Engines take "Deselect frame" for the state a weapon is raised with and "Select
    // frame" for the one it is lowered with, whatever the words suggest.
    ExpectRecordsFollowTheFacts(t.weapons, kWeaponFields, ReadFacts(e.facts, "weapons"),
                                {{"Ammo type", "ammo"},
                                 {"Deselect frame", "upstate"},
                                 {"Select frame", "downstate"},
                                 {"Bobbing frame", "readystate"},
                                 {"Shooting frame", "atkstate"},
                                 {"Firing frame", "flashstate"}});
    ExpectRecordsFollowTheFacts(t.ammo, kAmmoFields, ReadFacts(e.facts, "ammo"),
                                {{"Max ammo", "maxammo"}, {"Per ammo", "clipammo"}});
    // Thing names from the table file allow blanks; the configuration's keys cannot.
    EXPECT_EQ("Shotgun Guy", t.thingNames[2]);
    EXPECT_EQ(t.things.size(), t.thingNames.size());
    // Checked for each entry because equal list lengths alone would let a blank name through.
    for (const auto& name : t.thingNames) EXPECT_FALSE(name.empty());
}

TEST_P(ShippedEngine, SoundsAndSpritesFollowTheFacts) {
    const Engine& e = GetParam();
    LoadedEngine le(e);
    ASSERT_TRUE(le.loaded);
    const EngineTables& t = le.program.defaultTables;
    const ExeOffsets& o = le.program.engine.offsets;
    const auto sounds = ReadFacts(e.facts, "sounds");
    ASSERT_EQ(sounds.rows.size(), t.sounds.size());
    for (size_t s = 0; s < t.sounds.size(); ++s) {
        const SoundRecord& rec = t.sounds[s];
        // Names are held at a fixed six characters, so a shorter one such as "chgun" carries
        // filling that CleanName has to take off before the comparison.
        ASSERT_EQ(6u, t.soundNames[s].size()) << s;
        EXPECT_EQ(sounds.at(s, "name"), modUtil::CleanName(t.soundNames[s])) << s;
        EXPECT_EQ(sounds.number(s, "singularity"), rec.singularity) << s;
        EXPECT_EQ(sounds.number(s, "priority"), rec.priority) << s;
        EXPECT_EQ(sounds.number(s, "pitch"), rec.negOne1) << s;
        EXPECT_EQ(sounds.number(s, "volume"), rec.negOne2) << s;
        // The OR of the three fields is 0 only when each of them is 0, so one check covers them
        // all.
        EXPECT_EQ(0, rec.zero2 | rec.zero3 | rec.zero4) << s;
        // The facts leave the cell empty for a sound without a link, and the record then holds 0.
        // Otherwise the facts give the index of the linked sound, and the record's address has to
        // be turned back into an index to be compared.
        if (sounds.at(s, "link").empty()) {
            EXPECT_EQ(0, rec.link) << s;
        } else {
            EXPECT_EQ(sounds.number(s, "link"),
                      modParse::RoundToInt32((rec.link - o.sounds + o.datasegment) / 36.0))
                << s;
        }
    }
    const auto sprites = ReadFacts(e.facts, "sprites");
    ASSERT_EQ(sprites.rows.size(), t.spriteNames.size());
    for (size_t s = 0; s < t.spriteNames.size(); ++s) EXPECT_EQ(sprites.at(s, "name"), t.spriteNames[s]) << s;
}

// Extended engines identify a string by its mnemonic, the others by the text itself, so the two
// kinds are checked in different ways.
TEST_P(ShippedEngine, StringsFollowTheFacts) {
    const Engine& e = GetParam();
    LoadedEngine le(e);
    ASSERT_TRUE(le.loaded);
    const auto& strings = le.program.patchTables.strings;
    if (e.extended) {
        // A new patch starts from the mnemonics' default texts, in table order.
        const auto table = ReadFacts(e.facts, "bex_strings");
        // Strings and mnemonics are paired by position alone, so a missing or moved entry would
        // put texts under the wrong mnemonic.
        ASSERT_EQ(table.rows.size(), strings.size());
        for (size_t i = 0; i < strings.size(); ++i) {
            EXPECT_EQ(table.at(i, "mnemonic"), le.program.engine.boomStrings->keyAt(i)) << i;
            EXPECT_EQ(shipped::Unescape(table.at(i, "text")), strings[i].text) << table.at(i, "mnemonic");
        }
        return;
    }
    std::set<std::string> texts;
    for (const auto& s : strings) {
        // The stored length counts the bytes of the plain text, after its escapes have been
        // resolved.
        EXPECT_EQ(static_cast<int32_t>(s.text.size()), s.length) << s.text;
        // The set catches repeated texts here and serves as the lookup for the facts below.
        EXPECT_TRUE(texts.insert(s.text).second) << "listed twice: " << s.text;
    }
    for (const char* table : {"exe_strings", "dos_strings", "texts"}) {
        const auto facts = ReadFacts(e.facts, table);
        for (size_t r = 0; r < facts.rows.size(); ++r) {
            const std::string text = shipped::Unescape(facts.at(r, "text"));
            // Demands both directions at once. rfind with position 0 only matches at the start, so
            // a text beginning with "$Id" gives false on the left and must be absent from the
            // list; any other text gives true and must be present.
            EXPECT_EQ(text.rfind("$Id", 0) != 0, texts.count(text) == 1)
                << table << " row " << r << ": " << text;
        }
    }
}

// Reads the configuration file directly, without the engine loaders, so that a missing key is
// reported by its own name.
TEST_P(ShippedEngine, HasEveryKeyOfAnEngineConfiguration) {
    const Engine& e = GetParam();
    clsConfiguration config;
    ASSERT_TRUE(config.LoadConfiguration(shipped::DataFolder() + "config/" + e.configFile));
    // root refers to the map behind rootCopy, which therefore stays a named variable for as long
    // as root is used.
    const SettingsMapPtr rootCopy = config.Root(false);
    const SettingsMap& root = *rootCopy;
    // An empty key list means that the section only has to exist and hold at least one entry.
    const std::pair<const char*, std::vector<const char*>> structures[] = {
        {"engine", {"name", "version", "table", "allowexeread", "exesize", "extended"}},
        {"itemcounts",
         {"things", "states", "sounds", "sprites", "strings", "weapons", "ammunition", "cheats"}},
        {"offsets",
         {"datasegment", "things", "states", "sounds", "sprites", "strings", "codepointers", "weapons",
          "ammunition", "cheats"}},
        {"flagnames", {}},
        {"flagtooltips", {}},
        {"thingnames", {}},
        {"weaponnames", {}},
        {"ammonames", {}},
        {"actiondescriptions", {}},
        {"codepointermnemonics", {}},
        {"cheatoffsets", {}},
        {"cheatlengths", {}},
        {"codepointerstostates", {}},
        {"codepointeroffsets", {}},
        {"miscellaneousoffsets", {}},
    };
    for (const auto& [name, keys] : structures) {
        const SettingsValue structure = root.get(name);
        // An ASSERT, since the lines below reach through map(), which needs the value to be a map.
        ASSERT_TRUE(structure.isMap()) << name;
        EXPECT_FALSE(structure.map()->empty()) << name;
        for (const char* key : keys) EXPECT_TRUE(structure.map()->contains(key)) << name << "." << key;
    }
    // These keys come from the program's own field table, so a new miscellaneous field needs an
    // offset in each shipped configuration.
    for (const auto& f : kMiscFields)
        EXPECT_TRUE(root.get("miscellaneousoffsets").map()->contains(f.key)) << f.key;
    // The section has to be there for extended engines and has to be missing for the others.
    EXPECT_EQ(e.extended, root.get("boomstrings").isMap());

    LoadedEngine le(e);
    ASSERT_TRUE(le.loaded);
    // Each code pointer needs both a state and an offset, and the two lists are read from
    // different sections.
    EXPECT_EQ(le.program.engine.codePointerStates.size(), le.program.engine.codePointerOffsets.size());
}

// A plain TEST, because the expected names differ from engine to engine. The cases pick their
// engines by position in kEngines, so reordering that array means changing the cases too.
TEST(ShippedEngines, FlagNamesFollowEachEnginesMnemonics) {
    struct Case {
        const Engine* engine;
        size_t count;
        std::vector<std::pair<size_t, const char*>> bits;
    };
    // A name's position in the map is its bit number. With 28 names the last bit is 27, "UNUSED1";
    // with 32 names the whole flag word is covered. Only bits that tell the engines apart or mark
    // the ends of a range are listed.
    const Case cases[] = {
        {&shipped::kEngines[0],
         28,
         {{0, "SPECIAL"}, {22, "COUNTKILL"}, {26, "TRANSLATION"}, {27, "UNUSED1"}}},
        {&shipped::kEngines[1],
         32,
         {{26, "TRANSLATION"}, {27, "UNUSED1"}, {28, "UNUSED2"}, {31, "TRANSLUCENT"}}},
        {&shipped::kEngines[2],
         32,
         {{26, "TRANSLATION"},
          {27, "UNUSED1"},
          {28, "TOUCHY"},
          {29, "BOUNCES"},
          {30, "FRIEND"},
          {31, "TRANSLUCENT"}}},
    };
    for (const Case& c : cases) {
        LoadedEngine le(*c.engine);
        ASSERT_TRUE(le.loaded) << c.engine->name;
        const SettingsMap& names = *le.program.engine.flagNames;
        const SettingsMap& tips = *le.program.engine.flagTooltips;
        // Both counts are settled before the loops below use keyAt and valueAt with indexes up to
        // that count.
        ASSERT_EQ(c.count, names.size()) << c.engine->name;
        ASSERT_EQ(c.count, tips.size()) << c.engine->name;
        for (const auto& [bit, mnemonic] : c.bits)
            EXPECT_EQ(mnemonic, names.keyAt(bit)) << c.engine->name << " " << bit;
        for (size_t i = 0; i < names.size(); ++i) {
            // Names and tooltips must have the same keys in the same order, so that one bit number
            // finds both.
            EXPECT_EQ(names.keyAt(i), tips.keyAt(i));
            EXPECT_FALSE(names.valueAt(i).text().empty());
            EXPECT_FALSE(tips.valueAt(i).text().empty());
        }
    }
}

TEST(ShippedData, IwadDetectConfigurationSuggestsNames) {
    clsConfiguration detect;
    ASSERT_TRUE(detect.LoadConfiguration(shipped::DataFolder() + "iwaddetect.cfg"));
    const SettingsMapPtr rootCopy = detect.Root(false);
    const SettingsMap& root = *rootCopy;
    EXPECT_EQ("Zembrak3 IWAD detect configuration file", root.get("type").text());
    const std::pair<const char*, const char*> expected[] = {{"doom", "Doom"},
                                                            {"doom2", "Doom II"},
                                                            {"tnt", "Final Doom: TNT"},
                                                            {"freedoom1", "Freedoom: Phase 1"},
                                                            {"freedoom2", "Freedoom: Phase 2"},
                                                            {"freedm", "FreeDM"},
                                                            {"chex", "Chex Quest"},
                                                            {"hacx", "HACX"}};
    for (const auto& [file, name] : expected) EXPECT_EQ(name, root.get(file).text()) << file;
    // Runs over the whole root, "type" included, so that entry has to keep the same rules: a
    // lower-case key without a dot, and a plain text as its value, not a nested section.
    for (const auto& [key, value] : root) {
        EXPECT_EQ(modUtil::LowerCase(key), key);
        EXPECT_EQ(std::string::npos, key.find('.')) << key;
        EXPECT_TRUE(value.isText()) << key;
    }
}
