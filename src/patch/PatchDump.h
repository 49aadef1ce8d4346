#pragma once
// A plain listing of what a patch changes, for the command-line tool and for checks
// that two reads of a patch agree.
#include <string>
#include <vector>

struct EngineState;

namespace modPatchFiles {

// One line per value in which the patch tables differ from the default tables:
// table, index (as the patch numbers it), field label (or "name", "text", "action"),
// value (numbers in decimal, texts escaped), separated by tabs. Par times follow as
// "par", their position, "episode"/"map"/"seconds" and the number; engine switches of
// the comments as "switch", their position, the switch and 1.
std::vector<std::string> PatchDifferences(const EngineState& program);

} // namespace modPatchFiles
