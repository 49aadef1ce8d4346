#pragma once
// One change of the patch tables in the form the patch listing prints it, so that a
// listing, filtered or edited, can be applied again.
#include <string>
#include <string_view>

struct EngineState;

namespace modPatchFiles {

// Applies `line` (table, number as the patch numbers it, field, value, separated by
// tabs; texts escaped) to the patch tables. Empty when it was applied, else why not;
// a change that is refused changes nothing.
std::string ApplyChange(EngineState& program, std::string_view line);

} // namespace modPatchFiles
