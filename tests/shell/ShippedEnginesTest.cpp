// The editor with the engines it ships with and Debian's Freedoom IWADs: what a modder
// on a fresh machine gets.
#include "ShellWorld.h"

#include "core/FileIO.h"
#include "patch/PatchDump.h"
#include "patch/modPatchFiles.h"
#include "shell/frmMain.h"
#include "shell/frmNewFile.h"
#include "shell/frmOptions.h"
#include "shell/frmStartup.h"
#include "support/ShippedEngine.h"

#include <QComboBox>
#include <QPushButton>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Ends in a slash because file names are appended to it directly, as they are to kCorpus.
const std::string kFreedoom = "/usr/share/games/doom/";
const std::string kCorpus = std::string(Z3_SHARED_DIR) + "/corpus/patches/";

// A macro and not a function, because GTEST_SKIP returns from the function it stands in; inside a
// helper it would leave the helper and the test would run on.
#define REQUIRE_FREEDOOM()                                                                                   \
    if (!fileio::FileExists(kFreedoom + "freedoom2.wad")) GTEST_SKIP() << "freedoom is not installed"

// Rows of the shipped configurations, listed by file name.
constexpr int kBoom = 0, kDoom = 1, kMbf = 2;

TEST(ShippedEngines, FirstRunFindsFreedoomAndEveryEngineCreatesAPatch) {
    REQUIRE_FREEDOOM();
    ShellWorld world(true);
    // The search covers the machine's own Doom folder, as a real first run does.
    world.iwadFolders = {kFreedoom};
    // start would queue the beta notice alone. This run also brings the first-run message and the
    // options dialog, so the test queues every answer itself and then calls Main.
    world.make();
    world.ui
        .expectMessage("This is a beta release of Zembrak3 -- use it at your own risk!", Icon::Exclamation)
        .expectMessage(
            "This is the first time Zembrak3 is run from this location. Please adjust the program's "
            "settings and be sure to add at least one IWAD.",
            Icon::Information);
    world.modals.on<frmOptions>([](frmOptions* d) { d->findChild<QPushButton*>("cmdAccept")->click(); });
    world.modals.on<frmStartup>([](frmStartup* d) { d->findChild<QPushButton*>("cmdCancel")->click(); });
    ASSERT_TRUE(world.app->Main({}));

    const SettingsMapPtr iwads = world.program().programConfig.Root(false)->get("IWADs").map();
    ASSERT_NE(nullptr, iwads);
    // Keeps the order of the saved map, so that a position in this list can serve as a row of the
    // dialog's IWAD list.
    std::vector<std::string> entries;
    for (const auto& [key, value] : *iwads) entries.push_back(value.text());
    EXPECT_NE(entries.end(),
              std::find(entries.begin(), entries.end(), kFreedoom + "freedoom2.wad;Freedoom: Phase 2"));
    EXPECT_NE(entries.end(),
              std::find(entries.begin(), entries.end(), kFreedoom + "freedoom1.wad;Freedoom: Phase 1"));
    // The folder may hold other IWADs as well, so the row is looked up instead of fixed.
    const int freedoom2 = static_cast<int>(
        std::find(entries.begin(), entries.end(), kFreedoom + "freedoom2.wad;Freedoom: Phase 2") -
        entries.begin());

    struct Engine {
        int row;
        const char* name;
        const char* mode;
        size_t things;
    };
    for (const Engine e :
         {Engine{kDoom, "Doom 1.9", "Normal mode", 137}, Engine{kBoom, "Boom 2.02", "Extended mode", 139},
          Engine{kMbf, "MBF 2.03", "Extended mode", 144}}) {
        SCOPED_TRACE(e.name);
        // Queued anew in each round, since a step is used up by the dialog it answers.
        world.answerNewFile(e.row, freedoom2);
        world.trigger("FileNew");
        const Program& p = world.program();
        EXPECT_EQ(e.name, p.engine.engineName);
        EXPECT_EQ(e.things, p.patchTables.things.size());
        EXPECT_EQ(100, p.patchTables.things[0].hitPoints);
        // Freedoom's PLAYPAL holds 14 palettes of 256 colours at 3 bytes, 10752 bytes in all, so
        // this shows that the lump was read whole from the chosen IWAD.
        EXPECT_EQ(14u * 768u, p.wads.playpalData.size());
        EXPECT_NE(std::string::npos, world.main().windowTitle().toStdString().find(e.mode));
    }
}

// Takes each patch through Open, Save As, New and Open again, and compares the tables of the two
// reads. A world per patch keeps the rounds independent.
TEST(ShippedEngines, RealPatchesOpenAndSurviveSaveAndReopen) {
    REQUIRE_FREEDOOM();
    struct Case {
        const char* file;
        int row;
        const char* mode;
        bool passesOver; // string mnemonics of other engines
    };
    for (const Case c : {Case{"batman.deh", kDoom, "Normal mode", false},
                         Case{"freedoom2.bex", kBoom, "Extended mode", true}}) {
        SCOPED_TRACE(c.file);
        ShellWorld world(true);
        // Just one IWAD is listed, so it is row 0 in the dialogs below.
        world.writeSettings({kFreedoom + "freedoom2.wad;Freedoom: Phase 2"});
        ASSERT_TRUE(world.start());
        Program& p = world.program();

        // FileOpen asks for a file first and then shows the new-file dialog, so both answers must
        // be waiting before the trigger.
        world.files().answer(kCorpus + c.file);
        world.answerNewFile(c.row, 0);
        world.trigger("FileOpen");
        EXPECT_EQ(c.passesOver, world.passedOverReported());
        ASSERT_TRUE(world.main().patchLoaded);
        EXPECT_EQ(kCorpus + c.file, p.patch.patchFileName);
        // windowTitle returns Qt's "[*]" marker for unsaved changes as it was set, whether or not
        // the patch is modified.
        EXPECT_EQ("Zembrak3 - [" + kCorpus + c.file + "][*] - " + c.mode,
                  world.main().windowTitle().toStdString());
        // Passes as soon as either the things or the states differ from the defaults, which proves
        // that the patch had an effect without saying where.
        EXPECT_FALSE(p.patchTables.things == p.defaultTables.things &&
                     p.patchTables.states == p.defaultTables.states);
        // A copy, since the New and Open below replace the tables in p.
        const EngineTables opened = p.patchTables;

        // Written by us, the patch names its engine and IWAD, so Open recommends both.
        const std::string copy = world.dir.file(std::string("copy-") + c.file);
        world.files().answer(copy);
        world.trigger("FileSaveAs");
        // Moves the editor to MBF, which neither case uses. The engine found at the next Open must
        // then come from the saved file and not from what was still loaded.
        world.answerNewFile(kMbf, 0);
        world.trigger("FileNew");
        world.files().answer(copy);
        // Sets no rows and accepts what the dialog preselected. Capturing by reference is fine
        // because the dialog is answered inside the trigger below, while c is alive.
        world.modals.on<frmNewFile>([&](frmNewFile* d) {
            EXPECT_EQ(c.row, d->findChild<QComboBox*>("cmbEngineConfig")->currentIndex());
            EXPECT_TRUE(
                d->findChild<QComboBox*>("cmbEngineConfig")->currentText().endsWith(" (recommended)"));
            EXPECT_TRUE(d->findChild<QComboBox*>("cmbIWADs")->currentText().endsWith(" (recommended)"));
            d->findChild<QPushButton*>("cmdAccept")->click();
        });
        // What was passed over is saved as it was read.
        world.trigger("FileOpen");
        EXPECT_EQ(c.passesOver, world.passedOverReported());
        EXPECT_TRUE(opened == p.patchTables);
        EXPECT_EQ(copy, p.patch.patchFileName);
    }
}

// Every real patch of the corpus through File > Import, with the engine the dialog
// recommends: the patch the editor holds is the one the core import gives.
TEST(ShippedEngines, EveryCorpusPatchImportsThroughTheMenu) {
    REQUIRE_FREEDOOM();
    // An empty text means that the corpus is there; otherwise the failure prints what
    // CorpusMissing returned.
    ASSERT_EQ("", CorpusMissing());
    // One world serves the whole corpus, so each import starts from the state the one before it
    // left behind.
    ShellWorld world(true);
    world.writeSettings({kFreedoom + "freedoom2.wad;Freedoom: Phase 2"});
    ASSERT_TRUE(world.start());
    Program& p = world.program();
    bool changed = false;
    for (const std::string& name : AllCorpusPatches()) {
        SCOPED_TRACE(name);
        const std::string path = CorpusRoot() + name;
        const std::string bytes = ReadAll(path);
        const auto recommended =
            modPatchFiles::RecommendEngine(p, bytes, path, modPatchFiles::ReadMode::Import);
        // Checked before config is used as an index further down.
        ASSERT_TRUE(recommended.takesIt);
        // The reference import runs in a second Program with an interface of its own, so its
        // messages cannot mix with those scripted for the editor.
        SilentUserInterface quiet;
        Program expected(quiet);
        ASSERT_TRUE(LoadShippedEngine(
            expected, fileio::FileNamePart(p.engineConfigs.engineConfigNames[recommended.config].first)));
        std::vector<modPatchFiles::PatchDiagnostic> diagnostics;
        ASSERT_TRUE(modPatchFiles::ReadPatchBytes(expected, bytes, path, &diagnostics,
                                                  modPatchFiles::ReadMode::Import));

        // From the second patch on, the previous import is still unsaved and the editor asks about
        // it. The message names the old patch, so its file name has to be read before the trigger
        // replaces it.
        if (changed)
            world.ui.expectMessage("The file " + p.patch.patchFileName +
                                       " has been changed. Do you want to save it?",
                                   Icon::Question, Buttons::SaveDiscardCancel, Answer::No);
        world.files().answer(path);
        world.modals.on<frmNewFile>([&](frmNewFile* d) {
            auto* configs = d->findChild<QComboBox*>("cmbEngineConfig");
            EXPECT_EQ(recommended.config, configs->currentIndex());
            EXPECT_TRUE(configs->currentText().endsWith(" (recommended)"));
            d->findChild<QPushButton*>("cmdAccept")->click();
        });
        world.trigger("FileImport");
        // Checking in every round ties a failure to the patch named by SCOPED_TRACE.
        world.ui.verify();
        // The report has to show exactly when the reference import passed over at least one entry.
        EXPECT_EQ(
            std::any_of(diagnostics.begin(), diagnostics.end(), [](const auto& d) { return d.passedOver; }),
            world.passedOverReported());
        EXPECT_EQ(modPatchFiles::PatchDifferences(expected), modPatchFiles::PatchDifferences(p));
        // An imported patch counts as changed from the start and has no file of its own yet, which
        // is why the next round meets the save question.
        EXPECT_TRUE(p.patch.patchChanged);
        EXPECT_FALSE(p.patch.patchNamed);
        changed = true;
    }
}

} // namespace
