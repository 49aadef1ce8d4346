// Patches written by us loaded into real engines (Debian's chocolate-doom for classic
// patches, woof-doom for classic and extended ones), headless, playing a tiny demo so
// that they quit by themselves. A run fails on any complaint about the patch.
#include "RunProcess.h"

#include "core/FileIO.h"
#include "core/modParse.h"
#include "core/modUtil.h"
#include "patch/modPatchFiles.h"
#include "support/ShippedEngine.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string kIwad = "/usr/share/games/doom/freedoom2.wad";
const std::string kChocolate = "/usr/games/chocolate-doom";
const std::string kWoof = "/usr/games/woof";

struct EngineRun {
    bool timed = false;               // "timed N gametics": the demo ran to its end
    std::set<std::string> complaints; // what the engine said about the patch
    std::string log;
};

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        pos = end + 1;
    }
    return lines;
}

bool Timed(const std::string& output) {
    static const std::regex timed("timed [0-9]+ gametics", std::regex::icase);
    return std::regex_search(output, timed);
}

// A folder of its own per run: home, settings and the demo.
struct EngineRunner {
    TempDir dir;
    std::string demo;

    EngineRunner() {
        std::filesystem::create_directories(dir.path() / "home");
        // Doom 1.9 demo header (version 109, skill 2, E1M1 or MAP01, one player), five
        // idle tics and the end marker.
        std::string bytes = {109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0};
        bytes += std::string(5 * 4, '\0');
        bytes += static_cast<char>(0x80);
        demo = dir.write("demo.lmp", bytes);
    }

    std::vector<std::string> Environment() const {
        const std::string home = dir.file("home");
        return {"HOME=" + home,
                "XDG_CONFIG_HOME=" + home + "/.config",
                "XDG_DATA_HOME=" + home + "/.local/share",
                "SDL_VIDEODRIVER=dummy",
                "SDL_AUDIODRIVER=dummy",
                "DOOMWADDIR=",
                "DOOMWADPATH="};
    }

    // Chocolate Doom reports problems as "FILE:LINE: warning: ..." lines.
    EngineRun Chocolate(const std::string& patch) const {
        const ProcessResult r = RunProcess({kChocolate, "-iwad", kIwad, "-nodeh", "-deh", patch, "-timedemo",
                                            demo, "-nogui", "-nosound", "-nomusic"},
                                           dir.folder(), Environment());
        EngineRun run;
        run.log = r.out + r.err;
        run.timed = Timed(run.log);
        const std::string name = fileio::FileNamePart(patch);
        static const std::regex located("^.*:[0-9]+: ");
        for (const std::string& line : SplitLines(run.log)) {
            const std::string lower = modUtil::LowerCase(line);
            if (line.find(name + ":") != std::string::npos || lower.find("error") != std::string::npos ||
                lower.find("warning") != std::string::npos)
                run.complaints.insert(std::regex_replace(line, located, ""));
        }
        return run;
    }

    // Woof writes what its patch reader did only to the file named by -dehout.
    EngineRun Woof(const std::string& patch) const {
        const std::string log = dir.file("dehout.txt");
        std::filesystem::remove(log);
        const ProcessResult r = RunProcess({kWoof, "-iwad", kIwad, "-nodehlump", "-deh", patch, "-dehout",
                                            log, "-timedemo", demo, "-nogui", "-nosound", "-nomusic"},
                                           dir.folder(), Environment());
        EngineRun run;
        run.log = ReadAll(log);
        run.timed = Timed(r.out + r.err);
        static const std::regex complaint(
            "invalid|could not|bad data|unmatched|not found|unknown|error|warning", std::regex::icase);
        // Lines outside any block are logged as unmatched; our header lines are such lines.
        static const std::regex header(
            "^Unmatched Block: '(Patch File for DeHackEd v3\\.0|Doom version = [0-9]+|Patch format = 6|"
            "Engine config = .*|IWAD = .*|Data WAD = .*)'$");
        // Addresses differ from run to run.
        static const std::regex address("0x[0-9a-fA-F]+");
        for (const std::string& line : SplitLines(run.log))
            if (std::regex_search(line, complaint) && !std::regex_match(line, header))
                run.complaints.insert(std::regex_replace(line, address, "0x?"));
        return run;
    }
};

// Changes of every kind, with values a vanilla engine takes (no text or cheat longer
// than the one it replaces).
void ChangeEveryKind(Program& p) {
    EngineTables& t = p.patchTables;
    t.things[1].hitPoints = 25;
    t.things[1].speed += 1;
    t.things[1].bits |= 1 << 25;
    t.thingNames[1] = "Trooper";
    t.states[5].duration = 3;
    t.states[5].spriteSubnumber |= 0x8000;
    t.sounds[3].priority = 70;
    const int32_t state = p.engine.codePointerStates.at(9), donor = p.engine.codePointerStates.at(10);
    t.stateActions[state] = t.states[donor].baseAction;
    t.weaponNames[1] = "Handgun";
    t.weapons[1].bobbingFrame = p.defaultTables.weapons[1].selectFrame;
    t.ammo[0].maxAmmo = 250;
    t.ammoNames[0] = "Clips";
    t.cheats[2].text = "iddqx";
    t.misc.initialHealth = 120;
    t.misc.monstersInfight = 221;
    modPatchFiles::AddParSlot(p.patch);
    p.patch.parTimes[0] = {0, 1, 30};
    modPatchFiles::AddParSlot(p.patch);
    p.patch.parTimes[1] = {1, 2, 45};
    for (size_t i = 0; i < t.strings.size(); ++i)
        if (t.strings[i].text == "Picked up the armor.") {
            t.strings[i].text = "Got the armor.";
            t.strings[i].length = static_cast<int32_t>(t.strings[i].text.size());
        }
}

// The patch of one shipped engine with every kind of change, written by us.
std::string WriteFullPatch(const char* config, const TempDir& dir) {
    SilentUserInterface ui;
    Program program(ui);
    EXPECT_TRUE(LoadShippedEngine(program, config));
    ChangeEveryKind(program);
    const std::string path =
        dir.file(std::string("full-") + config + (program.engine.extendedMode ? ".bex" : ".deh"));
    EXPECT_TRUE(modPatchFiles::WritePatch(program, path, {kIwad, std::nullopt}));
    return path;
}

TEST(RealEngines, ComplainAboutABadPatch) {
    EngineRunner runner;
    const std::string bad =
        runner.dir.write("bad.deh", "Patch File for DeHackEd v3.0\r\nDoom version = 21\r\n"
                                    "Patch format = 6\r\n\r\nThing 1 (Player)\r\nBits = NOSUCHFLAG\r\n"
                                    "Frame 99999\r\nDuration = 1\r\nJunk line\r\n");
    const EngineRun chocolate = runner.Chocolate(bad);
    EXPECT_TRUE(chocolate.timed) << chocolate.log;
    EXPECT_FALSE(chocolate.complaints.empty()) << chocolate.log;
    const EngineRun woof = runner.Woof(bad);
    EXPECT_TRUE(woof.timed);
    EXPECT_FALSE(woof.complaints.empty()) << woof.log;
}

TEST(RealEngines, TakeAClassicPatchThatChangesEveryKindOfEntry) {
    EngineRunner runner;
    const std::string patch = WriteFullPatch("doom19.cfg", runner.dir);
    const EngineRun chocolate = runner.Chocolate(patch);
    EXPECT_TRUE(chocolate.timed) << chocolate.log;
    EXPECT_TRUE(chocolate.complaints.empty()) << ::testing::PrintToString(chocolate.complaints);
    EXPECT_NE(std::string::npos, chocolate.log.find("loading " + patch)) << chocolate.log;

    const EngineRun woof = runner.Woof(patch);
    EXPECT_TRUE(woof.timed);
    EXPECT_TRUE(woof.complaints.empty()) << ::testing::PrintToString(woof.complaints);
    for (const char* applied :
         {"Assigned 25 to Hit points", "Assigned new cheat 'iddqx'", "GOTARMOR=Got the armor."})
        EXPECT_NE(std::string::npos, woof.log.find(applied)) << applied << "\n" << woof.log;
}

TEST(RealEngines, TakeExtendedPatchesThatChangeEveryKindOfEntry) {
    EngineRunner runner;
    for (const char* config : {"boom202.cfg", "mbf203.cfg"}) {
        SCOPED_TRACE(config);
        const EngineRun woof = runner.Woof(WriteFullPatch(config, runner.dir));
        EXPECT_TRUE(woof.timed);
        EXPECT_TRUE(woof.complaints.empty()) << ::testing::PrintToString(woof.complaints);
        for (const char* applied :
             {"Assigned 25 to Hit points", "Assigned new cheat 'iddqx'", "[CODEPTR]", "Got the armor."})
            EXPECT_NE(std::string::npos, woof.log.find(applied)) << applied << "\n" << woof.log;
    }
}

// The player spawns raising the pistol. A sprite the engine does not have, put into the
// state the shipped defaults give as the pistol's "Deselect frame", stops the engine at
// once; put into its "Select frame" (the lowering state) it is never drawn.
TEST(RealEngines, RaiseThePistolWithItsDeselectFrame) {
    EngineRunner runner;
    for (const bool raising : {true, false}) {
        SCOPED_TRACE(raising ? "Deselect frame" : "Select frame");
        SilentUserInterface ui;
        Program program(ui);
        ASSERT_TRUE(LoadShippedEngine(program, "doom19.cfg"));
        const WeaponRecord& pistol = program.defaultTables.weapons[1];
        const int32_t state = raising ? pistol.deselectFrame : pistol.selectFrame;
        program.patchTables.states.at(static_cast<size_t>(state)).spriteNumber = 250;
        const std::string patch = runner.dir.file(raising ? "raise.deh" : "lower.deh");
        ASSERT_TRUE(modPatchFiles::WritePatch(program, patch, {kIwad, std::nullopt}));
        const EngineRun run = runner.Chocolate(patch);
        EXPECT_EQ(raising, run.log.find("invalid sprite number 250") != std::string::npos) << run.log;
        EXPECT_EQ(!raising, run.timed) << run.log;
    }
}

// Real patches rewritten by us: the engines say nothing about the rewrite that they do
// not say about the original, and run it whenever they run the original.
class CorpusRewrite : public ::testing::TestWithParam<std::string> {};

TEST_P(CorpusRewrite, EnginesTakeItAsTheyTakeTheOriginal) {
    EngineRunner runner;
    const std::string original = CorpusFolder() + GetParam();
    const std::string bytes = ReadAll(original);
    bool anyEngine = false;
    for (const char* config : {"doom19.cfg", "boom202.cfg"}) {
        SCOPED_TRACE(config);
        SilentUserInterface ui;
        Program program(ui);
        ASSERT_TRUE(LoadShippedEngine(program, config));
        if (!modPatchFiles::ReadPatch(program, original)) continue;
        anyEngine = true;
        const std::string rewrite = runner.dir.file(std::string("rewrite-") + config + ".deh");
        ASSERT_TRUE(modPatchFiles::WritePatch(program, rewrite, {kIwad, std::nullopt}));

        auto compare = [&](const EngineRun& before, const EngineRun& after, const char* engine) {
            if (before.timed) {
                EXPECT_TRUE(after.timed) << engine << "\n" << after.log;
            }
            for (const std::string& c : after.complaints)
                EXPECT_TRUE(before.complaints.count(c)) << engine << ": " << c;
        };
        // Chocolate Doom takes overlong texts only when a comment of the patch allows
        // them; the writer writes no comments of the original.
        if (!program.engine.extendedMode && bytes.find("*allow-") == std::string::npos)
            compare(runner.Chocolate(original), runner.Chocolate(rewrite), "chocolate-doom");
        compare(runner.Woof(original), runner.Woof(rewrite), "woof");
    }
    EXPECT_TRUE(anyEngine) << "no shipped engine reads this patch";
}

// The corpus patches with the header line and "Doom version" 19 or 21.
std::vector<std::string> VersionedCorpus() {
    std::vector<std::string> names;
    for (const std::string& name : CorpusFiles()) {
        const std::string path = CorpusFolder() + name;
        const std::string head = ReadAll(path).substr(0, 64);
        if (modUtil::TrimBlanks(head.substr(0, head.find_first_of("\r\n"))) != modPatchFiles::kPatchHeader)
            continue;
        const auto probe = modPatchFiles::ProbePatchHeader(path);
        const auto version = probe.find("engineversion");
        if (version == probe.end()) continue;
        const double v = modParse::LeadingNumber(version->second);
        if (v == 19 || v == 21) names.push_back(name);
    }
    return names;
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusRewrite, ::testing::ValuesIn(VersionedCorpus()), TestName);

} // namespace
