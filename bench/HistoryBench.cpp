// The undo history on MBF21's full tables: one edit of all 4000 states recorded,
// undone and redone (each well inside a 16 ms frame), and what 10 000 such steps hold.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include "commands/PatchHistory.h"
#include "core/FileIO.h"
#include "engine/EngineConfig.h"
#include "engine/TableFile.h"
#include "program/Program.h"

#include <memory>
#include <string>

namespace {

std::unique_ptr<Program> Mbf21() {
    return bench::LoadedEngine("mbf21.cfg");
}

// Every state's duration set to `value`, as an edit of 4000 selected states does.
void EditAllStates(Program& program, int32_t value) {
    for (StateRecord& s : program.patchTables.states) s.duration = value;
}

void RecordOneEditOfAllStates(benchmark::State& state) {
    auto program = Mbf21();
    if (!program) return state.SkipWithError("no MBF21 engine");
    PatchHistory history(program->patchTables, program->patch);
    int32_t value = 0;
    for (auto _ : state) {
        EditAllStates(*program, ++value);
        benchmark::DoNotOptimize(history.record());
    }
    state.counters["states"] = static_cast<double>(program->patchTables.states.size());
}
BENCHMARK(RecordOneEditOfAllStates)->Unit(benchmark::kMillisecond);

void UndoAndRedoOneEditOfAllStates(benchmark::State& state) {
    auto program = Mbf21();
    if (!program) return state.SkipWithError("no MBF21 engine");
    PatchHistory history(program->patchTables, program->patch);
    EditAllStates(*program, 5);
    history.record();
    for (auto _ : state) {
        benchmark::DoNotOptimize(history.undo());
        benchmark::DoNotOptimize(history.redo());
    }
}
BENCHMARK(UndoAndRedoOneEditOfAllStates)->Unit(benchmark::kMillisecond);

// Ten thousand steps, each the duration of all 4000 states; the counter says what the
// history holds afterwards.
void MemoryAfterTenThousandSteps(benchmark::State& state) {
    auto program = Mbf21();
    if (!program) return state.SkipWithError("no MBF21 engine");
    size_t bytes = 0;
    for (auto _ : state) {
        PatchHistory history(program->patchTables, program->patch);
        for (int32_t step = 1; step <= 10000; ++step) {
            EditAllStates(*program, step % 2 ? step : -step); // a value every state shares
            history.record();
        }
        bytes = history.bytes();
    }
    state.counters["history_bytes"] = static_cast<double>(bytes);
    state.counters["bytes_per_step"] = static_cast<double>(bytes) / 10000.0;
}
BENCHMARK(MemoryAfterTenThousandSteps)->Unit(benchmark::kMillisecond)->Iterations(1);

// The worst case for a step: every state a value of its own before and after.
void MemoryOfAStepOfDistinctValues(benchmark::State& state) {
    auto program = Mbf21();
    if (!program) return state.SkipWithError("no MBF21 engine");
    size_t bytes = 0;
    for (auto _ : state) {
        PatchHistory history(program->patchTables, program->patch);
        int32_t i = 0;
        for (StateRecord& s : program->patchTables.states) s.duration = ++i;
        history.record();
        bytes = history.bytes();
    }
    state.counters["history_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(MemoryOfAStepOfDistinctValues)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
