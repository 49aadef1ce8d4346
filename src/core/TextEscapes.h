#pragma once
// The escaped one-line form of engine texts and the string editor's display breaks.
#include <string>
#include <string_view>

std::string EscapeString(std::string_view text);
std::string UnescapeString(std::string_view text);
// Escaped form -> display form: a CR LF after every "\n" escape.
std::string AddDisplayBreaks(std::string_view text);
std::string RemoveDisplayBreaks(std::string_view text);

// The text as the string editor's boxes show it: escaped, with a line break ("\n")
// after every line-feed escape, so the box shows one line per line of the text.
std::string EscapeForEditing(std::string_view plain);
// Such a box's text read back in one pass: an escape pair is its character, a line-feed
// escape followed by a line break is one line feed, any other line break (LF, CR LF or
// a lone CR) is a line feed too, and any other backslash stays. Undoes
// EscapeForEditing exactly, which UnescapeString's replacements one after another do
// not for a backslash followed by an escape letter.
std::string UnescapeEdited(std::string_view edited);
