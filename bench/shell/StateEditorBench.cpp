// The state editor with MBF's 1076 states: filling the list, one edit typed into the
// panel while 1000 states are selected, and a thing's state typed while the list shows
// the unused states; offscreen, shown, each drawn once. Filling the list and an edit of
// every selected state again with MBF21's 4000 states, and with 100000 states, as
// MBF21's tables grow to; a search typed over the 4000 states and a preview frame drawn;
// undo and redo of an edit to 3999 of them.
#include "ShellBenchSupport.h"

#include "core/FileIO.h"
#include "editors/StatePreview.h"
#include "editors/frmEditStates.h"
#include "engine/TableGrowth.h"
#include "shell/PictureBox.h"
#include "shell/frmMain.h"
#include "shell/frmNewFile.h"
#include "shell/frmStartup.h"

#include <QLineEdit>
#include <QTreeView>

#include <benchmark/benchmark.h>

namespace {

using namespace shellbench;

constexpr int kMbfRow = 2, kMbf21Row = 3;

struct StateEditorWorld {
    explicit StateEditorWorld(int row = kMbfRow, size_t states = 1076)
        : settings(MakeSettingsFolder(row)), states_(states) {}
    AnswerEverything ui;
    std::string settings;
    size_t states_;
    std::unique_ptr<modMain::Application> app;
    frmEditStates* editor = nullptr;
    QTreeView* list = nullptr;

    // `grownTo` states: the engine's tables grown to that many after New.
    bool start(size_t grownTo = 0) {
        AnswerNext<frmStartup>("cmdCancel");
        app = std::make_unique<modMain::Application>(Options(ui, settings));
        app->Main({});
        AnswerNext<frmNewFile>("cmdAccept");
        app->mainWindow()->createNewFile();
        editor = app->stateEditor();
        if (!editor || app->program().patchTables.states.size() != states_) return false;
        if (grownTo > 0) {
            if (!modTables::EnsureEntry(app->program(), Refers::State, static_cast<int64_t>(grownTo) - 1))
                return false;
            states_ = grownTo;
            editor->fillStaticData();
            editor->updateStateList();
        }
        app->mainWindow()->resize(1400, 900);
        app->mainWindow()->ToggleEditForm(editor);
        list = editor->findChild<QTreeView*>("lvwStates");
        QApplication::processEvents();
        return list && editor->isVisible();
    }
    // Rows 1 to `last` of the list chosen, as a shift-click does.
    void selectRows(int last) {
        QAbstractItemModel* model = list->model();
        list->selectionModel()->select(QItemSelection(model->index(1, 0), model->index(last, 0)),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    ~StateEditorWorld() {
        app.reset();
        fs::remove_all(settings);
    }
};

void BM_FillStateListOf1076States(benchmark::State& state) {
    if (!fileio::FileExists(kIwad)) return state.SkipWithError("freedoom2.wad is not installed");
    StateEditorWorld world;
    if (!world.start()) return state.SkipWithError("no state editor with MBF's states");
    for (auto _ : state) {
        world.editor->fillStaticData();
        world.editor->updateStateList();
        world.list->viewport()->repaint();
    }
    if (world.editor->listedStates().size() != 1076) state.SkipWithError("not every state listed");
}
BENCHMARK(BM_FillStateListOf1076States)->Unit(benchmark::kMillisecond);

void BM_OneEditTo1000SelectedStates(benchmark::State& state) {
    if (!fileio::FileExists(kIwad)) return state.SkipWithError("freedoom2.wad is not installed");
    StateEditorWorld world;
    if (!world.start()) return state.SkipWithError("no state editor with MBF's states");
    world.selectRows(1000);
    auto* duration = world.editor->findChild<QLineEdit*>("txtDuration");
    int value = 0;
    for (auto _ : state) {
        duration->setText(QString::number(++value % 2 + 5)); // as a keystroke changes it
        world.list->viewport()->repaint();
    }
    const auto& states = world.app->program().patchTables.states;
    if (world.editor->selectedStates().size() != 1000 || states[1000].duration != value % 2 + 5)
        state.SkipWithError("the edit did not reach the 1000 states");
}
BENCHMARK(BM_OneEditTo1000SelectedStates)->Unit(benchmark::kMillisecond);

// A keystroke in the thing editor's respawn state field while the state editor lists the
// unused states: the thing's store collects that list afresh and the list is redrawn.
void BM_ThingStateTypedWhileTheUnusedStatesAreListed(benchmark::State& state) {
    if (!fileio::FileExists(kIwad)) return state.SkipWithError("freedoom2.wad is not installed");
    StateEditorWorld world;
    if (!world.start()) return state.SkipWithError("no state editor with MBF's states");
    world.editor->setFilterMode(frmEditStates::UnusedStates);
    QWidget* things = world.app->thingEditor();
    world.app->mainWindow()->ToggleEditForm(things);
    auto* respawn = things->findChild<QLineEdit*>("txtRespawnStateN");
    const std::vector<int32_t> unused = world.editor->listedStates();
    if (!respawn || unused.size() < 3) return state.SkipWithError("no respawn field or unused states");
    int i = 0;
    for (auto _ : state) {
        respawn->setText(QString::number(unused[static_cast<size_t>(++i % 2 + 1)])); // as a keystroke does
        world.list->viewport()->repaint();
    }
    if (world.editor->listedStates().size() != unused.size() - 1)
        state.SkipWithError("the unused states were not collected afresh");
}
BENCHMARK(BM_ThingStateTypedWhileTheUnusedStatesAreListed)->Unit(benchmark::kMillisecond);

void BM_FillStateListOf4000States(benchmark::State& state) {
    if (!fileio::FileExists(kIwad)) return state.SkipWithError("freedoom2.wad is not installed");
    StateEditorWorld world(kMbf21Row, 4000);
    if (!world.start()) return state.SkipWithError("no state editor with MBF21's states");
    for (auto _ : state) {
        world.editor->fillStaticData();
        world.editor->updateStateList();
        world.list->viewport()->repaint();
    }
    if (world.editor->listedStates().size() != 4000) state.SkipWithError("not every state listed");
}
BENCHMARK(BM_FillStateListOf4000States)->Unit(benchmark::kMillisecond);

void BM_OneEditTo3999SelectedStates(benchmark::State& state) {
    if (!fileio::FileExists(kIwad)) return state.SkipWithError("freedoom2.wad is not installed");
    StateEditorWorld world(kMbf21Row, 4000);
    if (!world.start()) return state.SkipWithError("no state editor with MBF21's states");
    world.selectRows(3999);
    auto* args = world.editor->findChild<QLineEdit*>("txtArgs1");
    if (!args) return state.SkipWithError("no Args field");
    int value = 0;
    for (auto _ : state) {
        args->setText(QString::number(++value % 2 + 5)); // as a keystroke changes it
        world.list->viewport()->repaint();
    }
    if (world.app->program().patchTables.states[3999].args1 != value % 2 + 5)
        state.SkipWithError("the edit did not reach the states");
}
BENCHMARK(BM_OneEditTo3999SelectedStates)->Unit(benchmark::kMillisecond);

// Undo and then redo of one edit to 3999 selected states, through the main window as
// Edit > Undo does it: the tables put back and the editors redisplayed and drawn.
void BM_UndoAndRedoOfAnEditTo3999SelectedStates(benchmark::State& state) {
    if (!fileio::FileExists(kIwad)) return state.SkipWithError("freedoom2.wad is not installed");
    StateEditorWorld world(kMbf21Row, 4000);
    if (!world.start()) return state.SkipWithError("no state editor with MBF21's states");
    world.selectRows(3999);
    auto* duration = world.editor->findChild<QLineEdit*>("txtDuration");
    if (!duration) return state.SkipWithError("no Duration field");
    duration->setText("77");
    frmMain* main = world.app->mainWindow();
    const auto& states = world.app->program().patchTables.states;
    if (!main->recordStep()) return state.SkipWithError("the edit made no step");
    for (auto _ : state) {
        main->undo();
        world.list->viewport()->repaint();
        main->redo();
        world.list->viewport()->repaint();
    }
    if (states[1].duration != 77 || states[3999].duration != 77) state.SkipWithError("redo did not restore the edit");
}
BENCHMARK(BM_UndoAndRedoOfAnEditTo3999SelectedStates)->Unit(benchmark::kMillisecond);

constexpr size_t kGrownStates = 100000;

void BM_FillStateListOf100000States(benchmark::State& state) {
    if (!fileio::FileExists(kIwad)) return state.SkipWithError("freedoom2.wad is not installed");
    StateEditorWorld world(kMbf21Row, 4000);
    if (!world.start(kGrownStates)) return state.SkipWithError("no state editor with 100000 states");
    for (auto _ : state) {
        world.editor->fillStaticData();
        world.editor->updateStateList();
        world.list->viewport()->repaint();
    }
    if (world.editor->listedStates().size() != kGrownStates) state.SkipWithError("not every state listed");
}
BENCHMARK(BM_FillStateListOf100000States)->Unit(benchmark::kMillisecond);

void BM_OneEditTo99999SelectedStates(benchmark::State& state) {
    if (!fileio::FileExists(kIwad)) return state.SkipWithError("freedoom2.wad is not installed");
    StateEditorWorld world(kMbf21Row, 4000);
    if (!world.start(kGrownStates)) return state.SkipWithError("no state editor with 100000 states");
    const int last = static_cast<int>(kGrownStates) - 1;
    world.selectRows(last);
    auto* args = world.editor->findChild<QLineEdit*>("txtArgs1");
    if (!args) return state.SkipWithError("no Args field");
    int value = 0;
    for (auto _ : state) {
        args->setText(QString::number(++value % 2 + 5)); // as a keystroke changes it
        world.list->viewport()->repaint();
    }
    if (world.app->program().patchTables.states[kGrownStates - 1].args1 != value % 2 + 5)
        state.SkipWithError("the edit did not reach the states");
}
BENCHMARK(BM_OneEditTo99999SelectedStates)->Unit(benchmark::kMillisecond);

// The search box: "TROO" typed one key at a time and taken back, the list narrowed and
// drawn each time (a key must fit a 16 ms frame); one frame of the animated preview.
void BM_SearchKeyTypedOver4000States(benchmark::State& state) {
    if (!fileio::FileExists(kIwad)) return state.SkipWithError("freedoom2.wad is not installed");
    StateEditorWorld world(kMbf21Row, 4000);
    if (!world.start()) return state.SkipWithError("no state editor with MBF21's states");
    auto* search = world.editor->findChild<QLineEdit*>("txtSearch");
    if (!search) return state.SkipWithError("no search box");
    const QString word = "TROO";
    qsizetype typed = 0;
    for (auto _ : state) {
        typed = typed % (2 * word.size()) + 1;
        const qsizetype length = typed <= word.size() ? typed : 2 * word.size() - typed;
        search->setText(word.left(length));
        world.list->viewport()->repaint();
    }
    search->setText(word);
    if (world.editor->listedStates().size() != 33) state.SkipWithError("the imp's states are not listed");
}
BENCHMARK(BM_SearchKeyTypedOver4000States)->Unit(benchmark::kMillisecond);

void BM_OnePreviewFrameDrawn(benchmark::State& state) {
    if (!fileio::FileExists(kIwad)) return state.SkipWithError("freedoom2.wad is not installed");
    StateEditorWorld world(kMbf21Row, 4000);
    if (!world.start()) return state.SkipWithError("no state editor with MBF21's states");
    world.editor->selectSingleState(444, -1, -1);
    StatePreview& preview = world.editor->preview();
    auto* picture = world.editor->findChild<PictureBox*>("picSprite");
    preview.play();
    for (auto _ : state) {
        for (int tic = 0; tic < 3; ++tic) preview.tick(); // each walking state lasts 3 tics
        picture->repaint();
    }
    if (!preview.playing() || picture->picture().isNull()) state.SkipWithError("nothing was drawn");
}
BENCHMARK(BM_OnePreviewFrameDrawn)->Unit(benchmark::kMicrosecond);

} // namespace
