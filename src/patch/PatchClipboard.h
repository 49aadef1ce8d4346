#pragma once
// Entries as patch text and back: the text a copy puts on the clipboard is what the
// writer would write for those entries alone (a patch fragment any patch can take), and
// a paste reads a text as an imported patch and puts the entries it sets onto others.
#include "patch/modPatchFiles.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct EngineState;

namespace modPatchFiles {

// Pars are the par time slots of the patch, in their order.
enum class EntryKind { Things, States, Sounds, Weapons, Ammo, Strings, Pars };

// The blocks that set entries `indexes` of `kind` to what the patch tables hold, as
// the writer writes them, without the patch's header and information lines. An entry
// equal to the engine's own writes nothing. The states' actions go with them.
std::string EntriesText(const EngineState& program, EntryKind kind, std::span<const int32_t> indexes);

struct PasteResult {
    bool stored = false;
    // Lines of the text that could not be applied, as a read reports them.
    std::vector<PatchDiagnostic> problems;
    // Why nothing was stored when the text itself was read.
    std::string refusal;
};

// Reads `text` as an imported patch and puts the entries of `kind` it sets, in
// ascending order, onto `targets` in order: each field the text sets (to a value other
// than the engine's own) is stored in the target; the other fields are left alone.
// Nothing is stored when a line cannot be applied or the counts differ.
PasteResult PasteEntries(EngineState& program, EntryKind kind, std::span<const int32_t> targets,
                         std::string_view text);

} // namespace modPatchFiles
