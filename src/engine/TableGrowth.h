#pragma once
// Tables without a fixed size: an engine whose things, states, sprites and sounds grow
// makes every entry up to a number named exist, holding the values its engines give a
// new one. The default and the patch tables grow together, so that an entry nobody
// changed is not written.
#include "engine/EngineTables.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct EngineState;

namespace modTables {

// The most entries a growing table takes. A number beyond it is refused, so that one line
// naming frame two billion cannot take all memory; real mods stay far below it.
inline constexpr int64_t kMaxGrownEntries = int64_t{1} << 18;

// The records of an entry that a patch creates by naming it.
ThingRecord NewThingRecord();
StateRecord NewStateRecord(const EngineTables& tables, size_t index);
SoundRecord NewSoundRecord();

// The entries a table holds (a thing's number is its index + 1); 0 for Refers::Nothing.
size_t TableSize(const EngineTables& tables, Refers table);

// The index of the entry that a field's value names: a thing's number is its index + 1.
inline int64_t EntryIndex(Refers table, int32_t value) {
    return table == Refers::Thing ? int64_t{value} - 1 : int64_t{value};
}

// The table that an MBF21 action argument of this name refers to, if any.
inline Refers ArgumentRefers(std::string_view name) {
    return name == "state"   ? Refers::State
           : name == "sound" ? Refers::Sound
           : name == "type"  ? Refers::Thing
                             : Refers::Nothing;
}

// True when `index` is an entry of the table, once the tables have grown to it where the
// engine's tables grow. The other engines' tables never change here.
bool EnsureEntry(EngineState& program, Refers table, int64_t index);

// Adds the next entry of a growing table, as "New thing" does; its index, or nothing when
// the engine's tables do not grow or the table is full.
std::optional<size_t> AddEntry(EngineState& program, Refers table);

// Why a number cannot be an entry of a growing table, for the messages that refuse it.
std::string GrowthLimitText();

// The lump name rules of sprite and sound names given in a patch or by the user: empty
// when `name` is one, else what is wrong with it.
std::string SpriteNameProblem(std::string_view name);
std::string SoundNameProblem(std::string_view name);
// A sound name as the tables hold it: 6 bytes, the rest NUL, as the table files store it.
std::string StoredSoundName(std::string_view name);

} // namespace modTables
