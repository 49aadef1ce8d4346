// WAD opening, lump lookup and sprite decoding, each beside a plain copy of the same bytes.
#include "resources/clsBitmap.h"
#include "resources/clsWad.h"

#include "core/modUtil.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char* const kWad = "/usr/share/games/doom/freedoom2.wad";

// The header and directory bytes that OpenWad reads.
std::string DirectoryBytes() {
    std::ifstream in(kWad, std::ios::binary);
    char header[12];
    in.read(header, 12);
    int32_t count, offset;
    std::memcpy(&count, header + 4, 4);
    std::memcpy(&offset, header + 8, 4);
    std::string dir(static_cast<size_t>(count) * 16, '\0');
    in.seekg(offset);
    in.read(dir.data(), static_cast<std::streamsize>(dir.size()));
    return dir;
}

// 1000 names spread over the directory, every tenth one absent.
std::vector<std::string> LookupNames(const clsWad& wad) {
    std::vector<std::string> names;
    const auto& dir = wad.directory();
    for (size_t i = 0; names.size() < 1000; ++i)
        names.push_back(i % 10 == 9 ? "NOSUCH" + std::to_string(i % 100)
                                    : wad.lumpName(static_cast<int32_t>((i * 37) % dir.size())));
    return names;
}

void BM_OpenWad(benchmark::State& state) {
    for (auto _ : state) {
        clsWad wad;
        wad.OpenWad(kWad);
        benchmark::DoNotOptimize(wad.WadLumps());
    }
}
BENCHMARK(BM_OpenWad)->Unit(benchmark::kMicrosecond);

void BM_OpenWad_PlainRead(benchmark::State& state) {
    for (auto _ : state) {
        std::string dir = DirectoryBytes();
        benchmark::DoNotOptimize(dir.data());
    }
}
BENCHMARK(BM_OpenWad_PlainRead)->Unit(benchmark::kMicrosecond);

void BM_NumForName1000(benchmark::State& state) {
    clsWad wad;
    wad.OpenWad(kWad);
    const auto names = LookupNames(wad);
    for (auto _ : state)
        for (const auto& n : names) benchmark::DoNotOptimize(wad.NumForName(n));
}
BENCHMARK(BM_NumForName1000)->Unit(benchmark::kMicrosecond);

// The same lookups as a scan that cleans every stored name, for comparison with the index.
void BM_NumForName1000_LinearScan(benchmark::State& state) {
    clsWad wad;
    wad.OpenWad(kWad);
    const auto names = LookupNames(wad);
    const auto& dir = wad.directory();
    for (auto _ : state)
        for (const auto& n : names) {
            const std::string key = modUtil::UpperCase(modUtil::TrimSpaces(n));
            int32_t found = -1;
            for (size_t i = 0; i < dir.size() && found < 0; ++i)
                if (modUtil::CleanName(dir[i].name) == key) found = static_cast<int32_t>(i);
            benchmark::DoNotOptimize(found);
        }
}
BENCHMARK(BM_NumForName1000_LinearScan)->Unit(benchmark::kMicrosecond);

void BM_NumForName1000_PlainCopy(benchmark::State& state) {
    clsWad wad;
    wad.OpenWad(kWad);
    const auto names = LookupNames(wad);
    char buffer[16];
    for (auto _ : state)
        for (const auto& n : names) {
            std::memcpy(buffer, n.data(), std::min<size_t>(n.size(), sizeof buffer));
            benchmark::DoNotOptimize(buffer);
        }
}
BENCHMARK(BM_NumForName1000_PlainCopy)->Unit(benchmark::kMicrosecond);

struct Sprite {
    std::string palette, picture;
    Sprite() {
        clsWad wad;
        wad.OpenWad(kWad);
        palette = wad.ReadLumpString(wad.NumForName("PLAYPAL"));
        picture = wad.ReadLumpString(wad.NumForName("TROOA1"));
    }
};

// Decoding into the indexed image, then colouring it through its table as a blit does.
void BM_DecodeAndColourSprite(benchmark::State& state) {
    const Sprite sprite;
    std::vector<uint32_t> rgb;
    for (auto _ : state) {
        clsBitmap bitmap;
        bitmap.setPalette(sprite.palette);
        bitmap.Create(ReadInt16(sprite.picture), ReadInt16(std::string_view(sprite.picture).substr(2)), 0);
        bitmap.renderDoomImage(sprite.picture, 0, 0);
        const auto& table = bitmap.colorTable();
        rgb.resize(static_cast<size_t>(bitmap.width()) * bitmap.height());
        for (int32_t y = 0; y < bitmap.height(); ++y)
            for (int32_t x = 0; x < bitmap.width(); ++x) {
                const RgbQuad c = table[bitmap.pixel(x, y)];
                rgb[static_cast<size_t>(y) * bitmap.width() + x] =
                    0xFF000000u | c.red << 16 | c.green << 8 | c.blue;
            }
        benchmark::DoNotOptimize(rgb.data());
    }
}
BENCHMARK(BM_DecodeAndColourSprite);

// Copying the lump bytes and an RGB image of the same size.
void BM_DecodeAndColourSprite_PlainCopy(benchmark::State& state) {
    const Sprite sprite;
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
BENCHMARK(BM_DecodeAndColourSprite_PlainCopy);

} // namespace
