// Save edits the patch as it was read: given this file and this edit, this output.
#include "support/RecordingUserInterface.h"
#include "support/ShippedEngine.h"
#include "support/SmallEngine.h"
#include "support/TempDir.h"

#include "core/FileIO.h"
#include "core/modUtil.h"
#include "engine/EngineConfig.h"
#include "engine/TableGrowth.h"
#include "patch/PatchSource.h"
#include "patch/modPatchFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

using modPatchFiles::LineKind;
using modPatchFiles::ReadMode;

namespace {

// Checks that saving a patch that was read rewrites the lines whose values changed and gives back
// the rest byte for byte. Most tests build an engine, read a patch, edit the program's tables or
// par times, and compare the result of SavedPatchBytes or WritePatch with exact text. The read has
// to come before the edit, because it leaves in program.patch.source the lines that the save works
// on; building the engine again drops them. The last test does the same with a corpus of patches,
// left unedited, and sets aside the lines that a save may add or change.
const modPatchFiles::PatchInfoLines kInfo{"/w.wad", std::nullopt};

std::string Start(bool extended) {
    // These info lines are already what a save with kInfo writes, with the directory of "/w.wad"
    // left out, so a case differs from its input by its own change alone.
    return std::string(kPatchStart) +
           (extended ? "Engine config = smallx.cfg\r\n" : "Engine config = small.cfg\r\n") +
           "IWAD = w.wad\r\n";
}

struct SaveTest : ::testing::Test {
    RecordingUserInterface ui;
    Program program{ui};

    std::string SaveAfter(bool extended, const std::string& given,
                          const std::function<void(Program&)>& change, ReadMode mode = ReadMode::Open) {
        // Built anew for each call, so the edits and the source of one case do not reach the next.
        MakeSmallEngine(program, extended);
        // The read fills the tables that change then edits. An edit made earlier would not be a
        // difference from the patch as read.
        EXPECT_TRUE(modPatchFiles::ReadPatchBytes(program, given, "given.deh", nullptr, mode));
        change(program);
        return modPatchFiles::SavedPatchBytes(program, kInfo);
    }
};

TEST_F(SaveTest, EachLineIsNotedWithWhatItSets) {
    MakeSmallEngine(program, false);
    // The Text block takes 5 characters, "Bye." with its line end, and then the 4 of "Ciao". The
    // line end after "Ciao" is left over and is noted as the final Blank, so the 15 lines of the
    // input give 14 kinds.
    const std::string given = "Patch File for DeHackEd v3.0\nDoom version = 21\nPatch format = 6\n"
                              "# a comment\n"
                              "\n"
                              "Thing 4 (Imp)\n"
                              "Hit points = 60 # tough\n"
                              "Blood color = 3\n"
                              "Hit points = 70\n"
                              "\n"
                              "[MUSIC]\n"
                              "runnin = messag\n"
                              "Text 5 4\n"
                              "Bye.\nCiao\n";
    ASSERT_TRUE(modPatchFiles::ReadPatchBytes(program, given, "given.deh"));
    const auto& source = *program.patch.source;
    std::vector<LineKind> kinds;
    for (const auto& line : source.lines) kinds.push_back(line.kind);
    const std::vector<LineKind> expected = {
        LineKind::Header,      LineKind::Version,  LineKind::Version,    LineKind::Comment, LineKind::Blank,
        LineKind::BlockHeader, LineKind::Entry,    LineKind::PassedOver, LineKind::Entry,   LineKind::Blank,
        LineKind::Unedited,    LineKind::Unedited, LineKind::TextBlock,  LineKind::Blank};
    EXPECT_EQ(expected, kinds);
    // Both lines of the key set twice are noted, each with the number's own bytes.
    std::vector<std::string> hitPoints;
    for (const auto& b : source.bindings)
        if (b.key == modPatchFiles::SourceKey{modPatchFiles::Target::Thing, 3, 2})
            hitPoints.push_back(source.bytes.substr(b.valueBegin, b.valueEnd - b.valueBegin));
    EXPECT_EQ((std::vector<std::string>{"60", "70"}), hitPoints);
    EXPECT_EQ("\n", source.lineEnd);
}

TEST_F(SaveTest, OnlyTheLinesOfChangedValuesAreWrittenAnew) {
    // Both given and expected leave out the start lines, which the loop at the end puts before
    // each of them.
    const struct {
        const char* what;
        bool extended;
        std::string given; // after the start lines
        std::function<void(Program&)> change;
        std::string expected;
    } cases[] = {
        {"a changed value keeps its key, spacing and comment", false,
         "Thing 4 (Imp)\r\n  HIT points\t=  60 # tough\r\n",
         [](Program& p) { p.patchTables.things[3].hitPoints = 70; },
         "Thing 4 (Imp)\r\n  HIT points\t=  70 # tough\r\n"},
        {"a new value goes after its block's last entry", false,
         "Thing 4 (Imp)\r\nHit points = 60\r\n\r\n# end\r\n",
         [](Program& p) { p.patchTables.things[3].speed = 9; },
         "Thing 4 (Imp)\r\nHit points = 60\r\nSpeed = 9\r\n\r\n# end\r\n"},
        {"a new value of an entry without a block gets a block at the end", false, "# only this\r\n",
         [](Program& p) { p.patchTables.states[3].duration = 9; },
         "# only this\r\n\r\nFrame 3\r\nDuration = 9\r\n"},
        {"a new block goes where the editor's layout has it, before the comments above the next", false,
         "Thing 4 (Imp)\r\nHit points = 60\r\n\r\n# weapons\r\nWeapon 1 (Pistol)\r\nAmmo type = 1\r\n",
         [](Program& p) { p.patchTables.states[3].duration = 9; },
         "Thing 4 (Imp)\r\nHit points = 60\r\n\r\nFrame 3\r\nDuration = 9\r\n\r\n# weapons\r\nWeapon 1 "
         "(Pistol)\r\nAmmo type = 1\r\n"},
        {"and between blocks that no empty line parts", false,
         "Thing 1\r\nSpeed = 1\r\nThing 3\r\nSpeed = 3\r\n",
         [](Program& p) { p.patchTables.things[1].speed = 2; },
         "Thing 1\r\nSpeed = 1\r\n\r\nThing 2 (Zombieman)\r\nSpeed = 2\r\n\r\nThing 3\r\nSpeed = 3\r\n"},
        {"but not before a block that comes before a version line", false,
         "Thing 5\r\nSpeed = 1\r\n\r\nPatch format = 6\r\n",
         [](Program& p) { p.patchTables.things[1].speed = 2; },
         "Thing 5\r\nSpeed = 1\r\n\r\nPatch format = 6\r\n\r\nThing 2 (Zombieman)\r\nSpeed = 2\r\n"},
        {"nor into one", false, "Thing 2\r\nSpeed = 1\r\n\r\nPatch format = 6\r\n",
         [](Program& p) { p.patchTables.things[1].hitPoints = 5; },
         "Thing 2\r\nSpeed = 1\r\n\r\nPatch format = 6\r\n\r\nThing 2 (Zombieman)\r\nHit points = 5\r\n"},
        {"nor after a Text block at the end, which may take in what follows", false,
         "\r\nText 5 40\r\nBye.\r\nrest", [](Program& p) { p.patchTables.states[3].duration = 9; },
         "\r\nFrame 3\r\nDuration = 9\r\n\r\nText 5 40\r\nBye.\r\nrest"},
        {"a value put back to its default loses every line that set it", false,
         "Thing 4 (Imp)\r\nHit points = 60\r\nSpeed = 3\r\nHit points = 70\r\n",
         [](Program& p) { p.patchTables.things[3].hitPoints = 80; }, "Thing 4 (Imp)\r\nSpeed = 3\r\n"},
        {"a key set twice is rewritten where it last was", false,
         "Thing 4 (Imp)\r\nHit points = 60\r\nSpeed = 3\r\nHit points = 70\r\n",
         [](Program& p) { p.patchTables.things[3].hitPoints = 90; },
         "Thing 4 (Imp)\r\nHit points = 60\r\nSpeed = 3\r\nHit points = 90\r\n"},
        {"an entry restored as a whole loses its block", false,
         "# a\r\nThing 4 (Imp)\r\nHit points = 60\r\n\r\nFrame 1\r\nDuration = 2\r\n",
         [](Program& p) { p.patchTables.things[3] = p.defaultTables.things[3]; },
         "# a\r\n\r\nFrame 1\r\nDuration = 2\r\n"},
        {"a block with lines the editor does not edit stays", false,
         "Thing 4 (Imp)\r\nHit points = 60\r\nBlood color = 3\r\n",
         [](Program& p) { p.patchTables.things[3] = p.defaultTables.things[3]; },
         "Thing 4 (Imp)\r\nBlood color = 3\r\n"},
        {"a rename rewrites the header's name", false,
         "thing 4 (Imp) # the imp\r\nSpeed = 3\r\nThing 2\r\nSpeed = 4\r\n",
         [](Program& p) {
             // Thing 4 has a name in parentheses that is replaced. Thing 2 has none, so the
             // parentheses are added to its header.
             p.patchTables.thingNames[3] = "Fire Imp";
             p.patchTables.thingNames[1] = "Zed";
         },
         "thing 4 (Fire Imp) # the imp\r\nSpeed = 3\r\nThing 2 (Zed)\r\nSpeed = 4\r\n"},
        {"flag names stay names, numbers stay numbers", true,
         "Thing 1 (Player)\r\nBits = SOLID\r\nThing 2\r\nBits = 2\r\n",
         [](Program& p) { p.patchTables.things[0].bits = p.patchTables.things[1].bits = 5; },
         "Thing 1 (Player)\r\nBits = SPECIAL + SHOOTABLE\r\nThing 2\r\nBits = 5\r\n"},
        {"strings are rewritten and added in their section", true,
         "[STRINGS]\r\nGOTARMOR = Armor!\r\nQUITMSG = bye\r\n",
         [](Program& p) {
             // A line feed is written here as a backslash and an n, which keeps the string on one
             // line. In a Text block it goes out as a CR LF pair but counts as one character, so
             // "See\nyou" gives a count of 7.
             p.patchTables.strings[0].text = "Got\nit";
             // No line of the source sets this string, so it gets a new one, under its key
             // PD_BLUEK, after the last entry of the section.
             p.patchTables.strings[3].text = "Blue!";
         },
         "[STRINGS]\r\nGOTARMOR = Got\\nit\r\nQUITMSG = bye\r\nPD_BLUEK = Blue!\r\n"},
        {"a continued string is rewritten over all its lines", true,
         "[STRINGS]\r\nGOTARMOR = a \\\r\n  b\r\nQUITMSG = q\r\n",
         [](Program& p) { p.patchTables.strings[0].text = "c"; },
         "[STRINGS]\r\nGOTARMOR = c\r\nQUITMSG = q\r\n"},
        {"a Text block keeps its old text and takes the new", false, "Text 5 4\r\nBye.\r\nCiao\r\n",
         [](Program& p) { p.patchTables.strings[4].text = "See\nyou"; },
         "Text 5 7\r\nBye.\r\nSee\r\nyou\r\n"},
        {"a Text block put back to its default goes", false, "# t\r\nText 5 4\r\nBye.\r\nCiao\r\n# u\r\n",
         [](Program& p) { p.patchTables.strings[4].text = "Bye.\n"; }, "# t\r\n# u\r\n"},
        {"a new classic text is a Text block at the end", false, "# t\r\n",
         [](Program& p) { p.patchTables.strings[0].text = "Hi"; },
         "# t\r\n\r\nText 12 2\r\nHello world!Hi\r\n"},
        {"a sprite or sound name a Text block set is renamed in that block", true,
         "Text 4 4\r\nSHTGGUNS\r\n\r\nText 6 3\r\nsgcockcck\r\n",
         [](Program& p) {
             // The old name stays as the block's first part, since that is what the reader looks
             // for, and the new one replaces the second. RIFL leaves the counts at 4 4, while
             // "click" for "cck" turns 6 3 into 6 5.
             p.patchTables.spriteNames[1] = "RIFL";
             p.patchTables.soundNames[3] = modTables::StoredSoundName("click");
         },
         "Text 4 4\r\nSHTGRIFL\r\n\r\nText 6 5\r\nsgcockclick\r\n"},
        {"a new name goes in its section, or where tables are fixed in a Text block", true,
         "[SPRITES]\r\nTROO = IMPX\r\n",
         [](Program& p) {
             // PUNG gets a line in the [SPRITES] section that the patch already has. The sound
             // goes into a Text block whose counts are 6 for "shotgn" and 4 for "boom".
             p.patchTables.spriteNames[2] = "PUNX";
             p.patchTables.soundNames[2] = modTables::StoredSoundName("boom");
         },
         "[SPRITES]\r\nTROO = IMPX\r\nPUNG = PUNX\r\n\r\nText 6 4\r\nshotgnboom\r\n"},
        {"code pointers in any case are rewritten and added", true, "[CODEPTR]\r\nFrame 10 = fall\r\n",
         [](Program& p) {
             // The table holds action numbers and the file holds names: 2 is written as Chase and
             // 1 as Look. In the classic form below, action 3 comes out as Codep Frame = 4, which
             // is the number of a state that has this action by default.
             p.patchTables.stateActions[10] = 2;
             p.patchTables.stateActions[11] = 1;
         },
         "[CODEPTR]\r\nFrame 10 = Chase\r\nFrame 11 = Look\r\n"},
        {"a classic pointer names the state with the action", false,
         "Pointer 3 (Frame 7)\r\nCodep Frame = 2\r\n", [](Program& p) { p.patchTables.stateActions[7] = 3; },
         "Pointer 3 (Frame 7)\r\nCodep Frame = 4\r\n"},
        {"par times are rewritten, removed and added", false, "[PARS]\r\npar 1 30 # first\r\npar 2 40\r\n",
         [](Program& p) {
             p.patch.parTimes[0].seconds = 35;
             // Takes the place of par 2, whose line goes. The three numbers are all written, while
             // the entry below starts with 0 and is written with two, as "par 9 90".
             p.patch.parTimes[1] = {3, 1, 50};
             // The patch as read has two par times, so a slot must be added before index 2 is
             // filled.
             modPatchFiles::AddParSlot(p.patch);
             p.patch.parTimes[2] = {0, 9, 90};
         },
         "[PARS]\r\npar 1 35 # first\r\npar 3 1 50\r\npar 9 90\r\n"},
        {"a par removed from the middle takes only its own line, the rest keep their comments", false,
         "[PARS]\r\npar 1 30 # a\r\npar 2 40 # b\r\npar 3 50 # c\r\npar 4 60 # d\r\n",
         [](Program& p) {
             auto& times = p.patch.parTimes;
             // The erase moves par 3 and par 4 down by one, and the count has to go down with it.
             // Were pars matched to lines by position, par 3 would land on the line with par 2's
             // comment; the expected text shows that "# c" stays with it.
             times.erase(times.begin() + 1);
             --p.patch.parCount;
             // Index 1 is now the former third entry, so this edits par 3 and not the removed par
             // 2.
             times[1].seconds = 55; // and the one after it changed
         },
         "[PARS]\r\npar 1 30 # a\r\npar 3 55 # c\r\npar 4 60 # d\r\n"},
        {"the last par removed takes its section along", false, "# p\r\n[PARS]\r\npar 1 30\r\n",
         [](Program& p) { p.patch.parCount = 0; }, "# p\r\n"},
        {"misc values and cheats", false, "Misc 0\r\nMax Health = 150\r\n\r\nCheat 0\r\nGod mode = xyz\r\n",
         [](Program& p) {
             p.patchTables.misc.maxHealth = 160;
             // The source has no line for this value, so it is added after the last entry of the
             // Misc block.
             p.patchTables.misc.initialBullets = 20;
             // The written cheat is padded with 0xFF bytes: the two characters of "ab" and three
             // fill bytes make five.
             p.patchTables.cheats[2].text = "ab";
         },
         "Misc 0\r\nMax Health = 160\r\nInitial Bullets = 20\r\n\r\nCheat 0\r\nGod mode = "
         "ab\xFF\xFF\xFF\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The start lines are part of the comparison, so a save that touched them would fail the
        // case too.
        EXPECT_EQ(Start(c.extended) + c.expected,
                  SaveAfter(c.extended, Start(c.extended) + c.given, c.change));
    }
}

TEST_F(SaveTest, TheEditorsLinesAndAnImportsHeaderLinesAreAddedWhereTheLayoutHasThem) {
    const auto none = [](Program&) {};
    // The info lines go right behind the version lines and before the empty line, which still
    // parts them from the first block.
    EXPECT_EQ(std::string(kPatchStart) +
                  "Engine config = small.cfg\r\nIWAD = w.wad\r\n\r\nThing 1\r\nSpeed = 1\r\n",
              SaveAfter(false, std::string(kPatchStart) + "\r\nThing 1\r\nSpeed = 1\r\n", none));
    // Lines that are there already are rewritten where they stand, so the file's order, IWAD
    // first, is kept although new lines would be added the other way round.
    EXPECT_EQ(std::string(kPatchStart) + "IWAD = w.wad\r\nEngine config = small.cfg\r\n",
              SaveAfter(false, std::string(kPatchStart) + "IWAD = /old.wad\r\nEngine config = other.cfg\r\n",
                        none));
    // Without an IWAD loaded, the file's IWAD line stays as it was, and none is added.
    MakeSmallEngine(program, false);
    for (const std::string iwad : {"IWAD = /old/w.wad\r\n", ""}) {
        const std::string given = std::string(kPatchStart) + "Engine config = small.cfg\r\n" + iwad;
        ASSERT_TRUE(modPatchFiles::ReadPatchBytes(program, given, "given.deh"));
        // The empty path stands for no IWAD. With the old line given it must survive with its
        // directory, and with none given nothing may appear.
        EXPECT_EQ(given, modPatchFiles::SavedPatchBytes(program, {"", std::nullopt}));
    }
    // New lines follow a file's own line ends.
    EXPECT_EQ("Patch File for DeHackEd v3.0\nDoom version = 21\nPatch format = 6\nEngine config = small.cfg\n"
              "IWAD = w.wad\nThing 1\nSpeed = 2\n",
              SaveAfter(
                  false, "Thing 1\nSpeed = 1\n", [](Program& p) { p.patchTables.things[0].speed = 2; },
                  ReadMode::Import));
}

TEST_F(SaveTest, EachSavedLineKnowsTheLineOfTheFileItKeeps) {
    MakeSmallEngine(program, false);
    const std::string given =
        std::string(kPatchStart) + "\r\nThing 1\r\nSpeed = 1\r\n\r\nThing 2\r\nSpeed = 3\r\n";
    ASSERT_TRUE(modPatchFiles::ReadPatchBytes(program, given, "given.deh"));
    program.patchTables.things[0].hitPoints = 99; // a line added to the block
    program.patchTables.things[1].speed = 4;      // a line edited where it is
    // Filled by the save with one number per saved line: the line of the source it comes from,
    // counted from 1, or 0 for a new line.
    std::vector<int32_t> kept;
    const std::string saved =
        modPatchFiles::SavedPatchBytes(program, kInfo, modPatchFiles::SaveLayout::Source, &kept);
    EXPECT_EQ(std::string(kPatchStart) +
                  "Engine config = small.cfg\r\nIWAD = w.wad\r\n\r\nThing 1\r\nSpeed = 1\r\nHit points = "
                  "99\r\n\r\nThing 2\r\nSpeed = 4\r\n",
              saved);
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 0, 0, 4, 5, 6, 0, 7, 8, 9}), kept);
    // The editor's own layout keeps no line of the file.
    modPatchFiles::SavedPatchBytes(program, kInfo, modPatchFiles::SaveLayout::Own, &kept);
    EXPECT_TRUE(kept.empty());
}

TEST_F(SaveTest, ASavedPatchIsTheSourceOfTheNextSaveAndTheLayoutStaysForTheOtherCases) {
    TempDir dir;
    const std::string path = dir.file("saved.deh");
    const std::string given = Start(false) + "# mine\r\nThing 4 (Imp)\r\nHit points = 60\r\n";
    // Called for its effect on program, which now holds the source and the edit; the returned
    // bytes are not needed.
    SaveAfter(false, given, [](Program& p) { p.patchTables.things[3].speed = 5; });
    // Writing makes the saved bytes the new source, in which the speed has a line of its own.
    ASSERT_TRUE(modPatchFiles::WritePatch(program, path, kInfo, false));
    program.patchTables.things[3].speed = 6;
    // 80 is the default hit points of this thing, so the second save removes the line, while the
    // speed is rewritten.
    program.patchTables.things[3].hitPoints = 80;
    ASSERT_TRUE(modPatchFiles::WritePatch(program, path, kInfo, false));
    EXPECT_EQ(Start(false) + "# mine\r\nThing 4 (Imp)\r\nSpeed = 6\r\n", ReadAll(path));

    // Asking for the Own layout sets the source aside even though there is one, so the comment "#
    // mine" is not carried over.
    ASSERT_TRUE(modPatchFiles::WritePatch(program, path, kInfo, false, modPatchFiles::SaveLayout::Own));
    EXPECT_EQ(modPatchFiles::PatchFileText(program, kInfo), ReadAll(path));
    // A change of form, and a new patch, have no source of their own to edit.
    program.engine.extendedMode = true;
    EXPECT_FALSE(modPatchFiles::SavesInPlace(program));
    MakeSmallEngine(program, false);
    EXPECT_FALSE(modPatchFiles::SavesInPlace(program));
    // Without a source, a save falls back to the text that the editor lays out itself.
    EXPECT_EQ(modPatchFiles::PatchFileText(program, kInfo), modPatchFiles::SavedPatchBytes(program, kInfo));
}

// The lines of `text` without those that `drop` matches.
std::string Without(const std::string& text, const std::function<bool(std::string_view)>& drop) {
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t lf = text.find('\n', pos);
        // Moves past the line feed, so each line carries its own end and the kept ones join up
        // without a changed byte. A last line without a line feed reaches to the end of the text.
        lf = lf == std::string::npos ? text.size() : lf + 1;
        const std::string_view line(text.data() + pos, lf - pos);
        if (!drop(line)) out.append(line);
        pos = lf;
    }
    return out;
}

bool IsInfoLine(std::string_view line) {
    for (const char* key : {"Engine config =", "IWAD =", "Data WAD ="})
        if (line.rfind(key, 0) == 0) return true;
    return false;
}

TEST(SaveCorpus, EveryPatchSavedUntouchedGivesBackItsOwnBytes) {
    // Compared with the empty string so that a missing corpus fails with its own message and does
    // not pass as a loop over no patches.
    ASSERT_EQ("", CorpusMissing());
    RecordingUserInterface scanUi;
    // Shared by all patches and used to choose an engine for each. The patches themselves are read
    // into a fresh Program, so none sees the tables of another.
    Program scan{scanUi};
    ASSERT_TRUE(LoadShippedEngine(scan, "boom202.cfg"));
    modTables::ScanEngineConfigurations(scan);
    for (const std::string& name : AllCorpusPatches()) {
        SCOPED_TRACE(name);
        const std::string path = CorpusRoot() + name;
        const std::string bytes = ReadAll(path);
        // Opened where an engine takes it as it is, else imported.
        ReadMode mode = ReadMode::Open;
        auto best = modPatchFiles::RecommendEngine(scan, bytes, path, mode);
        // The assignment inside the call changes mode itself, so the read below uses the mode for
        // which the engine was recommended.
        if (!best.takesIt) best = modPatchFiles::RecommendEngine(scan, bytes, path, mode = ReadMode::Import);
        ASSERT_TRUE(best.takesIt);
        RecordingUserInterface ui;
        Program program{ui};
        ASSERT_TRUE(LoadShippedEngine(
            program, fileio::FileNamePart(
                         scan.engineConfigs.engineConfigNames[static_cast<size_t>(best.config)].first)));
        ASSERT_TRUE(modPatchFiles::ReadPatchBytes(program, bytes, path, nullptr, mode));
        const auto& source = *program.patch.source;
        // The IWAD path gives the save an info line to write or rewrite. Such lines are filtered
        // from both sides of the comparison.
        const std::string saved = modPatchFiles::SavedPatchBytes(program, {"/some.wad", std::nullopt});
        // What an import lacked is added; nothing else.
        bool header = source.lacksHeader, version = source.lacksVersion, format = source.lacksFormat;
        const std::string kept = Without(saved, [&](std::string_view line) {
            if (IsInfoLine(line)) return true;
            const auto take = [&](bool& lacked, const char* start) {
                if (!lacked || line.rfind(start, 0) != 0) return false;
                lacked = false;
                return true;
            };
            return take(header, modPatchFiles::kPatchHeader) || take(version, "Doom version =") ||
                   take(format, "Patch format =");
        });
        // A flag that is still set means that the import lacked this line and the save did not add
        // it.
        EXPECT_FALSE(header || version || format);
        EXPECT_EQ(Without(bytes, IsInfoLine), kept);
    }
}

} // namespace
