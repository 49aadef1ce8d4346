/*
 * Assigns file positions to the tables, texts and values of a made-up executable by moving one
 * cursor forward from the end of the header. Each block starts where the one before it ends, so
 * the order of the calls in LayOutImage is the layout itself, and moving one shifts the positions
 * after it.
 */
#include "NotionalImage.h"

#include "FactsTable.h"

namespace enginedata {
namespace {

constexpr int32_t kThingSize = 92, kStateSize = kStateRecordSize, kSoundSize = 36, kPointerSize = 4,
                  kWeaponSize = 24, kAmmoSize = 8, kMiscSize = 4;
// The action field of a state record follows sprite, frame and duration.
constexpr int32_t kActionFieldOffset = 12;

class Cursor {
public:
    explicit Cursor(int32_t start) : pos_(start) {}
    int32_t take(size_t count, int32_t size) {
        // The sum is made in 64 bits, so an oversized count is caught before it is narrowed.
        const int64_t next = pos_ + static_cast<int64_t>(count) * size;
        if (next > INT32_MAX) throw FactsError("notional image too large");
        const int32_t here = pos_;
        pos_ = static_cast<int32_t>(next);
        return here;
    }
    // Rounds up to whole 4-byte units with the NUL counted: "abc" takes 4 bytes, "abcd" takes 8.
    int32_t takeText(const std::string& text) { return take((text.size() + 1 + 3) / 4, 4); }
    int32_t position() const { return pos_; }

private:
    int32_t pos_;
};

} // namespace

NotionalImage LayOutImage(const ImageCounts& counts, const std::vector<std::string>& texts,
                          const std::vector<std::string>& cheatCodes) {
    NotionalImage image;
    ExeOffsets& o = image.offsets;
    o.datasegment = kHeaderSize;
    Cursor cursor(kHeaderSize);
    o.things = cursor.take(counts.things, kThingSize);
    o.states = cursor.take(counts.states, kStateSize);
    o.codepointers = o.states + kActionFieldOffset;
    o.sounds = cursor.take(counts.sounds, kSoundSize);
    o.sprites = cursor.take(counts.sprites, kPointerSize);
    o.weapons = cursor.take(counts.weapons, kWeaponSize);
    o.ammunition = cursor.take(counts.ammo, kAmmoSize);
    o.strings = cursor.position();
    for (const auto& text : texts) image.textPositions.push_back(cursor.takeText(text));
    o.cheats = cursor.position();
    for (const auto& code : cheatCodes) image.cheatPositions.push_back(cursor.takeText(code));
    for (auto& pos : image.miscPositions) pos = cursor.take(1, kMiscSize);
    image.size = cursor.position();
    return image;
}

} // namespace enginedata
