// MBF21's larger tables: a patch that changes every field of all 4000 states and 250
// things of the shipped MBF21 engine, Args and flag words included, read and written;
// the corpus patch with 706 frames in the DEHEXTRA range, read; and the engine's table
// file, read.
#include "BenchSupport.h"

#include "core/FileIO.h"
#include "engine/EngineConfig.h"
#include "engine/TableFile.h"
#include "patch/modPatchFiles.h"
#include "program/Program.h"

#include <memory>
#include <string>

namespace {

std::unique_ptr<Program> Mbf21() {
    return bench::LoadedEngine("mbf21.cfg");
}

// Every state and thing changed in every field, in values engines take: each state
// given an action that reads all eight Args.
std::unique_ptr<Program> EverythingChanged() {
    auto program = Mbf21();
    if (!program) return nullptr;
    int32_t spawnObject = 0;
    for (const auto& [key, mnemonic] : *program->engine.codePointerMnemonics)
        if (mnemonic.text() == "SpawnObject") spawnObject = std::stoi(key);
    EngineTables& t = program->patchTables;
    const int32_t states = static_cast<int32_t>(t.states.size());
    for (int32_t i = 0; i < states; ++i) {
        StateRecord& s = t.states[static_cast<size_t>(i)];
        s.duration = i % 50;
        s.nextFrame = (i + 1) % states;
        s.spriteNumber = i % 245;
        s.parameter1 = i;
        int32_t arg = i;
        for (const auto& f : FieldsOf(kStateRecordFields, FieldSet::Mbf21))
            if (f.mayBeUnset) s.*f.member = arg++;
        s.mbf21Bits = i % 2;
        t.stateActions[static_cast<size_t>(i)] = spawnObject;
    }
    for (size_t i = 0; i < t.things.size(); ++i) {
        ThingRecord& th = t.things[i];
        th.hitPoints = static_cast<int32_t>(i) + 1;
        th.bits = static_cast<int32_t>(0x80000000u | i);
        th.infightingGroup = th.projectileGroup = th.splashGroup = static_cast<int32_t>(i % 7);
        th.mbf21Bits = static_cast<int32_t>(i) & 0x7FFFF;
        th.droppedItem = static_cast<int32_t>(i % 250);
    }
    return program;
}

const std::string& EverythingText() {
    static const std::string text = [] {
        const auto program = EverythingChanged();
        return program ? modPatchFiles::PatchFileText(*program, {"doom2.wad", std::nullopt}) : std::string();
    }();
    return text;
}

void Read(benchmark::State& state, const std::string& text) {
    auto program = Mbf21();
    if (!program || text.empty()) return state.SkipWithError("no MBF21 engine or patch");
    for (auto _ : state) {
        const bool ok = modPatchFiles::ReadPatchBytes(*program, text, "bench.bex");
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}

void Write(benchmark::State& state) {
    auto program = EverythingChanged();
    if (!program) return state.SkipWithError("no MBF21 engine");
    size_t size = 0;
    for (auto _ : state) {
        const std::string text = modPatchFiles::PatchFileText(*program, {"doom2.wad", std::nullopt});
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}

const std::string& CorpusPatch() {
    static const std::string bytes =
        bench::FileBytes(std::string(Z3_SHARED_DIR) + "/corpus/mbf21/deadsimple_extra.bex");
    return bytes;
}

const std::string& TableBytes() {
    static const std::string bytes =
        bench::FileBytes(bench::ProgramFile(std::string("tables") + fileio::kSeparator + "mbf21.tbl"));
    return bytes;
}

void ReadTable(benchmark::State& state) {
    auto program = Mbf21();
    if (!program || TableBytes().empty()) return state.SkipWithError("no MBF21 engine or table file");
    for (auto _ : state) {
        auto tables = modTables::ParseTableFile(TableBytes(), true, program->defaultTables);
        benchmark::DoNotOptimize(tables);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(TableBytes().size()));
}

[[maybe_unused]] const bool registered = [] {
    bench::WithCopy(
        "Mbf21/read every state and thing changed", [](benchmark::State& s) { Read(s, EverythingText()); },
        EverythingText)
        ->Unit(benchmark::kMillisecond);
    bench::WithCopy("Mbf21/write every state and thing changed", Write, EverythingText)
        ->Unit(benchmark::kMillisecond);
    bench::WithCopy(
        "Mbf21/read deadsimple_extra.bex", [](benchmark::State& s) { Read(s, CorpusPatch()); }, CorpusPatch)
        ->Unit(benchmark::kMillisecond);
    bench::WithCopy("Mbf21/read mbf21.tbl", ReadTable, TableBytes)->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
