#pragma once
// Whether a text the user gives a string can go into a patch and come back unchanged:
// the checks made before the string editor stores a text.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct EngineState;

namespace modPatchFiles {

// Why `text` cannot be stored as string `index` of the patch tables: a message for the
// user, or nullopt when the writer writes it so that the reader, and the engines, read
// it back as it is. A text equal to the one the patch tables start from is never
// written, so it can always be stored.
std::optional<std::string> UnsavableText(const EngineState& program, size_t index, std::string_view text);

// True when a patch whose only change is `text` as string `index`, written by the
// writer and read by the reader, gives that text and leaves every other string alone.
bool TextReadsBack(const EngineState& program, size_t index, std::string_view text);

} // namespace modPatchFiles
