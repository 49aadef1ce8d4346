// A thing with a chain of 60 states duplicated in MBF21's tables: the plan (the chain,
// the states other things share, the free states) and the copy with its links rewritten.
#include "BenchSupport.h"

#include "core/FileIO.h"
#include "engine/EngineConfig.h"
#include "engine/StateChain.h"
#include "engine/TableFile.h"
#include "program/Program.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int32_t kImp = 11, kChainStart = 2000, kChainLength = 60;

void BM_DuplicateAThingWithA60StateChain(benchmark::State& state) {
    SilentUserInterface ui;
    Program program(ui);
    program.programFolder = std::string(Z3_PROGRAM_DIR) + fileio::kSeparator;
    const std::string path = bench::ProgramFile(std::string("config") + fileio::kSeparator + "mbf21.cfg");
    if (path.empty() || !modTables::LoadEngineConfiguration(program, path) ||
        !modTables::LoadEngineTable(program))
        return state.SkipWithError("no MBF21 engine");
    // The imp walks through 60 states of its own.
    EngineTables& t = program.patchTables;
    for (int32_t n = 0; n < kChainLength; ++n) {
        StateRecord& s = t.states[static_cast<size_t>(kChainStart + n)];
        s.duration = 2;
        s.nextFrame = kChainStart + (n + 1) % kChainLength;
    }
    t.things[kImp].firstMovingFrame = kChainStart;
    const stateChain::Links links(program.engine);
    size_t copied = 0;
    for (auto _ : state) {
        state.PauseTiming();
        EngineTables tables = t;
        state.ResumeTiming();
        const auto plan = stateChain::PlanThingDuplicate(tables, program.defaultTables, links, kImp);
        stateChain::ApplyThingDuplicate(tables, links, plan);
        copied = plan.states.copies.size();
        benchmark::DoNotOptimize(tables.states.data());
    }
    if (copied < static_cast<size_t>(kChainLength)) state.SkipWithError("the chain was not copied");
}
BENCHMARK(BM_DuplicateAThingWithA60StateChain)->Unit(benchmark::kMicrosecond);

} // namespace
