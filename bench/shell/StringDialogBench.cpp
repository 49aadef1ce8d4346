// A keystroke in the string properties dialog with the longest story text of the
// shipped Doom 1.9 engine: the length rule recounts the whole text at every edit.
#include "core/FileIO.h"
#include "editors/frmPropString.h"
#include "engine/EngineConfig.h"
#include "engine/TableFile.h"
#include "engine/modTables.h"
#include "program/Program.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include <benchmark/benchmark.h>

namespace {

void Press(QWidget* box, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(box, &press);
}

void BM_KeystrokeInLongestStory(benchmark::State& state) {
    SilentUserInterface ui;
    Program program(ui);
    program.programFolder = std::string(Z3_PROGRAM_DIR) + fileio::kSeparator;
    const std::string config = program.programFolder + "config" + fileio::kSeparator + "doom19.cfg";
    if (!modTables::LoadEngineConfiguration(program, config) || !modTables::LoadEngineTable(program))
        return state.SkipWithError("no shipped Doom 1.9 engine");
    const auto& strings = program.patchTables.strings;
    size_t story = 0;
    for (size_t i = 1; i < strings.size(); ++i)
        if (strings[i].text.size() > strings[story].text.size()) story = i;

    frmPropString dialog(program);
    StringEdit edit;
    edit.index = static_cast<int32_t>(story);
    edit.text = edit.defaultText = strings[story].text;
    dialog.begin(edit);
    auto* box = dialog.findChild<QPlainTextEdit*>("txtNewString");
    box->moveCursor(QTextCursor::Start);
    // One character typed and taken back: two edits per iteration.
    for (auto _ : state) {
        Press(box, Qt::Key_X, "x");
        Press(box, Qt::Key_Backspace, {});
    }
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_KeystrokeInLongestStory)->Unit(benchmark::kMicrosecond);

} // namespace
