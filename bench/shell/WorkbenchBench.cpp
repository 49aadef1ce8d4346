// The modder's workbench in the state editor with MBF21's 4000 states: a key typed into
// the search box (the list narrowed and drawn, which must fit a 16 ms frame), and one
// frame of the animated preview drawn.
#include "ShellBenchSupport.h"

#include "core/FileIO.h"
#include "editors/StatePreview.h"
#include "editors/frmEditStates.h"
#include "shell/PictureBox.h"
#include "shell/frmMain.h"
#include "shell/frmNewFile.h"
#include "shell/frmStartup.h"

#include <QLineEdit>
#include <QTreeView>

#include <benchmark/benchmark.h>

namespace {

using namespace shellbench;

// Measures two things a modder waits for in the state editor: the list following the search box
// and the preview drawing its next frame. Each benchmark makes its own Mbf21StateEditor and goes
// on only if start() returns true, which also guarantees the pointers to the list and the search
// box. After the loop each checks the editor's state, so a run that did no real work is reported
// as an error.
constexpr int kMbf21Row = 3;

struct Mbf21StateEditor {
    AnswerEverything ui;
    std::string settings = MakeSettingsFolder(kMbf21Row);
    std::unique_ptr<modMain::Application> app;
    frmEditStates* editor = nullptr;
    QTreeView* list = nullptr;
    QLineEdit* search = nullptr;

    bool start() {
        AnswerNext<frmStartup>("cmdCancel");
        app = std::make_unique<modMain::Application>(Options(ui, settings));
        app->Main({});
        AnswerNext<frmNewFile>("cmdAccept");
        app->mainWindow()->createNewFile();
        editor = app->stateEditor();
        // The count shows that the intended engine was loaded; another table size would make the
        // timings incomparable.
        if (!editor || app->program().patchTables.states.size() != 4000) return false;
        // A fixed window size keeps the drawn area the same from run to run.
        app->mainWindow()->resize(1400, 900);
        app->mainWindow()->ToggleEditForm(editor);
        list = editor->findChild<QTreeView*>("lvwStates");
        search = editor->findChild<QLineEdit*>("txtSearch");
        QApplication::processEvents();
        return list && search && editor->isVisible();
    }
    ~Mbf21StateEditor() {
        app.reset();
        fs::remove_all(settings);
    }
};

// "TROO" typed one key at a time, then taken back, over and over.
void BM_SearchKeyTypedOver4000States(benchmark::State& state) {
    if (!fileio::FileExists(kIwad)) return state.SkipWithError("freedoom2.wad is not installed");
    Mbf21StateEditor world;
    if (!world.start()) return state.SkipWithError("no state editor with MBF21's states");
    const QString word = "TROO";
    qsizetype typed = 0;
    for (auto _ : state) {
        // typed runs from 1 to 8 for the four letters, giving lengths 1, 2, 3, 4, 3, 2, 1, 0.
        // Neighbouring passes thus differ by exactly one letter, and no pass sets the text already
        // there.
        typed = typed % (2 * word.size()) + 1;
        const qsizetype length = typed <= word.size() ? typed : 2 * word.size() - typed;
        world.search->setText(word.left(length));
        world.list->viewport()->repaint();
    }
    // The loop can stop at any length, so the whole word is put back before the listed states are
    // counted.
    world.search->setText(word);
    if (world.editor->listedStates().size() != 33) state.SkipWithError("the imp's states are not listed");
}
BENCHMARK(BM_SearchKeyTypedOver4000States)->Unit(benchmark::kMillisecond);

void BM_OnePreviewFrameDrawn(benchmark::State& state) {
    if (!fileio::FileExists(kIwad)) return state.SkipWithError("freedoom2.wad is not installed");
    Mbf21StateEditor world;
    if (!world.start()) return state.SkipWithError("no state editor with MBF21's states");
    world.editor->selectSingleState(444, -1, -1);
    StatePreview& preview = world.editor->preview();
    auto* picture = world.editor->findChild<PictureBox*>("picSprite");
    // Started once before the loop; the ticks are then given by hand, three to a pass, so the pace
    // does not depend on a clock.
    preview.play();
    for (auto _ : state) {
        for (int tic = 0; tic < 3; ++tic) preview.tick(); // each walking state lasts 3 tics
        picture->repaint();
    }
    if (!preview.playing() || picture->picture().isNull()) state.SkipWithError("nothing was drawn");
}
BENCHMARK(BM_OnePreviewFrameDrawn)->Unit(benchmark::kMicrosecond);

} // namespace
