/*
 * Checks the patch text that a program's tables are turned into, first as a string in memory and
 * then as a file on disk. A test builds a small engine in classic or extended mode, changes
 * entries, and compares the written text with a header plus the expected body. MakeSmallEngine
 * also puts the tables back to their starting values, so it has to run before the changes, not
 * after them. Round-trip tests feed the written text to the reader and compare the results. The
 * WritePatch tests use a temporary folder and look at the file, its backup, the messages and the
 * log.
 */
#include "support/RecordingUserInterface.h"
#include "support/SmallEngine.h"

#include "patch/PatchDump.h"
#include "patch/modPatchFiles.h"
#include "program/ProgramFiles.h"
#include "support/LogLines.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

using modPatchFiles::PatchFileText;
using modPatchFiles::PatchInfoLines;

namespace {

// Builds the part of a patch that comes before the first changed entry. infoLines must bring its
// own line ends; the two added after it make the blank lines in front of the body, so an unchanged
// patch ends right there.
std::string Header(const char* config, const std::string& infoLines) {
    return std::string("Patch File for DeHackEd v3.0\r\n"
                       "# Created with Zembrak3 test\r\n"
                       "\r\n"
                       "# General version information\r\n"
                       "Doom version = 21\r\n"
                       "Patch format = 6\r\n"
                       "\r\n"
                       "# Info for Zembrak3\r\n"
                       "Engine config = ") +
           config + "\r\n" + infoLines + "\r\n\r\n";
}

// ui stands before program because members are built in the order of their declaration and program
// is constructed from ui. GoogleTest makes a new fixture for each test, so no change reaches the
// next one.
struct WriterTest : ::testing::Test {
    ScriptedUserInterface ui;
    Program program{ui};
    void SetUp() override { MakeSmallEngine(program, false); }
    // std::nullopt leaves out the "Data WAD" line and the folder of the IWAD is dropped, so
    // callers expect "IWAD = doom2.wad" as the info line.
    std::string Text() const {
        return PatchFileText(program, PatchInfoLines{"/wads/doom2.wad", std::nullopt});
    }
};

TEST_F(WriterTest, ANewPatchHoldsOnlyTheHeaderLines) {
    EXPECT_EQ(Header("small.cfg", "IWAD = doom2.wad\r\n"), Text());
    EXPECT_EQ(Header("small.cfg", "Data WAD = mod.wad\r\nIWAD = doom2.wad\r\n"),
              PatchFileText(program, PatchInfoLines{"/wads/doom2.wad", "/wads/mod.wad"}));
    // With the WADs of a newly built small engine the IWAD line is still written, with nothing
    // after the equals sign, while the data WAD line is left out.
    EXPECT_EQ(Header("small.cfg", "IWAD = \r\n"),
              PatchFileText(program, modPatchFiles::InfoLinesOf(program.wads)));
    MakeSmallEngine(program, true);
    EXPECT_EQ(Header("smallx.cfg", "IWAD = doom2.wad\r\n"), Text());
}

// A published patch must not carry the modder's home folder.
TEST_F(WriterTest, TheInfoLinesCarryTheWadsFileNamesWithoutTheirFolders) {
    // Slashes and backslashes both count as separators, even mixed in one path: D:\mods/x.wad
    // gives x.wad. A path that ends in a separator has no file name, so its line stays with an
    // empty value. An empty data WAD is a present value, unlike std::nullopt, and keeps its line
    // too.
    const struct {
        const char* iwad;
        const char* dataWad;
        const char* lines;
    } cases[] = {
        {"/home/someone/games/doom/DOOM2.WAD", "/home/someone/mods/my mod.wad",
         "Data WAD = my mod.wad\r\nIWAD = DOOM2.WAD\r\n"},
        {"C:\\GAMES\\DOOM2\\DOOM2.WAD", "D:\\mods/x.wad", "Data WAD = x.wad\r\nIWAD = DOOM2.WAD\r\n"},
        {"doom2.wad", "mod.wad", "Data WAD = mod.wad\r\nIWAD = doom2.wad\r\n"},
        {"/wads/", "", "Data WAD = \r\nIWAD = \r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Header("small.cfg", c.lines), PatchFileText(program, PatchInfoLines{c.iwad, c.dataWad}))
            << c.iwad;
}

TEST_F(WriterTest, SmallChangesAreWrittenInTheirOwnLayout) {
    // Things are numbered from one in a patch, so things[0] is written as "Thing 1", while frames
    // and sounds keep their table index, as states[0] does in "Frame 0". A Text block starts with
    // the sizes of the old and the new text, a line feed counting as one character: "Bye." and a
    // line feed make 5, "So", a line feed and "long" make 7. The two texts then follow each other
    // without a separator.
    const struct {
        const char* what;
        bool extended;
        // Applied to a freshly built engine, so a row describes its whole difference from the
        // starting tables.
        std::function<void(Program&)> change;
        std::string body; // what follows the header lines
    } cases[] = {
        {"hit points", false, [](Program& p) { p.patchTables.things[0].hitPoints = 60; },
         "Thing 1 (Player)\r\nHit points = 60\r\n\r\n\r\n\r\n"},
        {"thing name only", false, [](Program& p) { p.patchTables.thingNames[4] = "Baron"; },
         "Thing 5 (Baron)\r\n\r\n\r\n\r\n"},
        {"two fields in field order", false,
         [](Program& p) {
             // Set in the reverse of the expected order: the output follows the layout of the
             // fields, "ID #" before "Respawn frame", not the order of assignment.
             p.patchTables.things[1].respawnFrame = 3;
             p.patchTables.things[1].idNumber = 1;
         },
         "Thing 2 (Zombieman)\r\nID # = 1\r\nRespawn frame = 3\r\n\r\n\r\n\r\n"},
        {"frame and sound", false,
         [](Program& p) {
             p.patchTables.states[0].duration = 9;
             p.patchTables.states[0].baseAction = 5; // never written
             p.patchTables.sounds[3].priority = -1;
         },
         "Frame 0\r\nDuration = 9\r\n\r\n\r\n\r\nSound 3\r\nValue = -1\r\n\r\n\r\n\r\n"},
        {"classic bit 31", false, [](Program& p) { p.patchTables.things[0].bits = INT32_MIN; },
         "Thing 1 (Player)\r\nBits = 2147483648\r\n\r\n\r\n\r\n"},
        {"extended flag names", true, [](Program& p) { p.patchTables.things[0].bits = 5; },
         "Thing 1 (Player)\r\nBits = SPECIAL + SHOOTABLE\r\n\r\n\r\n\r\n"},
        {"classic pointer", false, [](Program& p) { p.patchTables.stateActions[7] = 2; },
         "Pointer 3 (Frame 7)\r\nCodep Frame = 2\r\n\r\n\r\n\r\n"},
        {"classic actions that cannot be expressed", false,
         [](Program& p) {
             // A classic patch gives an action as the number of a frame that has it by default.
             // Without such a frame there is no number to write, and a state without a pointer has
             // no block to hold one, so neither change reaches the text.
             p.patchTables.stateActions[4] = 5;  // no engine state has it
             p.patchTables.stateActions[10] = 1; // state without a pointer
         },
         ""},
        {"extended code pointers", true,
         [](Program& p) {
             // The lines come out in frame order. Action 3 is written by its mnemonic "Fall" and
             // action 0 as "NULL"; frame 11 gets no line because its action has no name to write.
             p.patchTables.stateActions[10] = 3;
             p.patchTables.stateActions[11] = 4; // no mnemonic
             p.patchTables.stateActions[1] = 0;
         },
         "[CODEPTR]\r\nFrame 1 = NULL\r\nFrame 10 = Fall\r\n\r\n\r\n\r\n"},
        {"weapon and ammo", false,
         [](Program& p) {
             // A new name is enough for the weapon's header line, even with no field line under
             // it.
             p.patchTables.weaponNames[1] = "Gun";
             p.patchTables.ammo[0].maxAmmo = 400;
         },
         "Weapon 1 (Gun)\r\n\r\n\r\n\r\nAmmo 0 (Bullets)\r\nMax ammo = 400\r\n\r\n\r\n\r\n"},
        {"cheat padded to its length", false, [](Program& p) { p.patchTables.cheats[2].text = "abc"; },
         "\r\n\r\nCheat 0\r\nGod mode = abc\xFF\xFF\r\n\r\n"},
        {"misc first copies only", false,
         [](Program& p) {
             // The two health values are copies of one setting and share a single "Max Health"
             // line. Changing bfgCellsPerShot3 without its first copy gives no line at all, so a
             // lone change to a later copy is not carried by the patch.
             p.patchTables.misc.maxHealth = p.patchTables.misc.maxHealth2 = 150;
             p.patchTables.misc.monstersInfight = 221;
             p.patchTables.misc.bfgCellsPerShot3 = 1;
         },
         "\r\n\r\nMisc 0\r\nMax Health = 150\r\nMonsters Infight = 221\r\n\r\n"},
        {"par times in a classic patch", false,
         [](Program& p) {
             // A slot is added before its entry is filled. A first number of zero is left out of
             // the line: {0, 1, 30} becomes "par 1 30", while {1, 2, 30} becomes "par 1 2 30".
             modPatchFiles::AddParSlot(p.patch);
             p.patch.parTimes[0] = {0, 1, 30};
             modPatchFiles::AddParSlot(p.patch);
             p.patch.parTimes[1] = {1, 2, 30};
         },
         "[PARS]\r\npar 1 30\r\npar 1 2 30\r\n\r\n\r\n\r\n"},
        {"classic text", false, [](Program& p) { p.patchTables.strings[4].text = "So\nlong"; },
         "Text 5 7\r\nBye.\nSo\nlong\r\n\r\n"},
        // Engines turn only "\n" into a line feed and show every other backslash.
        {"extended strings", true,
         [](Program& p) { p.patchTables.strings[2].text = "sure?\n\"yes\"\tC:\\DOOM"; },
         "\r\n\r\n[STRINGS]\r\nQUITMSG = sure?\\n\"yes\"\tC:\\DOOM\r\n\r\n"},
        {"extended strings that cannot be carried are left out", true,
         [](Program& p) {
             // The carriage return rules out string 0, but string 2 is still written: one
             // unwritable text does not cost the section its other lines.
             p.patchTables.strings[0].text = "two\r\nlines";
             p.patchTables.strings[2].text = "kept";
         },
         "\r\n\r\n[STRINGS]\r\nQUITMSG = kept\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilding the engine undoes the change of the previous row; without it the changes
        // would pile up from row to row.
        MakeSmallEngine(program, c.extended);
        c.change(program);
        EXPECT_EQ(Header(c.extended ? "smallx.cfg" : "small.cfg", "IWAD = doom2.wad\r\n") + c.body, Text());
    }
}

TEST_F(WriterTest, BitsAndCheatsHaveTheirWrittenForms) {
    using modPatchFiles::BitsToText;
    EXPECT_EQ("0", BitsToText(program.engine, 0));
    // Classic bits are printed as an unsigned 32-bit number, so -1 becomes 4294967295.
    EXPECT_EQ("4294967295", BitsToText(program.engine, -1));
    EXPECT_EQ("6", BitsToText(program.engine, 6));
    MakeSmallEngine(program, true);
    EXPECT_EQ("0", BitsToText(program.engine, 0));
    // Names are joined from the lowest bit to the highest: the value 2 gives SOLID and the sign
    // bit gives TRANSLUCENT.
    EXPECT_EQ("SOLID + TRANSLUCENT", BitsToText(program.engine, INT32_MIN | 2));
    program.engine.flagNames->remove("TRANSLUCENT"); // bits without a name are dropped
    // Bits that are set but have no name give an empty text, unlike the "0" written when no bit is
    // set.
    EXPECT_EQ("", BitsToText(program.engine, INT32_MIN));

    // Padding adds bytes of value 0xFF: "abc" at length 5 gets two of them. A length below that of
    // the text, even a negative one, neither cuts the text nor adds to it.
    EXPECT_EQ("abc\xFF\xFF", modPatchFiles::PadCheatText("abc", 5));
    EXPECT_EQ("abcdef", modPatchFiles::PadCheatText("abcdef", 3));
    EXPECT_EQ("abc", modPatchFiles::PadCheatText("abc", -2));
}

// Changes one entry of every kind the writer knows.
void ChangeEverything(Program& p) {
    EngineTables& t = p.patchTables;
    t.things[0].hitPoints = 60;
    // Sets bits 31, 4 and 0. The cast is needed because the unsigned literal is too large for
    // int32_t.
    t.things[0].bits = static_cast<int32_t>(0x80000011u);
    t.things[2].speed = -3;
    t.thingNames[3] = "Fire Imp";
    t.thingNames[4] = "";
    t.states[5].duration = -1;
    t.states[6].spriteSubnumber = 32770;
    t.states[6].nextFrame = 0;
    t.states[6].parameter1 = 7;
    t.states[6].parameter2 = -7;
    t.sounds[2].link = 12345;
    t.sounds[5].zero4 = 1;
    // In a classic patch frame 7 gets its action by pointing at frame 2, whose own action changes
    // in the next line. The reader has to look frame 2 up in the default tables, or frame 7 could
    // end up with action 3.
    t.stateActions[7] = 2;
    t.stateActions[2] = 3;
    t.weapons[1].firingFrame = 9;
    t.weaponNames[0] = "Hand";
    t.ammo[1].perAmmo = 2;
    t.ammoNames[0] = "Clips";
    t.cheats[2].text = "abc";
    t.cheats[16].text = "idmapxx";
    // The copies get equal values because the patch has one line for all of them; unequal copies
    // could not come back from it, and the table comparison would fail.
    t.misc.maxHealth = t.misc.maxHealth2 = 250;
    t.misc.bfgCellsPerShot = t.misc.bfgCellsPerShot2 = t.misc.bfgCellsPerShot3 = 30;
    t.misc.monstersInfight = 221;
    modPatchFiles::AddParSlot(p.patch);
    p.patch.parTimes[0] = {0, 7, 120};
    modPatchFiles::AddParSlot(p.patch);
    p.patch.parTimes[1] = {3, 4, 95};
    p.patch.engineSwitches = 5;
    if (p.engine.extendedMode) {
        t.strings[0].text = "You got\n\"armor\"\ttoday";
        t.strings[3].text = "";
        // State 10 has no classic pointer and no state has action 5 by default, so a classic patch
        // would lose this change.
        t.stateActions[10] = 5;
    } else {
        t.strings[0].text = "Hi\nthere";
        // The length counts the line feed as one character: 2 + 1 + 5 = 8.
        t.strings[0].length = 8;
        t.strings[1].text = "BOSS";
        t.strings[4].text = "";
        t.strings[4].length = 0;
    }
}

TEST_F(WriterTest, EngineSwitchesOfTheReadPatchFollowTheHeaderComment) {
    program.patch.engineSwitches = 5;
    // A result of 0 from find means that the text begins with this passage. The value 5 has two
    // bits set, which give the two marks on the added comment line.
    EXPECT_EQ(0u, Text().find("Patch File for DeHackEd v3.0\r\n# Created with Zembrak3 test\r\n"
                              "# *allow-long-strings* *allow-extended-strings*\r\n\r\n"
                              "# General version information\r\n"))
        << Text();
}

// What a [STRINGS] value cannot carry: engines would read it back changed, or the
// editor would.
TEST(StringsValueProblem, NamesWhatAValueCannotCarry) {
    // A real line feed is fine because it is written as a backslash and "n". After a backslash it
    // is not: the line then holds two backslashes and "n", and the first two are taken as one
    // escape. A tab is accepted inside the text but counts as a blank at either end.
    const struct {
        const char* text;
        const char* problem; // empty: written as it is
    } cases[] = {
        {"plain text", ""},
        {"line\nfeed, \"quotes\", tab\t and a \\ alone", ""},
        {"", ""},
        {"carriage\rreturn", "it holds a carriage return"},
        {"a \\n that is no line break",
         "it holds a backslash followed by \"n\", which engines read as a line break"},
        {"C:\\temp", "it holds \"\\t\", which the editor reads back as an escape"},
        {"two \\\\ backslashes", "it holds \"\\\\\", which the editor reads back as an escape"},
        {"say \\\"hi\\\"", "it holds \"\\\"\", which the editor reads back as an escape"},
        {"ends in \\", "it ends in a backslash, which continues the line"},
        {"a \\\nb", "it holds a backslash that the editor reads back as an escape"},
        {" leading blank", "it begins or ends with a blank, which engines drop"},
        {"trailing tab\t", "it begins or ends with a blank, which engines drop"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.problem, modPatchFiles::StringsValueProblem(c.text)) << c.text;
}

TEST_F(WriterTest, UnwritableStringsAreNamedForTheCaller) {
    EXPECT_TRUE(modPatchFiles::UnwritableStrings(program).empty()) << "a classic patch carries any text";
    MakeSmallEngine(program, true);
    program.patchTables.strings[0].text = "a\r";
    // This text can be written, so its key must be missing from the list below, which follows
    // table order.
    program.patchTables.strings[2].text = "fine";
    program.patchTables.strings[3].text = "b\\";
    // The outer parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ((std::vector<std::string>{"GOTARMOR: it holds a carriage return",
                                        "PD_BLUEK: it ends in a backslash, which continues the line"}),
              modPatchFiles::UnwritableStrings(program));
}

TEST_F(WriterTest, WritingReadingAndWritingAgainGivesTheSameBytes) {
    for (const bool extended : {false, true}) {
        SCOPED_TRACE(extended ? "extended" : "classic");
        MakeSmallEngine(program, extended);
        ChangeEverything(program);
        // This has to be a copy, since reading fills the same program.patchTables that is compared
        // with it afterwards.
        const EngineTables changed = program.patchTables;
        const auto differences = modPatchFiles::PatchDifferences(program);
        const std::string first = Text();

        std::vector<modPatchFiles::PatchDiagnostic> diagnostics;
        ASSERT_TRUE(modPatchFiles::ReadPatchBytes(program, first, "again.deh", &diagnostics));
        // The reader must have nothing to report about text that the writer produced.
        EXPECT_TRUE(diagnostics.empty());
        EXPECT_EQ(changed, program.patchTables);
        EXPECT_EQ(differences, modPatchFiles::PatchDifferences(program));
        EXPECT_EQ(first, Text());
    }
}

// The names the editors refuse are exactly those that do not come back from a written
// patch, for things, weapons and ammo alike.
TEST_F(WriterTest, NamesThatReadBackAreThoseTheReaderGivesBack) {
    const std::vector<std::string> names = {
        "Imp",    "Big  gun", "Imp = fast", "a\tb",  "x\ry",  "Caf\xe9",    "Imp (fast)", "Imp)",  "(Imp",
        "Imp #2", " Imp",     "Imp ",       "\tImp", "Imp\t", "two\nlines", "end\r",      "Imp!#", "",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(::testing::PrintToString(name));
        MakeSmallEngine(program, false);
        // t refers to the tables inside program, so after the second MakeSmallEngine it shows the
        // reset tables and then what was read. The copy in written keeps the names for the
        // comparison.
        EngineTables& t = program.patchTables;
        t.thingNames[1] = name;
        t.weaponNames[1] = name;
        t.ammoNames[1] = name;
        const EngineTables written = t;
        const std::string text = Text();
        MakeSmallEngine(program, false);
        // A name that breaks the header line leaves a line the reader passes over.
        RecordingUserInterface passedOver;
        program.ui = &passedOver;
        ASSERT_TRUE(modPatchFiles::ReadPatchBytes(program, text, "names.deh"));
        // passedOver ends with this pass of the loop, so program must stop pointing at it first.
        program.ui = &ui;
        // Comparing the whole tables also catches a name whose broken header line changes some
        // other entry.
        const bool readBack =
            t.thingNames[1] == name && t.weaponNames[1] == name && t.ammoNames[1] == name && t == written;
        EXPECT_EQ(readBack, modPatchFiles::NameReadsBack(name));
    }
}

TEST(WritePatch, BackupCopyIsMadeOnlyWhenAskedAndAFileExists) {
    const struct {
        int createBackup;
        bool fileExists;
        bool backupExpected;
    } cases[] = {{1, true, true}, {0, true, false}, {1, false, false}};
    for (const auto& c : cases) {
        // A new folder for each case keeps files of one case from deciding the next.
        TempDir dir;
        ScriptedUserInterface ui;
        Program program(ui);
        MakeSmallEngine(program, false);
        program.programConfig.WriteSetting("createBackup",
                                           SettingsValue::Int16(static_cast<int16_t>(c.createBackup)), false);
        const std::string path = dir.file("a.deh");
        if (c.fileExists) dir.write("a.deh", "former content");
        // An older backup exists in every case, which tells a replaced copy from one left alone.
        dir.write("a.deh.bak", "older backup");
        program.patchTables.things[0].hitPoints = 1;
        ASSERT_TRUE(modPatchFiles::WritePatch(program, path));
        // WritePatch takes its info lines from the program's own WADs, so the expected text is
        // built from the same source.
        EXPECT_EQ(PatchFileText(program, modPatchFiles::InfoLinesOf(program.wads)), ReadAll(path));
        EXPECT_EQ(c.backupExpected ? "former content" : "older backup", ReadAll(path + ".bak"));
    }
}

TEST(WritePatch, AFailedWriteIsReportedAndLeavesTheOldFile) {
    TempDir dir;
    RecordingUserInterface ui;
    Program program(ui);
    MakeSmallEngine(program, false);

    const std::string missing = dir.file("no-such-folder/a.deh");
    EXPECT_FALSE(modPatchFiles::WritePatch(program, missing));
    // Stops the test before ui.icons[0] and ui.messages[0] are read from an empty list.
    ASSERT_EQ(1u, ui.messages.size());
    EXPECT_EQ(Icon::Exclamation, ui.icons[0]);
    EXPECT_EQ(0u, ui.messages[0].find("Could not write the patch file " + missing + ".")) << ui.messages[0];

    const std::string locked = dir.write("locked.deh", "keep me");
    // Takes away the permission to write. The save must then fail even where the folder would
    // still allow the file to be replaced by another.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
    EXPECT_FALSE(modPatchFiles::WritePatch(program, locked));
    EXPECT_EQ(2u, ui.messages.size());
    for (const Icon icon : ui.icons) EXPECT_EQ(Icon::Exclamation, icon);
    EXPECT_EQ("keep me", ReadAll(locked));
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ("locked.deh", entry.path().filename().string()) << "no temporary file is left behind";
}

TEST(WritePatch, ASaveIsLoggedAndAFailedBackupCopyStopsIt) {
    TempDir dir;
    RecordingUserInterface ui;
    Program program(ui);
    MakeSmallEngine(program, false);
    const std::string log = dir.file("zembrak3.log");
    ASSERT_TRUE(program.programLog.StartLog(log, false));
    const std::string path = dir.file("a.deh");
    ASSERT_TRUE(modPatchFiles::WritePatch(program, path));
    const std::string saved = ReadAll(path);

    // The copy cannot replace a folder; the patch must then stay as it was.
    program.programConfig.WriteSetting("createBackup", SettingsValue::Int16(1), false);
    // A folder under the backup's name makes the copy fail while the patch file itself could still
    // be written.
    std::filesystem::create_directory(path + ".bak");
    // Makes the new text differ from the saved one, so a write that went ahead despite the failed
    // copy would show in the comparison.
    program.patchTables.things[0].hitPoints = 1;
    EXPECT_FALSE(modPatchFiles::WritePatch(program, path));
    EXPECT_EQ(saved, ReadAll(path));
    ASSERT_EQ(1u, ui.messages.size());
    EXPECT_EQ(Icon::Exclamation, ui.icons[0]);
    EXPECT_EQ(0u, ui.messages[0].find("Could not make the backup copy " + path + ".bak")) << ui.messages[0];
    program.programLog.CloseLog();
    // The failed second save must add no line of its own.
    EXPECT_EQ(std::vector<std::string>{"Saved " + path}, LoggedLines(log));
}

} // namespace
