// Start-up to the main window, Open of a large patch to the refreshed window, the sound
// editor's list and the weapon editor's stores, with the shipped engines and Freedoom's
// IWAD; offscreen, every question answered at once.
#include "ShellBenchSupport.h"

#include "app/modMain.h"
#include "core/FileIO.h"
#include "editors/SoundProperties.h"
#include "editors/frmEditSounds.h"
#include "editors/frmEditWeapons.h"
#include "patch/modPatchFiles.h"
#include "shell/frmMain.h"
#include "shell/frmNewFile.h"
#include "shell/frmStartup.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace shellbench;

// Times the windows as a user meets them, each benchmark building its own application on a
// temporary settings folder and skipping itself when the IWAD is absent. Dialogs are modal, so an
// answer is armed with AnswerNext before the call that opens one. The editor benchmarks work
// through ShownEditorWorld, which creates a new patch and shows the chosen editor, and they check
// ready() before timing. Main sets up Qt and then runs every benchmark registered in the program.
void BM_StartToMainWindowShown(benchmark::State& state) {
    if (!fileio::FileExists(kIwad)) return state.SkipWithError("freedoom2.wad is not installed");
    AnswerEverything ui;
    const std::string settings = MakeSettingsFolder();
    for (auto _ : state) {
        // Armed again in every pass, since one call answers a single dialog and then deletes its
        // timer.
        AnswerNext<frmStartup>("cmdCancel");
        auto app = std::make_unique<modMain::Application>(Options(ui, settings));
        app->Main({});
        if (!app->mainWindow() || !app->mainWindow()->isVisible()) state.SkipWithError("no main window");
        // Only the start is measured: tearing the application down happens with the clock stopped,
        // and the next pass begins without one.
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
    fs::remove_all(settings);
}
BENCHMARK(BM_StartToMainWindowShown)->Unit(benchmark::kMillisecond);

void BM_OpenLargePatchToRefreshedWindow(benchmark::State& state) {
    if (!fileio::FileExists(kIwad) || !fileio::FileExists(kPatch))
        return state.SkipWithError("freedoom2.wad or the patch corpus is missing");
    // Declared before the application, which is given a pointer to it, and so destroyed after it.
    AnswerEverything ui;
    const std::string settings = MakeSettingsFolder();
    AnswerNext<frmStartup>("cmdCancel");
    modMain::Application app(Options(ui, settings));
    app.Main({});
    for (auto _ : state) {
        // Each open brings up the new-file dialog again, so its answer is part of the pass.
        AnswerNext<frmNewFile>("cmdAccept");
        app.mainWindow()->openFile(kPatch);
        if (app.program().patch.patchFileName != kPatch) state.SkipWithError("the patch was not opened");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(fs::file_size(kPatch)));
    fs::remove_all(settings);
}
BENCHMARK(BM_OpenLargePatchToRefreshedWindow)->Unit(benchmark::kMillisecond);

// Accepts every sound at once with its priority one higher.
struct RaisePriority : SoundProperties {
    std::optional<SoundRecord> editSound(const QString&, const SoundRecord& sound) override {
        SoundRecord edited = sound;
        // Wraps within 0 to 127: 64 becomes 65 and 127 becomes 0. The stored priority therefore
        // differs from the old one every time, and no pass stores an unchanged sound.
        edited.priority = (edited.priority + 1) % 128;
        return edited;
    }
};

// The program started with a new Doom 1.9 patch and one editor shown.
template <typename Editor> struct ShownEditorWorld {
    AnswerEverything ui;
    std::string settings = MakeSettingsFolder();
    std::unique_ptr<modMain::Application> app;
    Editor* editor = nullptr;

    // The member pointer picks the editor, so one constructor serves any accessor of this shape.
    // The patch must be created before the editor is shown, and ready() tells afterwards whether
    // both worked.
    explicit ShownEditorWorld(Editor* (modMain::Application::*editorOf)() const) {
        AnswerNext<frmStartup>("cmdCancel");
        app = std::make_unique<modMain::Application>(Options(ui, settings));
        app->Main({});
        AnswerNext<frmNewFile>("cmdAccept");
        app->mainWindow()->createNewFile();
        // Dereferenced first because unique_ptr has no ->* operator.
        editor = ((*app).*editorOf)();
        app->mainWindow()->ToggleEditForm(editor);
        // Handles the events queued by showing the editor, so that they do not fall into the first
        // timed pass.
        QApplication::processEvents();
    }
    ~ShownEditorWorld() {
        // Ends the application while the answers it points to and its settings folder still exist.
        app.reset();
        fs::remove_all(settings);
    }
    // The null test comes first, as the accessor may have given no editor.
    bool ready() const { return editor && editor->isVisible() && app->mainWindow()->patchLoaded; }
};
struct SoundEditorWorld : ShownEditorWorld<frmEditSounds> {
    SoundEditorWorld() : ShownEditorWorld(&modMain::Application::soundEditor) {}
};

void BM_SoundEditorRefillAndDraw(benchmark::State& state) {
    if (!fileio::FileExists(kIwad)) return state.SkipWithError("freedoom2.wad is not installed");
    SoundEditorWorld world;
    if (!world.ready()) return state.SkipWithError("the sound editor is not shown");
    for (auto _ : state) {
        world.editor->fillStaticData();
        // repaint draws at once; update would only queue a paint event, and the loop does not run
        // the event queue itself.
        world.editor->repaint();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(world.app->program().patchTables.sounds.size()));
}
BENCHMARK(BM_SoundEditorRefillAndDraw)->Unit(benchmark::kMicrosecond);

void BM_SoundEditorStoreOneSoundAndDraw(benchmark::State& state) {
    if (!fileio::FileExists(kIwad)) return state.SkipWithError("freedoom2.wad is not installed");
    SoundEditorWorld world;
    if (!world.ready()) return state.SkipWithError("the sound editor is not shown");
    RaisePriority dialog;
    // Puts the instant answer in place of the real properties dialog, so that startEditSound does
    // not wait for a user.
    world.app->editorLinks().soundProperties = &dialog;
    const auto last = static_cast<int32_t>(world.app->program().patchTables.sounds.size()) - 1;
    int32_t sound = 0;
    for (auto _ : state) {
        // Walks 1 to last and round again, leaving out entry 0: with last = 3 the sounds are 1, 2,
        // 3, 1. The remainder needs last to be at least 1.
        sound = sound % last + 1;
        world.editor->startEditSound(sound);
        world.editor->repaint();
    }
    // The dialog is declared after the world and is destroyed before it, so the link is cleared
    // while the dialog still exists.
    world.app->editorLinks().soundProperties = nullptr;
}
BENCHMARK(BM_SoundEditorStoreOneSoundAndDraw)->Unit(benchmark::kMicrosecond);
// The cheat, misc and par editors refilled as every refresh does, with `range(0)` par
// times in the patch (freedoom1.bex has 59).
void BM_RefillCheatMiscAndParEditors(benchmark::State& state) {
    if (!fileio::FileExists(kIwad)) return state.SkipWithError("freedoom2.wad is not installed");
    AnswerEverything ui;
    const std::string settings = MakeSettingsFolder();
    AnswerNext<frmStartup>("cmdCancel");
    modMain::Application app(Options(ui, settings));
    app.Main({});
    AnswerNext<frmNewFile>("cmdAccept");
    app.mainWindow()->createNewFile();
    PatchValues& patch = app.program().patch;
    for (int32_t i = 0; i < state.range(0); ++i) {
        modPatchFiles::AddParSlot(patch);
        // Every slot gets its own pair of leading numbers: i = 0 gives 1, 1, 30, i = 10 gives 2,
        // 2, 40 and i = 58 gives 7, 5, 88.
        patch.parTimes.back() = {1 + i / 9, 1 + i % 9, 30 + i};
    }
    for (auto _ : state) {
        app.cheatEditor()->fillStaticData();
        app.miscEditor()->fillStaticData();
        app.parEditor()->fillStaticData();
    }
    // Counts par times only, although the cheat and misc refills are timed too; their share weighs
    // more in the rate at 59 than at 5000.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    fs::remove_all(settings);
}
BENCHMARK(BM_RefillCheatMiscAndParEditors)->Arg(59)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Shows the next weapon and types a number into its shooting state, as a modder going
// through the weapons does; the store is announced to every other editor. With draw=1
// the window is painted after each step.
void BM_WeaponEditorShowAndStoreAState(benchmark::State& state) {
    if (!fileio::FileExists(kIwad)) return state.SkipWithError("freedoom2.wad is not installed");
    ShownEditorWorld<frmEditWeapons> world(&modMain::Application::weaponEditor);
    if (!world.ready()) return state.SkipWithError("the weapon editor is not shown");
    auto* list = world.editor->findChild<QListWidget*>("lstWeapons");
    auto* shoot = world.editor->findChild<QLineEdit*>("txtShootStateN");
    const int weapons = list->count();
    const auto states = static_cast<int32_t>(world.app->program().patchTables.states.size());
    const bool draw = state.range(0) != 0;
    int row = 0;
    int32_t stateNumber = 0;
    for (auto _ : state) {
        // The row moves on before the number is typed, so the store goes to the newly shown
        // weapon. The first pass shows row 1, and row 0 comes after the last.
        row = (row + 1) % weapons;
        // Runs from 1 to states - 1 and never gives 0: with 4 states it goes 1, 2, 3, 1.
        stateNumber = stateNumber % (states - 1) + 1;
        list->setCurrentRow(row);
        shoot->setText(QString::number(stateNumber));
        if (draw) world.editor->repaint();
    }
}
BENCHMARK(BM_WeaponEditorShowAndStoreAState)->ArgName("draw")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform when constructed. A value already in
    // the environment is kept, so the windows can still be watched on a real display.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Takes Qt's own options out of argv before the benchmark library reads the rest, and has to
    // exist before any widget is made.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
