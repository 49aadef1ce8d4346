#pragma once
// How the writer prints one value, shared by the editor's own layout and the save that
// edits a patch in place, so that both print a value alike.
#include "engine/EngineTables.h"
#include "engine/EngineValues.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace modPatchFiles {

// A text as a [STRINGS] value: a line feed becomes "\n".
std::string StringsValue(std::string_view text);
// A [STRINGS] value on lines that engines read whole: each line but the last ends in a
// backslash, and every line, with the `prefix` bytes before the value on the first,
// stays below the engines' line limit.
std::string ContinuedStringsValue(std::string_view value, size_t prefix, std::string_view lineEnd);
// The number of characters the reader counts in a Text block's text.
int64_t TextBlockCount(std::string_view text);
// A Text block that renames a sprite or sound, without the empty line after it.
std::string LumpNameText(std::string_view own, std::string_view name, std::string_view lineEnd);
// A field's value as an entry writes it: a number, or flag names where the engine has them.
std::string FieldValueText(const EngineValues& engine, FlagWord flags, int32_t value);

} // namespace modPatchFiles
