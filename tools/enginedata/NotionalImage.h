#pragma once
// Positions for the offsets of an engine configuration. No executable is read: the
// engines are described by their source tables, so the positions are those of a
// notional executable in which a header of kHeaderSize bytes is followed by the data,
// laid out the way the engine's records are sized. A position in that file minus
// offsets.datasegment is the address the engine would see in memory, which is what a
// sound's link and name fields and a sprite's name pointer hold.
#include "engine/EngineValues.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace enginedata {

inline constexpr int32_t kHeaderSize = 0x200;
inline constexpr int32_t kStateRecordSize = 28;

struct ImageCounts {
    size_t things = 0, states = 0, sounds = 0, sprites = 0, weapons = 0, ammo = 0;
};

struct NotionalImage {
    ExeOffsets offsets;                 // file positions; datasegment is kHeaderSize
    std::vector<int32_t> textPositions; // file position of each text of the text area
    std::vector<int32_t> cheatPositions;
    std::array<int32_t, 22> miscPositions{};
    int32_t size = 0; // of the whole notional file

    int32_t address(int32_t filePosition) const { return filePosition - offsets.datasegment; }
    // File position of the action field of state `state`, which code pointer offsets name.
    int32_t codePointerPosition(size_t state) const {
        return offsets.codepointers + kStateRecordSize * static_cast<int32_t>(state);
    }
    // Memory address of the entry `index` of a table that starts at `tablePosition`.
    int32_t entryAddress(int32_t tablePosition, int32_t recordSize, size_t index) const {
        return address(tablePosition + recordSize * static_cast<int32_t>(index));
    }
};

// Order of the data: things, states, sounds, sprite name pointers, weapons, ammunition
// (maximum and pickup arrays), the text area, the cheat codes, the miscellaneous values.
// Texts and cheat codes are stored with a terminating NUL, padded to 4 bytes.
NotionalImage LayOutImage(const ImageCounts& counts, const std::vector<std::string>& texts,
                          const std::vector<std::string>& cheatCodes);

} // namespace enginedata
