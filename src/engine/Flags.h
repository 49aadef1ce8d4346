#pragma once
// Single-bit access to 32-bit table fields (bit 0 is the least significant).
#include <cstdint>

inline int32_t GetFlag(int32_t value, int32_t bit) {
    return static_cast<int32_t>((static_cast<uint32_t>(value) >> bit) & 1u);
}
inline int32_t SetFlag(int32_t value, int32_t bit) {
    return static_cast<int32_t>(static_cast<uint32_t>(value) | (1u << bit));
}
inline int32_t RemoveFlag(int32_t value, int32_t bit) {
    return static_cast<int32_t>(static_cast<uint32_t>(value) & ~(1u << bit));
}
