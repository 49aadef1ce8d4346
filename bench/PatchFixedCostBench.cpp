// The fixed cost of reading a patch: a three-line patch read into a shipped engine,
// set against one copy of that engine's default tables (a read must make at least one
// to start from them); and reading each shipped engine configuration, against a copy
// of its bytes.
#include "BenchSupport.h"

#include "core/FileIO.h"
#include "engine/EngineConfig.h"
#include "engine/TableFile.h"
#include "patch/modPatchFiles.h"
#include "program/Program.h"

#include <memory>
#include <string>

namespace {

// Times the fixed part of patch reading for the engines in this list. While static objects are
// initialised, the lambda at the end turns each name into benchmarks: a tiny patch read beside a
// copy of the default tables, and a configuration parse beside a copy of the file's bytes. The
// engine benchmarks load their program before the timed loop and report an error when that fails.
// Configuration bytes are read from disk at registration, so the parse is timed without file
// access.
const char* const kEngines[] = {"doom19.cfg", "boom202.cfg", "mbf203.cfg", "mbf21.cfg"};

std::string ConfigPath(const std::string& file) {
    return bench::ProgramFile(std::string("config") + fileio::kSeparator + file);
}

std::unique_ptr<Program> ShippedEngine(const std::string& file) {
    // Static, so it outlives the returned program, which is built on it.
    static SilentUserInterface ui;
    auto program = std::make_unique<Program>(ui);
    program->programFolder = std::string(Z3_PROGRAM_DIR) + fileio::kSeparator;
    const std::string path = ConfigPath(file);
    // The order matters: the configuration is loaded before the table, and a failure at any step
    // stops the chain and gives null, which the callers test for.
    if (path.empty() || !modTables::LoadEngineConfiguration(*program, path) ||
        !modTables::LoadEngineTable(*program))
        return nullptr;
    return program;
}

void ReadSmallPatch(benchmark::State& state, const std::string& file) {
    const auto program = ShippedEngine(file);
    if (!program) return state.SkipWithError("the shipped engine did not load");
    // The version comes from the loaded engine, so the patch names the engine it is read into. No
    // record follows the three lines, which leaves just the fixed work to time.
    const std::string patch = std::string(modPatchFiles::kPatchHeader) +
                              "\r\nDoom version = " + std::to_string(program->engine.engineVersion) +
                              "\r\nPatch format = 6\r\n";
    for (auto _ : state) {
        const bool ok = modPatchFiles::ReadPatchBytes(*program, patch, "bench.deh");
        benchmark::DoNotOptimize(ok);
    }
}

void CopyDefaultTables(benchmark::State& state, const std::string& file) {
    const auto program = ShippedEngine(file);
    if (!program) return state.SkipWithError("the shipped engine did not load");
    for (auto _ : state) {
        // Copies the whole set of tables; handing the address of the states to the benchmark
        // library keeps the copy from being dropped as unused.
        EngineTables copy = program->defaultTables;
        benchmark::DoNotOptimize(copy.states.data());
    }
}

void ReadConfiguration(benchmark::State& state, const std::string& bytes) {
    if (bytes.empty()) return state.SkipWithError("no engine configuration beside the program");
    for (auto _ : state) {
        clsConfiguration config;
        config.InputConfiguration(bytes);
        benchmark::DoNotOptimize(config.Root(true)->size());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

[[maybe_unused]] const bool registered = [] {
    for (const char* file : kEngines) {
        const std::string engine = file;
        // This engine gets no patch read or table copy, but its configuration is still read below.
        if (engine != "mbf203.cfg") {
            const std::string name = "Patch/read three lines into " + engine;
            // The name is captured by value because the benchmark runs long after this loop's
            // string is gone.
            benchmark::RegisterBenchmark(name.c_str(),
                                         [engine](benchmark::State& s) { ReadSmallPatch(s, engine); });
            benchmark::RegisterBenchmark((name + "/copy").c_str(),
                                         [engine](benchmark::State& s) { CopyDefaultTables(s, engine); });
        }
        // Both lambdas hold the same shared string, so the reference the second one returns stays
        // valid for as long as it is registered.
        auto bytes = std::make_shared<std::string>(bench::FileBytes(ConfigPath(engine)));
        bench::WithCopy(
            "Configuration/read " + engine, [bytes](benchmark::State& s) { ReadConfiguration(s, *bytes); },
            [bytes]() -> const std::string& { return *bytes; });
    }
    return true;
}();

} // namespace
