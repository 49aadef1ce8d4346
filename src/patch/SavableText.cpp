/*
 * Decides whether a text typed for an engine string can be stored in a patch and come back
 * unchanged. UnsavableText lets a starting text through, then applies the rules of the patch form
 * that the engine's mode selects, each with its own message. What passes those rules goes to
 * TextReadsBack, which writes a scratch patch and reads it again. The program passed in is left
 * untouched.
 */
#include "patch/SavableText.h"

#include "engine/EngineState.h"
#include "engine/modTables.h"
#include "patch/PatchLines.h"
#include "patch/modPatchFiles.h"

namespace modPatchFiles {
namespace {

// A Text block counts a carriage return and a line feed as one character and reads
// them back as a line feed.
std::optional<std::string> ClassicRefusal(std::string_view text, const std::string& starting) {
    // With "a\r\nb", four characters would go in and the three of "a\nb" would come back.
    if (text.find('\r') != std::string_view::npos)
        return "A DeHackEd patch cannot hold a carriage return (\\r) in a text. Use \\n for a line break.";
    if (starting.find('\r') != std::string::npos)
        return "The engine's own text of this string holds a carriage return, which a DeHackEd patch cannot "
               "write, so this string cannot be changed.";
    return std::nullopt;
}

// A [STRINGS] value is one line that the reader strips and engines unescape.
std::optional<std::string> ExtendedRefusal(std::string_view text) {
    if (text.find('\r') != std::string_view::npos)
        return "A BEX patch cannot hold a carriage return (\\r) in a text. Use \\n for a line break.";
    if (!text.empty() && text.back() == '\\')
        return "A text in a BEX patch cannot end with a backslash: the patch would continue it onto the next "
               "line.";
    // The bound leaves out a final backslash, which has no next character. Stepping by one is
    // enough because a doubled backslash is refused at once: "C:\new" fails on the "n", while
    // "C:\dir" passes.
    for (size_t at = text.find('\\'); at != std::string_view::npos && at + 1 < text.size();
         at = text.find('\\', at + 1)) {
        const char next = text[at + 1];
        if (next == 'n' || next == 'r' || next == 't' || next == '"' || next == '\\')
            return "A text in a BEX patch cannot hold a backslash followed by \"n\", \"r\", \"t\", a double "
                   "quote or another backslash (typed as \\\\n, \\\\r and so on in the box): engines read "
                   "such a "
                   "pair as a line break or another special character.";
    }
    // An empty text has no front or back to look at, so it is accepted here.
    if (!text.empty() && (patchlines::IsBlank(text.front()) || patchlines::IsBlank(text.back())))
        return "A text in a BEX patch cannot begin or end with a blank (a space or a tab): it is lost when "
               "the "
               "patch is read. Remove the blanks and accept again.";
    return std::nullopt;
}

} // namespace

std::optional<std::string> UnsavableText(const EngineState& program, size_t index, std::string_view text) {
    const std::string starting = modTables::StartingString(program, index).text;
    // Must come before the rules, so that a string can go back to a starting text that itself
    // breaks them.
    if (text == starting) return std::nullopt;
    std::optional<std::string> refusal =
        program.engine.extendedMode ? ExtendedRefusal(text) : ClassicRefusal(text, starting);
    if (!refusal && !TextReadsBack(program, index, text))
        refusal = "This text would not read back from the patch as it was typed, so it cannot be stored.";
    return refusal;
}

bool TextReadsBack(const EngineState& program, size_t index, std::string_view text) {
    if (index >= program.patchTables.strings.size()) return false;
    // A patch of its own, holding only the strings.
    SilentUserInterface silent;
    EngineState scratch(silent);
    scratch.engine = program.engine;
    scratch.defaultTables.strings = program.defaultTables.strings;
    // Gives the scratch tables as many strings as the program's patch tables, so the index checked
    // above is valid in them too.
    scratch.defaultTables.strings.resize(program.patchTables.strings.size());
    auto& strings = scratch.patchTables.strings;
    strings.resize(scratch.defaultTables.strings.size());
    for (size_t i = 0; i < strings.size(); ++i) strings[i] = modTables::StartingString(scratch, i);
    strings[index].text = text;
    // Copied before the read, because `strings` refers to the very table that the reader fills.
    std::vector<std::string> expected;
    for (const StringRecord& s : strings) expected.push_back(s.text);
    scratch.patch.patchEngineVersion = program.engine.engineVersion;
    scratch.patch.patchFormat = 6;

    const std::string bytes = PatchFileText(scratch, {});
    if (!ReadPatchBytes(scratch, bytes, {})) return false;
    // Compares the whole table, since a text misread as patch syntax could alter another string.
    for (size_t i = 0; i < strings.size(); ++i)
        if (strings[i].text != expected[i]) return false;
    return true;
}

} // namespace modPatchFiles
