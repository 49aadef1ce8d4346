// Opening the Freedoom IWAD, looking lumps and sprites up (directly and through the
// registry with a data WAD in front) and reading sprite lumps, each next to a plain
// copy of the bytes it handles: the header and directory, the keys, the lump data.
#include "BenchSupport.h"

#include "resources/clsWad.h"
#include "resources/modWADList.h"
#include "support/WadBuilder.h"

#include <memory>
#include <vector>

namespace {

// Times opening the WAD at this path, finding lumps and sprites in it and reading the sprite
// lumps. Helpers keep one open WAD and prepare the names to look up, along with filler strings as
// long as the data each benchmark handles. The benchmarks are registered through a macro that sets
// a copy of such a string beside them. Each begins by checking that the WAD opened, since the rest
// of its body uses it.
const char* const kIwad = "/usr/share/games/doom/freedoom2.wad";

// Gives null rather than a closed WAD, so callers need to test only the pointer.
std::shared_ptr<clsWad> OpenIwad() {
    auto wad = std::make_shared<clsWad>();
    wad->OpenWad(kIwad);
    return wad->isOpen() ? wad : nullptr;
}

const std::shared_ptr<clsWad>& Iwad() {
    static const std::shared_ptr<clsWad> wad = OpenIwad();
    return wad;
}

const std::string& HeaderAndDirectory() {
    static const std::string bytes = [] {
        if (!Iwad()) return std::string();
        // Filler of the right length, as a copy's cost does not hang on the contents: 12 bytes of
        // header and 16 for each entry, so 3000 lumps make 48012 bytes.
        return std::string(12 + 16 * Iwad()->directory().size(), 'x');
    }();
    return bytes;
}

// 1000 names spread over the directory, as the editors ask for them.
const std::vector<std::string>& LookupNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        if (!Iwad()) return out;
        const size_t n = Iwad()->directory().size();
        // Multiplying before dividing spreads the picks evenly: with 3500 lumps, i = 1 gives entry
        // 3 and i = 999 gives 3496. The result stays below n because i stays below 1000. A
        // directory with fewer than 1000 lumps yields some names more than once.
        for (size_t i = 0; i < 1000; ++i) out.push_back(Iwad()->lumpName(static_cast<int32_t>(i * n / 1000)));
        return out;
    }();
    return names;
}
const std::string& LookupKeys() {
    // Eight bytes a name, the width of the name field in a WAD directory, whatever the name's real
    // length.
    static const std::string bytes(8 * LookupNames().size(), 'x');
    return bytes;
}

const std::string& SpriteKeys() {
    // Four bytes of sprite name and two of frame for each indexed sprite, matching the keys cut in
    // NumForSprite.
    static const std::string bytes(6 * (Iwad() ? Iwad()->spriteIndex().size() : 0), 'x');
    return bytes;
}

const std::string& SpriteData() {
    static const std::string bytes = [] {
        size_t total = 0;
        // Adds up the lump sizes without reading any lump; with no WAD the total stays 0 and the
        // string is empty.
        if (Iwad())
            for (const int32_t lump : Iwad()->spriteIndex())
                total += static_cast<size_t>(Iwad()->LumpSize(lump));
        return std::string(total, 'x');
    }();
    return bytes;
}

void OpenWad(benchmark::State& state) {
    if (!Iwad()) return state.SkipWithError("freedoom2.wad is not installed");
    for (auto _ : state) {
        // Opened anew each time, apart from the shared WAD, which serves here for the check and
        // the lump count.
        clsWad wad;
        wad.OpenWad(kIwad);
        benchmark::DoNotOptimize(wad.directory().data());
    }
    state.counters["lumps"] = static_cast<double>(Iwad()->directory().size());
}
Z3_BENCHMARK_WITH_COPY("Wad/open", OpenWad, HeaderAndDirectory);

void NumForName(benchmark::State& state) {
    if (!Iwad()) return state.SkipWithError("freedoom2.wad is not installed");
    const clsWad& wad = *Iwad();
    for (auto _ : state)
        for (const std::string& name : LookupNames()) benchmark::DoNotOptimize(wad.NumForName(name));
    // Counts names rather than passes, so the rate reported is lookups per second.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * LookupNames().size()));
}
Z3_BENCHMARK_WITH_COPY("Wad/NumForName x1000", NumForName, LookupKeys);

void NumForSprite(benchmark::State& state) {
    if (!Iwad()) return state.SkipWithError("freedoom2.wad is not installed");
    const clsWad& wad = *Iwad();
    std::vector<std::pair<std::string, std::string>> keys;
    for (const int32_t lump : wad.spriteIndex()) {
        const std::string& name = wad.directory()[static_cast<size_t>(lump)].name;
        // TROOA1 is split into TROO and A1. This is done ahead of the timed loop to keep the
        // string work out of the result.
        keys.emplace_back(name.substr(0, 4), name.substr(4, 2));
    }
    for (auto _ : state)
        for (const auto& [sprite, frame] : keys) benchmark::DoNotOptimize(wad.NumForSprite(sprite, frame));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * keys.size()));
    state.counters["sprites"] = static_cast<double>(keys.size());
}
Z3_BENCHMARK_WITH_COPY("Wad/NumForSprite every sprite", NumForSprite, SpriteKeys);

// The data WAD is searched first and answers none of the names.
void FindLumpThroughRegistry(benchmark::State& state) {
    if (!Iwad()) return state.SkipWithError("freedoom2.wad is not installed");
    WadSet wads;
    modWADList::AddWad(wads, Iwad());
    // Never opened, so it has no lumps and each name has to be answered by the IWAD.
    auto data = std::make_shared<clsWad>();
    modWADList::AddWad(wads, data);
    for (auto _ : state)
        for (const std::string& name : LookupNames())
            benchmark::DoNotOptimize(modWADList::FindLump(wads, name));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * LookupNames().size()));
}
Z3_BENCHMARK_WITH_COPY("Wad/FindLump x1000", FindLumpThroughRegistry, LookupKeys);

void ReadSpriteLumps(benchmark::State& state) {
    if (!Iwad()) return state.SkipWithError("freedoom2.wad is not installed");
    clsWad& wad = *Iwad();
    for (auto _ : state)
        for (const int32_t lump : wad.spriteIndex()) benchmark::DoNotOptimize(wad.ReadLumpString(lump));
    // The filler string is as long as all sprite lumps together, which is what one pass of the
    // loop reads.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SpriteData().size()));
}
Z3_BENCHMARK_WITH_COPY("Wad/ReadLump every sprite", ReadSpriteLumps, SpriteData);

} // namespace
