/*
 * Feeds settings text to InputConfiguration, flattens the resulting tree with Describe into one
 * comparable line, and often sends OutputConfiguration's text through a second clsConfiguration to
 * see what survives. Root(true) hands out the live map, so tests can build or change a tree in
 * place, while Root(false) gives a detached deep copy. The kind of a value may change on a round
 * trip, because the text does not record it: an integer returns as a float. Comparisons therefore
 * look at the expected new kind, at the number itself, or at the shape alone.
 */
#include "config/clsConfiguration.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>

namespace {

// A compact picture of a tree that shows each value's kind: D 64-bit float, S 32-bit
// float, I integer, "..." text, E empty, {...} structure.
// With `numbers` false every number shows as N (for comparing shapes only).
std::string Describe(const SettingsMap& map, bool numbers = true) {
    std::string out;
    for (const auto& [key, value] : map) {
        if (!out.empty()) out += ' ';
        out += key;
        if (!numbers && value.isNumber()) {
            out += "=N";
            continue;
        }
        switch (value.kind()) {
        case SettingsValue::Kind::Double:
            out += "=D" + value.text();
            break;
        case SettingsValue::Kind::Single:
            out += "=S" + value.text();
            break;
        case SettingsValue::Kind::Int16:
        case SettingsValue::Kind::Int32:
            out += "=I" + value.text();
            break;
        case SettingsValue::Kind::Text:
            // Escaping keeps a quote or line break inside a text from being mistaken for the
            // picture's own marks. A real line break therefore shows as a backslash and n in the
            // expected strings.
            out += "=\"" + clsConfiguration::EscapeText(value.text()) + "\"";
            break;
        case SettingsValue::Kind::Empty:
            out += "=E";
            break;
        case SettingsValue::Kind::Map:
            // Passes the flag down so that nested numbers are masked too. Each level starts with
            // its own empty text, so an empty structure gives {} with no stray blank.
            out += "{" + Describe(*value.map(), numbers) + "}";
            break;
        }
    }
    return out;
}

std::string Parsed(const std::string& text) {
    // A new object per call keeps entries of one table row out of the next. The pointer from
    // Root(true) lives until the full expression ends, long enough for Describe to build its
    // string.
    clsConfiguration config;
    config.InputConfiguration(text);
    return Describe(*config.Root(true));
}

TEST(ConfigurationFormat, ScannerReadsEntriesWithItsTolerances) {
    // C++ resolves its own escapes first, so the row with \\065BC reaches the reader as backslash,
    // 065, BC, and code 65 gives A. Four hex digits are taken as a signed 16-bit number, hence
    // &HFFFF is -1 while &H10000 is 65536. In the "// see" row the letters e join the number text,
    // which then begins with no digit and reads as 0. In the row with k = { the brace and x are
    // skipped and 1 becomes the value; the unmatched } then ends the reading, so "after" is
    // missing.
    const struct {
        const char* text;
        const char* tree;
    } cases[] = {
        // Numbers: a point makes a 32-bit float, blanks inside the number text are skipped.
        {"a = 5;", "a=D5"},
        {"a = 5.5;", "a=S5.5"},
        {"a = -3 ;", "a=D-3"},
        {"a = .5;", "a=S0.5"},
        {"a = 1e3;", "a=D1000"},
        {"a = &HFFFF;", "a=D-1"},
        {"a = &H10000;", "a=D65536"},
        {"a = 1 2;", "a=D12"},
        {"a = 1.5e40;", "a=S3.402823E+38"},
        // Texts: what follows the closing quote up to ";" is ignored.
        {"a = \"x\" ;b=\"y\";", "a=\"x\" b=\"y\""},
        {"a = \"x\" junk; b = 1;", "a=\"x\" b=D1"},
        {"a = \"x;{}=y\";", "a=\"x;{}=y\""},
        {"a = \"line\nnext\";", "a=\"line\\nnext\""},
        {"a = \"tab\\there\";", "a=\"tab\\there\""},
        {"a = \"raw\ttab\";", "a=\"rawtab\""},
        {"a = \"\\065BC\";", "a=\"ABC\""},
        {"a = \"\\q\\\\\\\"\";", "a=\"q\\\\\\\"\""},
        {"a = \"\\r\\n\";", "a=\"\\r\\n\""},
        // A key alone, "=" followed by ";", keys with blanks, letter case.
        {"name;", "name=D0"},
        {"a = ;\nb = 1;", "a=D1"},
        {"my key = 1;", "mykey=D1"},
        {"Type = 1; type = 2;", "Type=D1 type=D2"},
        {"a = 1; a = 2;", "a=D1"},
        {"a\r\n=\r\n7;\r\n", "a=D7"},
        // Carriage returns and tabs read as absent wherever they stand.
        {"a = 1\t2;", "a=D12"},
        {"a = \"\\\t0\r65\";", "a=\"A\""},
        {"/\t/ c\na = 1;", "a=D1"},
        {"/*\r/ b = 1;", "b=D1"},
        // Structures.
        {"outer { inner { x = 1; } y = \"z\"; }", "outer{inner{x=D1} y=\"z\"}"},
        {"s { }", "s{}"},
        {"k = { x = 1; } after = 2;", "k=D1"},
        {"s { junk } b = 1;", "s{} b=D1"},
        {"s { a = 1;", "s{a=D1}"},
        // Comments stand where a key may begin; after "=" their characters are skipped
        // as non-number characters, except those that start a number.
        {"// c\na = 1; /* x */ b = 2;", "a=D1 b=D2"},
        {"a = // x\n5;", "a=D5"},
        {"a = // see\n5;", "a=D0"},
        {"/*/ b = 1;", "b=D1"},
        {"a = 1; /* b = 2;", "a=D1"},
        {"a = 1; // b = 2;", "a=D1"},
        {"a/b = 1;", "ab=D1"},
        // Unfinished entries at the end are dropped.
        {"a = 1; b = 2", "a=D1"},
        {"a = \"abc", ""},
        {"a = \"abc\"", "a=\"abc\""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.tree, Parsed(c.text)) << "input: " << c.text;
}

TEST(ConfigurationFormat, NumericEscapeTakesThreeCharactersAndStaysOneByte) {
    // The picture is a="A1", so position 3 is the first character of the text. The escape takes
    // 065 and leaves the 1 as an ordinary character.
    EXPECT_EQ("A1", Parsed("a = \"\\0651\";").substr(3, 2));
    clsConfiguration config;
    config.InputConfiguration("a = \"\\999\\000\";");
    // Read straight from the tree so the raw bytes can be checked. 999 does not fit a byte and is
    // held at 255, not wrapped to 231, and 000 yields a real zero byte, which is why the length is
    // checked first.
    const std::string value = config.Root(true)->get("a").text();
    ASSERT_EQ(2u, value.size());
    EXPECT_EQ('\xFF', value[0]);
    EXPECT_EQ('\0', value[1]);
}

TEST(ConfigurationFormat, WritesTheFixedLayout) {
    clsConfiguration config;
    // The temporary pointer is gone after this line; the reference stays valid because config
    // itself still holds the map.
    SettingsMap& root = *config.Root(true);
    root.add("Type", SettingsValue::Text("Zembrak3 Program Configuration file"));
    root.add("IWADs", SettingsValue::NewMap());
    root.add("firstRun", SettingsValue::Int16(1));
    SettingsValue outer = SettingsValue::NewMap();
    outer.map()->add("n", SettingsValue::Double(2.5));
    SettingsValue inner = SettingsValue::NewMap();
    inner.map()->add("t", SettingsValue::Text("x"));
    outer.map()->add("inner", inner);
    root.add("outer", outer);
    root.add("none", SettingsValue());

    // Blank lines around a structure carry the tabs of the level they stand on, so within "outer"
    // they consist of one tab, even right before its closing brace. An empty structure still gets
    // both braces on their own lines.
    EXPECT_EQ("Type = \"Zembrak3 Program Configuration file\";\r\n"
              "\r\n"
              "IWADs\r\n"
              "{\r\n"
              "}\r\n"
              "\r\n"
              "firstRun = 1;\r\n"
              "\r\n"
              "outer\r\n"
              "{\r\n"
              "\tn = 2.5;\r\n"
              "\t\r\n"
              "\tinner\r\n"
              "\t{\r\n"
              "\t\tt = \"x\";\r\n"
              "\t}\r\n"
              "\t\r\n"
              "}\r\n"
              "\r\n"
              "none = \"\";\r\n",
              config.OutputConfiguration("\r\n", true));
    // Without whitespace the indents, blank lines and the blanks around = disappear, but entries,
    // names and braces still end with the given line end. Blanks inside a text are data and stay.
    EXPECT_EQ("Type=\"Zembrak3 Program Configuration "
              "file\";\nIWADs\n{\n}\nfirstRun=1;\nouter\n{\nn=2.5;\ninner\n{\n"
              "t=\"x\";\n}\n}\nnone=\"\";\n",
              config.OutputConfiguration("\n", false));

    // Reading the output back gives the same tree (integers come back as floats, the
    // empty value as an empty text: the kinds the reader makes).
    const std::string before = Describe(*config.Root(true));
    for (const bool whitespace : {true, false}) {
        clsConfiguration again;
        again.InputConfiguration(config.OutputConfiguration("\r\n", whitespace));
        EXPECT_EQ(
            "Type=\"Zembrak3 Program Configuration file\" IWADs{} firstRun=D1 outer{n=S2.5 inner{t=\"x\"}} "
            "none=\"\"",
            Describe(*again.Root(true)));
        // Although kinds differ between the two trees, the written text must match: the integer 1
        // and the float 1 both give 1, and the empty value and the empty text both give a pair of
        // quotes.
        EXPECT_EQ(config.OutputConfiguration("\r\n", true), again.OutputConfiguration("\r\n", true));
    }
    EXPECT_EQ(before, Describe(*config.Root(true))) << "output must not change the tree";
}

TEST(ConfigurationFormat, NumbersAreWrittenInTheirShortestForm) {
    // A 64-bit float is written with at most 15 significant digits and a 32-bit one with at most
    // 7. Above that many whole digits the exponent form starts: 123456789012345 has 15 digits and
    // stays plain, 1e15 has 16 and becomes 1E+15, and 16777216 has 8 and is rounded to
    // 1.677722E+07. On the small side 0.0001 is still plain and 0.00001 is not.
    const struct {
        double value;
        bool single;
        const char* text;
    } cases[] = {
        {5, false, "5"},
        {-5, false, "-5"},
        {0, false, "0"},
        {-0.0, false, "0"},
        {2.5, false, "2.5"},
        {0.1, false, "0.1"},
        {0.1f, true, "0.1"},
        {1.0 / 3, false, "0.333333333333333"},
        {1.0f / 3, true, "0.3333333"},
        {123456789012345.0, false, "123456789012345"},
        {1e15, false, "1E+15"},
        {1234567, true, "1234567"},
        {16777216, true, "1.677722E+07"},
        {1e20, false, "1E+20"},
        {0.0001, false, "0.0001"},
        {0.00001, false, "1E-05"},
        {-1.5e-7, true, "-1.5E-07"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, FormatSettingsNumber(c.value, c.single)) << c.value << (c.single ? " single" : "");
    // The ends of the integer ranges keep all their digits. As a 32-bit float, 2147483647 would
    // have been rounded into exponent form.
    EXPECT_EQ("-32768", SettingsValue::Int16(-32768).text());
    EXPECT_EQ("2147483647", SettingsValue::Int32(2147483647).text());
}

TEST(ConfigurationFormat, NumbersSurviveAWriteAndARead) {
    // Integral values come back exactly; a value written with a point comes back as a
    // 32-bit float, the same for every float of up to 7 significant digits.
    const double integral[] = {5, -7, 1e20, 4294967296.0, 123456789012345.0, -2147483648.0};
    // These have at most 7 significant digits, which is what the writer keeps for this kind. 1e-6f
    // is written as 1E-06 without a point and so returns as a 64-bit float; the cast in the check
    // below brings it back to the same 32-bit value.
    const float singles[] = {5.5f, 0.1f, -3.25f, 1e-6f, 0.1428571f, 1234.567f, 3.4e38f};
    clsConfiguration config;
    // The prefix and index keep the keys distinct, since add refuses a key that is already there.
    for (size_t i = 0; i < std::size(integral); ++i)
        config.Root(true)->add("d" + std::to_string(i), SettingsValue::Double(integral[i]));
    for (size_t i = 0; i < std::size(singles); ++i)
        config.Root(true)->add("s" + std::to_string(i), SettingsValue::Single(singles[i]));

    clsConfiguration again;
    again.InputConfiguration(config.OutputConfiguration("\r\n", true));
    for (size_t i = 0; i < std::size(integral); ++i)
        EXPECT_EQ(integral[i], again.Root(true)->get("d" + std::to_string(i)).number()) << integral[i];
    for (size_t i = 0; i < std::size(singles); ++i)
        EXPECT_EQ(singles[i], static_cast<float>(again.Root(true)->get("s" + std::to_string(i)).number()))
            << singles[i];
}

TEST(ConfigurationFormat, EscapesTextsInTheirOrder) {
    // The backslash has to be handled before the other characters. If a line break became \n
    // first, its new backslash would be doubled and the text would read back as a backslash and
    // the letter n.
    const struct {
        const char* plain;
        const char* escaped;
    } cases[] = {
        {"plain", "plain"},
        {"a\\b", "a\\\\b"},
        {"a\nb\rc\td", "a\\nb\\rc\\td"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"\\n", "\\\\n"},
        {"\\\"", "\\\\\\\""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.escaped, clsConfiguration::EscapeText(c.plain)) << c.plain;
}

TEST(ConfigurationFormat, EveryByteOfATextSurvivesAWriteAndARead) {
    std::string all;
    // The counter is an int because an 8-bit char could not reach 256 and the loop would not end.
    for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
    // The first text holds raw tabs and carriage returns, which the reader drops, so they survive
    // only as escapes. The second ends in a backslash that would otherwise swallow the closing
    // quote. The last must come back as backslash, 065, not as the letter A.
    const std::string texts[] = {all, "C:\\doom\\\"quoted\"\\", "two\r\nlines\n", "\\065 stays"};
    clsConfiguration config;
    for (size_t i = 0; i < std::size(texts); ++i)
        config.Root(true)->add("t" + std::to_string(i), SettingsValue::Text(texts[i]));
    clsConfiguration again;
    again.InputConfiguration(config.OutputConfiguration("\r\n", true));
    for (size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(texts[i], again.Root(true)->get("t" + std::to_string(i)).text()) << i;
}

TEST(ConfigurationFormat, LargeMapsFindEveryKeyThroughAddsRemovalsAndCopies) {
    std::string text;
    for (int i = 0; i < 1000; ++i) text += "k" + std::to_string(i) + " = " + std::to_string(i) + ";";
    text += "k7 = 99;"; // a repeated key keeps its first value
    clsConfiguration config;
    config.InputConfiguration(text);
    SettingsMap& map = *config.Root(true);
    ASSERT_EQ(1000u, map.size());
    EXPECT_EQ(7, map.get("k7").number());

    ASSERT_TRUE(map.remove("k500"));
    EXPECT_FALSE(map.contains("k500"));
    // A removed key that is added again goes to the end: k500 is now at position 999 and k501 has
    // moved down to 500. The next add is refused and must leave k999 at 999, which the loop below
    // confirms.
    EXPECT_TRUE(map.add("k500", SettingsValue::Double(-1)));
    EXPECT_FALSE(map.add("k999", SettingsValue::Double(-1)));
    const SettingsMapPtr copy = map.deepCopy();
    // Runs the same checks on the original and on its deep copy, so both the order and the lookup
    // by key have to carry over.
    for (const SettingsMap* m : {&map, copy.get()}) {
        EXPECT_EQ("k500", m->keyAt(999));
        EXPECT_EQ("k501", m->keyAt(500));
        for (int i = 0; i < 1000; ++i)
            EXPECT_EQ(i == 500 ? -1 : i, m->get("k" + std::to_string(i)).number()) << i;
    }
}

TEST(ConfigurationFormat, RootWithoutReferenceIsADeepCopy) {
    clsConfiguration config;
    config.InputConfiguration("a = 1; s { x = 1; }");

    // The bracket operator adds a missing key, so the next lines change the copy at the top level
    // and inside "s". A shallow copy would share the map of "s", and "y" would then appear in the
    // original.
    const SettingsMapPtr copy = config.Root(false);
    (*copy)["missing"];
    (*copy->get("s").map())["y"] = SettingsValue::Text("changed");
    copy->remove("a");
    EXPECT_EQ("a=D1 s{x=D1}", Describe(*config.Root(true)));

    // On the live map the same bracket access leaves an empty "missing" entry behind, which the
    // written output below shows at its end. contains and find look without adding.
    const SettingsMapPtr live = config.Root(true);
    EXPECT_TRUE((*live)["missing"].isEmpty());
    EXPECT_FALSE(live->contains("other")) << "a presence test must not add the key";
    EXPECT_EQ(nullptr, live->find("other"));
    EXPECT_EQ("a = 1;\r\n\r\ns\r\n{\r\n\tx = 1;\r\n}\r\n\r\nmissing = \"\";\r\n",
              config.OutputConfiguration("\r\n", true));
}

TEST(ConfigurationFormat, ReadAndWriteSettingCopyStructuresUnlessAskedForTheReference) {
    clsConfiguration config;
    config.InputConfiguration("s { x = 1; } n = 2;");

    // With false the structure is duplicated, so setting x in it must leave the stored 1
    // untouched.
    SettingsValue copy = config.ReadSetting("s", SettingsValue(), false);
    copy.map()->set("x", SettingsValue::Text("copy"));
    EXPECT_EQ(1, config.Root(true)->get("s").map()->get("x").number());

    // The returned value is a separate object, but its map pointer is the configuration's own, so
    // a change made through it is seen from the root.
    SettingsValue live = config.ReadSetting("s", SettingsValue(), true);
    live.map()->set("x", SettingsValue::Text("live"));
    EXPECT_EQ("live", config.Root(true)->get("s").map()->get("x").text());

    // The fallback is handed back without being stored, so asking for a setting does not create
    // it.
    EXPECT_EQ("fallback", config.ReadSetting("absent", SettingsValue::Text("fallback"), false).text());
    EXPECT_FALSE(config.Root(true)->contains("absent"));

    // Replacing an existing key: a structure is copied unless the reference is asked for.
    SettingsValue mine = SettingsValue::NewMap();
    mine.map()->add("v", SettingsValue::Double(1));
    // The stored copy keeps v at 1 when the caller moves on to 2. Writing the same structure again
    // with true replaces that copy by the caller's own map, so the later 3 shows through.
    config.WriteSetting("s", mine, false);
    mine.map()->set("v", SettingsValue::Double(2));
    EXPECT_EQ(1, config.Root(true)->get("s").map()->get("v").number());
    config.WriteSetting("s", mine, true);
    mine.map()->set("v", SettingsValue::Double(3));
    EXPECT_EQ(3, config.Root(true)->get("s").map()->get("v").number());

    // A new key takes the value as given: a structure stays shared with the caller.
    SettingsValue fresh = SettingsValue::NewMap();
    config.WriteSetting("fresh", fresh, false);
    fresh.map()->add("w", SettingsValue::Double(4));
    EXPECT_EQ(4, config.Root(true)->get("fresh").map()->get("w").number());

    // A plain value replaces the old one in its place.
    config.WriteSetting("s", SettingsValue::Text("t"), false);
    EXPECT_EQ("s=\"t\" n=D2 fresh{w=D4}", Describe(*config.Root(true)));
    config.RemoveSetting("n");
    // Removing an absent key is accepted silently and leaves the other entries alone.
    config.RemoveSetting("never there");
    EXPECT_EQ("s=\"t\" fresh{w=D4}", Describe(*config.Root(true)));
}

std::string Repeat(const std::string& part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += part;
    return out;
}

// How many structures "k" stand inside each other.
int Depth(const SettingsMap& map) {
    int depth = 0;
    // A missing "k" gives a value that is not a map, which ends the walk. The raw pointer stays
    // usable after the temporaries are gone because the enclosing map holds the structure.
    for (const SettingsMap* m = &map; m->get("k").isMap(); m = m->get("k").map().get()) ++depth;
    return depth;
}

TEST(ConfigurationFormat, AnyBytesLoadAndWriteBackTheSameShape) {
    // The fixed seed gives the same byte sequences on each run, so the round number in a failure
    // message is enough to repeat it.
    std::mt19937 random(20240601);
    static const char special[] = "{}=;\"\\/*&.-e0123456789 \n";
    for (int round = 0; round < 300; ++round) {
        std::string bytes(random() % 4000, '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        // Every other byte one the scanner cares about.
        for (size_t i = 0; i < bytes.size(); i += 2) bytes[i] = special[random() % (sizeof special - 1)];
        clsConfiguration config;
        config.InputConfiguration(bytes);
        clsConfiguration again;
        again.InputConfiguration(config.OutputConfiguration("\r\n", true));
        // Only shapes are compared, since writing rounds numbers and may change their kind. Keys,
        // texts and nesting must still match exactly.
        EXPECT_EQ(Describe(*config.Root(true), false), Describe(*again.Root(true), false))
            << "round " << round;
    }
}

TEST(ConfigurationFormat, NestingBeyondTheLimitEndsTheReading) {
    const int limit = clsConfiguration::kMaxNesting;
    clsConfiguration config;
    // Exactly the limit is still accepted: the braces close normally and the entry behind them is
    // read.
    config.InputConfiguration("first = 1; " + Repeat("k { ", limit) + "x = 1;" + Repeat(" }", limit) +
                              " after = 2;");
    EXPECT_EQ(limit, Depth(*config.Root(true)));
    EXPECT_TRUE(config.Root(true)->contains("after"));

    // One opening more stops the whole reading, not just that branch. What was read so far stays,
    // so "first" and the permitted levels remain. The same object held "after" a moment ago, so
    // its absence also shows that new input replaces the old tree.
    config.InputConfiguration("first = 1; " + Repeat("k { ", limit + 1) + "x = 1;" + Repeat(" }", limit + 1) +
                              " after = 2;");
    EXPECT_EQ(limit, Depth(*config.Root(true)));
    EXPECT_EQ(1, config.Root(true)->get("first").number());
    EXPECT_FALSE(config.Root(true)->contains("after"));

    // A file of nothing but openings is read, copied, written and released safely.
    config.InputConfiguration(Repeat("k{", 1000000));
    EXPECT_EQ(limit, Depth(*config.Root(false)));
    const std::string out = config.OutputConfiguration("\n", false);
    // One brace per structure, so the count must equal the depth found above.
    EXPECT_EQ(limit, std::count(out.begin(), out.end(), '{'));
}

TEST(ConfigurationFormat, FilesLoadAndSave) {
    TempDir dir;
    clsConfiguration config;

    // A missing file reads as empty and leaves an empty file behind.
    const std::string missing = dir.file("missing.cfg");
    // Gives the object an entry beforehand; an empty root afterwards proves that loading a missing
    // file clears the old settings.
    config.InputConfiguration("old = 1;");
    EXPECT_TRUE(config.LoadConfiguration(missing));
    EXPECT_TRUE(config.Root(true)->empty());
    EXPECT_TRUE(std::filesystem::exists(missing));
    EXPECT_EQ("", ReadAll(missing));

    // Carriage returns and tabs of a file are dropped before scanning.
    const std::string file = dir.write("z.cfg", "\tType = \"a\tb\";\r\n\r\nS\r\n{\r\n\tk = 5;\r\n}\r\n");
    ASSERT_TRUE(config.LoadConfiguration(file));
    EXPECT_EQ("Type=\"ab\" S{k=D5}", Describe(*config.Root(true)));

    // Saving writes exactly the output text.
    config.Root(true)->set("n", SettingsValue::Int32(-2));
    ASSERT_TRUE(config.SaveConfiguration(file, "\r\n", true));
    EXPECT_EQ(config.OutputConfiguration("\r\n", true), ReadAll(file));

    // A failed save reports it and leaves the old file as it was.
    const std::string before = ReadAll(file);
    // The folder still accepts new files, so a save that merely renamed a new file over this one
    // would succeed. The file's own missing write permission has to be respected.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    // Changes the tree so the text to be saved differs from the file; otherwise an unchanged file
    // would prove nothing.
    config.Root(true)->set("n", SettingsValue::Int32(3));
    std::string error;
    EXPECT_FALSE(config.SaveConfiguration(file, "\r\n", true, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(before, ReadAll(file));
    // The error text is optional, and saving does not create missing parent folders.
    EXPECT_FALSE(config.SaveConfiguration(dir.file("no such folder/z.cfg"), "\r\n", true));
}

} // namespace
