#include "core/TextEscapes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextEscapes, EscapeAndUnescapeFollowTheTableInOrder) {
    const struct {
        std::string plain, escaped;
    } cases[] = {
        {"", ""},
        {"A\nB", "A\\nB"},
        {"\t\"\\", "\\t\\\"\\\\"},
        {"\r\n", "\\r\\n"},
        {"say \"no\"\n\n", "say \\\"no\\\"\\n\\n"},
        {std::string("nul\0byte", 8), std::string("nul\0byte", 8)},
        {"\\q", "\\\\q"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.escaped, EscapeString(c.plain)) << c.plain;
        EXPECT_EQ(c.plain, UnescapeString(c.escaped)) << c.escaped;
    }
}

TEST(TextEscapes, UnescapeLeavesOtherBackslashesAndRunsItsStepsOneAfterAnother) {
    const struct {
        const char* escaped;
        const char* plain;
    } cases[] = {
        {"\\q", "\\q"},
        {"end\\", "end\\"},
        {"\\N\\T\\R", "\\N\\T\\R"},
        {"\\\\\\\\", "\\\\"},
        {"\\\\\\", "\\\\"},
        // The backslash pair is undone first, so what it leaves is read again.
        {"\\\\n", "\n"},
        {"\\\\\"", "\""},
        {"\\\\\\\"", "\\\""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.plain, UnescapeString(c.escaped)) << c.escaped;
}

TEST(TextEscapes, EveryByteSurvivesUnlessABackslashPrecedesAnEscapeLetter) {
    std::string all;
    for (int c = 0; c < 256; ++c)
        if (c != '\\') all.push_back(static_cast<char>(c));
    all += "\\\\ \\x \\";
    EXPECT_EQ(all, UnescapeString(EscapeString(all)));
}

TEST(TextEscapes, DisplayBreaksFollowEveryLineFeedEscape) {
    const struct {
        const char* escaped;
        const char* display;
    } cases[] = {
        {"", ""},
        {"no breaks \\t", "no breaks \\t"},
        {"one\\ntwo\\n", "one\\n\r\ntwo\\n\r\n"},
        {"\\n\\n", "\\n\r\n\\n\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.display, AddDisplayBreaks(c.escaped)) << c.escaped;
        EXPECT_EQ(c.escaped, RemoveDisplayBreaks(c.display)) << c.display;
    }
    // A break the user typed without an escape before it is part of the text.
    EXPECT_EQ("a\r\nb", RemoveDisplayBreaks("a\r\nb"));
    // The editor's path: plain text -> box -> plain text.
    const std::string plain = "Line one\nline \"two\"\tend\\";
    EXPECT_EQ(plain, UnescapeString(RemoveDisplayBreaks(AddDisplayBreaks(EscapeString(plain)))));
}

TEST(TextEscapes, EditedTextReadsBackInOnePass) {
    const struct {
        std::string plain, shown;
    } cases[] = {
        {"", ""},
        {"one\ntwo\n", "one\\n\ntwo\\n\n"},
        {"tab\t\"q\"\r", "tab\\t\\\"q\\\"\\r"},
        // A backslash before an escape letter is its own escape, never a line feed.
        {"\\n", "\\\\n"},
        {"c:\\doom\\", "c:\\\\doom\\\\"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.shown, EscapeForEditing(c.plain)) << c.plain;
        EXPECT_EQ(c.plain, UnescapeEdited(c.shown)) << c.shown;
    }
    std::string all;
    for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
    all += "\\n\\\\\\t\n\r\n\\";
    EXPECT_EQ(all, UnescapeEdited(EscapeForEditing(all)));
}

TEST(TextEscapes, EditedTextTakesEveryKindOfTypedBreakAsOneLineFeed) {
    const struct {
        const char* shown;
        const char* plain;
    } cases[] = {
        {"a\\nb", "a\nb"},              // an escape without its shown break
        {"a\\n\nb", "a\nb"},            // the escape and the break after it
        {"a\\n\r\nb", "a\nb"},          // ... however the break is written
        {"a\nb\rc\r\nd", "a\nb\nc\nd"}, // breaks typed or pasted without an escape
        {"a\\n\n\nb", "a\n\nb"},        // a typed break after the escape's own
        {"\\q\\", "\\q\\"},             // other backslashes stay
    };
    for (const auto& c : cases) EXPECT_EQ(c.plain, UnescapeEdited(c.shown)) << c.shown;
}

} // namespace
