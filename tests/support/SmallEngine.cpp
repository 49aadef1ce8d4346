/*
 * Builds a tiny engine in memory and can also write it to disk. MakeSmallEngine fills the engine
 * values and default tables of a Program, classic or extended, and then resets its patch data.
 * WriteEngine runs it on a temporary Program and derives most of the configuration from the
 * result, so that the files describe the same engine as the one in memory. Many tables run
 * parallel by index, so a record, its name and its extras must be added together.
 */
#include "support/SmallEngine.h"

#include "core/FileIO.h"
#include "engine/TableFile.h"
#include "engine/modTables.h"

#include <filesystem>

namespace {
SettingsMapPtr MapOf(std::initializer_list<std::pair<const char*, const char*>> entries) {
    auto map = std::make_shared<SettingsMap>();
    for (const auto& [key, value] : entries) map->add(key, SettingsValue::Text(value));
    return map;
}
} // namespace

void MakeSmallEngine(Program& program, bool extended) {
    EngineValues& e = program.engine;
    // Starting from fresh values drops whatever the program held before, so the function can be
    // called again on the same Program with the other mode.
    e = EngineValues{};
    e.engineName = extended ? "Small extended" : "Small classic";
    e.engineVersion = 21;
    e.readVersions = {19};
    e.engineConfigFile = extended ? "smallx.cfg" : "small.cfg";
    e.extendedMode = extended;

    // Bits 0..31; FLOAT/INFLOAT and TRANSLATION/TRANSLATION2 contain each other.
    e.flagNames = std::make_shared<SettingsMap>();
    const char* named[] = {"SPECIAL", "SOLID",       "SHOOTABLE",   "FLOAT",
                           "INFLOAT", "TRANSLATION", "TRANSLATION2"};
    for (int bit = 0; bit < 32; ++bit) {
        // Bits 0 to 6 take their keys from the array, bit 31 is TRANSLUCENT and the rest are
        // numbered: bit 9 gets the key "BIT9" and the text "Flag 9".
        const std::string key = bit < 7     ? named[bit]
                                : bit == 31 ? "TRANSLUCENT"
                                            : "BIT" + std::to_string(bit);
        e.flagNames->add(key, SettingsValue::Text("Flag " + std::to_string(bit)));
    }
    // Action 4 has no mnemonic; actions 1..3 belong to engine states.
    e.codePointerMnemonics =
        MapOf({{"0", "NULL"}, {"1", "Look"}, {"2", "Chase"}, {"3", "Fall"}, {"5", "Scream"}});
    e.actionDescriptions = MapOf({{"0", "none"}, {"1", "look"}, {"2", "chase"}, {"3", "fall"}});
    // These are the states that receive an action further down; change both lists together.
    e.codePointerStates = {1, 2, 4, 7, 20};
    if (extended)
        e.boomStrings = MapOf({{"GOTARMOR", "Picked up the armor."},
                               {"HUSTR_E1M1", "E1M1: Hangar"},
                               {"QUITMSG", "are you sure?\\nreally?"},
                               {"PD_BLUEK", "You need a blue key"}});

    EngineTables& d = program.defaultTables;
    d = EngineTables{};
    d.things.resize(5);
    d.thingNames = {"Player", "Zombieman", "Shotgun guy", "Imp", "Demon"};
    d.thingExtras.resize(5);
    for (size_t i = 0; i < d.things.size(); ++i) {
        ThingRecord& t = d.things[i];
        // Number and hit points follow from the index, so records can be told apart: thing 0 has
        // 3000 and 20, thing 4 has 3004 and 100.
        t.idNumber = static_cast<int32_t>(3000 + i);
        t.hitPoints = static_cast<int32_t>(20 * (i + 1));
        t.speed = 8;
        t.bits = 6; // SOLID + SHOOTABLE
    }
    d.states.resize(24);
    d.stateActions.resize(24);
    for (size_t i = 0; i < d.states.size(); ++i) {
        StateRecord& s = d.states[i];
        // The remainder stays within the three sprite names: state 5 uses sprite 2.
        s.spriteNumber = static_cast<int32_t>(i % 3);
        s.duration = 4;
        // The states form one ring, in which state 23 leads back to state 0.
        s.nextFrame = static_cast<int32_t>((i + 1) % d.states.size());
        s.baseAction = 0;
    }
    // Engine actions: states 1 and 7 look, 2 and 20 chase, 4 falls.
    for (auto [state, action] : {std::pair{1, 1}, {2, 2}, {4, 3}, {7, 1}, {20, 2}}) {
        // The action is kept in the state record and in stateActions, and both must agree.
        d.states[state].baseAction = action;
        d.stateActions[state] = action;
    }
    d.sounds.resize(6);
    // Names shorter than six characters are padded with spaces to six.
    d.soundNames = {"none  ", "pistol", "shotgn", "sgcock", "dshtgn", "dbopn "};
    for (size_t i = 0; i < d.sounds.size(); ++i) d.sounds[i].priority = static_cast<int32_t>(64 + i);
    d.spriteNames = {"TROO", "SHTG", "PUNG"};
    d.spriteValues = {0, 0, 0};
    if (!extended) {
        // The second number is the length of the text, a line break counting as one: "line
        // one\nline" has 8 + 1 + 4 = 13. "TROO" occurs twice and is also a sprite name.
        d.strings = {{100, 12, "Hello world!"},
                     {120, 4, "TROO"},
                     {130, 13, "line one\nline"},
                     {150, 4, "TROO"},
                     {160, 5, "Bye.\n"}};
    } else {
        d.strings.resize(4);
    }
    d.weapons.resize(2);
    d.weaponNames = {"Fist", "Pistol"};
    d.weapons[1].ammoType = 0;
    // There are only two ammo records, 0 and 1, so this 5 must not be used as an index into
    // d.ammo.
    d.weapons[0].ammoType = 5;
    d.ammo.resize(2);
    d.ammoNames = {"Bullets", "Shells"};
    d.ammo[0] = {200, 10};
    d.ammo[1] = {50, 4};
    d.cheats.resize(17);
    const char* codes[17] = {"idmus",     "idchoppers", "iddqd",     "idkfa",     "idfa",      "idspispopd",
                             "idclip",    "idbeholdv",  "idbeholds", "idbeholdi", "idbeholdr", "idbeholda",
                             "idbeholdl", "idbehold",   "idclev",    "idmypos",   "iddt"};
    // The 17 here must match both the array above and the size of d.cheats.
    for (size_t i = 0; i < 17; ++i) {
        d.cheats[i].text = codes[i];
        // The length is taken from the text, so "idkfa" gets 5 and an edited code keeps a matching
        // length.
        d.cheats[i].length = static_cast<int16_t>(d.cheats[i].text.size());
    }
    MiscRecord& m = d.misc;
    m.initialHealth = 100;
    m.initialBullets = 50;
    m.maxHealth = m.maxHealth2 = 200;
    m.maxArmor = m.maxArmor2 = 200;
    m.greenArmorClass = 1;
    m.blueArmorClass = 2;
    m.maxSoulsphere = m.maxSoulsphere2 = 200;
    m.soulsphereHealth = 100;
    m.megasphereHealth = 200;
    m.godModeHealth = m.godModeHealth2 = 100;
    m.idfaArmor = 200;
    m.idfaArmorClass = 2;
    m.idkfaArmor = 200;
    m.idkfaArmorClass = 2;
    m.bfgCellsPerShot = m.bfgCellsPerShot2 = m.bfgCellsPerShot3 = 40;
    m.monstersInfight = 202;

    program.versionText = "Zembrak3 test";
    modTables::ResetPatchData(program);
}

namespace {
// For settings whose information lies in the keys; the zero values carry nothing.
SettingsMapPtr KeysOnly(const std::vector<std::string>& keys) {
    auto map = std::make_shared<SettingsMap>();
    for (const auto& k : keys) map->add(k, SettingsValue::Double(0));
    return map;
}

// The reverse case: the texts matter, and the keys "n0", "n1" and so on merely keep them distinct.
SettingsMapPtr Numbered(const std::vector<std::string>& values) {
    auto map = std::make_shared<SettingsMap>();
    for (size_t i = 0; i < values.size(); ++i)
        map->add("n" + std::to_string(i), SettingsValue::Text(values[i]));
    return map;
}

void WriteEngine(const std::string& programFolder, bool extended) {
    // Declared before the program that is built on it, and therefore destroyed after it.
    SilentUserInterface ui;
    Program program(ui);
    MakeSmallEngine(program, extended);
    const EngineValues& e = program.engine;
    const EngineTables& t = program.defaultTables;
    const std::string base = extended ? "smallx" : "small";

    clsConfiguration config;
    auto engine = std::make_shared<SettingsMap>();
    engine->add("name", SettingsValue::Text(e.engineName));
    engine->add("version", SettingsValue::Double(e.engineVersion));
    // This repeats readVersions from MakeSmallEngine by hand, so a change there is needed here
    // too.
    engine->add("readversions", SettingsValue::Map(KeysOnly({"19"})));
    engine->add("table", SettingsValue::Text(base + ".tbl"));
    engine->add("extended", SettingsValue::Double(extended ? 1 : 0));
    auto counts = std::make_shared<SettingsMap>();
    const std::pair<const char*, size_t> sizes[] = {
        {"things", t.things.size()},       {"states", t.states.size()},   {"sounds", t.sounds.size()},
        {"sprites", t.spriteNames.size()}, {"strings", t.strings.size()}, {"weapons", t.weapons.size()},
        {"ammunition", t.ammo.size()},     {"cheats", t.cheats.size()}};
    // The file holds the last index rather than the size: 5 things are written as 4 and 24 states
    // as 23. Converting to double before subtracting keeps an empty table from wrapping round; it
    // would give -1.
    for (const auto& [key, size] : sizes)
        counts->add(key, SettingsValue::Double(static_cast<double>(size) - 1));
    std::vector<std::string> thingKeys, pointerStates;
    for (size_t i = 0; i < t.things.size(); ++i) thingKeys.push_back("Thing" + std::to_string(i));
    for (const int32_t s : e.codePointerStates) pointerStates.push_back(std::to_string(s));

    config.WriteSetting("type", SettingsValue::Text("Zembrak3 Engine Configuration file"), true);
    config.WriteSetting("engine", SettingsValue::Map(engine), true);
    config.WriteSetting("itemcounts", SettingsValue::Map(counts), true);
    config.WriteSetting("flagnames", SettingsValue::Map(e.flagNames), true);
    // The flag names serve as tooltips too, so both settings share one map.
    config.WriteSetting("flagtooltips", SettingsValue::Map(e.flagNames), true);
    config.WriteSetting("thingnames", SettingsValue::Map(KeysOnly(thingKeys)), true);
    config.WriteSetting("weaponnames", SettingsValue::Map(Numbered(t.weaponNames)), true);
    config.WriteSetting("ammonames", SettingsValue::Map(Numbered(t.ammoNames)), true);
    config.WriteSetting("actiondescriptions", SettingsValue::Map(e.actionDescriptions), true);
    config.WriteSetting("codepointermnemonics", SettingsValue::Map(e.codePointerMnemonics), true);
    config.WriteSetting("codepointerstostates", SettingsValue::Map(KeysOnly(pointerStates)), true);
    // MakeSmallEngine fills these strings for the extended engine only, so the classic
    // configuration goes without this setting.
    if (e.boomStrings) config.WriteSetting("boomstrings", SettingsValue::Map(e.boomStrings), true);

    // Both folders are made before anything is saved into them. Folders that exist already are no
    // error, which the second engine relies on. The path must end in a separator, because the
    // names are appended directly.
    std::filesystem::create_directories(programFolder + "config");
    std::filesystem::create_directories(programFolder + "tables");
    config.SaveConfiguration(programFolder + "config" + fileio::kSeparator + base + ".cfg", "\r\n", true);
    // The name must equal the "table" setting written above, since that is how the configuration
    // refers to this file.
    modTables::SaveTableFile(program, programFolder + "tables" + fileio::kSeparator + base + ".tbl");
}
} // namespace

// Both engines can share the folders because their base names differ: small.cfg with small.tbl,
// and smallx.cfg with smallx.tbl.
void WriteSmallEngineFiles(const std::string& programFolder) {
    WriteEngine(programFolder, false);
    WriteEngine(programFolder, true);
}
