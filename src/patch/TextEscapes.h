#pragma once
// The escaped one-line form of engine texts and the string editor's display breaks.
#include <string>
#include <string_view>

std::string EscapeString(std::string_view text);
std::string UnescapeString(std::string_view text);
// Escaped form -> display form: a CR LF after every "\n" escape.
std::string AddDisplayBreaks(std::string_view text);
std::string RemoveDisplayBreaks(std::string_view text);
