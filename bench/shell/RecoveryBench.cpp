// The recovery copy of a large real patch (batman.deh, opened with Doom 1.9 and one
// value changed): the whole write, waited for, and the part of it that runs on the
// interface's thread (the patch text and the copy's bytes).
#include "ShellBenchSupport.h"

#include "app/modMain.h"
#include "core/FileIO.h"
#include "patch/PatchSource.h"
#include "program/ProgramFiles.h"
#include "shell/RecoveryCopy.h"
#include "shell/frmMain.h"
#include "shell/frmNewFile.h"
#include "shell/frmStartup.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace shellbench;

// Both timings start from one prepared world: the application started, a patch opened in it, one
// value altered and the patch marked as changed. Neither benchmark goes on unless open() returns
// true. The first then asks the main window's recovery object to write the copy to disk in every
// pass, while the second gathers the contents and serializes them in memory, with no write of its
// own.
struct OpenedPatch {
    AnswerEverything ui;
    std::string settings = MakeSettingsFolder();
    std::unique_ptr<modMain::Application> app;

    bool open() {
        // Armed before Main, because a modal dialog holds up its caller: the timer clicks the
        // button from within the dialog's own event loop.
        AnswerNext<frmStartup>("cmdCancel");
        app = std::make_unique<modMain::Application>(Options(ui, settings));
        app->Main({});
        AnswerNext<frmNewFile>("cmdAccept");
        app->mainWindow()->openFile(kPatch);
        if (app->program().patch.patchFileName != kPatch) return false;
        app->program().patchTables.things[0].hitPoints += 1;
        app->mainWindow()->SetPatchChanged();
        return true;
    }
    ~OpenedPatch() {
        // The copy is removed while the main window that owns the way to it still exists; the
        // settings folder goes last, after the application.
        if (app) app->mainWindow()->recovery().remove();
        app.reset();
        fs::remove_all(settings);
    }
};

void BM_WriteRecoveryCopyOfALargePatch(benchmark::State& state) {
    if (!fileio::FileExists(kIwad) || !fileio::FileExists(kPatch))
        return state.SkipWithError("freedoom2.wad or the patch corpus is missing");
    OpenedPatch world;
    if (!world.open()) return state.SkipWithError("the patch was not opened");
    RecoveryCopy& copy = world.app->mainWindow()->recovery();
    for (auto _ : state)
        if (!copy.writeNow()) state.SkipWithError("no copy written");
    // Read once, outside the timing; the patch does not change between passes, so one size stands
    // for them all.
    const auto size = fs::file_size(RecoveryCopy::PathIn(world.app->program().settingsFolder));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
    state.counters["copy_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_WriteRecoveryCopyOfALargePatch)->Unit(benchmark::kMillisecond);

void BM_RecoveryCopyBytesOnTheInterfaceThread(benchmark::State& state) {
    if (!fileio::FileExists(kIwad) || !fileio::FileExists(kPatch))
        return state.SkipWithError("freedoom2.wad or the patch corpus is missing");
    OpenedPatch world;
    if (!world.open()) return state.SkipWithError("the patch was not opened");
    const Program& program = world.app->program();
    size_t size = 0;
    for (auto _ : state) {
        const std::string bytes = RecoveryCopy::Serialize(RecoveryCopy::ContentsOf(program));
        // The string ends with each pass, so its length is kept outside the loop for the
        // throughput figure.
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}
BENCHMARK(BM_RecoveryCopyBytesOnTheInterfaceThread)->Unit(benchmark::kMillisecond);

} // namespace
