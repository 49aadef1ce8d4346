// zembrak3-cli run as a process, from a program folder of its own that holds the small
// test engines as its shipped data.
#include "patch/modPatchFiles.h"
#include "support/RunProcess.h"
#include "support/ShippedEngine.h"
#include "support/SmallEngine.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Runs the command-line tool as a child process and checks its exit status, its standard output
// and error, and the patch files it writes. For each fixture test, SetUp builds a fresh temporary
// folder with a copy of the tool and the small engines under bin, and Run starts that copy with
// the test's arguments. The statuses keep one meaning throughout: 0 for success, 1 when a patch or
// change is refused or a write fails or is incomplete, 2 when the command line, the input file or
// the choice of engine is at fault. The corpus test stands apart from the fixture and runs the
// tool where it was built.
struct CliTest : ::testing::Test {
    TempDir dir;
    std::string tool;

    // The folder has to exist before the copy, since copy_file does not create parent directories.
    // The engine files go under the same bin folder as the copied tool, so the tests see the small
    // engines and not the shipped ones.
    void SetUp() override {
        std::filesystem::create_directories(dir.path() / "bin");
        tool = dir.file("bin/zembrak3-cli");
        std::filesystem::copy_file(std::string(Z3_PROGRAM_DIR) + "/zembrak3-cli", tool);
        WriteSmallEngineFiles(dir.folder() + "bin/");
    }

    // Takes the arguments by value because the tool's own path is inserted in front of them. An
    // empty list therefore still starts the tool, with no command.
    ProcessResult Run(std::vector<std::string> args) const {
        args.insert(args.begin(), tool);
        return RunProcess(args, dir.folder());
    }
};

const std::string kStart = "Patch File for DeHackEd v3.0\nDoom version = 21\nPatch format = 6\n";

TEST_F(CliTest, HelpDescribesTheToolAndEachCommand) {
    const struct {
        std::vector<std::string> args;
        const char* usage;
    } cases[] = {
        {{"--help"}, "Usage: zembrak3-cli COMMAND"},
        {{"engines", "--help"}, "Usage: zembrak3-cli engines"},
        {{"check", "--help"}, "Usage: zembrak3-cli check PATCH"},
        {{"dump", "-h"}, "Usage: zembrak3-cli dump PATCH"},
        {{"write", "--help"}, "Usage: zembrak3-cli write PATCH OUT"},
        {{"set", "--help"}, "Usage: zembrak3-cli set PATCH OUT CHANGE"},
    };
    for (const auto& c : cases) {
        const ProcessResult r = Run(c.args);
        EXPECT_EQ(0, r.status) << c.usage;
        // A find result of 0 means the output starts with the usage line; the help text after it
        // is free to change.
        EXPECT_EQ(0u, r.out.find(c.usage)) << r.out;
        EXPECT_EQ("", r.err);
    }
}

TEST_F(CliTest, UsageErrorsExitWithTwo) {
    const std::string patch = dir.write("p.deh", kStart);
    // In order: no command, an unknown command, a missing operand, a surplus one, an unknown
    // option, an option without its value, a missing second operand, an operand for a command that
    // takes none, a patch that does not exist and an engine that does not exist.
    const std::vector<std::string> cases[] = {
        {},
        {"frobnicate"},
        {"check"},
        {"check", patch, "extra"},
        {"check", patch, "--verbose"},
        {"dump", patch, "--engine"},
        {"write", patch},
        {"engines", "extra"},
        {"check", dir.file("missing.deh")},
        {"check", patch, "--engine", "nosuch.cfg"},
    };
    for (const auto& args : cases) {
        const ProcessResult r = Run(args);
        EXPECT_EQ(2, r.status) << ::testing::PrintToString(args);
        EXPECT_EQ("", r.out) << ::testing::PrintToString(args);
        EXPECT_NE("", r.err) << ::testing::PrintToString(args);
    }
}

TEST_F(CliTest, EnginesListsEveryConfiguration) {
    // A .cfg file of another type in the same folder must be left out of the listing, not reported
    // as an error.
    dir.write("bin/config/other.cfg", "type = \"something else\";\r\n");
    const ProcessResult r = Run({"engines"});
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("small.cfg\tSmall classic\t21\tclassic\nsmallx.cfg\tSmall extended\t21\textended\n", r.out);
}

TEST_F(CliTest, CheckListsWhatTheReaderPassedOver) {
    const ProcessResult ok =
        Run({"check", dir.write("p.deh", kStart + "Thing 1\nBlood color = 3\nThing 0\n")});
    EXPECT_EQ(0, ok.status);
    EXPECT_EQ(
        "engine: small.cfg\nline 5: unknown key \"BLOOD COLOR\"\nline 6: Thing 0 is outside the table\nok\n",
        ok.out);
    EXPECT_EQ(std::string(modPatchFiles::kUnsupportedEntries) + "\n", ok.err);

    // "Text 3 3" splits "abcdef" into the old text "abc" and the new text "def". No string of the
    // engine is "abc", so the whole patch is refused, after the engine has already been printed.
    const ProcessResult refused = Run({"check", dir.write("r.deh", kStart + "Text 3 3\nabcdef\n")});
    EXPECT_EQ(1, refused.status);
    EXPECT_EQ("engine: small.cfg\nrefused\n", refused.out);
    EXPECT_EQ("Could not find string replacement.\n", refused.err);

    // Without a version line, or with version 20 when both small engines are version 21, there is
    // no engine to read with. That gives 2, unlike the refusal above, where an engine was found
    // and the status is 1.
    const ProcessResult unversioned = Run({"check", dir.write("u.deh", "Patch File for DeHackEd v3.0\n")});
    EXPECT_EQ(2, unversioned.status);
    const ProcessResult unknownVersion =
        Run({"check", dir.write("v.deh", "Patch File for DeHackEd v3.0\nDoom version = 20\n")});
    EXPECT_EQ(2, unknownVersion.status);
    EXPECT_EQ("No engine configuration reads \"Doom version = 20\".\n", unknownVersion.err);
}

TEST_F(CliTest, ImportReadsAnyTextIntoTheEngineItFitsBest) {
    const std::string lump = dir.write("DEHACKED.lmp", "[STRINGS]\nGOTARMOR = Armor!\nNOSUCH = x\n");
    const ProcessResult check = Run({"check", lump, "--import"});
    EXPECT_EQ(0, check.status) << check.err;
    EXPECT_EQ("engine: smallx.cfg\nline 3: unknown string mnemonic \"NOSUCH\"\nok\n", check.out);
    EXPECT_EQ("string\t0\ttext\tArmor!\n", Run({"dump", lump, "--import"}).out);
    EXPECT_EQ(2, Run({"dump", lump}).status) << "without --import it has no version lines";

    const std::string out = dir.file("out.bex");
    EXPECT_EQ(0, Run({"write", lump, out, "--import"}).status);
    EXPECT_EQ("string\t0\ttext\tArmor!\n", Run({"dump", out}).out)
        << "the written patch opens as it was imported";

    // The second entry needs its explicit length of 7 because it contains zero bytes, at which a
    // plain literal would be cut off. The literal is split after "\x7f" since the E that follows
    // is a hex digit and would be taken into the escape.
    for (const auto& [name, bytes] :
         std::vector<std::pair<std::string, std::string>>{{"empty.deh", ""},
                                                          {"junk.deh", std::string("\x7f"
                                                                                   "ELF\0\0\1",
                                                                                   7)}}) {
        const ProcessResult refused = Run({"check", dir.write(name, bytes), "--import"});
        EXPECT_EQ(1, refused.status) << name;
        EXPECT_EQ("", refused.out) << name;
        EXPECT_NE("", refused.err) << name;
    }
    // A folder given as the patch counts as bad input, so the status is 2 and not the 1 of a file
    // whose contents are refused.
    EXPECT_EQ(2, Run({"check", dir.folder(), "--import"}).status);
}

TEST(CliCorpus, EveryRealPatchImportsIntoAShippedEngine) {
    ASSERT_EQ("", CorpusMissing());
    TempDir dir;
    const std::string tool = std::string(Z3_PROGRAM_DIR) + "/zembrak3-cli";
    for (const std::string& name : AllCorpusPatches()) {
        const ProcessResult r = RunProcess({tool, "check", CorpusRoot() + name, "--import"}, dir.folder());
        EXPECT_EQ(0, r.status) << name << "\n" << r.err;
        EXPECT_EQ(0u, r.out.find("engine: ")) << name;
        // The last "ok\n", three characters long, must sit at the very end of the output, after
        // any reports of passed-over lines.
        EXPECT_EQ(r.out.size() - 3, r.out.rfind("ok\n")) << name;
    }
}

TEST_F(CliTest, WriteNamesTheTextsItLeavesOut) {
    // The old escape "\r" reads as a carriage return, which a [STRINGS] value cannot hold.
    const std::string patch =
        dir.write("p.bex", kStart + "[STRINGS]\nGOTARMOR = two\\rlines\nQUITMSG = fine\n");
    const std::string out = dir.file("out.bex");
    const ProcessResult r = Run({"write", patch, out, "--rewrite"});
    // The status is 1 because a text was lost, yet the file is still written with the texts that
    // could be kept, as the next checks show.
    EXPECT_EQ(1, r.status);
    EXPECT_EQ("Left out of [STRINGS]: GOTARMOR: it holds a carriage return.\n", r.err);
    EXPECT_NE(std::string::npos, ReadAll(out).find("\r\nQUITMSG = fine\r\n"));
    EXPECT_EQ(std::string::npos, ReadAll(out).find("GOTARMOR"));
}

TEST_F(CliTest, TheEngineComesFromTheOptionOrTheRecommendation) {
    // A [STRINGS] entry only means something to the extended engine, so it passes over
    // less of this patch whatever its extension; the option overrides that.
    const std::string body = "Thing 1 (Player)\nBits = SOLID\n[STRINGS]\nGOTARMOR = Armor!\n";
    const std::string plain = dir.write("plain.deh", kStart + body);
    const std::string classicRows = "thing\t1\tBits\t2\n";
    const std::string extendedRows = "thing\t1\tBits\t2\nstring\t0\ttext\tArmor!\n";
    EXPECT_EQ(extendedRows, Run({"dump", plain}).out);
    EXPECT_EQ(classicRows, Run({"dump", plain, "--engine", "small.cfg"}).out);
    EXPECT_EQ(classicRows, Run({"dump", plain, "--engine", dir.file("bin/config/small.cfg")}).out);
    // Equal reads: the "Engine config" line, then the file's kind.
    const std::string thingOnly = "Thing 1 (Player)\nBits = SOLID\n";
    // The .bex extension alone would lead to smallx.cfg, as the next check shows, so the classic
    // rows prove that the "Engine config" line outranks it.
    EXPECT_EQ(classicRows,
              Run({"dump", dir.write("named.bex", kStart + "Engine config = small.cfg\n" + thingOnly)}).out);
    EXPECT_EQ(0u, Run({"check", dir.write("kind.bex", kStart + thingOnly)}).out.find("engine: smallx.cfg\n"));
    EXPECT_EQ(0u, Run({"check", dir.write("kind.deh", kStart + thingOnly)}).out.find("engine: small.cfg\n"));
}

TEST_F(CliTest, DumpListsEveryChangedValue) {
    const ProcessResult r = Run({"dump", dir.write("p.deh", kStart + "Thing 2 (Gunner)\nHit points = 5\n"
                                                                     "Frame 3\nDuration = 1\n"
                                                                     "Pointer 0 (Frame 1)\nCodep Frame = 2\n"
                                                                     "Text 5 3\nBye.\nNo\n\n"
                                                                     "Misc 0\nMax Health = 300\n"
                                                                     "Cheat 0\nGod mode = god\n"
                                                                     "[PARS]\npar 2 3 45\n")});
    EXPECT_EQ(0, r.status) << r.err;
    // Rows come grouped by table, not in patch order: the cheat precedes the misc value though the
    // patch has them the other way round. The action row is numbered by the frame in parentheses,
    // 1, not by pointer 0, and the cheat row 2 is found by its label despite "Cheat 0". "Text 5 3"
    // takes "Bye.\n" as the old text and "No\n" as the new, whose line feed is listed as "\n" to
    // keep one row per line.
    EXPECT_EQ("thing\t2\tname\tGunner\n"
              "thing\t2\tHit points\t5\n"
              "state\t3\tDuration\t1\n"
              "action\t1\taction\t2\n"
              "string\t4\ttext\tNo\\n\n"
              "cheat\t2\tGod mode\tgod\n"
              "misc\t0\tMax Health\t300\n"
              "par\t0\tepisode\t2\npar\t0\tmap\t3\npar\t0\tseconds\t45\n",
              r.out);
}

TEST_F(CliTest, WriteCarriesTheInfoLinesAndUsesTheEnginesForm) {
    const std::string patch = dir.write("p.deh", kStart + "IWAD = /games/doom2.wad\nData WAD = /mods/x.wad\n"
                                                          "Thing 1\nBits = 7\n");
    const std::string out = dir.file("out.bex");
    const ProcessResult r = Run({"write", patch, out, "--engine", "smallx.cfg", "--rewrite"});
    EXPECT_EQ(0, r.status) << r.err;
    const std::string written = ReadAll(out);
    EXPECT_NE(std::string::npos, written.find("\r\nEngine config = smallx.cfg\r\nData WAD = x.wad\r\n"
                                              "IWAD = doom2.wad\r\n"))
        << written;
    // With --rewrite the number 7 becomes flag names, 1 + 2 + 4, and the thing's name is added to
    // its header.
    EXPECT_NE(std::string::npos,
              written.find("\r\nThing 1 (Player)\r\nBits = SPECIAL + SOLID + SHOOTABLE\r\n"))
        << written;

    const ProcessResult failed = Run({"write", patch, dir.file("no/such/folder.deh")});
    EXPECT_EQ(1, failed.status);
    EXPECT_EQ(0u, failed.err.find("Could not write the patch file ")) << failed.err;
}

TEST_F(CliTest, SetAppliesDumpLinesAndSavesOnlyTheirLines) {
    const std::string start = kStart + "Engine config = small.cfg\nIWAD = doom2.wad\n";
    const std::string given = start + "# mine\nThing 2 (Gunner)\nHit points = 5 # weak\n";
    const std::string patch = dir.write("p.deh", given);
    const std::string out = dir.file("out.deh");
    ProcessResult r = Run({"set", patch, out, "thing\t2\tHit points\t70", "misc\t0\tMax Health\t300"});
    EXPECT_EQ(0, r.status) << r.err;
    // Only the number changes on the edited line, so its trailing comment survives. The Misc value
    // had no line in the patch and gets a new block at the end.
    EXPECT_EQ(start + "# mine\nThing 2 (Gunner)\nHit points = 70 # weak\n\nMisc 0\nMax Health = 300\n",
              ReadAll(out));

    // dump | filter | set: the listing's own lines, edited, from standard input.
    r = RunProcess({"/bin/sh", "-c",
                    "'" + tool + "' dump '" + patch + "' | sed 's/\tname\tGunner/\tname\tRifleman/' | '" +
                        tool + "' set '" + patch + "' '" + out + "' -"},
                   dir.folder());
    EXPECT_EQ(0, r.status) << r.err;
    // Each set starts from the patch, not from the earlier output, so the 70 and the Misc block of
    // the first run are gone. The status checked above is that of set, the last command of the
    // pipeline.
    EXPECT_EQ(start + "# mine\nThing 2 (Rifleman)\nHit points = 5 # weak\n", ReadAll(out));

    const struct {
        const char* change;
        const char* reason;
    } refused[] = {
        {"thing\t99\tHit points\t1", "there is no thing 99"},
        {"thing\t2\tHit pointz\t1", "no field Hit pointz"},
        {"thing\t2\tHit points\tmany", "the value is not a whole number"},
        {"thing\t2\tHit points", "a change is table, number, field and value, separated by tabs"},
        {"frame\t1\tDuration\t1", "no table frame"},
    };
    for (const auto& c : refused) {
        const std::string none = dir.file("none.deh");
        // The first change is valid on its own. It is there to show that one refused change stops
        // the whole save, leaving no output file.
        r = Run({"set", patch, none, "state\t1\tDuration\t9", c.change});
        EXPECT_EQ(1, r.status) << c.change;
        EXPECT_EQ(std::string("Refused: ") + c.change + ": " + c.reason + ".\n", r.err);
        EXPECT_FALSE(std::filesystem::exists(none)) << c.change;
    }
}

TEST_F(CliTest, WriteKeepsThePatchAsItWasRead) {
    const std::string given = kStart + "Engine config = small.cfg\nIWAD = doom2.wad\n"
                                       "# mine\nThing 1  # the player\nBits = 7\n[MUSIC]\nrunnin = messag\n";
    const std::string out = dir.file("out.deh");
    const ProcessResult r = Run({"write", dir.write("p.deh", given), out});
    EXPECT_EQ(0, r.status) << r.err;
    // Without --rewrite the bytes come back unchanged, including the comments, the double blank
    // and "Bits = 7", which is not turned into flag names.
    EXPECT_EQ(given, ReadAll(out));
    // An older patch's whole path loses its folder, whatever else stays as it was.
    std::string withPath = given;
    // The 9 is the length of "doom2.wad", so the full path takes the place of exactly that name.
    // Saving must then give the first text again, with the bare file name.
    withPath.replace(withPath.find("doom2.wad"), 9, "/home/someone/doom2.wad");
    ASSERT_EQ(0, Run({"write", dir.write("old.deh", withPath), out}).status);
    EXPECT_EQ(given, ReadAll(out));
}

} // namespace
