#pragma once
// Single-bit access to 32-bit table fields (bit 0 is the least significant).
// Bit numbers can come from name lists in files; one outside 0..31 addresses no bit:
// it reads as clear and changes nothing.
#include <cstdint>

inline bool IsFlagBit(int32_t bit) {
    return bit >= 0 && bit < 32;
}

inline int32_t GetFlag(int32_t value, int32_t bit) {
    if (!IsFlagBit(bit)) return 0;
    return static_cast<int32_t>((static_cast<uint32_t>(value) >> bit) & 1u);
}
inline int32_t SetFlag(int32_t value, int32_t bit) {
    if (!IsFlagBit(bit)) return value;
    return static_cast<int32_t>(static_cast<uint32_t>(value) | (1u << bit));
}
inline int32_t RemoveFlag(int32_t value, int32_t bit) {
    if (!IsFlagBit(bit)) return value;
    return static_cast<int32_t>(static_cast<uint32_t>(value) & ~(1u << bit));
}
