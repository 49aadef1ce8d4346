#pragma once
// Operations on the default and patch tables.
#include "engine/EngineTables.h"

#include <string>

struct Program;

namespace modTables {

// The patch tables become a fresh copy of the default tables; the patch values take
// their new-patch values ("unnamed.deh"/"unnamed.bex" in the documents folder).
void ResetPatchData(Program& program);

// Display names read from the given (patch) tables; numbers outside the table give "-".
std::string StateSpriteText(const EngineTables& tables, int32_t state);
std::string FrameSpriteText(const EngineTables& tables, const StateRecord& state);
std::string SoundNameText(const EngineTables& tables, int32_t sound);

} // namespace modTables
