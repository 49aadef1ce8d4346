/*
 * Pairs a timed operation with a memory copy of the same bytes, and supplies what both run on:
 * file contents and a loaded engine. The bytes are fetched when the copy runs, not when it is
 * registered, so registration reads no file. A missing file becomes an empty string on its way
 * through ProgramFile and FileBytes, and CopyBytes turns that into a skipped benchmark.
 */
#include "BenchSupport.h"

#include "core/FileIO.h"
#include "engine/EngineConfig.h"
#include "engine/TableFile.h"
#include "program/Program.h"

#include <cstring>

namespace bench {

benchmark::internal::Benchmark* WithCopy(const std::string& name, std::function<void(benchmark::State&)> run,
                                         BytesFunction bytes) {
    auto* operation = benchmark::RegisterBenchmark(name.c_str(), std::move(run));
    // Settings the caller chains on the returned pointer, such as a unit, reach the operation
    // alone and not this twin.
    benchmark::RegisterBenchmark((name + "/copy").c_str(),
                                 [bytes](benchmark::State& state) { CopyBytes(state, bytes()); });
    return operation;
}

void CopyBytes(benchmark::State& state, const std::string& bytes) {
    if (bytes.empty()) return state.SkipWithError("no data");
    for (auto _ : state) {
        std::string copy(bytes.size(), '\0');
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        // Without these two barriers the compiler could drop a copy that nobody reads.
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

std::string ProgramFile(const std::string& relative) {
    const std::string path = std::string(Z3_PROGRAM_DIR) + fileio::kSeparator + relative;
    return fileio::FileExists(path) ? path : std::string();
}

std::string FileBytes(const std::string& path) {
    if (path.empty()) return {};
    return fileio::ReadFile(path).value_or(std::string());
}

std::unique_ptr<Program> LoadedEngine(const std::string& file) {
    // Static, so it outlives the returned programs, which share it.
    static SilentUserInterface ui;
    auto program = std::make_unique<Program>(ui);
    program->programFolder = std::string(Z3_PROGRAM_DIR) + fileio::kSeparator;
    const std::string path = ProgramFile(std::string("config") + fileio::kSeparator + file);
    if (path.empty() || !modTables::LoadEngineConfiguration(*program, path) ||
        !modTables::LoadEngineTable(*program))
        return nullptr;
    return program;
}

} // namespace bench
