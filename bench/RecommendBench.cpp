// Finding the engine a patch fits: the patch read into each shipped engine, which Open
// and Import do before the new-file dialog shows. Next to it the reads it is made of,
// so the share of loading the engines shows, and a plain copy of the patch's bytes.
#include "BenchSupport.h"

#include "core/FileIO.h"
#include "engine/EngineConfig.h"
#include "engine/TableFile.h"
#include "patch/modPatchFiles.h"
#include "program/Program.h"

#include <memory>
#include <string>

namespace {

// Times the choice of an engine for a patch and the steps behind it. This loader builds a program,
// with an engine if a configuration is named and without one if given null, then scans the shipped
// configurations. The patch text is made once from a changed Doom 1.9 engine and shared by the
// benchmarks that read it. One benchmark recommends an engine, one loads an engine afresh in each
// iteration and one reads the patch into a loaded engine, so their times can be set against each
// other.
std::unique_ptr<Program> Shipped(const char* config) {
    static SilentUserInterface ui;
    auto program = std::make_unique<Program>(ui);
    program->programFolder = std::string(Z3_PROGRAM_DIR) + fileio::kSeparator;
    // With a null configuration the test stops at once and the program is kept without an engine.
    // With a name, either load failing empties the pointer, and the scan below is then skipped.
    if (config && (!modTables::LoadEngineConfiguration(*program, program->programFolder + "config" +
                                                                     fileio::kSeparator + config) ||
                   !modTables::LoadEngineTable(*program)))
        program.reset();
    if (program) modTables::ScanEngineConfigurations(*program);
    return program;
}

// A whole-game classic patch: every thing, state and sound of Doom 1.9 changed.
const std::string& FullPatch() {
    // Built on the first call and kept, so later callers get the same text by reference and pay
    // nothing for it.
    static const std::string text = [] {
        auto program = Shipped("doom19.cfg");
        EngineTables& t = program->patchTables;
        // One field per record moved by one is enough to make that record differ: a thing with 60
        // hit points gets 61. The changes go into the patch tables and leave the default tables as
        // they were loaded.
        for (auto& thing : t.things) thing.hitPoints += 1;
        for (auto& state : t.states) state.duration += 1;
        for (auto& sound : t.sounds) sound.priority += 1;
        return modPatchFiles::PatchFileText(*program, {"doom2.wad", std::nullopt});
    }();
    return text;
}

void Recommend(benchmark::State& state, modPatchFiles::ReadMode mode) {
    // No engine is loaded here; the program carries just the folder and the scanned
    // configurations.
    const auto program = Shipped(nullptr);
    const std::string& text = FullPatch();
    for (auto _ : state) {
        const auto best = modPatchFiles::RecommendEngine(*program, text, "full.deh", mode);
        benchmark::DoNotOptimize(best.config);
    }
    // The number of configurations found by the scan, by which the time can be divided to get a
    // cost per engine.
    state.counters["engines"] = static_cast<double>(program->engineConfigs.size());
}

void LoadEngine(benchmark::State& state) {
    for (auto _ : state) {
        // The program is built and destroyed inside the timed loop, so the time covers the
        // configuration, the table and the scan of the other configurations.
        const auto program = Shipped("doom19.cfg");
        benchmark::DoNotOptimize(program->defaultTables.things.size());
    }
}

void ReadInto(benchmark::State& state, modPatchFiles::ReadMode mode) {
    // The same engine the patch text was made from. It is loaded once, and each iteration reads
    // into this same program.
    const auto program = Shipped("doom19.cfg");
    const std::string& text = FullPatch();
    for (auto _ : state) {
        const bool ok = modPatchFiles::ReadPatchBytes(*program, text, "full.deh", nullptr, mode);
        benchmark::DoNotOptimize(ok);
    }
}

// The initialiser runs before main, which is how the benchmarks get registered; the value itself
// carries nothing.
[[maybe_unused]] const bool registered = [] {
    bench::WithCopy(
        "Patch/recommend engine (open)",
        [](benchmark::State& s) { Recommend(s, modPatchFiles::ReadMode::Open); }, FullPatch)
        ->Unit(benchmark::kMillisecond);
    bench::WithCopy(
        "Patch/recommend engine (import)",
        [](benchmark::State& s) { Recommend(s, modPatchFiles::ReadMode::Import); }, FullPatch)
        ->Unit(benchmark::kMillisecond);
    // Registered without a copy beside it, since it handles no single block of bytes to compare
    // with.
    benchmark::RegisterBenchmark("Patch/load the Doom 1.9 engine", LoadEngine)->Unit(benchmark::kMillisecond);
    bench::WithCopy(
        "Patch/open whole-game patch",
        [](benchmark::State& s) { ReadInto(s, modPatchFiles::ReadMode::Open); }, FullPatch)
        ->Unit(benchmark::kMillisecond);
    bench::WithCopy(
        "Patch/import whole-game patch",
        [](benchmark::State& s) { ReadInto(s, modPatchFiles::ReadMode::Import); }, FullPatch)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
