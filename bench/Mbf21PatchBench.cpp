// MBF21's larger tables: a patch that changes every field of all 4000 states and 250
// things of the shipped MBF21 engine, Args and flag words included, read and written;
// the corpus patch with 706 frames in the DEHEXTRA range, read; the engine's table
// file, read; and the tables grown as large mods grow them: a generated patch of the
// shape of a real 786 KB one (about 7000 frames, 600 things, 720 sounds, new sprites and
// sounds named by number), read and written, and 100000 states grown, with the memory
// they take.
#include "BenchSupport.h"

#include "core/FileIO.h"
#include "engine/EngineConfig.h"
#include "engine/TableFile.h"
#include "engine/TableGrowth.h"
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

void Write(benchmark::State& state, std::unique_ptr<Program> program) {
    if (!program) return state.SkipWithError("no MBF21 engine");
    size_t size = 0;
    for (auto _ : state) {
        const std::string text = modPatchFiles::PatchFileText(*program, {"doom2.wad", std::nullopt});
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}

// Frames 1000..7359 each with a sprite, duration and next frame, every fourth a jump
// with its Args; things 1..600 with their frames and sounds; the new sprites 245..400
// and sounds 700..721 named by number, as compiled mods write them.
const std::string& BigModText() {
    static const std::string text = [] {
        std::string t = "Patch File for DeHackEd v3.0\r\nDoom version = 2021\r\nPatch format = 6\r\n\r\n";
        for (int thing = 1; thing <= 600; ++thing) {
            t += "Thing " + std::to_string(thing) + " (Monster " + std::to_string(thing) + ")\r\n";
            t += "Initial frame = " + std::to_string(1000 + thing * 10) +
                 "\r\nHit points = " + std::to_string(thing * 3) +
                 "\r\nAlert sound = " + std::to_string(700 + thing % 22) +
                 "\r\nSpeed = 8\r\nMBF21 Bits = LOGRAV\r\n\r\n";
        }
        std::string pointers = "[CODEPTR]\r\n";
        for (int frame = 1000; frame <= 7359; ++frame) {
            t += "Frame " + std::to_string(frame) +
                 "\r\nSprite number = " + std::to_string(245 + frame % 156) +
                 "\r\nSprite subnumber = " + std::to_string(frame % 8) +
                 "\r\nDuration = " + std::to_string(frame % 9) +
                 "\r\nNext frame = " + std::to_string(frame == 7359 ? 1000 : frame + 1) + "\r\n";
            if (frame % 4 == 0) {
                t += "Args1 = " + std::to_string(frame + 2) + "\r\nArgs2 = 50\r\n";
                pointers += "Frame " + std::to_string(frame) + " = JumpIfHealthBelow\r\n";
            }
            t += "\r\n";
        }
        t += pointers + "\r\n[SPRITES]\r\n";
        for (int sprite = 245; sprite <= 400; ++sprite)
            t += std::to_string(sprite) + " = X" + std::to_string(sprite) + "\r\n";
        t += "\r\n[SOUNDS]\r\n";
        for (int sound = 700; sound <= 721; ++sound)
            t += std::to_string(sound) + " = SND" + std::to_string(sound) + "\r\n";
        return t;
    }();
    return text;
}

void ReadBigMod(benchmark::State& state) {
    auto program = Mbf21();
    if (!program) return state.SkipWithError("no MBF21 engine");
    const EngineTables shipped = program->defaultTables;
    for (auto _ : state) {
        state.PauseTiming();
        program->defaultTables = shipped; // each read grows the tables again
        state.ResumeTiming();
        const bool ok = modPatchFiles::ReadPatchBytes(*program, BigModText(), "bench.bex");
        benchmark::DoNotOptimize(ok);
    }
    if (program->patchTables.states.size() != 7360) state.SkipWithError("the tables did not grow");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(BigModText().size()));
    state.counters["bytes"] = static_cast<double>(BigModText().size());
}

// The bytes both tables hold for their grown entries with 100000 states (things,
// sprites and sounds as shipped), and the time to grow them there.
void GrowTo100000States(benchmark::State& state) {
    auto program = Mbf21();
    if (!program) return state.SkipWithError("no MBF21 engine");
    const EngineTables shipped = program->defaultTables, start = program->patchTables;
    for (auto _ : state) {
        state.PauseTiming();
        program->defaultTables = shipped;
        program->patchTables = start;
        state.ResumeTiming();
        benchmark::DoNotOptimize(modTables::EnsureEntry(*program, Refers::State, 99999));
    }
    const auto bytes = [](const EngineTables& t) {
        return t.states.capacity() * sizeof(StateRecord) + t.stateActions.capacity() * sizeof(int32_t);
    };
    state.counters["state bytes, both tables"] =
        static_cast<double>(bytes(program->defaultTables) + bytes(program->patchTables));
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
    bench::WithCopy(
        "Mbf21/write every state and thing changed",
        [](benchmark::State& s) { Write(s, EverythingChanged()); }, EverythingText)
        ->Unit(benchmark::kMillisecond);
    bench::WithCopy(
        "Mbf21/read deadsimple_extra.bex", [](benchmark::State& s) { Read(s, CorpusPatch()); }, CorpusPatch)
        ->Unit(benchmark::kMillisecond);
    bench::WithCopy("Mbf21/read mbf21.tbl", ReadTable, TableBytes)->Unit(benchmark::kMillisecond);
    bench::WithCopy("Mbf21/read a 7360-frame mod", ReadBigMod, BigModText)->Unit(benchmark::kMillisecond);
    bench::WithCopy(
        "Mbf21/write a 7360-frame mod",
        [](benchmark::State& s) {
            auto program = Mbf21();
            if (program && !modPatchFiles::ReadPatchBytes(*program, BigModText(), "bench.bex"))
                program.reset();
            Write(s, std::move(program));
        },
        BigModText)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Mbf21/grow to 100000 states", GrowTo100000States)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
