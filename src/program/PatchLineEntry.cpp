/*
 * Finds the thing, frame, sound, weapon or ammo block that given patch lines stand in. The patch
 * is split once into views, and EntryAt then walks upwards from each line until it meets a header
 * or something that ends the block.
 */
#include "program/PatchLineEntry.h"

#include "core/modUtil.h"

#include <charconv>
#include <string>
#include <vector>

namespace patchsource {

namespace {

std::optional<LineEntry> EntryAt(const std::vector<std::string_view>& lines, int line) {
    static const std::pair<const char*, EntryKind> kHeaders[] = {{"THING", EntryKind::Thing},
                                                                 {"FRAME", EntryKind::Frame},
                                                                 {"SOUND", EntryKind::Sound},
                                                                 {"WEAPON", EntryKind::Weapon},
                                                                 {"AMMO", EntryKind::Ammo}};
    for (int n = line; n >= 1 && n <= static_cast<int>(lines.size()); --n) {
        const std::string text = modUtil::UpperCase(modUtil::TrimBlanks(lines[static_cast<size_t>(n - 1)]));
        if (text.empty()) return std::nullopt;
        for (const auto& [word, kind] : kHeaders) {
            const std::string prefix = std::string(word) + " ";
            if (text.rfind(prefix, 0) != 0) continue;
            int32_t number = 0;
            const char* first = text.data() + prefix.size();
            const auto [end, ec] = std::from_chars(first, text.data() + text.size(), number);
            // A header needs a number right after its word; text behind the number is ignored.
            // "Ammo type = 2" has none, so it counts as an entry line and the walk goes on.
            if (ec == std::errc() && end != first) return LineEntry{kind, number};
        }
        // Any other line without "=" starts or ends a block of another kind.
        if (text.find('=') == std::string::npos) return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

// Lines are split as in engineruns::OutputLines, so the line numbers of complaints fit. The result
// has one element per requested line, in the same order.
std::vector<std::optional<LineEntry>> EntriesAtLines(std::string_view patch, const std::vector<int>& lines) {
    std::vector<std::string_view> split;
    for (size_t pos = 0; pos < patch.size();) {
        size_t end = patch.find('\n', pos);
        if (end == std::string_view::npos) end = patch.size();
        std::string_view l = patch.substr(pos, end - pos);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        split.push_back(l);
        pos = end + 1;
    }
    std::vector<std::optional<LineEntry>> entries;
    entries.reserve(lines.size());
    for (const int line : lines) entries.push_back(EntryAt(split, line));
    return entries;
}

std::optional<LineEntry> EntryAtLine(std::string_view patch, int line) {
    return EntriesAtLines(patch, {line}).front();
}

} // namespace patchsource
