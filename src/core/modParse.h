#pragma once
// The leading-number rule and integer rounding: the only number parsing in the program.
#include <cstdint>
#include <string>
#include <string_view>

namespace modParse {

// Value of a text by the leading-number rule: blanks, tabs and line feeds are skipped
// anywhere; an optional sign, digits, fraction and exponent ("E" or "D"), or "&H"/"&O"
// followed by hexadecimal/octal digits; reading stops at the first other character.
// A text without a number is 0. Hexadecimal and octal values up to 0xFFFF are signed
// 16-bit (so &HFFFF is -1), larger ones signed 32-bit (digits beyond 32 bits wrap).
// Decimal values beyond the double range give +/- the largest double.
double LeadingNumber(std::string_view text);

// Round to the nearest integer, halves to the even neighbour; values outside the
// target range saturate at its ends, NaN gives 0.
int32_t RoundToInt32(double value);
int16_t RoundToInt16(double value);

// The two steps together: the usual reading of a numeric field. Plain decimal integers
// take a quick path with the same result.
int32_t LeadingInt32(std::string_view text);

// Value of a command-line option: the argument after `name` (matched as a whole
// argument, without regard to case), taken verbatim. Empty when absent.
std::string GetCommandLineOption(const std::string& name, int argc, const char* const* argv);

} // namespace modParse
