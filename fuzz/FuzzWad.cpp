// The WAD reader on any file: opening, name and sprite lookups directly and through
// the registry, and lump reads, also after the file shrank behind the reader's back.
#include "FuzzSupport.h"

#include "core/modUtil.h"
#include "resources/clsWad.h"
#include "resources/modWADList.h"

#include <filesystem>

namespace {

void CheckLookups(const clsWad& wad) {
    const int32_t last = static_cast<int32_t>(wad.directory().size()) - 1;
    fuzz::Expect(wad.WadLumps() == std::to_string(last), "the lump count does not match the directory");
    for (int32_t i = 0; i <= last; ++i) {
        const std::string name = wad.lumpName(i);
        if (name.empty() || name != modUtil::UpperCase(name)) continue;
        const int32_t found = wad.NumForName(name);
        fuzz::Expect(found >= 0 && found <= i && wad.lumpName(found) == name,
                     "a lump is not found under its own name");
    }
    const std::vector<int32_t>& sprites = wad.spriteIndex();
    for (const int32_t lump : sprites) {
        fuzz::Expect(lump >= 0 && lump <= last, "the sprite index holds a lump outside the directory");
        const std::string& stored = wad.directory()[static_cast<size_t>(lump)].name;
        const int32_t found = wad.NumForSprite(stored.substr(0, 4), stored.substr(4, 2));
        fuzz::Expect(found != -1, "a sprite lump is not found under its own frame");
    }
    (void)wad.NumForName("PLAYPAL");
    (void)wad.NumForSprite("TROO", "A1");
    (void)wad.lumpName(last + 1);
    (void)wad.LumpSize(-2);
}

void ReadEveryLump(clsWad& wad, bool whole) {
    const int32_t last = static_cast<int32_t>(wad.directory().size()) - 1;
    for (int32_t i = 0; i <= last; ++i) {
        const std::string bytes = wad.ReadLump(i);
        if (whole)
            fuzz::Expect(bytes.size() == static_cast<size_t>(wad.LumpSize(i)), "a lump read came back short");
        else
            fuzz::Expect(bytes.size() <= static_cast<size_t>(wad.LumpSize(i)), "a lump read came back long");
        if (std::istream* in = wad.SeekLump(i)) {
            char b[4];
            in->read(b, sizeof b);
        }
    }
    (void)wad.ReadLump(-1);
    (void)wad.ReadLump(last + 1);
    (void)wad.SeekLump(last + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteScratchFile("input.wad", fuzz::Bytes(data, size));
    auto wad = std::make_shared<clsWad>();
    wad->OpenWad(path);
    if (!wad->isOpen()) {
        fuzz::Expect(wad->WadFileName().empty() && wad->directory().empty() && wad->NumForName("A") == -1,
                     "a refused WAD is not closed");
        return 0;
    }
    fuzz::Expect(wad->WadSize() == static_cast<int32_t>(size), "the WAD size is not the file's");
    CheckLookups(*wad);
    ReadEveryLump(*wad, true);

    // The registry with the same file twice (the data WAD named like the IWAD) and a
    // second, closed instance.
    WadSet wads;
    modWADList::AddWad(wads, wad);
    auto again = std::make_shared<clsWad>();
    again->OpenWad(path);
    modWADList::AddWad(wads, again);
    modWADList::AddWad(wads, std::make_shared<clsWad>());
    for (int32_t i = 0; i < static_cast<int32_t>(wad->directory().size()); ++i) {
        const auto found = modWADList::FindLump(wads, wad->lumpName(i));
        if (found)
            fuzz::Expect(found->wad->lumpName(found->num) == wad->lumpName(found->num),
                         "a lookup went astray");
    }
    for (const int32_t lump : wad->spriteIndex()) {
        const std::string& stored = wad->directory()[static_cast<size_t>(lump)].name;
        fuzz::Expect(modWADList::FindSprite(wads, stored.substr(0, 4), stored.substr(6, 2)).has_value(),
                     "a sprite lump is not found under its mirrored frame");
    }

    // A missing file keeps the open WAD; a shrunk file yields only what is left.
    wad->OpenWad(path + ".missing");
    fuzz::Expect(wad->isOpen(), "opening a missing file closed the WAD");
    std::filesystem::resize_file(path, size / 2);
    ReadEveryLump(*wad, false);
    modWADList::ClearWads(wads);
    return 0;
}
