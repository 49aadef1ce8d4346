// Which texts a string may be given: everything that the writer writes and the reader
// reads back unchanged, and nothing else.
#include "patch/SavableText.h"
#include "engine/modTables.h"
#include "support/ShippedEngine.h"
#include "support/SmallEngine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using modPatchFiles::TextReadsBack;
using modPatchFiles::UnsavableText;

namespace {

// Blames the typed text, while the next message blames the engine's own. A Text block holds the
// old text as well as the new one, so a carriage return in either rules it out.
const std::string kClassicCr =
    "A DeHackEd patch cannot hold a carriage return (\\r) in a text. Use \\n for a line break.";
const std::string kClassicOriginalCr =
    "The engine's own text of this string holds a carriage return, which a "
    "DeHackEd patch cannot write, so this string cannot be changed.";
const std::string kBexCr =
    "A BEX patch cannot hold a carriage return (\\r) in a text. Use \\n for a line break.";
// This rule comes before the one for pairs: a text that ends in two backslashes gets this message,
// although they also form a pair.
const std::string kBexTrailingBackslash =
    "A text in a BEX patch cannot end with a backslash: the patch would continue it onto the next line.";
const std::string kBexEscapePair =
    "A text in a BEX patch cannot hold a backslash followed by \"n\", \"r\", \"t\", a double quote or "
    "another backslash (typed as \\\\n, \\\\r and so on in the box): engines read such a pair as a line "
    "break or another special character.";
const std::string kBexBlanks =
    "A text in a BEX patch cannot begin or end with a blank (a space or a tab): it is "
    "lost when the patch is read. Remove the blanks and accept again.";
// The answer when the text itself breaks no rule but the patch would still not give it back, as
// when the change would land on another string.
const std::string kNoReadBack =
    "This text would not read back from the patch as it was typed, so it cannot be stored.";

struct Case {
    // Position in the program's string table. In extended mode it also selects the key, as 48 does
    // for GOTCLIP.
    size_t index;
    std::string text;
    std::optional<std::string> refusal; // nullopt: the text can be stored
};

// The program is const: a case asks about a text without storing it, so the cases do not depend on
// their order.
void Check(const Program& program, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " <- \"" + c.text + "\"");
        EXPECT_EQ(c.refusal, UnsavableText(program, c.index, c.text));
        // Whatever is accepted really comes back.
        if (!c.refusal) {
            // Ties the two functions together: a text without a refusal must also pass the
            // read-back test.
            EXPECT_TRUE(TextReadsBack(program, c.index, c.text));
        }
    }
}

TEST(SavableText, ClassicTextsRefuseOnlyWhatATextBlockCannotCarry) {
    SilentUserInterface ui;
    Program program(ui);
    ASSERT_TRUE(LoadShippedEngine(program, "doom19.cfg"));
    const auto& strings = program.defaultTables.strings;
    // These checks pin the indexes to the shipped configuration. Should its strings move, the test
    // stops here instead of failing later with misleading refusals.
    ASSERT_NE(std::string::npos, strings[404].text.find('\r'));
    ASSERT_EQ("Picked up a clip.", strings[435].text);
    // Blanks at the ends, quotes, tabs and backslashes all pass, because a Text block states its
    // sizes and needs no escapes. String 404 accepts its own text despite the carriage return, but
    // no other.
    Check(program, {
                       {435, "Got a clip!", std::nullopt},
                       {435, "", std::nullopt},
                       {435, "  padded \"quotes\"\ttab\\n c:\\doom\\ ", std::nullopt},
                       {435, "two\nlines\n", std::nullopt},
                       {435, std::string("\xe9t\xe9\xff\x01", 5), std::nullopt},
                       {435, "carriage\rreturn", kClassicCr},
                       {435, "line\r\n", kClassicCr},
                       {404, strings[404].text, std::nullopt}, // unchanged: nothing is written
                       {404, "anything else", kClassicOriginalCr},
                   });
}

TEST(SavableText, ExtendedTextsRefuseWhatAStringsLineCannotCarry) {
    SilentUserInterface ui;
    Program program(ui);
    ASSERT_TRUE(LoadShippedEngine(program, "boom202.cfg"));
    // Confirms that index 48 is the string meant by the cases below.
    ASSERT_EQ("GOTCLIP", program.engine.boomStrings->keyAt(48));
    const std::string greenStarting = modTables::StartingString(program, 229).text;
    ASSERT_EQ("Green: ", greenStarting);
    // A backslash is refused by what follows it: c:\doom passes because "d" forms no listed pair.
    // The starting text "Green: " is accepted although it ends in a blank, since an unchanged
    // string is not written; "Verde: " ends the same way but is a change and would lose its blank.
    Check(program, {
                       {48, "Got a clip!", std::nullopt},
                       {48, "", std::nullopt},
                       {48, "two\nlines\n", std::nullopt},
                       {48, "a = b # not a comment \"quoted\" c:\\doom", std::nullopt},
                       {48, std::string("\xe9t\xe9", 3), std::nullopt},
                       {48, "ends in \\", kBexTrailingBackslash},
                       {48, "ends in \\\\", kBexTrailingBackslash},
                       {48, "a \\n b", kBexEscapePair},
                       {48, "a \\t b", kBexEscapePair},
                       {48, "a \\\" b", kBexEscapePair},
                       {48, "a \\r b", kBexEscapePair},
                       {48, "a\rb", kBexCr},
                       {48, " leading", kBexBlanks},
                       {48, "trailing ", kBexBlanks},
                       {48, "\ttab", kBexBlanks},
                       {48, "line\n ", kBexBlanks},
                       {229, greenStarting, std::nullopt}, // the engine's own text is never written
                       {229, "Verde: ", kBexBlanks},
                       {229, "Verde:", std::nullopt},
                   });
}

// A Text block names its string by the old text, not by an index. A change to string 3 would
// therefore be read back into string 1, which leaves string 3 as it was; the same new text is fine
// for string 1.
TEST(SavableText, AChangeThatATextBlockWouldApplyToAnotherStringIsRefused) {
    SilentUserInterface ui;
    Program program(ui);
    MakeSmallEngine(program, false);
    // Strings 1 and 3 share their default text; a Text block always finds the first.
    ASSERT_EQ(program.defaultTables.strings[1].text, program.defaultTables.strings[3].text);
    EXPECT_EQ(std::nullopt, UnsavableText(program, 1, "BOSS"));
    EXPECT_EQ(kNoReadBack, UnsavableText(program, 3, "BOSS"));
    EXPECT_FALSE(TextReadsBack(program, 3, "BOSS"));
    EXPECT_FALSE(TextReadsBack(program, 99, "BOSS"));
}

} // namespace
