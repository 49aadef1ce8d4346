// Bad input of every kind: the reader ends with a result, never writes outside a
// table and never reads outside the file (the sanitizer build checks the latter).
#include "support/RecordingUserInterface.h"
#include "support/SmallEngine.h"

#include "patch/modPatchFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace {

// Feeds truncated, oversized, out-of-range and random bytes to ReadPatchBytes and checks what the
// program holds afterwards. SetUp builds a small engine, and the tests send their bytes through
// ReadAndCheck, which compares the sizes of the patch tables with those of the default tables and
// holds the messages against the result. A result of true does not mean that the whole patch was
// applied, since entries can be passed over. The ui and diagnostics describe the latest read, so a
// test must look at them before it reads again.
struct RobustnessTest : ::testing::Test {
    RecordingUserInterface ui;
    Program program{ui};
    std::vector<modPatchFiles::PatchDiagnostic> diagnostics;

    void SetUp() override { MakeSmallEngine(program, false); }

    // Reads and checks that the tables keep their shapes and at most one message came:
    // the reason of a refusal, or the unsupported-entries message after a read that
    // passed something over.
    bool ReadAndCheck(const std::string& bytes,
                      modPatchFiles::ReadMode mode = modPatchFiles::ReadMode::Open) {
        // One test reads many times through the same ui, so a message left from an earlier read
        // would break the count below.
        ui.clear();
        diagnostics.clear();
        const bool ok = modPatchFiles::ReadPatchBytes(program, bytes, "bad.deh", &diagnostics, mode);
        const EngineTables& p = program.patchTables;
        const EngineTables& d = program.defaultTables;
        EXPECT_EQ(d.things.size(), p.things.size());
        EXPECT_EQ(d.thingNames.size(), p.thingNames.size());
        EXPECT_EQ(d.states.size(), p.states.size());
        EXPECT_EQ(d.stateActions.size(), p.stateActions.size());
        EXPECT_EQ(d.sounds.size(), p.sounds.size());
        EXPECT_EQ(d.strings.size(), p.strings.size());
        EXPECT_EQ(d.weapons.size(), p.weapons.size());
        EXPECT_EQ(d.ammo.size(), p.ammo.size());
        EXPECT_EQ(d.cheats.size(), p.cheats.size());
        EXPECT_LE(ui.messages.size(), 1u);
        if (!ok) {
            EXPECT_EQ(1u, ui.messages.size()) << "a refusal always says why";
        } else {
            // Compared as two booleans, so it fails both ways: an entry passed over without the
            // message, and the message with nothing passed over.
            const bool passedOver = std::any_of(diagnostics.begin(), diagnostics.end(),
                                                [](const auto& d) { return d.passedOver; });
            EXPECT_EQ(passedOver,
                      ui.messages == std::vector<std::string>{modPatchFiles::kUnsupportedEntries});
        }
        return ok;
    }
};

// Holds several kinds of block so that the cuts below fall inside each. The Text counts are exact:
// "Hello world!" is 12 characters and "Goodbye" is 7, so the block ends right before its line end.
const std::string kFullPatch = std::string(kPatchStart) +
                               "Thing 1 (Big One)\r\nHit points = 60\r\nBits = SOLID+SHOOTABLE\r\n\r\n"
                               "Frame 3\r\nDuration = 2\r\n\r\n"
                               "Pointer 1 (Frame 2)\r\nCodep Frame = 4\r\n\r\n"
                               "Text 12 7\r\nHello world!Goodbye\r\n\r\n"
                               "Cheat 0\r\nGod mode = abc\xFF\xFF\r\n\r\n"
                               "[CODEPTR]\r\nFrame 10 = Fall\r\n\r\n"
                               "[STRINGS]\r\nGOTARMOR = ab\\\r\n  cd\r\n\r\n"
                               "[PARS]\r\npar 1 2 30\r\n";

TEST_F(RobustnessTest, EveryTruncationOfAPatchReadsSafely) {
    ASSERT_TRUE(ReadAndCheck(kFullPatch));
    EXPECT_EQ("Goodbye", program.patchTables.strings[0].text);
    for (size_t length = 0; length < kFullPatch.size(); ++length) {
        SCOPED_TRACE(length);
        const bool ok = ReadAndCheck(kFullPatch.substr(0, length));
        // Cut before the header is complete it is refused; cut inside the version lines
        // it may be; once they are whole the rest reads, however it ends.
        if (length < 28) {
            EXPECT_FALSE(ok);
        } else if (length >= std::string(kPatchStart).size()) {
            EXPECT_TRUE(ok);
        }
        // An import takes whatever text there is.
        EXPECT_EQ(length > 0, ReadAndCheck(kFullPatch.substr(0, length), modPatchFiles::ReadMode::Import));
    }
}

TEST_F(RobustnessTest, TextBlockRunningPastTheEndChangesNothing) {
    EXPECT_TRUE(ReadAndCheck(std::string(kPatchStart) + "Text 12 50\r\nHello world!Good"));
    EXPECT_EQ("Hello world!", program.patchTables.strings[0].text);
    ASSERT_EQ(1u, diagnostics.size());
    EXPECT_EQ(4, diagnostics[0].line);
    EXPECT_EQ("text block runs past the end of the file", diagnostics[0].reason);
    // Each count fits in 32 bits but their sum, 4294967294, does not fit a signed one, so a bounds
    // check that adds them as int would overflow.
    EXPECT_TRUE(ReadAndCheck(std::string(kPatchStart) + "Text 2147483647 2147483647"));
    EXPECT_TRUE(ReadAndCheck(std::string(kPatchStart) + "Text 12 1\r\nHello world!\r"));
    EXPECT_EQ("\r", program.patchTables.strings[0].text)
        << "a carriage return at the very end is a character";
}

TEST_F(RobustnessTest, VeryLongLinesAreReadWhole) {
    const std::string longName(100000, 'N');
    const std::string longDigits(100000, '9');
    const std::string longText(100000, 'x');
    // Replaces SetUp's engine with the extended one, where the [STRINGS] line sets the text
    // checked at the end.
    MakeSmallEngine(program, true);
    ASSERT_TRUE(ReadAndCheck(std::string(kPatchStart) + "Thing 2 (" + longName + ")\r\n" +
                             "Hit points = " + longDigits + "\r\n" + std::string(100000, '(') + "\r\n" +
                             "Bits = " + std::string(100000, '+') + "\r\n" + std::string(100000, ' ') +
                             "\r\n" + "[STRINGS]\r\nGOTARMOR = " + longText + "\r\n"));
    EXPECT_EQ(longName, program.patchTables.thingNames[1]);
    // A number too large for the field stops at its limit and does not wrap. Thing 2 is index 1,
    // because things are numbered from 1.
    EXPECT_EQ(INT32_MAX, program.patchTables.things[1].hitPoints);
    // A value of nothing but plus signs names no flag, so no bit is set.
    EXPECT_EQ(0, program.patchTables.things[1].bits);
    EXPECT_EQ(longText, program.patchTables.strings[0].text);
}

TEST_F(RobustnessTest, HugeAndOddNumbersStayInsideTheTables) {
    // The numbers cross different limits: 1e400 is beyond a double, 1e99 fits a double but no
    // integer type, and 4294967296 is 2^32, which cut to 32 bits would become 0 and look like a
    // valid index.
    const struct {
        const char* body;
        bool ok;
    } cases[] = {
        {"Thing 99999999999999999999\r\nHit points = 1\r\n", true},
        {"Thing -2147483648\r\nHit points = 1\r\n", true},
        {"Frame 1e400\r\nDuration = 1e400\r\n", true},
        {"Frame &HFFFFFFFF\r\nDuration = -1e400\r\n", true},
        {"Pointer 4294967296 (Frame 1)\r\nCodep Frame = -1\r\n", true},
        {"Pointer 0\r\nCodep Frame = 1e10\r\n", true},
        {"[CODEPTR]\r\nFrame -5 = Look\r\nFrame 1e99 = Look\r\nFrame = Look\r\nFrame\r\n", true},
        {"Misc 0\r\nSoulsphere Health = 1e99\r\nMonsters Infight = -1e99\r\n", true},
        {"Thing 1\r\nBits = 1e30\r\nBits = 4294967296\r\nBits = -1e30\r\n", true},
        {"[PARS]\r\npar 1e99 -1e99 1e99\r\n", true},
        // Negative counts read empty texts, and no default text is empty.
        {"Text -5 -5\r\nThing 1\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(c.ok, ReadAndCheck(std::string(kPatchStart) + c.body));
    }
}

TEST_F(RobustnessTest, BinaryJunkReadsSafely) {
    // The fixed seed repeats the same junk on each run with the same library, so a failing round
    // can be run again.
    std::mt19937 random(20240531);
    std::uniform_int_distribution<int> byte(0, 255);
    const std::string alphabet = "=()#\\ \t\r\n+|0123456789TextThingFramePointer[STRINGS][CODEPTR][PARS]";
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    for (int round = 0; round < 300; ++round) {
        std::string junk = std::string(kPatchStart);
        // Lengths go from 1 to 2094 characters. Odd rounds draw from all byte values, even rounds
        // from characters that patches use.
        const int length = 1 + round * 7;
        for (int i = 0; i < length; ++i)
            junk += round % 2 ? static_cast<char>(byte(random)) : alphabet[pick(random)];
        ReadAndCheck(junk);
        ReadAndCheck(junk, modPatchFiles::ReadMode::Import);
        std::string headerless = junk.substr(std::string(kPatchStart).size());
        // The leading x keeps the first line from being a patch header whatever the junk holds, so
        // Open has to refuse it.
        EXPECT_FALSE(ReadAndCheck(headerless.empty() ? "x" : "x" + headerless));
        // Junk of patch words is text, so it is imported.
        const bool imported = ReadAndCheck("x" + headerless, modPatchFiles::ReadMode::Import);
        if (round % 2 == 0) {
            EXPECT_TRUE(imported);
        }
    }
    std::string everyByte(kPatchStart);
    // Appending one character at a time keeps the zero byte, which would end a C string literal.
    for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
    EXPECT_TRUE(ReadAndCheck(everyByte));
}

} // namespace
