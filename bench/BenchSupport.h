#pragma once
// Shared by the benchmarks. An operation on a body of bytes is registered together
// with a twin "<name>/copy" that merely copies as many bytes in memory; the summary
// after the run prints each operation next to its copy and the ratio of the two.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

struct Program;

namespace bench {

using BytesFunction = std::function<const std::string&()>;

// Registers `run` under `name` and the copy of bytes() under name + "/copy"; returns
// the operation's benchmark for further settings.
benchmark::internal::Benchmark* WithCopy(const std::string& name, std::function<void(benchmark::State&)> run,
                                         BytesFunction bytes);

// The floor: a fresh buffer of the same size filled from the bytes.
void CopyBytes(benchmark::State& state, const std::string& bytes);

// A file beside the program (programFolder + relative path), or "" when absent.
std::string ProgramFile(const std::string& relative);
// A program with the shipped engine configuration `file` and its tables loaded (the
// messages go nowhere); null when they cannot be loaded.
std::unique_ptr<Program> LoadedEngine(const std::string& file);
// The whole file, or "" when it cannot be read.
std::string FileBytes(const std::string& path);

} // namespace bench

#define Z3_BENCH_CONCAT2(a, b) a##b
#define Z3_BENCH_CONCAT(a, b) Z3_BENCH_CONCAT2(a, b)
// Registers an operation and its copy at start-up.
#define Z3_BENCHMARK_WITH_COPY(name, run, bytes)                                                             \
    [[maybe_unused]] static const bool Z3_BENCH_CONCAT(registered_, __LINE__) =                              \
        (bench::WithCopy(name, run, bytes), true)
