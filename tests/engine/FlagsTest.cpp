/*
 * Checks GetFlag, SetFlag and RemoveFlag on 32-bit signed values, from single bits through a
 * combined value to bit numbers outside 0 to 31. The functions return their result and keep no
 * state, so the cases can run in any order.
 */
#include "engine/Flags.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(Flags, GetSetAndRemoveOneBit) {
    // Bit 31 is the sign bit: setting it on 0 gives INT32_MIN, and removing it from -1 gives
    // INT32_MAX.
    const struct {
        int32_t value, bit, get, set, removed;
    } cases[] = {
        {0x8000, 15, 1, 0x8000, 0},
        {0x7FFF, 15, 0, 0xFFFF, 0x7FFF},
        {0, 31, 0, INT32_MIN, 0},
        {-1, 0, 1, -1, -2},
        {-1, 31, 1, -1, INT32_MAX},
        {0x10000, 16, 1, 0x10000, 0},
        {5, 1, 0, 7, 5},
        {5, 2, 1, 5, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.get, GetFlag(c.value, c.bit)) << c.value << " bit " << c.bit;
        EXPECT_EQ(c.set, SetFlag(c.value, c.bit)) << c.value << " bit " << c.bit;
        EXPECT_EQ(c.removed, RemoveFlag(c.value, c.bit)) << c.value << " bit " << c.bit;
    }
}

TEST(Flags, BuildingAValueBitByBitGivesEveryBitBack) {
    int32_t value = 0;
    for (int32_t bit = 0; bit < 32; bit += 3) value = SetFlag(value, bit);
    for (int32_t bit = 0; bit < 32; ++bit) EXPECT_EQ(bit % 3 == 0 ? 1 : 0, GetFlag(value, bit)) << bit;
    for (int32_t bit = 0; bit < 32; bit += 3) value = RemoveFlag(value, bit);
    EXPECT_EQ(0, value);
}

// C++ leaves shifts by a negative count or by 32 and more undefined for a 32-bit value. Such bits
// therefore read as 0, and setting or removing them returns the value unchanged.
TEST(Flags, BitsOutsideTheValueAddressNothing) {
    for (const int32_t bit : {-1, 32, 40, INT32_MAX, INT32_MIN}) {
        EXPECT_EQ(0, GetFlag(-1, bit)) << bit;
        EXPECT_EQ(0x1234, SetFlag(0x1234, bit)) << bit;
        EXPECT_EQ(-1, RemoveFlag(-1, bit)) << bit;
    }
}

} // namespace
