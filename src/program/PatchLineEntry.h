#pragma once
// The entry a line of a patch belongs to, for jumping from a complaint about the line
// to the entry in its editor.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace patchsource {

enum class EntryKind { Thing, Frame, Sound, Weapon, Ammo };

struct LineEntry {
    EntryKind kind;
    int32_t number; // as the block header numbers it
};

// The block that line `line` (1-based) stands in: the nearest block header at or above
// it with only entry lines ("key = value") in between; nullopt for a line outside such
// blocks.
std::optional<LineEntry> EntryAtLine(std::string_view patch, int line);
// The same for many lines, the patch split into lines once.
std::vector<std::optional<LineEntry>> EntriesAtLines(std::string_view patch, const std::vector<int>& lines);

} // namespace patchsource
