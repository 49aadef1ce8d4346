// The real patches of the shared corpus through the shipped engines.
#include "core/FileIO.h"
#include "core/modParse.h"
#include "core/modUtil.h"
#include "engine/EngineConfig.h"
#include "patch/PatchDump.h"
#include "patch/modPatchFiles.h"
#include "support/RecordingUserInterface.h"
#include "support/ShippedEngine.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

// Patches from a shared folder are read by engines loaded from the shipped configurations, written
// out as text and read again, and the two sides are compared by their lists of differences. Load
// supplies the engines, and IsVersioned picks the patches that must be accepted everywhere. Names
// from AllCorpusPatches are joined to CorpusRoot, names from CorpusFiles to CorpusFolder. The
// fixed counts keep a test from passing because its loop found nothing to do.
struct Engine {
    RecordingUserInterface ui;
    Program program{ui};
};

// The engine lives on the heap because its program reports to the ui beside it: moving the pointer
// into a vector leaves both in place. A failed load is recorded, but the engine is returned all
// the same.
std::unique_ptr<Engine> Load(const char* config) {
    auto engine = std::make_unique<Engine>();
    EXPECT_TRUE(LoadShippedEngine(engine->program, config)) << config;
    return engine;
}

// Header line, "Doom version" 19 or 21 and "Patch format = 6": patches every engine of
// the family should take.
bool IsVersioned(const std::string& path, const std::string& bytes) {
    // Without a line end, find gives npos and the whole text is taken as the first line.
    std::string first = bytes.substr(0, bytes.find('\n'));
    // Lines may end in CR LF, and the CR would otherwise stay on the header.
    if (!first.empty() && first.back() == '\r') first.pop_back();
    if (modUtil::TrimBlanks(first) != modPatchFiles::kPatchHeader) return false;
    const auto probe = modPatchFiles::ProbePatchHeader(path);
    const auto version = probe.find("engineversion"), format = probe.find("patchversion");
    // A patch lacking either line does not count as versioned, and the iterators must not be read
    // in that case.
    if (version == probe.end() || format == probe.end()) return false;
    const double v = modParse::LeadingNumber(version->second);
    return (v == 19 || v == 21) && modParse::LeadingNumber(format->second) == 6;
}

TEST(Corpus, TheSharedFolderIsFound) {
    EXPECT_EQ("", CorpusMissing());
}

// What an import gives is what the saved patch gives through the normal Open.
TEST(Corpus, EveryPatchImportsAndItsSavedFormOpensWithTheSameValues) {
    ASSERT_EQ("", CorpusMissing());
    const auto scan = Load("boom202.cfg");
    // The recommended engine below is given as an index into this program's list of
    // configurations.
    modTables::ScanEngineConfigurations(scan->program);
    const auto patches = AllCorpusPatches();
    EXPECT_EQ(36u, patches.size());
    for (const std::string& name : patches) {
        SCOPED_TRACE(name);
        const std::string path = CorpusRoot() + name;
        const std::string bytes = ReadAll(path);
        const auto recommended =
            modPatchFiles::RecommendEngine(scan->program, bytes, path, modPatchFiles::ReadMode::Import);
        // Fatal, because recommended.config is used as an index next.
        ASSERT_TRUE(recommended.takesIt);
        // The list holds paths, while Load takes a bare name such as boom202.cfg.
        const std::string config =
            fileio::FileNamePart(scan->program.engineConfigs.engineConfigNames[recommended.config].first);
        const auto imported = Load(config.c_str());
        ASSERT_TRUE(modPatchFiles::ReadPatchBytes(imported->program, bytes, path, nullptr,
                                                  modPatchFiles::ReadMode::Import));
        const std::string written = modPatchFiles::PatchFileText(imported->program, {});

        // A fresh engine with the same configuration, so that no value can be left over from the
        // import.
        const auto opened = Load(config.c_str());
        std::vector<modPatchFiles::PatchDiagnostic> diagnostics;
        ASSERT_TRUE(modPatchFiles::ReadPatchBytes(opened->program, written, "saved.deh", &diagnostics));
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(diagnostics.empty()) << diagnostics.front().line << ": " << diagnostics.front().reason;
        EXPECT_EQ(modPatchFiles::PatchDifferences(imported->program),
                  modPatchFiles::PatchDifferences(opened->program));
    }
}

TEST(Corpus, EveryPatchReadsSafelyInEveryShippedEngine) {
    const auto files = CorpusFiles();
    ASSERT_EQ(34u, files.size());
    for (const char* config : kShippedEngines) {
        // One engine reads all the files in turn, so the size checks below also cover what earlier
        // reads and refusals left behind.
        const auto engine = Load(config);
        for (const std::string& name : files) {
            // Messages pile up in the ui, and the counts below are for one read alone.
            engine->ui.messages.clear();
            const bool ok = modPatchFiles::ReadPatch(engine->program, CorpusFolder() + name);
            // A refusal says why; a read says nothing unless it passed over unsupported blocks.
            const auto& shown = engine->ui.messages;
            if (ok) {
                // rfind with position 0 asks whether the message starts with these words.
                EXPECT_TRUE(shown.empty() ||
                            (shown.size() == 1 && shown[0].rfind("Unsupported entries", 0) == 0))
                    << config << " " << name;
            } else {
                EXPECT_EQ(1u, shown.size()) << config << " " << name;
            }
            EXPECT_EQ(engine->program.defaultTables.things.size(), engine->program.patchTables.things.size());
            EXPECT_EQ(engine->program.defaultTables.states.size(), engine->program.patchTables.states.size());
            EXPECT_EQ(engine->program.defaultTables.strings.size(),
                      engine->program.patchTables.strings.size());
        }
    }
}

TEST(Corpus, VersionedPatchesReadWithoutRefusal) {
    // Kept apart from the extended engines because one patch below is tried in this engine only.
    const auto classic = Load("doom19.cfg");
    std::vector<std::unique_ptr<Engine>> extended;
    extended.push_back(Load("boom202.cfg"));
    extended.push_back(Load("mbf203.cfg"));
    size_t versioned = 0;
    for (const std::string& name : CorpusFiles()) {
        const std::string path = CorpusFolder() + name;
        const std::string bytes = ReadAll(path);
        if (!IsVersioned(path, bytes)) continue;
        ++versioned;
        EXPECT_TRUE(modPatchFiles::ReadPatch(classic->program, path)) << name;
        // Its Text blocks replace quit messages, which are no strings of an extended engine.
        if (name == "dsda_chex.deh") continue;
        for (const auto& engine : extended)
            EXPECT_TRUE(modPatchFiles::ReadPatch(engine->program, path))
                << name << " in " << engine->program.engine.engineName;
    }
    EXPECT_EQ(16u, versioned);
}

TEST(Corpus, WritingAndReadingAgainGivesTheSameDump) {
    size_t compared = 0;
    for (const char* config : kShippedEngines) {
        const auto first = Load(config);
        const auto second = Load(config);
        for (const std::string& name : CorpusFiles()) {
            SCOPED_TRACE(std::string(config) + " " + name);
            const std::string path = CorpusFolder() + name;
            // Refusals are allowed here; only patches the engine takes can be compared.
            if (!modPatchFiles::ReadPatch(first->program, path)) continue;
            const auto probe = modPatchFiles::ProbePatchHeader(path);
            modPatchFiles::PatchInfoLines info;
            // The iwad line comes from the file's header and is handed to the writer both times,
            // so the two texts can match in full.
            if (probe.count("iwad")) info.iwad = probe.at("iwad");
            const std::string written = modPatchFiles::PatchFileText(first->program, info);

            ASSERT_TRUE(modPatchFiles::ReadPatchBytes(second->program, written, "again.deh"));
            EXPECT_EQ(modPatchFiles::PatchDifferences(first->program),
                      modPatchFiles::PatchDifferences(second->program));
            // Beyond equal values, the text itself must be stable: writing what was read from it
            // gives the same bytes.
            EXPECT_EQ(written, modPatchFiles::PatchFileText(second->program, info));
            ++compared;
        }
    }
    // Counts pairs of engine and patch, not files, so it changes with the list of engines as well
    // as with the corpus.
    EXPECT_EQ(46u, compared);
}

} // namespace
