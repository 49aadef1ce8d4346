/*
 * Checks how a number is read from the start of a text and how it is rounded to a 16-bit or 32-bit
 * integer. LeadingNumber does the tolerant reading, the RoundToInt functions narrow its result,
 * and LeadingInt32 must give the same answer as the two in sequence.
 */
#include "core/modParse.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>

using modParse::LeadingNumber;
using modParse::RoundToInt16;
using modParse::RoundToInt32;

TEST(LeadingNumber, ReadsTheNumberAtTheStartOfTheText) {
    // Blanks are skipped even inside a number, so "1 2" is 12, and D works as an exponent mark
    // like E. Hex and octal values that fit 16 bits are signed at that width: &H8000 is 32768 -
    // 65536 = -32768. Larger ones use 32 bits, and of nine hex digits the low eight count.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"", 0},          {"abc", 0},        {"12abc", 12},      {"1 2", 12},          {" \t\n-3 ", -3},
        {"+7", 7},        {"5.5", 5.5},      {".25", 0.25},      {"5.", 5},            {"1.5.3", 1.5},
        {"2e3", 2000},    {"2E-1", 0.2},     {"2D2", 200},       {"3e", 3},            {"3e+", 3},
        {"-", 0},         {"- 4", -4},       {"e5", 0},          {"1,5", 1},           {"6.0", 6},
        {"&H10", 16},     {"&h1f", 31},      {"&HFFFF", -1},     {"&H8000", -32768},   {"&H7FFF", 32767},
        {"&H10000", 65536}, {"&HFFFFFFFF", -1}, {"&H80000000", -2147483648.0}, {"&O17", 15},
        {"&O177777", -1}, {"&H 1 F", 31},    {"&Hxyz", 0},       {"&", 0},             {"&Z12", 0},
        {"&H123456789", static_cast<double>(static_cast<int32_t>(0x23456789))},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.value, LeadingNumber(c.text)) << '"' << c.text << '"';
}

TEST(LeadingNumber, HugeNumbersHaveDefinedValues) {
    // Overflow stops at the largest finite value instead of infinity, so later arithmetic and
    // rounding have a definite input.
    EXPECT_EQ(DBL_MAX, LeadingNumber("1e999"));
    EXPECT_EQ(-DBL_MAX, LeadingNumber("-1e999"));
    EXPECT_EQ(0.0, LeadingNumber("1e-999"));
    const std::string longDigits(500, '9');
    EXPECT_EQ(DBL_MAX, LeadingNumber(longDigits));
    EXPECT_EQ(INT32_MAX, RoundToInt32(LeadingNumber(longDigits)));
}

TEST(RoundToInt, HalvesGoToTheEvenNeighbourAndRangesSaturate) {
    // 2.5 goes to 2 and 3.5 to 4. 2147483647.5 would round to 2147483648, one past the range, and
    // is held at the maximum.
    const struct {
        double in;
        int32_t out;
    } cases[] = {
        {2.5, 2},   {3.5, 4},   {-2.5, -2}, {-3.5, -4},  {0.5, 0},   {1.5, 2},
        {2.4, 2},   {2.6, 3},   {-0.4, 0},  {7.4, 7},    {1e20, INT32_MAX},
        {-1e20, INT32_MIN},     {2147483647.4, INT32_MAX}, {2147483647.5, INT32_MAX},
        {-2147483648.5, INT32_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(c.out, RoundToInt32(c.in)) << c.in;
    // NaN compares false with both range limits, so it needs a defined result of its own.
    EXPECT_EQ(0, RoundToInt32(std::nan("")));
    EXPECT_EQ(INT16_MAX, RoundToInt16(40000));
    EXPECT_EQ(INT16_MIN, RoundToInt16(-40000));
    EXPECT_EQ(21, RoundToInt16(21.0));
}

TEST(LeadingInt32, AgreesWithRoundingTheLeadingNumber) {
    // Includes texts where simply collecting digits gives a wrong answer: "12.5e1" is 125, "12E"
    // is 12, and 4294967295 must stop at 2147483647 instead of wrapping to -1.
    const char* texts[] = {"",           "0",           "-0",         "7",          "+123",       "-123#",
                           "999999999",  "-999999999",  "1234567890", "2147483647", "2147483648", "-2147483649",
                           "12abc",      "1 2",         "12\t",       "12\n3",      "12.5",       "12.5e1",
                           "12e1",       "12D1",        "12E",        "5&H1",       "-",          "+",
                           " 5",         "00000000012", "007x",       "-12 3",      "4294967295", "3=4"};
    for (const char* t : texts)
        EXPECT_EQ(RoundToInt32(LeadingNumber(t)), modParse::LeadingInt32(t)) << '"' << t << '"';
}
