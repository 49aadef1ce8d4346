// WAD opening, lump and sprite lookup, lump reads and sprite decoding on the Freedoom
// IWAD, each beside a plain copy of the same bytes.
#include "BenchSupport.h"

#include "resources/clsBitmap.h"
#include "resources/clsWad.h"
#include "resources/modWADList.h"

#include "core/modUtil.h"

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Times work on the WAD at this path, from opening it to decoding its sprites. The cached helpers
// below open it once and derive the lookup names, key bytes and sprite bytes from it, each on
// first use. The benchmarks start with a check that the WAD is open, because what follows
// dereferences it. Some are paired through a macro with a copy of a helper's bytes, others have a
// hand-written floor or a slower method registered beside them.
const char* const kWad = "/usr/share/games/doom/freedoom2.wad";

const std::shared_ptr<clsWad>& Iwad() {
    // Opened once and kept for the whole run. A WAD that does not open is cached as null, so it is
    // not tried again.
    static const std::shared_ptr<clsWad> wad = [] {
        auto w = std::make_shared<clsWad>();
        w->OpenWad(kWad);
        return w->isOpen() ? w : nullptr;
    }();
    return wad;
}

// The header and directory bytes that OpenWad reads.
std::string DirectoryBytes() {
    // Needs a readable WAD, so callers check Iwad() first. The 12-byte header holds the lump count
    // at byte 4 and the directory's offset at byte 8; each directory entry takes 16 bytes. A count
    // of 3000 gives a string of 48000 bytes, without the header.
    std::ifstream in(kWad, std::ios::binary);
    char header[12];
    in.read(header, 12);
    int32_t count, offset;
    // Copied out with memcpy because the char buffer need not be aligned for an int32_t.
    std::memcpy(&count, header + 4, 4);
    std::memcpy(&offset, header + 8, 4);
    std::string dir(static_cast<size_t>(count) * 16, '\0');
    in.seekg(offset);
    in.read(dir.data(), static_cast<std::streamsize>(dir.size()));
    return dir;
}
const std::string& Directory() {
    static const std::string bytes = Iwad() ? DirectoryBytes() : std::string();
    return bytes;
}

// 1000 names spread over the directory, every tenth one absent.
const std::vector<std::string>& LookupNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        if (!Iwad()) return out;
        const auto& dir = Iwad()->directory();
        // A step of 37 entries scatters the names: i = 1 takes entry 37, i = 2 entry 74, wrapping
        // at the directory's end. When i ends in 9 an absent name is used instead, NOSUCH9,
        // NOSUCH19 and so on to NOSUCH99, then NOSUCH9 again at i = 109. That makes 900 present
        // names and 100 absent ones.
        for (size_t i = 0; out.size() < 1000; ++i)
            out.push_back(i % 10 == 9 ? "NOSUCH" + std::to_string(i % 100)
                                      : Iwad()->lumpName(static_cast<int32_t>((i * 37) % dir.size())));
        return out;
    }();
    return names;
}

const std::string& SpriteKeys() {
    // Six bytes for each sprite, the four of the name and the two of the frame that a lookup is
    // given. Only the length counts, not the letter.
    static const std::string bytes(6 * (Iwad() ? Iwad()->spriteIndex().size() : 0), 'k');
    return bytes;
}

const std::string& SpriteData() {
    // The real contents of the sprite lumps, joined in index order; empty without the WAD. The
    // size of this string is also the byte count for the throughput figures.
    static const std::string bytes = [] {
        std::string all;
        if (Iwad())
            for (const int32_t lump : Iwad()->spriteIndex()) all += Iwad()->ReadLumpString(lump);
        return all;
    }();
    return bytes;
}

// Has to be the first statement of a benchmark, as it returns from the function that uses it. It
// can stand only in functions returning void.
#define Z3_NEEDS_IWAD(state)                                                                                 \
    if (!Iwad()) return (state).SkipWithError("freedoom2.wad is not installed")

void BM_OpenWad(benchmark::State& state) {
    Z3_NEEDS_IWAD(state);
    for (auto _ : state) {
        // A new object per iteration, so nothing from the previous opening is reused and its
        // destruction is timed too.
        clsWad wad;
        wad.OpenWad(kWad);
        benchmark::DoNotOptimize(wad.WadLumps());
    }
    state.counters["lumps"] = static_cast<double>(Iwad()->directory().size());
}
Z3_BENCHMARK_WITH_COPY("Wad/open freedoom2", BM_OpenWad, Directory);

// Reading the header and the directory from the file: the floor of opening from disk.
void BM_OpenWad_PlainRead(benchmark::State& state) {
    Z3_NEEDS_IWAD(state);
    for (auto _ : state) {
        std::string dir = DirectoryBytes();
        benchmark::DoNotOptimize(dir.data());
    }
}
BENCHMARK(BM_OpenWad_PlainRead)->Name("Wad/open freedoom2/plain read of the directory");

void BM_NumForName1000(benchmark::State& state) {
    Z3_NEEDS_IWAD(state);
    const clsWad& wad = *Iwad();
    for (auto _ : state)
        for (const auto& n : LookupNames()) benchmark::DoNotOptimize(wad.NumForName(n));
}
BENCHMARK(BM_NumForName1000)->Name("Wad/NumForName x1000");

// The same lookups as a scan that cleans every stored name, for comparison with the index.
void BM_NumForName1000_LinearScan(benchmark::State& state) {
    Z3_NEEDS_IWAD(state);
    const auto& dir = Iwad()->directory();
    for (auto _ : state)
        for (const auto& n : LookupNames()) {
            // The key is cleaned once per name, while the stored names are cleaned again for each
            // comparison. The scan ends at the first match; an absent name costs a pass over the
            // whole directory and leaves -1.
            const std::string key = modUtil::UpperCase(modUtil::TrimSpaces(n));
            int32_t found = -1;
            for (size_t i = 0; i < dir.size() && found < 0; ++i)
                if (modUtil::CleanName(dir[i].name) == key) found = static_cast<int32_t>(i);
            benchmark::DoNotOptimize(found);
        }
}
BENCHMARK(BM_NumForName1000_LinearScan)->Name("Wad/NumForName x1000/linear scan");

// Copying each looked-up name: the floor of a lookup.
void BM_NumForName1000_PlainCopy(benchmark::State& state) {
    Z3_NEEDS_IWAD(state);
    char buffer[16];
    for (auto _ : state)
        for (const auto& n : LookupNames()) {
            // The copy is capped at the buffer's 16 bytes, though a WAD's own names have at most
            // 8.
            std::memcpy(buffer, n.data(), std::min<size_t>(n.size(), sizeof buffer));
            benchmark::DoNotOptimize(buffer);
        }
}
BENCHMARK(BM_NumForName1000_PlainCopy)->Name("Wad/NumForName x1000/copy");

// The same names through the registry, with an empty data WAD searched first.
void BM_FindLump1000(benchmark::State& state) {
    Z3_NEEDS_IWAD(state);
    WadSet wads;
    modWADList::AddWad(wads, Iwad());
    // This WAD holds no lumps, so it adds the cost of a failed search and any lump found comes
    // from the IWAD.
    modWADList::AddWad(wads, std::make_shared<clsWad>());
    for (auto _ : state)
        for (const auto& n : LookupNames()) benchmark::DoNotOptimize(modWADList::FindLump(wads, n));
}
BENCHMARK(BM_FindLump1000)->Name("Wad/NumForName x1000/through the registry");

// Every sprite lump looked up by its own name and frame: a linear scan of the index.
void BM_NumForSpriteEvery(benchmark::State& state) {
    Z3_NEEDS_IWAD(state);
    const clsWad& wad = *Iwad();
    // The keys are cut before the timed loop, so only the lookups are measured. TROOA2A8 becomes
    // TROO and A2: the second frame in a mirrored name is left out. The cut needs names of at
    // least four characters.
    std::vector<std::pair<std::string, std::string>> keys;
    for (const int32_t lump : wad.spriteIndex()) {
        const std::string& name = wad.directory()[static_cast<size_t>(lump)].name;
        keys.emplace_back(name.substr(0, 4), name.substr(4, 2));
    }
    for (auto _ : state)
        for (const auto& [sprite, frame] : keys) benchmark::DoNotOptimize(wad.NumForSprite(sprite, frame));
    state.counters["sprites"] = static_cast<double>(keys.size());
}
Z3_BENCHMARK_WITH_COPY("Wad/NumForSprite every sprite", BM_NumForSpriteEvery, SpriteKeys);

void BM_ReadEverySprite(benchmark::State& state) {
    Z3_NEEDS_IWAD(state);
    clsWad& wad = *Iwad();
    for (auto _ : state)
        for (const int32_t lump : wad.spriteIndex()) benchmark::DoNotOptimize(wad.ReadLumpString(lump));
    // Asked for after the loop, so building the joined string here does not count in the time.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SpriteData().size()));
}
Z3_BENCHMARK_WITH_COPY("Wad/ReadLump every sprite", BM_ReadEverySprite, SpriteData);

// The palette and one picture, read up front so that decoding is timed without lump reads. Both
// strings stay empty when the WAD is not open.
struct Sprite {
    std::string palette, picture;
    Sprite() {
        if (!Iwad()) return;
        palette = Iwad()->ReadLumpString(Iwad()->NumForName("PLAYPAL"));
        picture = Iwad()->ReadLumpString(Iwad()->NumForName("TROOA1"));
    }
};

// Decoding into the indexed image, then colouring it through its table as a blit does.
void BM_DecodeAndColourSprite(benchmark::State& state) {
    Z3_NEEDS_IWAD(state);
    const Sprite sprite;
    std::vector<uint32_t> rgb;
    for (auto _ : state) {
        clsBitmap bitmap;
        bitmap.setPalette(sprite.palette);
        // A picture lump starts with its width and height as 16-bit numbers, so the height is read
        // two bytes in. The view skips those bytes without copying the lump. The bitmap must have
        // its size before the picture is drawn into it.
        bitmap.Create(ReadInt16(sprite.picture), ReadInt16(std::string_view(sprite.picture).substr(2)), 0);
        bitmap.renderDoomImage(sprite.picture, 0, 0);
        const auto& table = bitmap.colorTable();
        // The vector lives outside the loop, so after the first iteration this allocates nothing.
        rgb.resize(static_cast<size_t>(bitmap.width()) * bitmap.height());
        for (int32_t y = 0; y < bitmap.height(); ++y)
            for (int32_t x = 0; x < bitmap.width(); ++x) {
                const RgbQuad c = table[bitmap.pixel(x, y)];
                // Packs an opaque pixel with alpha in the top byte, then red, green and blue. Red
                // 255, green 128 and blue 0 give 0xFFFF8000.
                rgb[static_cast<size_t>(y) * bitmap.width() + x] =
                    0xFF000000u | c.red << 16 | c.green << 8 | c.blue;
            }
        benchmark::DoNotOptimize(rgb.data());
    }
}
BENCHMARK(BM_DecodeAndColourSprite)->Name("Picture/decode and colour TROOA1");

// Copying the lump bytes and an RGB image of the same size.
void BM_DecodeAndColourSprite_PlainCopy(benchmark::State& state) {
    Z3_NEEDS_IWAD(state);
    const Sprite sprite;
    // The pixel count from the lump's own header: 41 by 57 would be 2337 pixels, copied as 9348
    // bytes.
    const size_t pixels = static_cast<size_t>(ReadInt16(sprite.picture)) *
                          ReadInt16(std::string_view(sprite.picture).substr(2));
    std::vector<uint32_t> source(pixels, 0x12345678), rgb(pixels);
    std::string copy(sprite.picture.size(), '\0');
    for (auto _ : state) {
        std::memcpy(copy.data(), sprite.picture.data(), copy.size());
        std::memcpy(rgb.data(), source.data(), pixels * sizeof(uint32_t));
        benchmark::DoNotOptimize(copy.data());
        benchmark::DoNotOptimize(rgb.data());
    }
}
BENCHMARK(BM_DecodeAndColourSprite_PlainCopy)->Name("Picture/decode and colour TROOA1/copy");

// Decoding every sprite lump of the IWAD into indexed images.
void BM_DecodeEverySprite(benchmark::State& state) {
    Z3_NEEDS_IWAD(state);
    std::vector<std::string> pictures;
    // Read before the loop, which leaves decoding as the only timed work.
    for (const int32_t lump : Iwad()->spriteIndex()) pictures.push_back(Iwad()->ReadLumpString(lump));
    const Sprite sprite;
    for (auto _ : state)
        for (const std::string& picture : pictures) {
            clsBitmap bitmap;
            bitmap.setPalette(sprite.palette);
            // Drawing is skipped when the bitmap cannot be created at the size the lump gives.
            if (bitmap.Create(ReadInt16(picture), ReadInt16(std::string_view(picture).substr(2)), 0))
                bitmap.renderDoomImage(picture, 0, 0);
            benchmark::DoNotOptimize(bitmap.pixels().data());
        }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SpriteData().size()));
}
Z3_BENCHMARK_WITH_COPY("Picture/decode every sprite", BM_DecodeEverySprite, SpriteData);

} // namespace
