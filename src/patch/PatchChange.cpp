/*
 * Parses one tab-separated line and applies it to the patch tables. ApplyChange splits the line,
 * picks the branch for the named table, turns the number into an index and hands the value to
 * SetField or SetName, or stores it itself where a table has rules of its own. Errors travel back
 * as text with empty meaning success, so a helper's result can be returned as it is. Where the
 * engine's tables grow, both the entry to change and an entry named by the value may be created on
 * the way.
 */
#include "patch/PatchChange.h"

#include "core/TextEscapes.h"
#include "core/modUtil.h"
#include "engine/EngineState.h"
#include "engine/TableGrowth.h"
#include "patch/SavableText.h"
#include "patch/modPatchFiles.h"

#include <charconv>
#include <optional>
#include <span>
#include <vector>

namespace modPatchFiles {
namespace {

// The whole text must be a number: from_chars skips no blanks and takes no plus sign, and the end
// test refuses "12x". Empty text and numbers beyond 64 bits give nothing as well.
std::optional<int64_t> Number(std::string_view text) {
    int64_t v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return v;
}

std::optional<int32_t> Value32(std::string_view text) {
    const auto v = Number(text);
    // Flag words are shown as unsigned numbers.
    if (!v || *v < INT32_MIN || *v > static_cast<int64_t>(UINT32_MAX)) return std::nullopt;
    // Signed and unsigned spellings meet in the same 32 bits: 4294967295 and -1 both store -1.
    return static_cast<int32_t>(static_cast<uint32_t>(*v));
}

// A value that names an entry of a growing table makes it exist, as in a patch.
std::string GrowToValue(EngineState& program, const char* label, Refers refers, int32_t value) {
    if (refers == Refers::Nothing || !program.engine.growingTables) return {};
    const int64_t index = modTables::EntryIndex(refers, value);
    // A negative index names no entry and is let through, as with thing number 0, whose index is
    // -1.
    if (index < 0 || modTables::EnsureEntry(program, refers, index)) return {};
    return std::string(label) + " " + std::to_string(value) + " is " + modTables::GrowthLimitText();
}

template <typename Record>
std::string SetField(EngineState& program, std::vector<Record>& table, size_t index,
                     std::span<const RecordField<Record>> fields, std::string_view label,
                     std::string_view value) {
    for (const auto& field : fields) {
        // An entry without a label cannot be reached by a line.
        if (!field.label || !modUtil::EqualsIgnoreCase(field.label, label)) continue;
        const auto v = Value32(value);
        if (!v) return "the value is not a whole number";
        // The entry that the value names must exist before the value is stored, so a refusal
        // leaves the field as it was.
        if (std::string problem = GrowToValue(program, field.label, field.refers, *v); !problem.empty())
            return problem;
        // Indexed only now, since growing may have moved the records of this very table, as when a
        // state's next state is a new one.
        table[index].*field.member = *v;
        return {};
    }
    return "no field " + std::string(label);
}

std::string SetName(std::vector<std::string>& names, size_t index, std::string_view value) {
    const std::string name = UnescapeString(value);
    if (!NameReadsBack(name))
        return "a name holds no \"(\", \")\", \"#\" or line feed, nor blanks at its ends";
    // The names are a list apart from the records, so the index is tested against its size too.
    if (index >= names.size()) return "the entry has no name";
    names[index] = name;
    return {};
}

} // namespace

std::string ApplyChange(EngineState& program, std::string_view line) {
    std::vector<std::string_view> parts;
    for (size_t pos = 0;;) {
        const size_t tab = line.find('\t', pos);
        // Empty parts are kept, so an empty value still makes four parts, while a bare tab inside
        // a value makes a fifth and the line is refused.
        parts.push_back(line.substr(pos, tab == std::string_view::npos ? std::string_view::npos : tab - pos));
        if (tab == std::string_view::npos) break;
        pos = tab + 1;
    }
    if (parts.size() != 4) return "a change is table, number, field and value, separated by tabs";
    const std::string_view table = parts[0], field = parts[2], value = parts[3];
    const auto number = Number(parts[1]);
    if (!number) return "the number is not a whole number";
    EngineTables& t = program.patchTables;
    const FieldSet set = program.engine.fields;
    // An index of a table, growing it where the engine's tables grow.
    const auto entry = [&](Refers refers, int64_t index, size_t size) -> std::optional<size_t> {
        // An index inside the size given needs no growth. Tables of fixed size pass
        // Refers::Nothing, so for them this test alone decides.
        if (index >= 0 && static_cast<uint64_t>(index) < size) return static_cast<size_t>(index);
        if (refers != Refers::Nothing && modTables::EnsureEntry(program, refers, index))
            return static_cast<size_t>(index);
        return std::nullopt;
    };
    const std::string outside = "there is no " + std::string(table) + " " + std::string(parts[1]);

    if (table == "thing") {
        // Lines number things from 1: number 1 is index 0, and number 0 gives -1, which is
        // refused.
        const auto i = entry(Refers::Thing, *number - 1, t.things.size());
        if (!i) return outside;
        if (field == "name") return SetName(t.thingNames, *i, value);
        return SetField(program, t.things, *i, FieldsOf(kThingRecordFields, set), field, value);
    }
    if (table == "state") {
        const auto i = entry(Refers::State, *number, t.states.size());
        if (!i) return outside;
        return SetField(program, t.states, *i, FieldsOf(kStateRecordFields, set), field, value);
    }
    if (table == "action") {
        const auto i = entry(Refers::State, *number, t.stateActions.size());
        if (!i) return outside;
        if (field != "action") return "no field " + std::string(field);
        const auto v = Value32(value);
        if (!v) return "the value is not a whole number";
        t.stateActions[*i] = *v;
        return {};
    }
    if (table == "sound") {
        const auto i = entry(Refers::Sound, *number, t.sounds.size());
        if (!i) return outside;
        if (field == "name") {
            const std::string name = UnescapeString(value);
            // Tested before storing, because StoredSoundName would cut a longer name to 6 bytes
            // without reporting it.
            if (const std::string problem = modTables::SoundNameProblem(name); !problem.empty())
                return problem;
            t.soundNames[*i] = modTables::StoredSoundName(name);
            return {};
        }
        return SetField(program, t.sounds, *i, std::span<const RecordField<SoundRecord>>(kSoundFields), field,
                        value);
    }
    if (table == "sprite") {
        const auto i = entry(Refers::Sprite, *number, t.spriteNames.size());
        if (!i) return outside;
        if (field != "name") return "no field " + std::string(field);
        const std::string name = UnescapeString(value);
        if (const std::string problem = modTables::SpriteNameProblem(name); !problem.empty()) return problem;
        t.spriteNames[*i] = name;
        return {};
    }
    if (table == "string") {
        const auto i = entry(Refers::Nothing, *number, t.strings.size());
        if (!i) return outside;
        if (field != "text") return "no field " + std::string(field);
        const std::string text = UnescapeString(value);
        if (const auto problem = UnsavableText(program, *i, text)) return *problem;
        t.strings[*i].text = text;
        // The record keeps the length beside the text, so the two are set together.
        t.strings[*i].length = static_cast<int32_t>(text.size());
        return {};
    }
    if (table == "weapon" || table == "ammo") {
        const bool weapon = table == "weapon";
        const auto i = entry(Refers::Nothing, *number, weapon ? t.weapons.size() : t.ammo.size());
        if (!i) return outside;
        if (field == "name") return SetName(weapon ? t.weaponNames : t.ammoNames, *i, value);
        if (weapon) return SetField(program, t.weapons, *i, FieldsOf(kWeaponRecordFields, set), field, value);
        return SetField(program, t.ammo, *i, std::span<const RecordField<AmmoRecord>>(kAmmoFields), field,
                        value);
    }
    if (table == "cheat") {
        // The index is used on the cheats and on their labels, so the shorter list sets the limit.
        const auto i = entry(Refers::Nothing, *number, std::min(t.cheats.size(), kCheatLabels.size()));
        if (!i) return outside;
        // The number alone picks the cheat. The label must agree with it, and the refusal names
        // the label that belongs to the number.
        if (!modUtil::EqualsIgnoreCase(kCheatLabels[*i], field))
            return "cheat " + std::string(parts[1]) + " is " + kCheatLabels[*i];
        t.cheats[*i].text = CheatFromPatchText(UnescapeString(value));
        return {};
    }
    if (table == "misc") {
        // There is one set of these values, so 0 is the only number taken.
        if (*number != 0) return outside;
        for (const MiscField& m : kMiscFields) {
            if (!m.label || !modUtil::EqualsIgnoreCase(m.label, field)) continue;
            // A field of width 8 keeps the low byte only, in itself and in its copies: 300 is
            // stored as 44 and -1 as 255.
            const auto v = Value32(value);
            if (!v) return "the value is not a whole number";
            // The copies the engine keeps follow the value.
            for (const MiscField& copy : kMiscFields)
                if (copy.member == m.member ||
                    (copy.firstCopy >= 0 && kMiscFields[copy.firstCopy].member == m.member))
                    t.misc.*copy.member = m.width == 8 ? (*v & 0xFF) : *v;
            return {};
        }
        return "no field " + std::string(field);
    }
    if (table == "par") {
        PatchValues& patch = program.patch;
        // The count itself is allowed: with 3 par times, 0 to 2 change one and 3 adds the next.
        if (*number < 0 || *number > patch.parCount) return outside;
        const auto v = Value32(value);
        if (!v) return "the value is not a whole number";
        int32_t ParRecord::*member = field == "episode"   ? &ParRecord::episode
                                     : field == "map"     ? &ParRecord::map
                                     : field == "seconds" ? &ParRecord::seconds
                                                          : nullptr;
        // Value and field are both tested before a slot is added, so a bad line leaves the number
        // of par times as it was.
        if (!member) return "no field " + std::string(field);
        // The number after the last par time adds one.
        if (*number == patch.parCount) AddParSlot(patch);
        // A line sets one member of a par time; further lines with the same number can set the
        // others of a new one.
        patch.parTimes[static_cast<size_t>(*number)].*member = *v;
        return {};
    }
    return "no table " + std::string(table);
}

} // namespace modPatchFiles
