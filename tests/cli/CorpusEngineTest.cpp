// Every real patch of the shared corpus, opened (or imported when it does not open) as
// the editor would, saved again and given to real engines next to the original: the
// engines say nothing about the rewrite that they do not say about the original, and
// woof-doom assigns the same values from it, by its -dehout log. A value the rewrite
// leaves out counts as kept when it equals the engine's default, and as lost with
// notice when the read reported passing over its line. Patches read as MBF21 ones are
// played at complevel 21, and dsda-doom at complevel 21 plays every patch it runs.
#include "WoofLog.h"

#include "core/FileIO.h"
#include "core/TextEscapes.h"
#include "core/modUtil.h"
#include "engine/EngineConfig.h"
#include "engine/TableFile.h"
#include "patch/PatchChange.h"
#include "patch/PatchDump.h"
#include "patch/modPatchFiles.h"
#include "support/RealEngines.h"
#include "support/ShippedEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>

using modPatchFiles::PatchDiagnostic;
using modPatchFiles::ReadMode;

namespace {

struct Engine {
    SilentUserInterface ui;
    Program program{ui};
};

std::unique_ptr<Engine> Load(const std::string& configPath) {
    auto e = std::make_unique<Engine>();
    e->program.programFolder = std::string(Z3_PROGRAM_DIR) + fileio::kSeparator;
    EXPECT_TRUE(modTables::LoadEngineConfiguration(e->program, configPath) &&
                modTables::LoadEngineTable(e->program))
        << configPath;
    return e;
}

// The default value of a logged key in the engine the patch was read into, when the
// key names something that engine has.
class Defaults {
public:
    Defaults(const Program& engine, const Program& names) : engine_(engine), names_(names) {
        for (const std::string& row : modPatchFiles::PatchDifferences(engine)) {
            const size_t a = row.find('\t'), b = row.find('\t', a + 1), c = row.find('\t', b + 1);
            const std::string table = row.substr(0, a), index = row.substr(a + 1, b - a - 1);
            changed_.insert(table + " " + index);
            changed_.insert(table + " " + index + " " + modUtil::LowerCase(row.substr(b + 1, c - b - 1)));
        }
    }

    std::optional<std::string> of(const std::string& key) const {
        const size_t blank = key.find(' ');
        const std::string kind = key.substr(0, blank), rest = key.substr(blank + 1);
        const EngineTables& d = engine_.defaultTables;
        const auto index = [&]() -> std::optional<size_t> {
            try {
                return static_cast<size_t>(std::stoul(rest));
            } catch (...) {
                return std::nullopt;
            }
        };
        if (kind == "thing" || kind == "frame") {
            const size_t space = rest.find(' ');
            const size_t i = std::stoul(rest.substr(0, space));
            const std::string field = rest.substr(space + 1);
            if (kind == "thing") {
                for (const auto& f : FieldsOf(kThingRecordFields, engine_.engine.fields))
                    if (i < d.things.size() && modUtil::LowerCase(f.label) == field)
                        return std::to_string(d.things[i].*f.member);
                return std::nullopt;
            }
            static const std::map<std::string, int32_t StateRecord::*> members = {
                {"tics", &StateRecord::duration},       {"frame", &StateRecord::spriteSubnumber},
                {"nextstate", &StateRecord::nextFrame}, {"sprite", &StateRecord::spriteNumber},
                {"misc1", &StateRecord::parameter1},    {"misc2", &StateRecord::parameter2}};
            const auto m = members.find(field);
            if (m == members.end() || i >= d.states.size()) return std::nullopt;
            return std::to_string(d.states[i].*m->second);
        }
        if (kind == "action") {
            const auto i = index();
            if (!i || *i >= d.stateActions.size()) return std::nullopt;
            const SettingsValue* mnemonic =
                engine_.engine.codePointerMnemonics->find(std::to_string(d.stateActions[*i]));
            return mnemonic ? std::optional(modUtil::LowerCase(mnemonic->text())) : std::nullopt;
        }
        if (kind == "cheat") {
            const auto i = index();
            return i && *i < d.cheats.size() ? std::optional(d.cheats[*i].text) : std::nullopt;
        }
        if (kind == "sprite") {
            const auto i = index();
            return i && *i < d.spriteNames.size() ? std::optional(d.spriteNames[*i]) : std::nullopt;
        }
        if (kind == "string") {
            // The texts of an extended engine's configuration; a classic one has the same
            // texts, looked up by mnemonic in an extended one.
            const Program& e = engine_.engine.boomStrings ? engine_ : names_;
            const SettingsValue* text = e.engine.boomStrings ? e.engine.boomStrings->find(rest) : nullptr;
            if (!text) return std::nullopt;
            // As woof logs a value: line feeds as "\n", everything else as it is.
            std::string logged;
            for (const char c : UnescapeString(text->text()))
                logged += c == '\n' ? std::string("\\n") : std::string(1, c);
            return logged;
        }
        // Logged without values: by the engine's own reading, untouched or not.
        if (kind == "sound" || kind == "weapon" || kind == "ammo")
            return changed_.count(key) ? std::nullopt : std::optional<std::string>("?");
        if (kind == "misc")
            return changed_.count("misc 0 " + rest) ? std::nullopt : std::optional<std::string>("?");
        return std::nullopt;
    }

private:
    const Program& engine_;
    const Program& names_;
    std::set<std::string> changed_;
};

// Woof logs a [STRINGS] value as written and a Text block's text in that form broken
// into lines ending in "\"; engines turn only "\n" into a line feed, so the logged
// texts are compared as they stand.
bool SameValue(const std::string& key, const std::string& a, const std::string& b) {
    if (key.rfind("string ", 0) != 0) return a == b;
    const auto joined = [](std::string s) {
        for (size_t at; (at = s.find("\\\n")) != std::string::npos;) s.erase(at, 2);
        if (!s.empty() && s.back() == '\n') s.pop_back();
        return s;
    };
    return joined(a) == joined(b);
}

// The lines of a patch whose entry could have set a logged key, found by the entry's
// key: a text's mnemonic, a thing field's or Misc item's label.
std::vector<int> LinesSetting(const std::string& bytes, const std::string& key) {
    std::string entry;
    if (key.rfind("string ", 0) == 0) entry = modUtil::LowerCase(key.substr(7));
    if (key.rfind("misc ", 0) == 0) entry = key.substr(5);
    if (key.rfind("thing ", 0) == 0) entry = key.substr(key.find(' ', 6) + 1);
    std::vector<int> lines;
    if (entry.empty()) return lines;
    size_t pos = 0;
    for (int n = 1; pos < bytes.size(); ++n) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string::npos) end = bytes.size();
        const std::string line = bytes.substr(pos, end - pos);
        const size_t eq = line.find('=');
        if (eq != std::string::npos && modUtil::LowerCase(modUtil::TrimBlanks(line.substr(0, eq))) == entry)
            lines.push_back(n);
        pos = end + 1;
    }
    return lines;
}

// A complaint about the rewrite that quotes a text of a line the read reported: the
// rewrite writes what that line meant, in a form an engine may not know (dsda-doom has
// no STARTUP5 string, which a patch's "STARTUP5=..." line never reached in any engine).
bool QuotesAReportedLine(const std::string& complaint, const std::string& bytes,
                         const std::set<int>& reported) {
    std::vector<std::string> quoted;
    for (size_t open = complaint.find('\''); open != std::string::npos;) {
        const size_t close = complaint.find('\'', open + 1);
        if (close == std::string::npos) break;
        if (close > open + 1) quoted.push_back(complaint.substr(open + 1, close - open - 1));
        open = complaint.find('\'', close + 1);
    }
    const std::vector<std::string> lines = SplitLines(bytes);
    for (const int line : reported)
        for (const std::string& q : quoted)
            if (line >= 1 && static_cast<size_t>(line) <= lines.size() &&
                lines[static_cast<size_t>(line) - 1].find(q) != std::string::npos)
                return true;
    return false;
}

class CorpusEngines : public ::testing::TestWithParam<std::string> {};

// A corpus patch read as the editor reads it: opened when it opens, imported otherwise,
// into the engine recommended for it.
struct ReadPatch {
    std::unique_ptr<Engine> engine;
    ReadMode mode = ReadMode::Open;
    std::string config;
};

ReadPatch ReadAsTheEditorDoes(const std::string& bytes, const std::string& path) {
    auto scan = Load(std::string(Z3_PROGRAM_DIR) + "/config/boom202.cfg");
    modTables::ScanEngineConfigurations(scan->program);
    ReadPatch read;
    auto recommended = modPatchFiles::RecommendEngine(scan->program, bytes, path, read.mode);
    if (!recommended.takesIt) {
        read.mode = ReadMode::Import;
        recommended = modPatchFiles::RecommendEngine(scan->program, bytes, path, read.mode);
    }
    EXPECT_TRUE(recommended.takesIt) << path;
    if (!recommended.takesIt) return read;
    read.config = scan->program.engineConfigs.engineConfigNames[recommended.config].first;
    read.engine = Load(read.config);
    return read;
}

TEST_P(CorpusEngines, SavedAgainEnginesAssignWhatTheOriginalAssigns) {
    ASSERT_EQ("", CorpusMissing());
    const std::string original = CorpusRoot() + GetParam();
    const std::string bytes = ReadAll(original);

    ReadPatch readPatch = ReadAsTheEditorDoes(bytes, original);
    ASSERT_TRUE(readPatch.engine);
    const ReadMode mode = readPatch.mode;
    const std::string& config = readPatch.config;
    SCOPED_TRACE((mode == ReadMode::Open ? "opened with " : "imported into ") + fileio::FileNamePart(config));
    const auto read = std::move(readPatch.engine);
    std::vector<PatchDiagnostic> diagnostics;
    ASSERT_TRUE(modPatchFiles::ReadPatchBytes(read->program, bytes, original, &diagnostics, mode));
    // Lines the read reported: passed over, or read otherwise than some engines do.
    std::set<int> reportedLines;
    for (const auto& d : diagnostics) reportedLines.insert(d.line);

    // Saved, the patch opens again through the normal Open with the same values.
    EngineRunner runner;
    const std::string rewriteText = modPatchFiles::PatchFileText(read->program, {kEngineIwad, std::nullopt});
    const std::string rewrite =
        runner.dir.write(read->program.engine.extendedMode ? "rewrite.bex" : "rewrite.deh", rewriteText);
    const auto reopened = Load(config);
    std::vector<PatchDiagnostic> again;
    ASSERT_TRUE(modPatchFiles::ReadPatchBytes(reopened->program, rewriteText, rewrite, &again));
    EXPECT_TRUE(again.empty()) << again.front().line << ": " << again.front().reason;
    EXPECT_EQ(modPatchFiles::PatchDifferences(read->program),
              modPatchFiles::PatchDifferences(reopened->program));

    // Chocolate-doom is a vanilla engine: it is a reader of classic patches only.
    const bool mbf21 = read->program.engine.fields == FieldSet::Mbf21;
    enum class Runner { Woof, Chocolate, Dsda };
    for (const Runner engine : {Runner::Woof, Runner::Chocolate, Runner::Dsda}) {
        if (engine == Runner::Chocolate && read->program.engine.extendedMode) continue;
        const bool woof = engine == Runner::Woof;
        SCOPED_TRACE(woof ? "woof" : engine == Runner::Chocolate ? "chocolate-doom" : "dsda-doom");
        const auto run = [&](const std::string& patch) {
            return woof                          ? runner.Woof(patch, mbf21)
                   : engine == Runner::Chocolate ? runner.Chocolate(patch)
                                                 : runner.Dsda(patch);
        };
        const EngineRun before = run(original);
        const EngineRun after = run(rewrite);
        // The engines made for MBF21 patches play them through.
        if (mbf21) {
            EXPECT_TRUE(before.timed) << before.log;
        }
        if (before.timed) {
            EXPECT_TRUE(after.timed) << after.log;
        }
        for (const std::string& c : after.complaints)
            EXPECT_TRUE(before.complaints.count(c) || QuotesAReportedLine(c, bytes, reportedLines))
                << "new complaint: " << c;
        if (!woof) continue;

        const auto names = Load(std::string(Z3_PROGRAM_DIR) + "/config/boom202.cfg");
        const Defaults defaults(read->program, names->program);
        const auto was = WoofAssignments(before.log, bytes);
        const auto is = WoofAssignments(after.log, rewriteText);
        ASSERT_FALSE(was.empty() && before.log.find("Assigned") != std::string::npos)
            << "the log was not understood:\n"
            << before.log;
        for (const auto& [key, value] : was) {
            const auto now = is.find(key);
            if (now != is.end() && SameValue(key, value.value, now->second.value)) continue;
            const std::optional<std::string> fallback = defaults.of(key);
            if (now == is.end() && fallback && SameValue(key, value.value, *fallback)) continue;
            const bool reported = std::any_of(value.lines.begin(), value.lines.end(),
                                              [&](int line) { return reportedLines.count(line); });
            EXPECT_TRUE(reported) << key << ": the original assigns \"" << value.value << "\", the rewrite "
                                  << (now == is.end() ? "nothing" : "\"" + now->second.value + "\"")
                                  << ", and the read reported none of lines "
                                  << ::testing::PrintToString(value.lines);
        }
        for (const auto& [key, value] : is) {
            if (was.count(key)) continue;
            const std::optional<std::string> fallback = defaults.of(key);
            if (fallback && SameValue(key, value.value, *fallback)) continue;
            const std::vector<int> lines = LinesSetting(bytes, key);
            EXPECT_TRUE(
                std::any_of(lines.begin(), lines.end(), [&](int line) { return reportedLines.count(line); }))
                << key << ": only the rewrite assigns \"" << value.value
                << "\", and the read reported none of lines " << ::testing::PrintToString(lines);
        }
    }
}

// The comparison above is only as good as the reading of woof's log.
TEST(WoofLog, EveryKindOfAssignmentIsReadWithTheLinesItCameFrom) {
    EngineRunner runner;
    const std::string patch = "Patch File for DeHackEd v3.0\nDoom version = 21\nPatch format = 6\n\n"
                              "Thing 12 (Imp)\nHit points = 77\nSpeed = 9\n\n" // 5-8
                              "Frame 47\nDuration = 5\n\n"                     // 9-11
                              "Pointer 0 (Frame 12)\nCodep Frame = 13\n\n"     // 12-14
                              "Sound 3\nValue = 70\n\n"                        // 15-17
                              "Cheat 0\nGod mode = iddqx\n\n"                  // 18-20
                              "Misc 0\nInitial Health = 120\n\n"               // 21-23
                              "Text 4 4\nTROOBOSS\n\n"                         // 24-26
                              "[CODEPTR]\nFrame 20 = Look\n\n"                 // 27-29
                              "[STRINGS]\nGOTARMOR = Got \"it\"\\nnow\n\n"     // 30-32
                              "[PARS]\npar 1 30\n";                            // 33-34
    const std::string path = runner.dir.write("kinds.bex", patch);
    const auto found = WoofAssignments(runner.Woof(path).log, patch);
    const std::map<std::string, std::pair<std::string, std::vector<int>>> expected = {
        {"thing 11 hit points", {"77", {5, 6}}},
        {"thing 11 speed", {"9", {5, 7}}},
        {"frame 47 tics", {"5", {9, 10}}},
        {"action 12", {"null", {12, 13}}},
        {"sound 3", {"?", {15}}},
        {"cheat 2", {"iddqx", {18, 19}}},
        {"misc initial health", {"?", {21, 22}}},
        {"sprite 0", {"BOSS", {24}}},
        {"action 20", {"look", {27, 28}}},
        {"string GOTARMOR", {"Got \"it\"\\nnow", {30, 31}}},
        {"par MAP01", {"30", {33, 34}}},
    };
    for (const auto& [key, want] : expected) {
        const auto it = found.find(key);
        ASSERT_NE(found.end(), it) << key << " in " << ::testing::PrintToString(found.size());
        EXPECT_EQ(want.first, it->second.value) << key;
        EXPECT_EQ(want.second, it->second.lines) << key;
    }
}

// The MBF21 patches of the corpus go to the MBF21 engine and lose nothing there.
TEST(CorpusEngines, Mbf21PatchesAreReadAsMbf21AndPassNothingOver) {
    ASSERT_EQ("", CorpusMissing());
    auto scan = Load(std::string(Z3_PROGRAM_DIR) + "/config/boom202.cfg");
    modTables::ScanEngineConfigurations(scan->program);
    for (const char* patch : {"mbf21/deadsimple_extra.bex", "mbf21/residentdoom_mbf21.bex",
                              "patches/legacy_of_rust_compat.bex"}) {
        SCOPED_TRACE(patch);
        const std::string path = CorpusRoot() + patch;
        const std::string bytes = ReadAll(path);
        const auto recommended = modPatchFiles::RecommendEngine(scan->program, bytes, path, ReadMode::Open);
        ASSERT_TRUE(recommended.takesIt);
        const std::string config = scan->program.engineConfigs.engineConfigNames[recommended.config].first;
        EXPECT_EQ("mbf21.cfg", fileio::FileNamePart(config));
        const auto read = Load(config);
        std::vector<PatchDiagnostic> diagnostics;
        ASSERT_TRUE(modPatchFiles::ReadPatchBytes(read->program, bytes, path, &diagnostics));
        for (const auto& d : diagnostics) EXPECT_FALSE(d.passedOver) << d.line << ": " << d.reason;
    }
}

// Args fields are logged by index; each is keyed by its patch label.
TEST(WoofLog, ArgsAreKeyedByTheirLabels) {
    EngineRunner runner;
    const std::string patch = "Patch File for DeHackEd v3.0\nDoom version = 2021\nPatch format = 6\n\n"
                              "Frame 1100\nArgs1 = 12\nArgs8 = -3\n\n" // 5-8
                              "[CODEPTR]\nFrame 1100 = SpawnObject\n"; // 9-10
    const std::string path = runner.dir.write("args.bex", patch);
    const auto found = WoofAssignments(runner.Woof(path, true).log, patch);
    for (const auto& [key, want] : std::map<std::string, std::pair<std::string, std::vector<int>>>{
             {"frame 1100 args1", {"12", {5, 6}}}, {"frame 1100 args8", {"-3", {5, 7}}}}) {
        const auto it = found.find(key);
        ASSERT_NE(found.end(), it) << key;
        EXPECT_EQ(want.first, it->second.value) << key;
        EXPECT_EQ(want.second, it->second.lines) << key;
    }
}

// Every corpus patch saved in place after one change made as the CLI's "set" makes it:
// by woof-doom's and dsda-doom's logs it assigns what the original assigns and the change
// alone. (Saved untouched it is the original's bytes apart from the editor's info lines,
// which SaveCorpus holds.) The engines run side by side, a runner each.
TEST(CorpusEngines, SavedInPlaceAfterASetEnginesAssignTheOriginalsValuesAndTheChange) {
    ASSERT_EQ("", CorpusMissing());
    struct Case {
        std::string name, original, changed; // patch bytes
        bool mbf21 = false;
        std::string failure;
    };
    std::vector<Case> cases;
    for (const std::string& name : AllCorpusPatches()) {
        Case c;
        c.name = name;
        c.original = ReadAll(CorpusRoot() + name);
        ReadPatch read = ReadAsTheEditorDoes(c.original, CorpusRoot() + name);
        if (!read.engine) continue;
        Program& program = read.engine->program;
        EXPECT_TRUE(modPatchFiles::ReadPatchBytes(program, c.original, name, nullptr, read.mode)) << name;
        c.mbf21 = program.engine.fields == FieldSet::Mbf21;
        EXPECT_EQ("", modPatchFiles::ApplyChange(program, "thing\t12\tHit points\t77")) << name;
        c.changed = modPatchFiles::SavedPatchBytes(program, {kEngineIwad, std::nullopt});
        cases.push_back(std::move(c));
    }
    // What differs between two logs' assignments, as "key: was -> is".
    const auto differences = [](const std::string& before, const std::string& beforeBytes,
                                const std::string& after, const std::string& afterBytes) {
        const auto was = WoofAssignments(before, beforeBytes), is = WoofAssignments(after, afterBytes);
        std::vector<std::string> out;
        for (const auto& [key, value] : was) {
            const auto now = is.find(key);
            if (now == is.end() || now->second.value != value.value)
                out.push_back(key + ": " + value.value + " -> " +
                              (now == is.end() ? "none" : now->second.value));
        }
        for (const auto& [key, value] : is)
            if (!was.count(key)) out.push_back(key + ": none -> " + value.value);
        return out;
    };
    std::atomic<size_t> next = 0;
    const auto work = [&]() {
        EngineRunner runner;
        for (size_t i = next++; i < cases.size(); i = next++) {
            Case& c = cases[i];
            const std::string original = runner.dir.write("original.bex", c.original);
            const std::string changed = runner.dir.write("changed.bex", c.changed);
            std::string& failure = c.failure;
            for (const bool woof : {true, false}) {
                const auto run = [&](const std::string& patch) {
                    return woof ? runner.Woof(patch, c.mbf21) : runner.Dsda(patch);
                };
                const EngineRun before = run(original), after = run(changed);
                const std::string engine = woof ? "woof: " : "dsda-doom: ";
                if (before.timed != after.timed)
                    failure += engine + "the save does not play as the original does\n";
                const std::vector<std::string> changes =
                    differences(before.log, c.original, after.log, c.changed);
                const bool onlyTheChange = changes.size() == 1 && changes[0].rfind("thing ", 0) == 0 &&
                                           changes[0].find("hit points: ") != std::string::npos &&
                                           changes[0].ends_with(" -> 77");
                if (!onlyTheChange) failure += engine + "changed " + ::testing::PrintToString(changes) + "\n";
            }
        }
    };
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < std::clamp(std::thread::hardware_concurrency(), 1u, 4u); ++t)
        threads.emplace_back(work);
    for (std::thread& t : threads) t.join();
    for (const Case& c : cases) EXPECT_EQ("", c.failure) << c.name;
    EXPECT_FALSE(cases.empty());
}

std::vector<std::string> Patches() {
    const std::vector<std::string> all = AllCorpusPatches();
    // Without the corpus one case is left, and it fails saying why.
    return all.empty() ? std::vector<std::string>{"missing"} : all;
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusEngines, ::testing::ValuesIn(Patches()), TestName);

} // namespace
