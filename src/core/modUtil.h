#pragma once
// Small helpers shared by every layer: folders, quotes, names, letter case.
#include <string>
#include <string_view>

namespace modUtil {

// 1: the user's documents folder, 2: the per-user configuration folder, 3: the
// temporary folder. No trailing separator; empty when the platform has no answer.
std::string GetSpecialFolder(int kind);

// Removes one enclosing pair of double quotes (or a lone one at either end) and the
// blanks around them; inner quotes stay.
std::string StripQuotes(const std::string& text);

// NUL characters become blanks, then blanks at both ends are removed.
std::string CleanName(std::string_view name);

// ASCII letter case and blank trimming, the way the file formats compare texts.
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
// Removes spaces (only the space character) at both ends.
std::string TrimSpaces(std::string_view text);
// Removes spaces and tabs at both ends.
std::string TrimBlanks(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// Appends the platform separator unless the folder already ends in one.
std::string WithSeparator(std::string folder);

} // namespace modUtil
