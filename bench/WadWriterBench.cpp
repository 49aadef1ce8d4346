// Writing a patch into the Freedoom IWAD in memory (its DEHACKED lump replaced, or a
// second one appended) and listing the patches it holds, each beside a copy of its bytes.
#include "BenchSupport.h"

#include "core/FileIO.h"
#include "program/PatchSources.h"
#include "resources/WadWriter.h"

#include <string>

namespace {

const std::string& Freedoom() {
    static const std::string bytes = fileio::ReadFile("/usr/share/games/doom/freedoom2.wad").value_or("");
    return bytes;
}

void BM_ReplaceDehackedLump(benchmark::State& state) {
    const std::string& wad = Freedoom();
    const auto image = wadfile::ParseWad(wad);
    if (!image) return state.SkipWithError("freedoom2.wad is missing");
    const int32_t lump = wadfile::DehackedLumps(image->lumps).front();
    const std::string data(20000, 'x');
    for (auto _ : state) benchmark::DoNotOptimize(wadfile::ReplaceLump(wad, lump, data));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(wad.size()));
}

void BM_AppendDehackedLump(benchmark::State& state) {
    const std::string& wad = Freedoom();
    const std::string data(20000, 'x');
    for (auto _ : state) benchmark::DoNotOptimize(wadfile::AppendLump(wad, "DEHACKED", data));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(wad.size()));
}

// What Open does with a WAD's bytes before asking for a lump.
void BM_PatchesInIwad(benchmark::State& state) {
    const std::string& wad = Freedoom();
    for (auto _ : state) benchmark::DoNotOptimize(patchsource::PatchesIn("freedoom2.wad", wad));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(wad.size()));
}

[[maybe_unused]] const bool registered = [] {
    bench::WithCopy("Wad/replace the DEHACKED lump of freedoom2.wad", BM_ReplaceDehackedLump, Freedoom)
        ->Unit(benchmark::kMillisecond);
    bench::WithCopy("Wad/append a DEHACKED lump to freedoom2.wad", BM_AppendDehackedLump, Freedoom)
        ->Unit(benchmark::kMillisecond);
    bench::WithCopy("Wad/list the patches of freedoom2.wad", BM_PatchesInIwad, Freedoom)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
