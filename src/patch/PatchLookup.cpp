/*
 * Turns words of a patch into positions: labels into places in the field and cheat tables, flag
 * names into bit numbers. The label indexes are built on the first call of their function and
 * shared by later reads, because they depend on fixed tables alone. A FlagIndex belongs to the
 * engine values it was built from and has to be built anew for others. The label functions expect
 * keys already in upper case, while textToBits converts its names itself.
 */
#include "patch/PatchLookup.h"

#include "core/modParse.h"
#include "core/modUtil.h"
#include "engine/EngineTables.h"
#include "engine/Flags.h"
#include "patch/PatchLines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace patchlookup {
namespace {

// A handful of fixed labels: grouped by length, which mostly leaves one candidate to
// compare, cheaper than hashing every key of a large patch. Labels are compared eight
// bytes at a time, without a call.
class LabelIndex {
public:
    // `upper` must be in upper case, as matching is by exact bytes. A label of 40 or more
    // characters is left out, and find turns down keys of that length in the same way.
    void add(std::string upper, int index) {
        if (upper.size() >= kMaxLength) return;
        for (const Label& label : byLength_[upper.size()])
            if (label.matches(upper)) return; // the first of equal labels wins
        Label label;
        // At most 39 bytes go into the 40-byte array. The bytes behind the text stay zero, which
        // the last comparison in matches relies on.
        std::memcpy(label.words.data(), upper.data(), upper.size());
        label.index = index;
        byLength_[upper.size()].push_back(label);
    }
    int find(std::string_view key) const {
        if (key.size() >= kMaxLength) return -1;
        for (const Label& label : byLength_[key.size()])
            if (label.matches(key)) return label.index;
        return -1;
    }

private:
    // Has to remain a multiple of 8, because the label text is held in kMaxLength / 8 whole words.
    static constexpr size_t kMaxLength = 40;
    struct Label {
        std::array<uint64_t, kMaxLength / 8> words{}; // the text, zero-padded
        int index = 0;
        // `key` has this label's length.
        bool matches(std::string_view key) const {
            // An 11-byte key is compared as one full word, then its last 3 bytes are copied into a
            // zeroed word and compared with words[1]. Both sides are filled by memcpy, so neither
            // alignment nor byte order matters.
            size_t i = 0;
            for (; i + 8 <= key.size(); i += 8) {
                uint64_t w;
                std::memcpy(&w, key.data() + i, 8);
                if (w != words[i / 8]) return false;
            }
            if (i == key.size()) return true;
            uint64_t w = 0;
            std::memcpy(&w, key.data() + i, key.size() - i);
            return w == words[i / 8];
        }
    };
    std::array<std::vector<Label>, kMaxLength> byLength_;
};

// Fields without a label are skipped but still counted, so a result can be used directly as an
// index into `fields`.
template <typename Fields> LabelIndex FieldLabels(const Fields& fields) {
    LabelIndex index;
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].label) index.add(modUtil::UpperCase(fields[i].label), static_cast<int>(i));
    return index;
}

LabelIndex CheatLabels() {
    LabelIndex index;
    for (size_t i = 0; i < kCheatLabels.size(); ++i)
        index.add(modUtil::UpperCase(kCheatLabels[i]), static_cast<int>(i));
    return index;
}

bool IsNameSeparator(char c) {
    return c == '+' || c == '|' || c == ',' || patchlines::IsBlank(c);
}

} // namespace

// The position found may belong to a field the current engine lacks; the reader checks the field's
// set before it stores a value.
int ThingFieldIndex(std::string_view key) {
    static const LabelIndex index = FieldLabels(kThingRecordFields);
    return index.find(key);
}
int StateFieldIndex(std::string_view key) {
    static const LabelIndex index = FieldLabels(kStateRecordFields);
    return index.find(key);
}
int SoundFieldIndex(std::string_view key) {
    static const LabelIndex index = FieldLabels(kSoundFields);
    return index.find(key);
}
int WeaponFieldIndex(std::string_view key) {
    static const LabelIndex index = FieldLabels(kWeaponRecordFields);
    return index.find(key);
}
int AmmoFieldIndex(std::string_view key) {
    static const LabelIndex index = FieldLabels(kAmmoFields);
    return index.find(key);
}
int MiscFieldIndex(std::string_view key) {
    static const LabelIndex index = FieldLabels(kMiscFields);
    return index.find(key);
}
int CheatIndex(std::string_view key) {
    static const LabelIndex index = CheatLabels();
    return index.find(key);
}

// A name's position in the configuration is its bit number, so the third name is bit 2. Names past
// the 32nd have no bit in an int32 and are left out. A repeated name adds no key but still takes
// up its position.
FlagIndex::FlagIndex(const EngineValues& engine, FlagWord word) {
    const SettingsMap& names = *engine.flagNamesOf(word);
    const size_t count = std::min<size_t>(names.size(), 32);
    for (size_t i = 0; i < count; ++i)
        bits_.emplace(modUtil::UpperCase(names.keyAt(i)), static_cast<int64_t>(i));
}

// Tries the text as a number first and as a list of names only when that fails. Unknown names add
// no bits and are reported only if `unknownNames` is given.
int32_t FlagIndex::textToBits(std::string_view text, std::vector<std::string>* unknownNames) const {
    const std::string_view t = patchlines::StripBlanks(text);
    const double number = modParse::LeadingNumber(t);
    // 2^31 .. 2^32 - 1 is the unsigned form of a value with bit 31 set.
    if (number >= 2147483648.0 && number < 4294967296.0) {
        // Rounding can reach 2^32, as 4294967295.5 does, and that no longer fits a uint32, hence
        // the second test. 2147483648 passes and becomes -2147483648, the same bits with a sign.
        const double rounded = std::nearbyint(number);
        if (rounded < 4294967296.0) return static_cast<int32_t>(static_cast<uint32_t>(rounded));
    }
    // Negative numbers are the signed form of the same bit patterns; other tools write them.
    if (number > 0 || t == "0" || (number < 0 && !t.empty() && t[0] == '-'))
        return modParse::RoundToInt32(number);

    int32_t bits = 0;
    std::string upper;
    size_t pos = 0;
    while (pos < t.size()) {
        while (pos < t.size() && IsNameSeparator(t[pos])) ++pos;
        const size_t start = pos;
        while (pos < t.size() && !IsNameSeparator(t[pos])) ++pos;
        // Separators at the end of the text leave an empty word, which ends the loop instead of
        // being reported as unknown.
        if (pos == start) break;
        upper = modUtil::UpperCase(t.substr(start, pos - start));
        const auto hit = bits_.find(upper);
        if (hit != bits_.end()) {
            // The index holds bit numbers, not masks: names at bits 1 and 2 together give 2 + 4 =
            // 6, in either order.
            bits = SetFlag(bits, static_cast<int32_t>(hit->second));
        } else if (unknownNames) {
            // Reported in the patch's own spelling, not in upper case.
            unknownNames->emplace_back(t.substr(start, pos - start));
        }
    }
    return bits;
}

} // namespace patchlookup
