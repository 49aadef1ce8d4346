#pragma once
// Hashed lookups of the patch reader: field labels, cheat labels and flag names. The
// reader compares keys in upper case; each index keeps the first entry of a name.
#include "engine/EngineValues.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace patchlookup {

struct TransparentHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Text -> number, looked up with views; `emplace` keeps the first entry of a text.
using ViewIndex = std::unordered_map<std::string, int64_t, TransparentHash, std::equal_to<>>;

// Field positions by upper-cased patch label, in the full field tables (kThingRecordFields
// and so on, whatever fields the engine has); -1 when the label is unknown.
int ThingFieldIndex(std::string_view upperLabel);
int StateFieldIndex(std::string_view upperLabel);
int SoundFieldIndex(std::string_view upperLabel);
int WeaponFieldIndex(std::string_view upperLabel);
int AmmoFieldIndex(std::string_view upperLabel);
int MiscFieldIndex(std::string_view upperLabel);
int CheatIndex(std::string_view upperLabel);

// The names of one of the engine's flag words (bit positions 0 to 31) by upper-cased key.
class FlagIndex {
public:
    explicit FlagIndex(const EngineValues& engine, FlagWord word = FlagWord::Thing);
    // The value of a "Bits" (or "MBF21 Bits") entry.
    int32_t textToBits(std::string_view text, std::vector<std::string>* unknownNames) const;

private:
    ViewIndex bits_;
};

} // namespace patchlookup
