/*
 * Turns folders of fact tables about Doom engines into the record tables and the configuration of
 * an engine. BuildEngine reads the tables through Facts, numbers the actions, picks one name per
 * flag bit and lays out a notional executable image; the records and then the configuration take
 * their addresses and positions from that image. The texts and cheat codes must therefore be
 * complete before the layout, and their order must not change after it. Facts that contradict each
 * other end the build with a FactsError instead of giving a partial result.
 */
#include "EngineBuild.h"

#include "FactsTable.h"
#include "NotionalImage.h"
#include "OwnWords.h"

#include "core/FileIO.h"
#include "core/TextEscapes.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

namespace enginedata {
namespace {

constexpr const char* kConfigType = "Zembrak3 Engine Configuration file";
// Engines whose extended patches the others read: the flag names of their table are
// preferred where a later engine gives a bit several names.
constexpr const char* kBaseExtendedFacts = "boom";

// Refusing a key that is already present makes two facts that lead to the same key stop the build.
// Later code leans on this to find duplicate things, cheats and pointer states.
void Put(SettingsMap& map, const std::string& key, SettingsValue value) {
    if (!map.add(key, std::move(value))) throw FactsError("duplicate configuration key " + key);
}
SettingsValue Num(double v) {
    return SettingsValue::Double(v);
}
SettingsValue Text(std::string v) {
    return SettingsValue::Text(std::move(v));
}
// Callers fill the map after it has been stored, so the stored value must share this very map.
// That sharing also keeps the returned reference valid once the local pointer is gone.
SettingsMap& Sub(SettingsMap& parent, const std::string& key) {
    auto map = std::make_shared<SettingsMap>();
    Put(parent, key, SettingsValue::Map(map));
    return *map;
}
// The configuration states the size of a table by its last index: 10 rows give 9, and an empty
// table gives -1.
int32_t LastIndex(size_t count) {
    return static_cast<int32_t>(count) - 1;
}

// Reads a table the first time it is asked for and keeps it. BuildEngine holds references to many
// tables at once while more are loaded, which works because a std::map does not move its elements
// when it grows. The references end with this object.
class Facts {
public:
    // Tables the folder leaves out are read from `same`, when given.
    Facts(std::string root, std::string folder, std::string same = {})
        : root_(std::move(root)), folder_(std::move(folder)), same_(std::move(same)) {}
    const FactsTable& operator[](const std::string& name) {
        auto it = tables_.find(name);
        if (it == tables_.end()) {
            // The root is joined to the folder without a separator, so it must already end in one.
            std::string path = root_ + folder_ + fileio::kSeparator + name + ".tsv";
            // The choice is made table by table: a folder may hold just the tables that differ and
            // take the rest from the other folder. When neither has the file, the path in the
            // second folder is the one that gets read.
            if (!same_.empty() && !fileio::FileExists(path))
                path = root_ + same_ + fileio::kSeparator + name + ".tsv";
            it = tables_.emplace(name, FactsTable::Read(path)).first;
        }
        return it->second;
    }

private:
    std::string root_, folder_, same_;
    std::map<std::string, FactsTable> tables_;
};

// Rows must be numbered 0, 1, 2 ... in the given column.
void CheckIndexColumn(const FactsTable& t, const char* column) {
    // Row numbers serve as item indices from here on, so a missing or swapped row would shift what
    // other tables refer to. If the third row is numbered 3, for example, it is refused because 2
    // is expected.
    for (size_t r = 0; r < t.rows(); ++r)
        if (t.number(r, column) != static_cast<int32_t>(r))
            throw FactsError(t.path() + ": row " + std::to_string(r) + " is numbered " + t.cell(r, column));
}

// Action values: 0 is no action, then the routines in the order the states first use
// them, then the routines that only the extended mnemonic table offers.
class ActionTable {
public:
    // Builds the numbering in two passes. The routines come first, so their values depend on the
    // actions table alone; mnemonic tables can only append further values, in the order they are
    // passed.
    ActionTable(const FactsTable& actions, const std::vector<const FactsTable*>& mnemonicTables) {
        CheckIndexColumn(actions, "order");
        // Takes value 0 in the list without entering the lookup map, so the first routine gets 1
        // and looking up "NULL" as a mnemonic throws.
        mnemonics_.push_back("NULL");
        for (size_t r = 0; r < actions.rows(); ++r) {
            const std::string& routine = actions.cell(r, "action");
            if (routine.rfind("A_", 0) != 0)
                throw FactsError(actions.path() + ": routine without A_: " + routine);
            // Mnemonics are the routine names without their prefix: A_Look is stored as Look.
            add(routine.substr(2));
        }
        for (const FactsTable* table : mnemonicTables)
            for (size_t r = 0; r < table->rows(); ++r) {
                const std::string& m = table->cell(r, "mnemonic");
                // A mnemonic that already has a value keeps it. Without this test `add` would
                // throw for each routine that is also in a mnemonic table.
                if (!byMnemonic_.count(m) && m != "NULL") add(m);
            }
    }
    int32_t valueOfMnemonic(const std::string& mnemonic) const {
        const auto it = byMnemonic_.find(mnemonic);
        if (it == byMnemonic_.end()) throw FactsError("action not in the action list: " + mnemonic);
        return it->second;
    }
    // An empty cell is a state without action and gives 0. Any other text must start with A_ and
    // be known, so a misspelled routine stops the build instead of becoming "no action".
    int32_t valueOfRoutine(const std::string& routine) const {
        if (routine.empty()) return 0;
        const auto it = routine.rfind("A_", 0) == 0 ? byMnemonic_.find(routine.substr(2)) : byMnemonic_.end();
        if (it == byMnemonic_.end()) throw FactsError("state action not in actions.tsv: " + routine);
        return it->second;
    }
    const std::vector<std::string>& mnemonics() const { return mnemonics_; }

private:
    void add(const std::string& m) {
        // The new value is the length of the list before the push, so the value found for a
        // mnemonic is also its index in `mnemonics_`. The two containers must change together to
        // keep that true.
        if (!byMnemonic_.emplace(m, static_cast<int32_t>(mnemonics_.size())).second)
            throw FactsError("action listed twice: " + m);
        mnemonics_.push_back(m);
    }
    std::vector<std::string> mnemonics_;
    std::unordered_map<std::string, int32_t> byMnemonic_;
};

struct FlagBit {
    std::string mnemonic;
    int bit;
};

std::vector<FlagBit> ClassicFlagNames(const FactsTable& flags) {
    std::vector<FlagBit> out;
    for (size_t r = 0; r < flags.rows(); ++r) {
        // The row number becomes the bit number below, so the table must list its bits in order.
        if (flags.number(r, "bit") != static_cast<int32_t>(r))
            throw FactsError(flags.path() + ": bits must run 0, 1, 2 ... without gaps");
        const std::string& m = flags.cell(r, "bex_mnemonic");
        // A slash separates alternative names for one bit, and this function has no rule for
        // choosing between them.
        if (m.empty() || m.find('/') != std::string::npos)
            throw FactsError(flags.path() + ": one name per bit");
        out.push_back({m, static_cast<int>(r)});
    }
    return out;
}

// One name per bit 0..31. Where the table gives a bit several names: when the base
// extended engine gives the bit the same meaning, its name, which every engine of the
// family reads; otherwise the name this engine introduced for its own meaning (the one
// its real patches use).
std::vector<FlagBit> ExtendedFlagNames(const FactsTable& table, Facts& base) {
    // Collects the names of a bit in table order, which decides the choice below when several
    // would do.
    std::map<int, std::vector<std::string>> byBit;
    for (size_t r = 0; r < table.rows(); ++r)
        byBit[table.number(r, "bit")].push_back(table.cell(r, "mnemonic"));
    std::map<int, std::string> baseName;
    const FactsTable& baseTable = base["bex_flags"];
    for (size_t r = 0; r < baseTable.rows(); ++r)
        baseName[baseTable.number(r, "bit")] = baseTable.cell(r, "mnemonic");
    // A bit listed in the base engine's own flags table counts as having the same meaning here; a
    // bit that is missing there counts as redefined by the later engine.
    std::set<int> baseMeaning;
    const FactsTable& baseFlags = base["flags"];
    for (size_t r = 0; r < baseFlags.rows(); ++r) baseMeaning.insert(baseFlags.number(r, "bit"));

    std::vector<FlagBit> out;
    for (int bit = 0; bit < 32; ++bit) {
        const auto it = byBit.find(bit);
        if (it == byBit.end()) throw FactsError(table.path() + ": no name for bit " + std::to_string(bit));
        const auto& names = it->second;
        std::optional<std::string> chosen;
        if (names.size() == 1) {
            chosen = names.front();
        } else {
            const bool sameMeaning = baseMeaning.count(bit) != 0;
            // Takes the first name whose equality with the base name agrees with `sameMeaning`.
            // Take a bit with the names A and B and the base name A: if the base engine has the
            // flag, A is chosen, otherwise B.
            for (const auto& n : names)
                if (!chosen && (n == baseName[bit]) == sameMeaning) chosen = n;
        }
        // Reached when the base engine has the flag but none of the names is the base name, or
        // when the bit is redefined and no name differs from the base name.
        if (!chosen) throw FactsError(table.path() + ": cannot choose a name for bit " + std::to_string(bit));
        out.push_back({*chosen, bit});
    }
    return out;
}

// The names of an MBF21 flag word, one per bit from 0 without gaps.
std::vector<FlagBit> Mbf21FlagNames(const FactsTable& table) {
    std::vector<FlagBit> out;
    for (size_t r = 0; r < table.rows(); ++r) {
        const std::string& value = table.cell(r, "value");
        // std::stoul stops quietly at the first character it cannot read, so the digits are
        // checked beforehand. The test for `hex` also comes before the conversion below, which
        // would throw its own exception on text without digits.
        const bool hex = value.size() > 2 && value.rfind("0x", 0) == 0 &&
                         value.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos;
        // Bit and value must both agree with the row: row 5 needs bit 5 and the value 0x20.
        if (table.number(r, "bit") != static_cast<int32_t>(r) || !hex ||
            std::stoul(value.substr(2), nullptr, 16) != (1ul << r))
            throw FactsError(table.path() + ": bits must run 0, 1, 2 ... without gaps");
        out.push_back({table.cell(r, "mnemonic"), static_cast<int>(r)});
    }
    return out;
}

// The key under which a thing name can stand in a configuration: letters and digits only.
std::string ThingKey(const std::string& name) {
    // Names that differ only in spaces or punctuation end up with the same key, and Put then
    // refuses the second. "Key 2" and "Key-2" both give Key2.
    std::string key;
    for (const char c : name)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) key.push_back(c);
    return key;
}

// The classic engine's replaceable texts: every text of the executable (without the
// version-control identifiers, which no DOS executable has), the DOS executable's own
// texts, and the message texts not found as separate literals; each text once.
std::vector<std::string> ClassicTexts(Facts& facts) {
    // The order of this list matters, because BuildEngine pairs each text with the image position
    // of the same index.
    std::vector<std::string> texts;
    std::set<std::string> seen;
    auto addRows = [&](const FactsTable& t, bool checkLength) {
        for (size_t r = 0; r < t.rows(); ++r) {
            const std::string text = UnescapeFactsText(t.cell(r, "text"));
            // The length is compared with the text after its escapes are resolved, in bytes.
            if (checkLength && t.number(r, "length") != static_cast<int32_t>(text.size()))
                throw FactsError(t.path() + ": row " + std::to_string(r) + " has the wrong length");
            if (text.rfind("$Id", 0) == 0) continue;
            // A repeated text keeps the place where it first occurred, so the executable's texts
            // come before those that only the later tables add.
            if (seen.insert(text).second) texts.push_back(text);
        }
    };
    addRows(facts["exe_strings"], true);
    addRows(facts["dos_strings"], true);
    addRows(facts["texts"], false);
    return texts;
}

// What each MBF21 code pointer reads from a state's Args: its action value -> argument
// name -> tool tip, in Args order.
void AddActionArguments(SettingsMap& out, Facts& facts, const ActionTable& actions) {
    // Walks both tables in step: `row` runs on through the argument table while the pointers say
    // how many rows each of them takes. Pointers with 2, 0 and 3 arguments use rows 0 and 1, none,
    // and rows 2 to 4. The argument table must therefore list its rows in the order of the
    // pointers.
    const FactsTable& pointers = facts["mbf21_codepointers"];
    const FactsTable& arguments = facts["mbf21_codepointer_args"];
    size_t row = 0;
    for (size_t p = 0; p < pointers.rows(); ++p) {
        const std::string& mnemonic = pointers.cell(p, "mnemonic");
        const int32_t count = pointers.number(p, "nargs");
        // A pointer without arguments gets no entry, so a missing action value in the result means
        // that there is nothing to describe.
        if (count == 0) continue;
        SettingsMap& names = Sub(out, std::to_string(actions.valueOfMnemonic(mnemonic)));
        std::string listed;
        for (int32_t arg = 1; arg <= count; ++arg, ++row) {
            if (row >= arguments.rows() || arguments.cell(row, "mnemonic") != mnemonic ||
                arguments.number(row, "arg") != arg)
                throw FactsError(arguments.path() + ": argument " + std::to_string(arg) + " of " + mnemonic +
                                 " is not in its place");
            const std::string& name = arguments.cell(row, "name");
            const std::string& type = arguments.cell(row, "type");
            std::string tip = ArgumentText(mnemonic, name) + ".";
            if (type == "fixed")
                tip += " Fixed point: 65536 is 1.";
            else if (type != "int" && type != "uint")
                throw FactsError(arguments.path() + ": type " + type);
            if (const std::string& fallback = arguments.cell(row, "default"); !fallback.empty())
                tip += " Not set: " + fallback + ".";
            Put(names, name, Text(EscapeString(tip)));
            listed += (listed.empty() ? "" : ",") + name;
        }
        // The pointer table repeats the argument names as one comma-separated list, which must
        // match the names just read, order included.
        if (listed != pointers.cell(p, "args"))
            throw FactsError(pointers.path() + ": the arguments of " + mnemonic + " differ from their table");
    }
    // Rows left over after the last pointer belong to no pointer, or to one whose count is too
    // low.
    if (row != arguments.rows()) throw FactsError(arguments.path() + ": arguments of no code pointer");
}

std::string PaddedSoundName(const std::string& name) {
    // Sound names fill a fixed width of six: "pistol" stays as it is, "bgact" gets one NUL, and an
    // empty name becomes six NULs.
    if (name.size() > 6) throw FactsError("sound name longer than 6 characters: " + name);
    return name + std::string(6 - name.size(), '\0');
}

} // namespace

const std::vector<EngineRecipe>& ShippedEngines() {
    // A static local, so the returned reference stays valid for the rest of the program. The last
    // field names the folder that stands in for missing tables; MBF21 uses it to share those of
    // MBF.
    static const std::vector<EngineRecipe> engines{
        {"doom19", "doom19", "Doom 1.9", 21, {19}, false, FieldSet::Common, ""},
        {"boom", "boom202", "Boom 2.02", 21, {19}, true, FieldSet::Common, ""},
        {"mbf", "mbf203", "MBF 2.03", 21, {19}, true, FieldSet::Common, ""},
        // Many MBF21 patches say 21, as older ones do; later builds of some say 2024
        // while using only MBF21's keys.
        {"mbf21", "mbf21", "MBF21", 2021, {21, 19, 2024}, true, FieldSet::Mbf21, "mbf"},
    };
    return engines;
}

// Works in a fixed order: check the tables, number the actions, gather the texts, lay out the
// image, fill the records, then write the configuration from those records. Any disagreement
// between the facts throws, so a returned engine has passed the checks along the way.
BuiltEngine BuildEngine(const EngineRecipe& recipe, const std::string& factsRoot) {
    Facts facts(factsRoot, recipe.facts, recipe.sameFacts);
    const bool mbf21 = recipe.fields == FieldSet::Mbf21;
    // Nothing is read until a table is asked for, so the classic engine does not need the base
    // folder.
    Facts baseFacts(factsRoot, kBaseExtendedFacts);
    BuiltEngine built;
    EngineTables& tables = built.tables;

    const FactsTable& things = facts["things"];
    const FactsTable& states = facts["states"];
    const FactsTable& sounds = facts["sounds"];
    const FactsTable& sprites = facts["sprites"];
    const FactsTable& weapons = facts["weapons"];
    const FactsTable& ammo = facts["ammo"];
    const FactsTable& cheats = facts["cheats"];
    const FactsTable& misc = facts["misc"];
    const FactsTable& pointers = facts["codepointers"];
    for (const auto* t : {&things, &states, &sounds, &sprites, &weapons, &ammo, &cheats})
        CheckIndexColumn(*t, "index");
    CheckIndexColumn(pointers, "pointer");

    std::vector<const FactsTable*> mnemonicTables;
    // This order gives the mnemonics that only MBF21 adds the highest action values, after those
    // of the extended table.
    if (recipe.extended) mnemonicTables.push_back(&facts["bex_codepointers"]);
    if (mbf21) mnemonicTables.push_back(&facts["mbf21_codepointers"]);
    const ActionTable actions(facts["actions"], mnemonicTables);
    const std::vector<FlagBit> flags =
        recipe.extended ? ExtendedFlagNames(facts["bex_flags"], baseFacts) : ClassicFlagNames(facts["flags"]);

    // Texts the name pointers of sprites and sounds point to; the classic engine's
    // replaceable texts hold them already.
    std::vector<std::string> texts;
    if (!recipe.extended) {
        texts = ClassicTexts(facts);
    } else {
        // Sprite names go in before sound names, and a name used by both is stored once and shares
        // one address.
        std::set<std::string> seen;
        for (const auto* t : {&sprites, &sounds})
            for (size_t r = 0; r < t->rows(); ++r) {
                const std::string& name = t->cell(r, "name");
                if (!name.empty() && seen.insert(name).second) texts.push_back(name);
            }
    }
    std::vector<std::string> cheatCodes;
    for (size_t r = 0; r < cheats.rows(); ++r) cheatCodes.push_back(cheats.cell(r, "code"));
    // Positions in the image follow from the table sizes, the texts and the cheat codes given
    // here. Changing `texts` or `cheatCodes` after this call would break their match with
    // `textPositions` and `cheatPositions`.
    const NotionalImage image = LayOutImage(
        {things.rows(), states.rows(), sounds.rows(), sprites.rows(), weapons.rows(), ammo.rows()}, texts,
        cheatCodes);
    // Gives the address of a name in the image, or 0 for an item without one. The index found in
    // `texts` is used directly on `textPositions`, since both have the same order.
    auto nameAddress = [&](const std::string& name) -> int32_t {
        if (name.empty()) return 0;
        const auto it = std::find(texts.begin(), texts.end(), name);
        if (it == texts.end()) throw FactsError("name not among the texts: " + name);
        return image.address(image.textPositions[static_cast<size_t>(it - texts.begin())]);
    };

    // Things: the facts give the 23 fields in the record's own order.
    static constexpr std::array<const char*, 23> kThingColumns{
        "doomednum",   "spawnstate",  "spawnhealth", "seestate",  "seesound",   "reactiontime",
        "attacksound", "painstate",   "painchance",  "painsound", "meleestate", "missilestate",
        "deathstate",  "xdeathstate", "deathsound",  "speed",     "radius",     "height",
        "mass",        "damage",      "activesound", "flags",     "raisestate"};
    for (size_t r = 0; r < things.rows(); ++r) {
        ThingRecord rec;
        // Column and member are paired by index alone, so `kThingColumns` must keep the order of
        // `kThingFields`. Two swapped entries would fill the wrong members without any error.
        for (size_t f = 0; f < kThingFields.size(); ++f)
            rec.*kThingFields[f].member = things.number(r, kThingColumns[f]);
        if (mbf21) {
            // The facts' groups are the engines' own, which no patch number stands for:
            // a thing's groups start unset.
            rec.mbf21Bits = things.number(r, "mbf21_flags");
            rec.ripSound = things.number(r, "ripsound");
            rec.fastSpeed = things.number(r, "altspeed");
            rec.meleeRange = things.number(r, "meleerange");
            // Patches number the dropped thing as Thing blocks do, 0 for none.
            if (const std::string& dropped = things.cell(r, "droppeditem"); !dropped.empty()) {
                const int32_t index = things.number(r, "droppeditem");
                if (index < 0 || static_cast<size_t>(index) >= things.rows())
                    throw FactsError(things.path() + ": thing " + std::to_string(r) + " drops no thing");
                // The facts count things from 0 and patches from 1: thing 11 in the facts is
                // stored as 12, which leaves 0 free for "drops nothing".
                rec.droppedItem = index + 1;
            } else {
                rec.droppedItem = 0;
            }
        }
        tables.things.push_back(rec);
        tables.thingNames.push_back(ThingName(things.cell(r, "enum"), r + 1));
    }
    // Gives every thing a default entry, so this list can be indexed like `things`.
    tables.thingExtras.resize(things.rows());

    // Counts the states that have an action, to compare with the number of code pointers after the
    // loop.
    size_t actionStates = 0;
    for (size_t r = 0; r < states.rows(); ++r) {
        StateRecord rec;
        rec.spriteNumber = states.number(r, "sprite");
        rec.spriteSubnumber = states.number(r, "frame");
        rec.duration = states.number(r, "tics");
        rec.baseAction = actions.valueOfRoutine(states.cell(r, "action"));
        rec.nextFrame = states.number(r, "next");
        rec.parameter1 = states.number(r, "misc1");
        rec.parameter2 = states.number(r, "misc2");
        if (mbf21) {
            // 0 is how the facts write an argument no state sets; each code pointer then
            // uses its own default.
            for (const auto& field : FieldsOf(kStateRecordFields, FieldSet::Mbf21))
                if (field.mayBeUnset) {
                    // Replaces the first four characters of the field's label with "args" to get
                    // the column name, so a label "Args3" would read the column args3.
                    const std::string column = "args" + std::string(field.label).substr(4);
                    const int32_t v = states.number(r, column);
                    // A stored 0 would count as an argument set to 0 and hide the code pointer's
                    // default, so it becomes the unset marker.
                    rec.*field.member = v == 0 ? kUnsetValue : v;
                }
            rec.mbf21Bits = states.number(r, "mbf21_flags");
        }
        if (rec.baseAction != 0) ++actionStates;
        // A negative sprite number is tested first, because the cast to size_t would turn it into
        // a huge one.
        if (rec.spriteNumber < 0 || static_cast<size_t>(rec.spriteNumber) >= sprites.rows())
            throw FactsError("state " + std::to_string(r) + " has no sprite");
        tables.states.push_back(rec);
        tables.stateActions.push_back(rec.baseAction);
    }
    if (actionStates != pointers.rows())
        throw FactsError(pointers.path() + ": not one pointer per action state");
    for (size_t r = 0; r < pointers.rows(); ++r) {
        const int32_t s = pointers.number(r, "state");
        // Checks the range before the state is looked up. With the equal counts above and the
        // duplicate check when codepointerstostates is written, this pairs code pointers and
        // action states one to one.
        if (s < 0 || static_cast<size_t>(s) >= tables.states.size() || tables.states[s].baseAction == 0)
            throw FactsError(pointers.path() + ": pointer " + std::to_string(r) +
                             " names a state without action");
    }

    for (size_t r = 0; r < sounds.rows(); ++r) {
        SoundRecord rec;
        // Sound records point to their name by its address in the image, not by an index.
        rec.offset = nameAddress(sounds.cell(r, "name"));
        rec.singularity = sounds.number(r, "singularity");
        rec.priority = sounds.number(r, "priority");
        if (!sounds.cell(r, "link").empty()) {
            const int32_t link = sounds.number(r, "link");
            // An empty cell means no link and skips this block, so a cell that is filled must name
            // another row than 0 inside the table.
            if (link <= 0 || static_cast<size_t>(link) >= sounds.rows())
                throw FactsError("sound link outside table");
            // The record holds the address of the linked entry, so the index from the facts is
            // converted with the start of the sound table.
            rec.link = image.entryAddress(image.offsets.sounds, 36, static_cast<size_t>(link));
        }
        rec.negOne1 = sounds.number(r, "pitch");
        rec.negOne2 = sounds.number(r, "volume");
        tables.sounds.push_back(rec);
        tables.soundNames.push_back(PaddedSoundName(sounds.cell(r, "name")));
    }

    for (size_t r = 0; r < sprites.rows(); ++r) {
        const std::string& name = sprites.cell(r, "name");
        // Sprite names have a fixed width of four and get no padding, unlike sound names.
        if (name.size() != 4) throw FactsError("sprite name not of 4 characters: " + name);
        tables.spriteNames.push_back(name);
        tables.spriteValues.push_back(nameAddress(name));
    }

    // Only the classic engine carries its texts in the tables. The extended engines have theirs
    // written to boomstrings in the configuration instead.
    if (!recipe.extended)
        for (size_t i = 0; i < texts.size(); ++i)
            tables.strings.push_back(
                {image.textPositions[i], static_cast<int32_t>(texts[i].size()), texts[i]});

    for (size_t r = 0; r < weapons.rows(); ++r) {
        WeaponRecord rec;
        rec.ammoType = weapons.number(r, "ammo");
        // Patches name the raising state "Deselect frame" and the lowering state "Select
        // frame"; engines read them that way.
        rec.deselectFrame = weapons.number(r, "upstate");
        rec.selectFrame = weapons.number(r, "downstate");
        rec.bobbingFrame = weapons.number(r, "readystate");
        rec.shootingFrame = weapons.number(r, "atkstate");
        rec.firingFrame = weapons.number(r, "flashstate");
        // The engines use a weapon's ammo per shot only once a patch sets it.
        if (mbf21) rec.mbf21Bits = weapons.number(r, "mbf21_flags");
        tables.weapons.push_back(rec);
        tables.weaponNames.push_back(WeaponName(weapons.cell(r, "enum")));
    }
    for (size_t r = 0; r < ammo.rows(); ++r) {
        tables.ammo.push_back({ammo.number(r, "maxammo"), ammo.number(r, "clipammo")});
        tables.ammoNames.push_back(AmmoName(ammo.cell(r, "enum")));
    }
    for (size_t r = 0; r < cheats.rows(); ++r) {
        // The bound is tested first so that a surplus row does not read past `kCheatLabels`. Since
        // the position identifies a cheat, its label must match at the same index.
        if (r >= kCheatLabels.size() || cheats.cell(r, "label") != kCheatLabels[r])
            throw FactsError(cheats.path() + ": cheat " + std::to_string(r) + " is not the expected one");
        const int32_t length = cheats.number(r, "length");
        if (length != static_cast<int32_t>(cheatCodes[r].size()))
            throw FactsError("cheat length differs from code");
        tables.cheats.push_back({static_cast<int16_t>(length), cheatCodes[r], image.cheatPositions[r]});
    }
    // The loop has already refused surplus rows, so this catches missing ones.
    if (cheats.rows() != kCheatLabels.size()) throw FactsError(cheats.path() + ": wrong number of cheats");

    std::map<std::string, int32_t> miscValues;
    for (size_t r = 0; r < misc.rows(); ++r) miscValues[misc.cell(r, "key")] = misc.number(r, "value");
    size_t miscUsed = 0;
    for (const auto& field : kMiscFields) {
        // Some settings are stored in several places. The facts give such a value once, under the
        // key of the first copy, and the other copies look it up there.
        const char* key =
            field.firstCopy >= 0 ? kMiscFields[static_cast<size_t>(field.firstCopy)].key : field.key;
        const auto it = miscValues.find(key);
        if (it == miscValues.end()) throw FactsError(misc.path() + ": no value for " + key);
        tables.misc.*field.member = it->second;
        // Copies are left out of the count, so it can be compared with the number of keys in the
        // facts. If 10 fields are not copies and the facts hold 11 keys, one key belongs to no
        // field.
        if (field.firstCopy < 0) ++miscUsed;
    }
    if (miscUsed != miscValues.size()) throw FactsError(misc.path() + ": unknown keys");

    // The configuration.
    SettingsMap& root = *built.config.Root(true);
    Put(root, "type", Text(kConfigType));
    SettingsMap& engine = Sub(root, "engine");
    Put(engine, "name", Text(recipe.name));
    Put(engine, "version", Num(recipe.version));
    SettingsMap& readVersions = Sub(engine, "readversions");
    // The versions themselves are the keys here, and the 0 is only a filler. The maps of thing
    // names, cheat offsets and code pointers below work the same way.
    for (const int v : recipe.readVersions) Put(readVersions, std::to_string(v), Num(0));
    Put(engine, "table", Text(recipe.fileStem + ".tbl"));
    Put(engine, "allowexeread", Num(0));
    Put(engine, "exesize", Num(image.size));
    Put(engine, "extended", Num(recipe.extended ? 1 : 0));
    if (mbf21) Put(engine, "mbf21", Num(1));
    // Its things, states, sprites and sounds have no fixed size.
    if (mbf21) Put(engine, "growingtables", Num(1));

    // Null for the classic engine; the code below tests this pointer to tell the two kinds apart.
    const FactsTable* bexStrings = recipe.extended ? &facts["bex_strings"] : nullptr;
    SettingsMap& counts = Sub(root, "itemcounts");
    Put(counts, "things", Num(LastIndex(tables.things.size())));
    Put(counts, "states", Num(LastIndex(tables.states.size())));
    Put(counts, "sounds", Num(LastIndex(tables.sounds.size())));
    Put(counts, "sprites", Num(LastIndex(tables.spriteNames.size())));
    // `tables.strings` stays empty for the extended engines and would give -1, so their count
    // comes from the table of named strings.
    Put(counts, "strings", Num(LastIndex(bexStrings ? bexStrings->rows() : tables.strings.size())));
    Put(counts, "weapons", Num(LastIndex(tables.weapons.size())));
    Put(counts, "ammunition", Num(LastIndex(tables.ammo.size())));
    Put(counts, "cheats", Num(LastIndex(tables.cheats.size())));

    const ExeOffsets& o = image.offsets;
    SettingsMap& offsets = Sub(root, "offsets");
    for (const auto& [key, value] :
         std::initializer_list<std::pair<const char*, int32_t>>{{"datasegment", o.datasegment},
                                                                {"things", o.things},
                                                                {"states", o.states},
                                                                {"sounds", o.sounds},
                                                                {"sprites", o.sprites},
                                                                {"strings", o.strings},
                                                                {"codepointers", o.codepointers},
                                                                {"weapons", o.weapons},
                                                                {"ammunition", o.ammunition},
                                                                {"cheats", o.cheats}})
        Put(offsets, key, Num(value));

    SettingsMap& flagNames = Sub(root, "flagnames");
    SettingsMap& flagTooltips = Sub(root, "flagtooltips");
    // Names and tooltips go into two maps under the same mnemonic, so each flag needs an entry in
    // both.
    for (const auto& f : flags) {
        const FlagWords words = FlagText(f.mnemonic);
        Put(flagNames, f.mnemonic, Text(words.name));
        Put(flagTooltips, f.mnemonic, Text(words.tooltip));
    }

    if (mbf21) {
        // The three MBF21 flag words differ only in their table, their two configuration sections
        // and the function that supplies the wording, so one lambda writes them all.
        const auto flagWord = [&](const char* table, const char* names, const char* tooltips,
                                  FlagWords (*text)(std::string_view)) {
            SettingsMap& nameMap = Sub(root, names);
            SettingsMap& tipMap = Sub(root, tooltips);
            for (const auto& f : Mbf21FlagNames(facts[table])) {
                const FlagWords words = text(f.mnemonic);
                Put(nameMap, f.mnemonic, Text(words.name));
                Put(tipMap, f.mnemonic, Text(words.tooltip));
            }
        };
        flagWord("mbf21_thing_flags", "mbf21flagnames", "mbf21flagtooltips", Mbf21ThingFlagText);
        flagWord("mbf21_state_flags", "stateflagnames", "stateflagtooltips", StateFlagText);
        flagWord("mbf21_weapon_flags", "weaponflagnames", "weaponflagtooltips", WeaponFlagText);
    }

    SettingsMap& thingNames = Sub(root, "thingnames");
    // The display name without spaces and punctuation is the key, so two things whose names
    // shorten to the same text stop the build here.
    for (const auto& name : tables.thingNames) Put(thingNames, ThingKey(name), Num(0));
    SettingsMap& weaponNames = Sub(root, "weaponnames");
    for (size_t r = 0; r < weapons.rows(); ++r)
        Put(weaponNames, weapons.cell(r, "enum"), Text(tables.weaponNames[r]));
    SettingsMap& ammoNames = Sub(root, "ammonames");
    for (size_t r = 0; r < ammo.rows(); ++r) Put(ammoNames, ammo.cell(r, "enum"), Text(tables.ammoNames[r]));

    SettingsMap& descriptions = Sub(root, "actiondescriptions");
    // The key is the action value, the same number that the state records store in `baseAction`.
    // Key 0 is the entry for "NULL".
    for (size_t v = 0; v < actions.mnemonics().size(); ++v)
        Put(descriptions, std::to_string(v), Text(EscapeString(ActionDescription(actions.mnemonics()[v]))));
    SettingsMap& mnemonics = Sub(root, "codepointermnemonics");
    for (size_t v = 0; v < actions.mnemonics().size(); ++v)
        Put(mnemonics, std::to_string(v), Text(actions.mnemonics()[v]));

    if (mbf21) AddActionArguments(Sub(root, "actionarguments"), facts, actions);

    SettingsMap& cheatOffsets = Sub(root, "cheatoffsets");
    for (const auto& c : tables.cheats) Put(cheatOffsets, std::to_string(c.offset), Num(0));
    SettingsMap& cheatLengths = Sub(root, "cheatlengths");
    // Keyed by the cheat code itself, so two cheats with the same code would be refused as a
    // duplicate key.
    for (const auto& c : tables.cheats) Put(cheatLengths, c.text, Num(c.length));

    SettingsMap& pointerStates = Sub(root, "codepointerstostates");
    for (size_t r = 0; r < pointers.rows(); ++r) Put(pointerStates, pointers.cell(r, "state"), Num(0));
    SettingsMap& pointerOffsets = Sub(root, "codepointeroffsets");
    for (size_t r = 0; r < pointers.rows(); ++r)
        Put(pointerOffsets,
            std::to_string(image.codePointerPosition(static_cast<size_t>(pointers.number(r, "state")))),
            Num(0));

    if (bexStrings) {
        SettingsMap& strings = Sub(root, "boomstrings");
        for (size_t r = 0; r < bexStrings->rows(); ++r) {
            const std::string plain = UnescapeFactsText(bexStrings->cell(r, "text"));
            const std::string escaped = EscapeString(plain);
            // The text is stored escaped and must come back unchanged when it is read, so the
            // round trip is tried here, while the mnemonic can still be named in the error.
            if (UnescapeString(escaped) != plain)
                throw FactsError("text of " + bexStrings->cell(r, "mnemonic") +
                                 " does not survive its escapes");
            Put(strings, bexStrings->cell(r, "mnemonic"), Text(escaped));
        }
    }

    SettingsMap& miscOffsets = Sub(root, "miscellaneousoffsets");
    // Fields and positions are paired by index. Copies are included, so each of them is listed
    // with its own place in the image.
    for (size_t i = 0; i < kMiscFields.size(); ++i)
        Put(miscOffsets, kMiscFields[i].key, Num(image.miscPositions[i]));
    return built;
}

// Builds a separate configuration that maps IWAD file names to the names shown for them. It
// depends on no fact tables, and a file name listed twice throws.
clsConfiguration BuildIwadDetect() {
    clsConfiguration config;
    SettingsMap& root = *config.Root(true);
    Put(root, "type", Text("Zembrak3 IWAD detect configuration file"));
    for (const auto& [file, name] : IwadNames()) Put(root, file, Text(name));
    return config;
}

} // namespace enginedata
