#pragma once
// Operations on the default and patch tables.
#include "engine/EngineTables.h"
#include "engine/EngineValues.h"

#include <cstddef>
#include <string>

struct EngineState;

namespace modTables {

// The patch tables become a fresh copy of the default tables; the patch values take
// their new-patch values ("unnamed.deh"/"unnamed.bex" in the documents folder).
void ResetPatchData(EngineState& program);

// String `index` as the patch tables start from it: the default record, whose text an
// extended engine takes from its configuration (the table file has none for it).
// Restoring a string puts this back; the writer compares with its text.
StringRecord StartingString(const EngineState& program, size_t index);

// Display names read from the given (patch) tables; numbers outside the table give "-".
std::string StateSpriteText(const EngineTables& tables, int32_t state);
std::string FrameSpriteText(const EngineTables& tables, const StateRecord& state);
std::string SoundNameText(const EngineTables& tables, int32_t sound);

// The sound number a sound's link (its "Zero 1" field, the engine's in-memory address
// of the linked sound's 36-byte record) stands for: (link - sound table offset + data
// segment offset) / 36, rounded halves to even. Computed in 64 bits, so any link gives
// a number; whether it lies inside the sound table is the caller's question.
int64_t LinkedSoundNumber(const ExeOffsets& offsets, int32_t link);

} // namespace modTables
