/*
 * Finds the engine configuration files and loads one of them into the program. The scan fills
 * parallel lists that describe each usable file. The load validates a file first, builds the
 * engine values and the empty default tables in local objects, and moves both into the program at
 * the very end. Both paths accept a file only if its type text matches, and both read it through
 * the same small helpers.
 */
#include "engine/EngineConfig.h"

#include "config/clsConfiguration.h"
#include "core/FileIO.h"
#include "core/modParse.h"
#include "core/modUtil.h"
#include "engine/EngineState.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace modTables {
namespace {

// Compared exactly, including case; a file with any other type text is skipped by the scan and
// refused by the load.
constexpr const char* kEngineConfigType = "Zembrak3 Engine Configuration file";

// A configuration's last index beyond this is taken for a broken file, not an engine:
// it would only make the editor allocate without limit.
constexpr int32_t kMaxLastIndex = (1 << 20) - 1;

// Each of these must be present and be a map. The load dereferences them without a further check,
// so a name taken off this list needs a null check where it is used.
const char* const kRequiredStructures[] = {"engine",       "itemcounts",         "flagnames",
                                           "flagtooltips", "thingnames",         "weaponnames",
                                           "ammonames",    "actiondescriptions", "codepointermnemonics"};

// The order is a contract: position i here becomes last[i] in the load, from last[0] for things to
// last[7] for cheats. Reordering the names would size the wrong tables.
const char* const kItemCounts[] = {"things",  "states",  "sounds",     "sprites",
                                   "strings", "weapons", "ammunition", "cheats"};

// Null means either that the key is missing or that its value is not a map; callers treat the two
// alike.
SettingsMapPtr MapOf(const SettingsMap& map, const std::string& key) {
    const SettingsValue* v = map.find(key);
    return v && v->isMap() ? v->map() : nullptr;
}

bool IsEngineConfiguration(const SettingsMap& root) {
    const SettingsValue* type = root.find("type");
    return type && type->isText() && type->text() == kEngineConfigType;
}

int16_t KeyAsInt16(const std::string& key) {
    return modParse::RoundToInt16(modParse::LeadingNumber(key));
}
int32_t KeyAsInt32(const std::string& key) {
    return modParse::LeadingInt32(key);
}

// The keys of an optional list of bare numbers, in order.
std::vector<int32_t> KeyNumbers(const SettingsMapPtr& list) {
    // A missing list gives an empty vector, the same as a list without entries.
    std::vector<int32_t> out;
    if (!list) return out;
    out.reserve(list->size());
    for (const auto& entry : *list) out.push_back(KeyAsInt32(entry.first));
    return out;
}

std::vector<int> ReadVersions(const SettingsMap& engine) {
    std::vector<int> out;
    // The version numbers are the keys of the map; its values are not looked at.
    if (const SettingsMapPtr list = MapOf(engine, "readversions"))
        for (const auto& entry : *list) out.push_back(KeyAsInt16(entry.first));
    return out;
}

std::string TextOf(const SettingsMap& map, const std::string& key) {
    return map.get(key).text();
}
double NumberOf(const SettingsMap& map, const std::string& key) {
    return map.get(key).number();
}

// The last indexes of the eight tables, or false when one is missing or unusable.
bool ReadItemCounts(const SettingsMap& counts, std::array<int32_t, std::size(kItemCounts)>& out) {
    for (size_t i = 0; i < std::size(kItemCounts); ++i) {
        const SettingsValue* v = counts.find(kItemCounts[i]);
        if (!v) return false;
        const int32_t last = modParse::RoundToInt32(v->number());
        // -1 is allowed and means an empty table. The upper limit is 1048575, so 1048576 is
        // already refused.
        if (last < -1 || last > kMaxLastIndex) return false;
        out[i] = last;
    }
    return true;
}

size_t Entries(int32_t lastIndex) {
    // Turns a last index into a count: 966 gives 967 entries and -1 gives none. The limit checked
    // in ReadItemCounts keeps the addition from overflowing.
    return static_cast<size_t>(lastIndex + 1);
}

} // namespace

void ScanEngineConfigurations(EngineState& program) {
    EngineConfigList& list = program.engineConfigs;
    // Starts from empty lists, so that scanning again does not add the same files twice.
    list = EngineConfigList{};

    namespace fs = std::filesystem;
    const std::string folder = program.programFolder + "config";
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code forms do not throw: a missing or unreadable folder ends the loop and leaves
    // the list as far as it got.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::string path = folder + fileio::kSeparator + name;
        if (modUtil::LowerCase(it->path().extension().string()) == ".cfg" && fileio::FileExists(path))
            names.push_back(name);
    }
    // Byte order of the file names, so that positions stored in the settings stay put.
    std::sort(names.begin(), names.end());

    for (const std::string& name : names) {
        const std::string path = folder + fileio::kSeparator + name;
        clsConfiguration config;
        // One unreadable file is passed over silently and does not stop the scan.
        if (!config.LoadConfiguration(path)) continue;
        const SettingsMapPtr root = config.Root(true);
        if (!IsEngineConfiguration(*root)) continue;
        const SettingsMapPtr engine = MapOf(*root, "engine");
        // Stands in for a missing "engine" structure, so such a file is still listed, with
        // whatever an empty map yields.
        const SettingsMap none;
        const SettingsMap& e = engine ? *engine : none;
        // The four lists are parallel: every accepted file adds exactly one element to each, so
        // one position describes one file in all of them.
        list.engineConfigNames.emplace_back(path, TextOf(e, "name"));
        list.engineConfigVersions.push_back(modParse::RoundToInt16(NumberOf(e, "version")));
        list.engineReadVersions.push_back(ReadVersions(e));
        list.engineExtended.push_back(NumberOf(e, "extended") != 0);
    }
}

bool LoadEngineConfiguration(EngineState& program, const std::string& path) {
    // Returns false so that each failed check can report and leave in a single statement.
    auto refuse = [&]() {
        program.ui->message("Invalid engine configuration file.", Icon::Exclamation);
        return false;
    };
    clsConfiguration config;
    // A missing file would otherwise be read as empty and left behind as an empty file.
    if (!fileio::FileExists(path) || !config.LoadConfiguration(path)) return refuse();
    const SettingsMapPtr root = config.Root(true);
    if (!IsEngineConfiguration(*root)) return refuse();

    // Everything is checked before anything changes, so a refused file leaves the
    // current engine as it was.
    for (const char* key : kRequiredStructures)
        if (!MapOf(*root, key)) return refuse();
    std::array<int32_t, std::size(kItemCounts)> last{};
    // A count that is missing or out of range refuses the file; the partly filled array is then
    // never used.
    if (!ReadItemCounts(*MapOf(*root, "itemcounts"), last)) return refuse();

    const SettingsMap& engine = *MapOf(*root, "engine");
    // Values the file leaves out start empty rather than staying from the last engine.
    EngineValues v;
    v.engineName = TextOf(engine, "name");
    v.engineVersion = modParse::RoundToInt16(NumberOf(engine, "version"));
    v.readVersions = ReadVersions(engine);
    // Only the file name is kept, without its folder.
    v.engineConfigFile = fileio::FileNamePart(path);
    v.engineTableFile = TextOf(engine, "table");
    v.allowExeRead = NumberOf(engine, "allowexeread") != 0;
    v.exeSize = modParse::RoundToInt32(NumberOf(engine, "exesize"));
    v.extendedMode = NumberOf(engine, "extended") != 0;

    EngineTables& t = program.defaultTables;
    EngineTables shaped;
    // Tables that describe the same items get the same size, so one index works in all of them.
    shaped.things.resize(Entries(last[0]));
    shaped.thingNames.resize(Entries(last[0]));
    shaped.states.resize(Entries(last[1]));
    shaped.stateActions.resize(Entries(last[1]));
    shaped.sounds.resize(Entries(last[2]));
    shaped.soundNames.resize(Entries(last[2]));
    shaped.spriteNames.resize(Entries(last[3]));
    shaped.spriteValues.resize(Entries(last[3]));
    shaped.strings.resize(Entries(last[4]));
    shaped.weapons.resize(Entries(last[5]));
    shaped.weaponNames.resize(Entries(last[5]));
    shaped.ammo.resize(Entries(last[6]));
    shaped.ammoNames.resize(Entries(last[6]));
    shaped.cheats.resize(Entries(last[7]));
    // Only the table file shapes these two.
    shaped.thingExtras = std::move(t.thingExtras);
    // thingExtras was moved out of the program's tables just above and returns only with the final
    // assignment. From here on the load must not refuse the file, or the current engine would lose
    // those extras.
    shaped.misc = t.misc;

    if (const SettingsMapPtr offsets = MapOf(*root, "offsets")) {
        const SettingsMap& o = *offsets;
        ExeOffsets& x = v.offsets;
        // Pairs each key with the member it fills. The pointers lead into the local v, so they
        // must be used before v is moved away.
        const std::pair<const char*, int32_t*> fields[] = {{"datasegment", &x.datasegment},
                                                           {"things", &x.things},
                                                           {"states", &x.states},
                                                           {"sounds", &x.sounds},
                                                           {"sprites", &x.sprites},
                                                           {"strings", &x.strings},
                                                           {"codepointers", &x.codepointers},
                                                           {"weapons", &x.weapons},
                                                           {"ammunition", &x.ammunition},
                                                           {"cheats", &x.cheats}};
        for (const auto& [key, member] : fields) *member = modParse::RoundToInt32(NumberOf(o, key));
    }

    v.flagNames = MapOf(*root, "flagnames");
    v.flagTooltips = MapOf(*root, "flagtooltips");

    // Lists longer than a table give names up to the table's size; shorter ones leave
    // the remaining names empty.
    const SettingsMap& thingNames = *MapOf(*root, "thingnames");
    // Thing names are the keys of their map, unlike weapon and ammo names, which are the values.
    // With 3 names for 5 things, entries 3 and 4 stay empty.
    for (size_t i = 0; i < thingNames.size() && i < shaped.thingNames.size(); ++i)
        shaped.thingNames[i] = thingNames.keyAt(i);
    const SettingsMap& weaponNames = *MapOf(*root, "weaponnames");
    for (size_t i = 0; i < weaponNames.size() && i < shaped.weaponNames.size(); ++i)
        shaped.weaponNames[i] = weaponNames.valueAt(i).text();
    const SettingsMap& ammoNames = *MapOf(*root, "ammonames");
    for (size_t i = 0; i < ammoNames.size() && i < shaped.ammoNames.size(); ++i)
        shaped.ammoNames[i] = ammoNames.valueAt(i).text();

    v.actionDescriptions = MapOf(*root, "actiondescriptions");
    v.codePointerMnemonics = MapOf(*root, "codepointermnemonics");

    // The offsets are the keys of one map and the lengths the values of another, both matched to
    // the cheats by position. Either map may be missing, and its field then keeps its initial
    // value.
    if (const SettingsMapPtr offsets = MapOf(*root, "cheatoffsets"))
        for (size_t i = 0; i < offsets->size() && i < shaped.cheats.size(); ++i)
            shaped.cheats[i].offset = KeyAsInt32(offsets->keyAt(i));
    if (const SettingsMapPtr lengths = MapOf(*root, "cheatlengths"))
        for (size_t i = 0; i < lengths->size() && i < shaped.cheats.size(); ++i)
            shaped.cheats[i].length = modParse::RoundToInt16(lengths->valueAt(i).number());

    v.codePointerStates = KeyNumbers(MapOf(*root, "codepointerstostates"));
    v.codePointerOffsets = KeyNumbers(MapOf(*root, "codepointeroffsets"));

    v.boomStrings = MapOf(*root, "boomstrings");

    // Without this switch the field set keeps the default of a fresh EngineValues.
    if (NumberOf(engine, "mbf21") != 0) v.fields = FieldSet::Mbf21;
    v.growingTables = NumberOf(engine, "growingtables") != 0;
    // Optional structures: an engine without them has no such flags and no Args.
    const auto flagNames = [&](const char* names, const char* tooltips, FlagNames& out) {
        // Assigned only when present, so a missing map leaves the member's default in place
        // instead of replacing it with null.
        if (const SettingsMapPtr map = MapOf(*root, names)) out.names = map;
        if (const SettingsMapPtr map = MapOf(*root, tooltips)) out.tooltips = map;
    };
    flagNames("mbf21flagnames", "mbf21flagtooltips", v.thingMbf21Flags);
    flagNames("stateflagnames", "stateflagtooltips", v.stateFlags);
    flagNames("weaponflagnames", "weaponflagtooltips", v.weaponFlags);
    if (const SettingsMapPtr arguments = MapOf(*root, "actionarguments")) v.actionArguments = arguments;

    // Looked up by key, so the order in the file does not matter; position i of miscOffsets
    // belongs to kMiscFields[i].
    if (const SettingsMapPtr misc = MapOf(*root, "miscellaneousoffsets"))
        for (size_t i = 0; i < kMiscFields.size(); ++i)
            v.miscOffsets[i] = modParse::RoundToInt32(NumberOf(*misc, kMiscFields[i].key));

    // Values and tables are replaced together, after everything has been read, so the program does
    // not end up with one engine's values and another's tables.
    program.engine = std::move(v);
    t = std::move(shaped);
    return true;
}

} // namespace modTables
