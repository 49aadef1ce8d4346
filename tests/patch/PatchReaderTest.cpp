#include "support/SmallEngine.h"

#include "core/modUtil.h"
#include "patch/modPatchFiles.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using modPatchFiles::PatchDiagnostic;
using modPatchFiles::ReadPatchBytes;

namespace {

// Announced only where a read passes something over. Notes on lines that were still applied come
// without a message.
const std::string kUnsupported = modPatchFiles::kUnsupportedEntries;

// The program refers to ui, so ui has to be declared first. The diagnostics belong to the fixture
// and are filled by both read helpers.
struct ReaderTest : ::testing::Test {
    ScriptedUserInterface ui;
    Program program{ui};
    std::vector<PatchDiagnostic> diagnostics;

    // False makes the classic engine, whose Text blocks replace strings. Tests that need string
    // mnemonics make the extended one with true.
    void SetUp() override { MakeSmallEngine(program, false); }

    // Reads a patch that starts with the header and version lines.
    bool Read(const std::string& body) {
        // No read mode is given, so the strict default applies: a wrong version or an unmatched
        // Text block refuses the whole patch, where an import would note it and read on.
        return ReadPatchBytes(program, kPatchStart + body, "test.deh", &diagnostics);
    }
    bool ReadRaw(const std::string& text) { return ReadPatchBytes(program, text, "test.deh", &diagnostics); }

    // Turns each diagnostic into "line: reason", so a single comparison covers number, order, line
    // and wording.
    std::vector<std::string> Reasons() const {
        std::vector<std::string> out;
        for (const auto& d : diagnostics) out.push_back(std::to_string(d.line) + ": " + d.reason);
        return out;
    }
};

// The header must be the first line, though blanks around it and letter case do not matter. The
// engine takes versions 21 and 19 but not 20, and numbers such as 21.5 or 1e300 are refused, not
// cut down to fit.
TEST_F(ReaderTest, HeaderVersionAndFormatLinesDecideWhetherThePatchIsRead) {
    const struct {
        const char* text;
        const char* failure; // null: read succeeds
        // Compared only after a successful read. The zeros in the refused cases are fillers.
        int16_t version;     // patchEngineVersion afterwards
    } cases[] = {
        {"  Patch File for DeHackEd v3.0 \t\nDoom version = 21\nPatch format = 6\n", nullptr, 21},
        {"patch file for dehacked v3.0\n", "Invalid patch file.", 0},
        {"\nPatch File for DeHackEd v3.0\n", "Invalid patch file.", 0},
        {"", "Invalid patch file.", 0},
        {"Patch File for DeHackEd v3.0\r\ndoom VERSION=21\r\nPatch format = 6.0\r\n", nullptr, 21},
        // A version the engine also reads is kept, so saving again keeps it.
        {"Patch File for DeHackEd v3.0\nDoom version = 19\nPatch format = 6\n", nullptr, 19},
        {"Patch File for DeHackEd v3.0\nDoom version = 20\nPatch format = 6\n",
         "Patch file version does not match engine version.", 0},
        {"Patch File for DeHackEd v3.0\nDoom version = 21.5\n",
         "Patch file version does not match engine version.", 0},
        {"Patch File for DeHackEd v3.0\nDoom version = 1e300\n",
         "Patch file version does not match engine version.", 0},
        {"Patch File for DeHackEd v3.0\nDoom version = 21\nPatch format = 5\n", "Unsupported patch format.",
         0},
        // The checks hold for such lines in any block.
        {"Patch File for DeHackEd v3.0\nDoom version = 21\nPatch format = 6\nThing 1\nDoom version = 2021\n",
         "Patch file version does not match engine version.", 0},
        {"Patch File for DeHackEd v3.0\nDoom version = 21\nPatch format = 6\nText 3 3\nabcxyz\n",
         "Could not find string replacement.", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Makes the engine anew for each case, so tables or a version from the case before cannot
        // carry over.
        MakeSmallEngine(program, false);
        // Stands for a document already open with unsaved changes. A successful read replaces the
        // name and clears the changed mark, and a refused one must leave both.
        program.patch.patchFileName = "former.deh";
        program.patch.patchNamed = true;
        program.patch.patchChanged = true;
        if (c.failure) ui.expectMessage(c.failure, Icon::Exclamation);
        const bool ok = ReadRaw(c.text);
        // Called in each round so that a message not shown is blamed on the right case.
        ui.verify();
        EXPECT_EQ(c.failure == nullptr, ok);
        if (ok) {
            EXPECT_EQ(c.version, program.patch.patchEngineVersion);
            EXPECT_EQ("test.deh", program.patch.patchFileName);
            EXPECT_TRUE(program.patch.patchNamed);
            EXPECT_FALSE(program.patch.patchChanged);
        } else {
            // A refused patch leaves the former document's name and state alone.
            EXPECT_EQ("former.deh", program.patch.patchFileName);
            EXPECT_TRUE(program.patch.patchNamed);
            EXPECT_TRUE(program.patch.patchChanged);
        }
    }
}

// Hit points are set once above both version lines and once between them, and neither value may be
// stored. Speed comes below both and is.
TEST_F(ReaderTest, EntriesTakeEffectOnlyBelowBothVersionLines) {
    ui.expectMessage(kUnsupported, Icon::Exclamation);
    ASSERT_TRUE(ReadRaw("Patch File for DeHackEd v3.0\n"
                        "Thing 1 (Early)\nHit points = 5\n"
                        "Doom version = 21\nHit points = 6\n"
                        "Patch format = 6\nSpeed = 9\n"
                        "[PARS]\npar 1 30\n"));
    // The header's name and the par line count without the version lines.
    EXPECT_EQ("Early", program.patchTables.thingNames[0]);
    // 20 is the value the small engine starts with, so neither the 5 nor the 6 was applied.
    EXPECT_EQ(20, program.patchTables.things[0].hitPoints);
    EXPECT_EQ(9, program.patchTables.things[0].speed);
    EXPECT_EQ(1, program.patch.parCount);
    EXPECT_EQ(
        (std::vector<std::string>{"3: entry before the version lines", "5: entry before the version lines"}),
        Reasons());
}

// Thing numbers in a patch start at 1 and the others at 0, so Thing 5 is things[4] while Sound 3
// is sounds[3].
TEST_F(ReaderTest, BlockHeadersAddressTheirTableEntries) {
    ASSERT_TRUE(Read("Thing 1 (Big One)\nHit points = 100\nBits = 4\n"
                     "Thing 5\nSpeed = 3\n"
                     "Thing 3 ()\n"
                     "Frame 0\nDuration = 7\nSprite subnumber = 32769\nNext frame = 0\n"
                     "Sound 3\nValue = 99\nZero 1 = 12\n"
                     "Weapon 0 (Hand)\nAmmo type = 1\nFiring frame = 3\n"
                     "Ammo 1 (Buckshot)\nMax ammo = 77\nPer ammo = 8\n"
                     "Misc 0\nInitial Health = 120\nMonsters Infight = 221\n"
                     "Cheat 0\nGod mode = abc\xFF\xFF\nLevel Warp = idwarp\n"));
    const EngineTables& t = program.patchTables;
    EXPECT_EQ("Big One", t.thingNames[0]);
    EXPECT_EQ(100, t.things[0].hitPoints);
    EXPECT_EQ(4, t.things[0].bits);
    EXPECT_EQ("Demon", t.thingNames[4]) << "a header without a name keeps the name";
    EXPECT_EQ(3, t.things[4].speed);
    EXPECT_EQ("", t.thingNames[2]) << "empty parentheses are an empty name";
    EXPECT_EQ(7, t.states[0].duration);
    // 32769 is 0x8001. It does not fit a signed 16-bit number and has to be kept as a positive
    // value.
    EXPECT_EQ(32769, t.states[0].spriteSubnumber);
    EXPECT_EQ(0, t.states[0].nextFrame);
    EXPECT_EQ(99, t.sounds[3].priority);
    // The key "Zero 1" sets the link field of the sound record. Key names and field names do not
    // always correspond.
    EXPECT_EQ(12, t.sounds[3].link);
    EXPECT_EQ("Hand", t.weaponNames[0]);
    EXPECT_EQ(1, t.weapons[0].ammoType);
    EXPECT_EQ(3, t.weapons[0].firingFrame);
    EXPECT_EQ("Buckshot", t.ammoNames[1]);
    EXPECT_EQ((AmmoRecord{77, 8}), t.ammo[1]);
    EXPECT_EQ(120, t.misc.initialHealth);
    EXPECT_EQ(221, t.misc.monstersInfight);
    // The two 0xFF bytes after the letters fill the cheat up to its length of 5 and are not part
    // of its text.
    EXPECT_EQ("abc", t.cheats[2].text);
    EXPECT_EQ(5, t.cheats[2].length) << "the cheat's length stays";
    EXPECT_EQ("idwarp", t.cheats[14].text);
    EXPECT_TRUE(diagnostics.empty()) << ::testing::PrintToString(Reasons());
}

// Tabs and runs of blanks count as separators in headers and keys, and blanks at the ends of a
// name in parentheses are cut, while those inside it stay.
TEST_F(ReaderTest, KeysIgnoreLetterCaseAndBlanksAndCommentsEndNumbers) {
    ASSERT_TRUE(Read("  thing\t2\t( Shotgun  lady )  \n"
                     "\tHIT POINTS\t=\t45 # was 30\n"
                     "far attack FRAME=1 2\n"
                     "# Speed = 1\n"));
    EXPECT_EQ("Shotgun  lady", program.patchTables.thingNames[1]);
    // The number ends at the comment sign, so the 30 behind it has no effect.
    EXPECT_EQ(45, program.patchTables.things[1].hitPoints);
    EXPECT_EQ(12, program.patchTables.things[1].farAttackFrame) << "blanks inside a number are skipped";
    // A line that begins with the comment sign is no entry, even if the rest of it looks like one.
    EXPECT_EQ(8, program.patchTables.things[1].speed);
    EXPECT_EQ(
        (std::vector<std::string>{
            "6: read as written; with no single blank before \"=\", Boom-family engines read the key as "
            "\"far attack FRAM\" and apply nothing"}),
        Reasons());
}

// A line with an equals sign usually is an entry, so the reader has to recognize a header first.
// If it did not, the hit points meant for thing 2 would go to thing 1, the block still open.
TEST_F(ReaderTest, AnEqualsSignInsideAHeadersNameKeepsItAHeader) {
    // The thing editor takes any name; the entries below must not land on thing 1.
    ASSERT_TRUE(Read("Thing 1\nSpeed = 3\n"
                     "Thing 2 (Imp = fast)\nHit points = 5\n"
                     "Weapon 1 (a=b) # x = y\nAmmo type = 1\n"));
    const EngineTables& t = program.patchTables;
    EXPECT_EQ("Imp = fast", t.thingNames[1]);
    EXPECT_EQ(5, t.things[1].hitPoints);
    // Still the engine's own 20, so the entry below the second header did not reach the first
    // thing.
    EXPECT_EQ(20, t.things[0].hitPoints);
    EXPECT_EQ("a=b", t.weaponNames[1]);
    EXPECT_EQ(1, t.weapons[1].ammoType);
    EXPECT_TRUE(diagnostics.empty()) << ::testing::PrintToString(Reasons());
}

// Covers the places where line ends matter most: table entries, a Text block counted in
// characters, and the two extended sections.
TEST_F(ReaderTest, LineFeedOnlyFilesReadLikeCarriageReturnLineFeedOnes) {
    const std::string lf = "Patch File for DeHackEd v3.0\nDoom version = 21\nPatch format = 6\n"
                           "Thing 3 (X)\nHit points = 7\nText 12 5\nHello world!Howdy\n"
                           "[STRINGS]\n[PARS]\npar 3 1 20\n";
    std::string crlf;
    // Derives the second text from the first, so the two can differ in nothing but their line
    // ends.
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    ASSERT_TRUE(ReadRaw(lf));
    // Copied, not referred to, because the second read writes to the same program.
    const EngineTables fromLf = program.patchTables;
    const PatchValues patchLf = program.patch;
    ASSERT_TRUE(ReadRaw(crlf));
    EXPECT_EQ(fromLf, program.patchTables);
    EXPECT_EQ(patchLf.parTimes, program.patch.parTimes);
    // "Text 12 5" takes the 12 characters "Hello world!" as the old text and the next 5, "Howdy",
    // as the new one. Nothing separates the two.
    EXPECT_EQ("Howdy", program.patchTables.strings[0].text);
    EXPECT_EQ(7, program.patchTables.things[2].hitPoints);
}

// The small engine has 5 things, 24 frames, 2 weapons and 2 ammo types, so each header here is
// just past an end, below the start, or without a number. The entries below such a header are
// passed over one by one, each with its own diagnostic.
TEST_F(ReaderTest, NumbersOutsideTheTablesAreIgnoredAndReported) {
    const EngineTables before = program.patchTables;
    ui.expectMessage(kUnsupported, Icon::Exclamation);
    ASSERT_TRUE(Read("Thing 0 (Nobody)\nHit points = 1\n"
                     "Thing 6 (Nobody)\nHit points = 1\n"
                     "Thing\nHit points = 1\n"
                     "Frame 24\nDuration = 1\n"
                     "Frame -1\nDuration = 1\n"
                     "Sound 99999999999\nValue = 1\n"
                     "Weapon 2\nAmmo type = 3\n"
                     "Ammo 2\nMax ammo = 3\n"
                     "Pointer 1 (Frame 24)\nCodep Frame = 2\n"
                     "Pointer 0 (Frame 1)\nCodep Frame = 24\n"
                     "[CODEPTR]\nFrame 24 = Chase\nFrame 3 = chase\nFrame 3 = Nothing\nPointer 3 = Chase\n"));
    // Engines take a mnemonic in any case.
    EngineTables expected = before;
    // Only "Frame 3 = chase" takes effect. The later "Frame 3 = Nothing" has an unknown mnemonic
    // and leaves the action as it is. The sound number, too large for 32 bits, is held at
    // 2147483647 and so is simply outside the table.
    expected.stateActions[3] = 2;
    EXPECT_EQ(expected, program.patchTables);
    EXPECT_EQ((std::vector<std::string>{
                  "4: Thing 0 is outside the table",
                  "5: entry of Thing 0, which is passed over",
                  "6: Thing 6 is outside the table",
                  "7: entry of Thing 6, which is passed over",
                  "8: Thing block header without a number",
                  "9: entry of Thing, which is passed over",
                  "10: Frame 24 is outside the table",
                  "11: entry of Frame 24, which is passed over",
                  "12: Frame -1 is outside the table",
                  "13: entry of Frame -1, which is passed over",
                  "14: Sound 2147483647 is outside the table",
                  "15: entry of Sound 2147483647, which is passed over",
                  "16: Weapon 2 is outside the table",
                  "17: entry of Weapon 2, which is passed over",
                  "18: Ammo 2 is outside the table",
                  "19: entry of Ammo 2, which is passed over",
                  "20: Frame 24 is outside the table",
                  "21: entry of Pointer 1, which is passed over",
                  "23: Codep Frame 24 is outside the table",
                  "25: Frame 24 is outside the table",
                  "27: unknown mnemonic \"Nothing\"",
                  "28: unknown key \"POINTER 3\"",
              }),
              Reasons());
}

// An engine stops or misbehaves on a frame, sound or sprite beyond its tables, and the
// editor could not show one.
TEST_F(ReaderTest, FieldsThatNameAFrameSoundOrSpriteTakeOnlyEntriesOfTheTables) {
    // Kept for the fields whose new value is passed over, as these must still hold what they had
    // before the read.
    const EngineTables before = program.patchTables;
    ui.expectMessage(kUnsupported, Icon::Exclamation);
    ASSERT_TRUE(Read("Thing 1\nInitial frame = 24\nDeath sound = -1\nHit points = 999\n\n"
                     "Frame 2\nNext frame = 1715\nSprite number = 3\nSprite subnumber = 99\n\n"
                     "Weapon 1\nFiring frame = 23\nAmmo type = 9\n"));
    const EngineTables& t = program.patchTables;
    EXPECT_EQ(before.things[0].initialFrame, t.things[0].initialFrame);
    EXPECT_EQ(before.things[0].deathSound, t.things[0].deathSound);
    // A bad reference costs only its own line. The other entries of the same block are applied.
    EXPECT_EQ(999, t.things[0].hitPoints);
    EXPECT_EQ(before.states[2].nextFrame, t.states[2].nextFrame);
    EXPECT_EQ(before.states[2].spriteNumber, t.states[2].spriteNumber);
    EXPECT_EQ(99, t.states[2].spriteSubnumber) << "a frame letter is no table entry";
    // 23 is the last of the 24 frames and still valid, as 24 is the first one refused.
    EXPECT_EQ(23, t.weapons[1].firingFrame);
    // The ammo type is not checked against the ammo table, so 9 is stored although there are only
    // two types.
    EXPECT_EQ(9, t.weapons[1].ammoType);
    EXPECT_EQ((std::vector<std::string>{"5: \"Initial frame\" 24 names no frame of the table",
                                        "6: \"Death sound\" -1 names no sound of the table",
                                        "10: \"Next frame\" 1715 names no frame of the table",
                                        "11: \"Sprite number\" 3 names no sprite of the table"}),
              Reasons());
}

// Unknown keys are reported in upper case, the form used to compare them, while block names keep
// the case of the file. An unsupported block stays open, so its entries are reported under its
// name and not as lying outside a block.
TEST_F(ReaderTest, UnknownKeysBlocksAndEntriesOutsideBlocksAreReported) {
    ui.expectMessage(kUnsupported, Icon::Exclamation);
    ASSERT_TRUE(Read("Hit points = 3\n"
                     "Thing 1\nBlood color = 3\n"
                     "[MUSIC]\nWoof bits = 1\n"
                     "Misc 0\nMonsters Ignore Each Other = 1\n"));
    EXPECT_EQ((std::vector<std::string>{"4: entry outside a block", "6: unknown key \"BLOOD COLOR\"",
                                        "7: unsupported block \"[MUSIC]\"",
                                        "8: entry of [MUSIC], which is passed over",
                                        "10: unknown key \"MONSTERS IGNORE EACH OTHER\""}),
              Reasons());
}

// Numbers above INT32_MAX wrap to the same 32 bits, so 4294967295 gives -1. Names can be joined by
// plus, bar, comma or blanks: SOLID is 2 and SPECIAL is 1, so both give 3. INFLOAT must not also
// count as FLOAT, and an unknown name adds no bits.
TEST_F(ReaderTest, BitsAreNumbersOrWholeFlagNames) {
    const struct {
        const char* text;
        int32_t bits;
    } cases[] = {
        {"4", 4},
        {"0", 0},
        {"", 0},
        {"4294967295", -1},
        {"2147483648", INT32_MIN},
        {"-1073741818", -1073741818},
        {"SOLID+SHOOTABLE", 6},
        {"solid | Shootable", 6},
        {"SOLID, SPECIAL", 3},
        {"SOLID\tTRANSLUCENT", static_cast<int32_t>(0x80000002u)},
        {"INFLOAT", 1 << 4},
        {"FLOAT", 1 << 3},
        {"TRANSLATION2", 1 << 6},
        {"FLOAT+INFLOAT+BOUNCES", (1 << 3) | (1 << 4)},
        {"BOUNCES", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.bits, modPatchFiles::TextToBits(program.engine, c.text)) << '"' << c.text << '"';

    // The optional last argument collects the names that were not understood, in the order and
    // letter case of the text. FLOAT is known and so is not listed.
    std::vector<std::string> unknown;
    modPatchFiles::TextToBits(program.engine, "FLOAT|BOUNCES|friend", &unknown);
    EXPECT_EQ((std::vector<std::string>{"BOUNCES", "friend"}), unknown);
}

// Converts bits to names and back. A name written for one bit must not be read as another, nor may
// a bit be lost when several are joined.
TEST_F(ReaderTest, WrittenFlagNamesReadBackAsWritten) {
    MakeSmallEngine(program, true);
    // The last value has the top bit set, which is outside the positive range of int32_t and
    // therefore needs the cast.
    for (const int32_t bits : {1 << 4, 1 << 6, (1 << 3) | (1 << 5), static_cast<int32_t>(0x80000010u)})
        EXPECT_EQ(bits,
                  modPatchFiles::TextToBits(program.engine, modPatchFiles::BitsToText(program.engine, bits)));
}

// The same table can be changed in two ways: a Pointer block copies the action of another frame,
// and [CODEPTR] names the action itself.
TEST_F(ReaderTest, CodePointersChangeStateActions) {
    ASSERT_TRUE(Read("Pointer 2 (Frame 4)\nCodep Frame = 20\n\n"
                     "[CODEPTR]\nFrame 10 = Fall\nFRAME\t11 = Look\nframe 1 = NULL\n"));
    // The values are indexes of actions: Look is 1, Chase is 2, Fall is 3 and NULL is 0, which
    // takes the action away.
    const auto& actions = program.patchTables.stateActions;
    EXPECT_EQ(2, actions[4]) << "state 20 has the chase action";
    EXPECT_EQ(3, actions[10]);
    EXPECT_EQ(1, actions[11]);
    EXPECT_EQ(0, actions[1]);
    EXPECT_EQ(3, program.patchTables.states[4].baseAction) << "the engine's own action stays";
    EXPECT_TRUE(diagnostics.empty()) << ::testing::PrintToString(Reasons());
}

// Engines give a Pointer block's action to the frame in parentheses, after a word of
// any kind, and apply nothing without it.
TEST_F(ReaderTest, PointerBlocksChangeTheFrameInParentheses) {
    // The message is owed to the two blocks without a usable frame in parentheses. The three that
    // are applied to another frame than their number says are only noted.
    ui.expectMessage(kUnsupported, Icon::Exclamation);
    ASSERT_TRUE(Read("Pointer 2 (Frame 9)\nCodep Frame = 20\n\n"
                     "Pointer 0 (x 12)\nCodep Frame = 4\n\n"
                     "Pointer 77 (Frame 13)\nCodep Frame = 7\n\n"
                     "Pointer 3\nCodep Frame = 2\n\n"
                     "Pointer 3 (15)\nCodep Frame = 2\n"));
    // The Codep Frame entry names the source, and its action goes to the frame in the header.
    // Pointer 77 does not exist, yet frame 13 still takes the action of frame 7.
    const auto& actions = program.patchTables.stateActions;
    EXPECT_EQ(2, actions[9]);
    EXPECT_EQ(3, actions[4]) << "pointer 2's own state keeps its action";
    EXPECT_EQ(3, actions[12]);
    EXPECT_EQ(1, actions[13]);
    EXPECT_EQ(program.defaultTables.stateActions[1], actions[1]) << "pointer 0's own state";
    EXPECT_EQ(program.defaultTables.stateActions[7], actions[7]) << "pointer 3's own state";
    EXPECT_EQ(
        (std::vector<std::string>{"4: Pointer 2 stands for frame 4; applied to frame 9 as engines do",
                                  "7: Pointer 0 stands for frame 1; applied to frame 12 as engines do",
                                  "10: Pointer 77 is outside the table; applied to frame 13 as engines do",
                                  "13: Pointer block without its (Frame N); engines apply none",
                                  "14: entry of Pointer 3, which is passed over",
                                  "16: Pointer block without its (Frame N); engines apply none",
                                  "17: entry of Pointer 3, which is passed over"}),
        Reasons());
}

// Engines end a table block at an empty line (blanks alone count as empty) and apply
// nothing below it until the next header; [STRINGS] and [PARS] go on across it.
TEST_F(ReaderTest, AnEmptyLineEndsATableBlockButNotAnExtendedSection) {
    // The extended engine is needed here for its string mnemonics.
    MakeSmallEngine(program, true);
    ui.expectMessage(kUnsupported, Icon::Exclamation);
    ASSERT_TRUE(Read("Thing 4 (Imp)\n\nHit points = 77\n"
                     "Thing 3\n \t \nSpeed = 9\n"
                     "Thing 2\n# a comment\nSpeed = 11\n\n"
                     "Misc 0\n\nInitial Health = 150\n\n"
                     "Pointer 1 (Frame 2)\n\nCodep Frame = 4\n\n"
                     "[STRINGS]\nGOTARMOR = a\n\nQUITMSG = b\n\n"
                     "[CODEPTR]\nFrame 3 = Look\n\nFrame 5 = Look\n\n"
                     "[PARS]\npar 1 30\n\npar 2 40\n"));
    const EngineTables& t = program.patchTables;
    // The lines below an empty one must have no effect, so those fields are compared with the
    // engine's defaults.
    const EngineTables& d = program.defaultTables;
    EXPECT_EQ(d.things[3].hitPoints, t.things[3].hitPoints);
    EXPECT_EQ("Imp", t.thingNames[3]);
    EXPECT_EQ(d.things[2].speed, t.things[2].speed);
    EXPECT_EQ(11, t.things[1].speed) << "a comment line does not end the block";
    EXPECT_EQ(d.misc.initialHealth, t.misc.initialHealth);
    EXPECT_EQ(d.stateActions[2], t.stateActions[2]);
    EXPECT_EQ("a", t.strings[0].text);
    EXPECT_EQ("b", t.strings[2].text);
    // The section applies its entries up to the empty line, so frame 3 is changed and frame 5 is
    // not.
    EXPECT_EQ(1, t.stateActions[3]);
    EXPECT_EQ(d.stateActions[5], t.stateActions[5]);
    EXPECT_EQ(2, program.patch.parCount);
    EXPECT_EQ((std::vector<std::string>{"6: entry outside a block (the empty line 5 ended Thing 4)",
                                        "9: entry outside a block (the empty line 8 ended Thing 3)",
                                        "16: entry outside a block (the empty line 15 ended Misc 0)",
                                        "20: entry outside a block (the empty line 19 ended Pointer 1)",
                                        "30: entry outside a block (the empty line 29 ended [CODEPTR])"}),
              Reasons());
}

// Chocolate-doom reads "KEY=value" and "KEY  = value" as written; Boom-family engines
// drop the character before "=" from the key and apply nothing.
TEST_F(ReaderTest, KeysWithoutOneBlankBeforeTheEqualsSignAreReadAsWrittenAndNoted) {
    MakeSmallEngine(program, true);
    // A tab before the equals sign counts as the one blank, so the Mass line gives no note. The
    // [CODEPTR] line without a blank gives none either.
    ASSERT_TRUE(Read("Thing 1\nHit points=7\nSpeed  = 8\nMass\t= 9\n\n"
                     "[STRINGS]\nGOTARMOR=Armor!\nQUITMSG = fine\n\n"
                     "[CODEPTR]\nFrame 3=Look\n"));
    EXPECT_EQ(7, program.patchTables.things[0].hitPoints);
    EXPECT_EQ(8, program.patchTables.things[0].speed);
    EXPECT_EQ(9, program.patchTables.things[0].mass);
    EXPECT_EQ("Armor!", program.patchTables.strings[0].text);
    EXPECT_EQ(1, program.patchTables.stateActions[3]);
    EXPECT_EQ((std::vector<std::string>{"5: read as written; with no single blank before \"=\", Boom-family "
                                        "engines read the key as \"Hit point\" and apply "
                                        "nothing",
                                        "6: read as written; with no single blank before \"=\", Boom-family "
                                        "engines read the key as \"Speed \" and apply "
                                        "nothing",
                                        "10: read as written; with no single blank before \"=\", Boom-family "
                                        "engines read the key as \"GOTARMO\" and apply "
                                        "nothing"}),
              Reasons());
    // This flag tells notes from losses. It is false for lines that were applied, which is why no
    // message is expected in this test.
    EXPECT_FALSE(diagnostics[0].passedOver) << "the editor applies it, so nothing is lost";
}

TEST_F(ReaderTest, EngineSwitchesAreNotedFromCommentLines) {
    ASSERT_TRUE(Read("# *allow-long-strings* and *allow-extended-strings*\n"
                     "Thing 1 # *allow-long-cheats* in a trailing comment is no comment line\n"
                     "  #*allow-long-strings*\n"));
    // In binary 101, so two switches are set, each as a bit of its own. Naming one twice changes
    // nothing, and the switch in the comment behind the Thing header is not counted.
    EXPECT_EQ(5u, program.patch.engineSwitches);
    ASSERT_TRUE(Read("Thing 1\n"));
    EXPECT_EQ(0u, program.patch.engineSwitches) << "nothing of an earlier read survives";
}

// A backslash at the end of a line joins the next one to it. Blanks behind the backslash and at
// the start of the next line are dropped, so the three lines of GOTARMOR become "abcdef".
TEST_F(ReaderTest, StringsJoinContinuedLinesAndUnescape) {
    MakeSmallEngine(program, true);
    ui.expectMessage(kUnsupported, Icon::Exclamation);
    ASSERT_TRUE(Read("[Strings]\n"
                     "GOTARMOR = ab\\   \n  cd\\\n\tef\n"
                     "hustr_e1m1=line\\nbreak # kept\n"
                     "NOSUCH = x\\\nQUITMSG = next\n"
                     "PD_BLUEK = last\\"));
    const auto& s = program.patchTables.strings;
    EXPECT_EQ("abcdef", s[0].text);
    // The backslash and the letter n in the file become a line feed. A comment sign inside a
    // string is part of the text, unlike in a numeric entry.
    EXPECT_EQ("line\nbreak # kept", s[1].text);
    EXPECT_EQ("next", s[2].text) << "an unknown mnemonic does not swallow the next line";
    EXPECT_EQ("last", s[3].text) << "a continuation at the end of the file";
    EXPECT_EQ(
        (std::vector<std::string>{
            "8: read as written; with no single blank before \"=\", Boom-family engines read the key as "
            "\"hustr_e1m\" and apply nothing",
            "9: unknown string mnemonic \"NOSUCH\""}),
        Reasons());
}

TEST_F(ReaderTest, TextBlocksCountCarriageReturnLineFeedAsOneCharacter) {
    // Old "line one\nline" (13 characters) written with CR LF; new text "A\r\nB" is 3.
    ASSERT_TRUE(Read("Text 13 3\r\nline one\r\nlineA\r\nB\r\n"
                     "Text 4 4\nTROOBOSS\n"
                     "Thing 1\nHit points = 9\n"));
    const auto& s = program.patchTables.strings;
    // The old text is "line one", a line end and "line", which is 8 + 1 + 4 = 13 characters. In
    // bytes it is 14, so counting bytes would shift the border between old and new text by one.
    EXPECT_EQ("A\nB", s[2].text);
    EXPECT_EQ(3, s[2].length);
    EXPECT_EQ("BOSS", s[1].text) << "the first of two equal default texts";
    // This string has the same default text as the one before it. One Text block replaces one
    // string, so it stays.
    EXPECT_EQ("TROO", s[3].text);
    EXPECT_EQ(9, program.patchTables.things[0].hitPoints) << "reading goes on after the texts";
}

// As woof-doom and dsda-doom apply them.
TEST_F(ReaderTest, ExtendedEnginesTakeATextBlockForASpriteASoundOrAString) {
    // On the classic engine a Text block is matched against its strings. The extended one also
    // looks for the old text among its sprite and sound names, which this test relies on.
    MakeSmallEngine(program, true);
    ui.expectMessage(kUnsupported, Icon::Exclamation);
    ASSERT_TRUE(Read("Text 4 4\nshtgGUNS\n"
                     "Text 6 3\nSGCOCKcck\n"
                     "Text 20 3\nPicked up the armor.ARM\n"
                     "[SPRITES]\nTROO = IMPX\n"
                     "[SOUNDS]\npistol = gunfir\n"
                     "[MUSIC]\nrunnin = messag\n"));
    const auto& t = program.patchTables;
    EXPECT_EQ((std::vector<std::string>{"IMPX", "GUNS", "PUNG"}), t.spriteNames);
    EXPECT_EQ("cck", modUtil::CleanName(t.soundNames[3]));
    EXPECT_EQ("gunfir", modUtil::CleanName(t.soundNames[1]));
    // "Picked up the armor." has 20 characters, and the 3 after it are the new text.
    EXPECT_EQ("ARM", t.strings[0].text);
    EXPECT_EQ((std::vector<std::string>{"14: unsupported block \"[MUSIC]\"",
                                        "15: entry of [MUSIC], which is passed over"}),
              Reasons());

    // A sprite's texts both have four characters.
    ui.expectMessage("Could not find string replacement.", Icon::Exclamation);
    // The old text names a sprite, but a new name of 5 characters cannot replace it. As this is
    // not an import, the whole patch is refused.
    EXPECT_FALSE(Read("Text 4 5\nPUNGpunch\n"));
}

// A header the reader cannot use still closes the block before it. If Sound 5 stayed open, the
// Offset and Value lines that follow would change that sound.
TEST_F(ReaderTest, UnsupportedBlocksEndTheCurrentBlockAndAreReported) {
    ui.expectMessage(kUnsupported, Icon::Exclamation);
    ASSERT_TRUE(Read("Sound 5\nValue = 1\nSprite 3\nOffset = 77\nInclude other.deh\nValue = 2\n"));
    EXPECT_EQ(1, program.patchTables.sounds[5].priority);
    EXPECT_EQ(0, program.patchTables.sounds[5].offset);
    EXPECT_EQ((std::vector<std::string>{
                  "6: unsupported block \"Sprite\"", "7: entry of Sprite 3, which is passed over",
                  "8: unsupported block \"Include\"", "9: entry of Include other.deh, which is passed over"}),
              Reasons());
}

// A par line has two or three numbers: with two, the first field is 0, so "par 2 120" is stored as
// 0, 2, 120. One or four numbers are reported and add nothing. Below Thing 1 the section is over,
// and "par" is then taken for an unknown block.
TEST_F(ReaderTest, ParLinesAddParTimes) {
    ui.expectMessage(kUnsupported, Icon::Exclamation);
    ASSERT_TRUE(Read("[PARS]\npar 2 120\npar  1 2   30   # 00:30\nPAR\t3\t4\npar 1\npar 1 2 3 4\n"
                     "Thing 1\npar 9 9\n"));
    const auto& p = program.patch;
    // An ASSERT, as the lines after it index the vector and must not run if there are fewer than
    // three records.
    ASSERT_EQ(3, p.parCount);
    EXPECT_EQ((ParRecord{0, 2, 120}), p.parTimes[0]);
    EXPECT_EQ((ParRecord{1, 2, 30}), p.parTimes[1]);
    EXPECT_EQ((ParRecord{0, 3, 4}), p.parTimes[2]);
    EXPECT_EQ(
        (std::vector<std::string>{"8: par line needs two or three numbers",
                                  "9: par line needs two or three numbers", "11: unknown block \"par\""}),
        Reasons());
}

// Some values are kept in several fields that have to agree. The patch has one key for them, and
// setting it must change the copies as well.
TEST_F(ReaderTest, MiscCopiesFollowTheirFirstValue) {
    ASSERT_TRUE(Read("Misc 0\nMax Health = 150\nBFG Cells/Shot = 30\nSoulsphere Health = 300\n"
                     "God Mode Health = 999\nMax Armor = -5\n"));
    const MiscRecord& m = program.patchTables.misc;
    EXPECT_EQ(150, m.maxHealth);
    EXPECT_EQ(150, m.maxHealth2);
    EXPECT_EQ(30, m.bfgCellsPerShot);
    EXPECT_EQ(30, m.bfgCellsPerShot2);
    EXPECT_EQ(30, m.bfgCellsPerShot3);
    // 300 is 0x12C, and its low byte 0x2C is 44.
    EXPECT_EQ(300 & 0xFF, m.soulsphereHealth) << "a byte-wide value keeps its low 8 bits";
    EXPECT_EQ(999, m.godModeHealth2);
    EXPECT_EQ(-5, m.maxArmor2);
    // No key in this patch touches this field, so it still has the engine's 200.
    EXPECT_EQ(200, m.maxSoulsphere2);
}

TEST(CheatFromPatchText, PaddingAndBlanksAreRemoved) {
    EXPECT_EQ("abc", modPatchFiles::CheatFromPatchText("abc\xFF\xFF"));
    // The literal is split because a and b are hex digits and would otherwise be read as part of
    // the escape before them. A 0xFF between letters becomes a blank, while those at the ends are
    // removed together with other blanks.
    EXPECT_EQ("a b", modPatchFiles::CheatFromPatchText(" \xFF"
                                                       "a\xFF"
                                                       "b\t"));
    EXPECT_EQ("", modPatchFiles::CheatFromPatchText("\xFF\xFF"));
}

// A carriage return is counted together with the character after it. In "ab\r\ncd" three
// characters take four bytes and give "ab\n", with a lone line feed. Before any other character
// the carriage return stays in the text, so two characters of "a\rbc" give "a\rb".
TEST(ReadPatchText, CountsCarriageReturnWithTheNextCharacter) {
    const struct {
        const char* bytes;
        int32_t count;
        const char* text;
        size_t end;
        // False only if the bytes run out before the count is reached, as with 5 characters asked
        // of "abc". A negative count reads nothing and still is complete.
        bool complete;
    } cases[] = {
        {"ab\r\ncd", 3, "ab\n", 4, true}, {"a\rbc", 2, "a\rb", 3, true}, {"a\nb", 3, "a\nb", 3, true},
        {"abc", 5, "abc", 3, false},      {"ab\r", 3, "ab\r", 3, true},  {"abc", -4, "", 0, true},
    };
    for (const auto& c : cases) {
        // Start position on the way in and the position behind the last byte read on the way out,
        // so a caller can go on from there.
        size_t pos = 0;
        bool complete = false;
        EXPECT_EQ(c.text, modPatchFiles::ReadPatchText(c.count, c.bytes, pos, &complete)) << c.bytes;
        EXPECT_EQ(c.end, pos) << c.bytes;
        EXPECT_EQ(c.complete, complete) << c.bytes;
    }
}

// The probe collects only lines about the patch as a whole. The commented version line is ignored,
// and so are the format and version lines inside the Text block, which would otherwise replace 6
// by 5 and 19 by 2.
TEST(ProbePatchHeader, FindsTheVersionAndInformationLines) {
    TempDir dir;
    const std::string path = dir.write("p.deh", "Patch File for DeHackEd v3.0\r\n"
                                                "# Doom version = 1\r\n"
                                                "Doom version = 19\r\n"
                                                "Patch format= 6 # six\r\n"
                                                "# Info for Zembrak3\r\n"
                                                "engine CONFIG = boom.cfg\r\n"
                                                "Data WAD = /wads/mod.wad\r\n"
                                                "IWAD = /wads/doom2.wad\n"
                                                "Thing 1\nHit points = 5\n"
                                                "Text 18 18\nPatch format = 5\nDoom version = 2\n");
    const std::map<std::string, std::string> expected{
        {"patchversion", "6"},        {"engineversion", "19"},     {"engineconfig", "boom.cfg"},
        {"datawad", "/wads/mod.wad"}, {"iwad", "/wads/doom2.wad"}, {"filename", path}};
    // The whole map is compared, so an extra key would fail the test as well as a missing one. The
    // path itself is always expected under "filename".
    EXPECT_EQ(expected, modPatchFiles::ProbePatchHeader(path));
    // A file with nothing to find is no error and gives just its name, as does a file that does
    // not exist.
    EXPECT_EQ((std::map<std::string, std::string>{{"filename", dir.file("empty.deh")}}),
              modPatchFiles::ProbePatchHeader(dir.write("empty.deh", "")));
    EXPECT_EQ((std::map<std::string, std::string>{{"filename", dir.file("missing.deh")}}),
              modPatchFiles::ProbePatchHeader(dir.file("missing.deh")));
}

// ReadPatch loads the file itself, so a missing one is reported before there is any text to judge.
// The call leaves out both the diagnostics and the mode.
TEST_F(ReaderTest, AFileThatCannotBeReadIsReported) {
    TempDir dir;
    ui.expectMessage("Could not read the patch file " + dir.file("missing.deh") + ".", Icon::Exclamation);
    EXPECT_FALSE(modPatchFiles::ReadPatch(program, dir.file("missing.deh")));
}

} // namespace
