// The WAD reader and writer on any file: opening, name and sprite lookups directly and through
// the registry, and lump reads, also after the file shrank behind the reader's back.
#include "FuzzSupport.h"

#include "core/FileIO.h"
#include "core/modUtil.h"
#include "program/PatchSources.h"
#include "resources/WadWriter.h"
#include "resources/clsWad.h"
#include "resources/modWADList.h"

#include <filesystem>
#include <optional>

namespace {

void CheckLookups(const clsWad& wad) {
    // -1 for an empty directory, which keeps the loops from running. WadLumps must return this
    // last index as text, so three lumps give "2".
    const int32_t last = static_cast<int32_t>(wad.directory().size()) - 1;
    fuzz::Expect(wad.WadLumps() == std::to_string(last), "the lump count does not match the directory");
    for (int32_t i = 0; i <= last; ++i) {
        const std::string name = wad.lumpName(i);
        // Only names already in upper case have to be found; a lump called "playpal" is passed
        // over.
        if (name.empty() || name != modUtil::UpperCase(name)) continue;
        const int32_t found = wad.NumForName(name);
        // With equal names the first lump must win: for PLAYPAL at 0 and 1, the pass at 0 accepts
        // only 0, and the pass at 1 asks for the same name.
        fuzz::Expect(found >= 0 && found <= i && wad.lumpName(found) == name,
                     "a lump is not found under its own name");
    }
    const std::vector<int32_t>& sprites = wad.spriteIndex();
    for (const int32_t lump : sprites) {
        fuzz::Expect(lump >= 0 && lump <= last, "the sprite index holds a lump outside the directory");
        const std::string& stored = wad.directory()[static_cast<size_t>(lump)].name;
        // TROOA2A8 is looked up as sprite TROO with frame A2. Another lump may hold the same
        // frame, so the result need not be this lump.
        const int32_t found = wad.NumForSprite(stored.substr(0, 4), stored.substr(4, 2));
        fuzz::Expect(found != -1, "a sprite lump is not found under its own frame");
    }
    (void)wad.NumForName("PLAYPAL");
    (void)wad.NumForSprite("TROO", "A1");
    (void)wad.lumpName(last + 1);
    (void)wad.LumpSize(-2);
}

// `whole` is true while the file is as it was opened. After it shrank, a read may come back short,
// but never longer than the directory says.
void ReadEveryLump(clsWad& wad, bool whole) {
    const int32_t last = static_cast<int32_t>(wad.directory().size()) - 1;
    for (int32_t i = 0; i <= last; ++i) {
        const std::string bytes = wad.ReadLump(i);
        if (whole)
            fuzz::Expect(bytes.size() == static_cast<size_t>(wad.LumpSize(i)), "a lump read came back short");
        else
            fuzz::Expect(bytes.size() <= static_cast<size_t>(wad.LumpSize(i)), "a lump read came back long");
        // The four bytes may run past the end of the file and leave the stream in a failed state.
        // The next ReadLump has to recover from that, or its length check fails.
        if (std::istream* in = wad.SeekLump(i)) {
            char b[4];
            in->read(b, sizeof b);
        }
    }
    (void)wad.ReadLump(-1);
    (void)wad.ReadLump(last + 1);
    (void)wad.SeekLump(last + 1);
}

// Saving into the WAD as a file: it holds what the writer made of it, with the old
// bytes in the backup, and a WAD that changed since it was read is left as it is.
void CheckFileWrite(std::string_view bytes, int32_t lump, const std::optional<std::string>& expected) {
    const std::string path = fuzz::WriteScratchFile("write.wad", bytes);
    // The scratch folder outlives an input, so a backup left by the previous one would fail the
    // check that no backup was made.
    std::filesystem::remove(path + ".bak");
    // The stamp of other contents, one byte longer, plays the part of a WAD that changed after it
    // was read.
    const wadfile::FileStamp other = wadfile::StampOf(std::string(bytes) + "x");
    fuzz::Expect(wadfile::WriteLump(path, lump, "new data", other, true) == wadfile::WadWrite::ChangedOnDisk,
                 "a WAD changed on disk was not noticed");
    fuzz::Expect(fileio::ReadFile(path) == std::string(bytes) && !fileio::FileExists(path + ".bak"),
                 "a WAD changed on disk was written to");
    // This time the stamp fits the file. A lump of -1 asks for a new lump instead of a
    // replacement, as the caller's expected bytes for an empty directory show.
    const wadfile::WadWrite result =
        wadfile::WriteLump(path, lump, "new data", wadfile::StampOf(bytes), true);
    if (!expected) {
        fuzz::Expect(result == wadfile::WadWrite::NotAWad, "the file writer took what the writer refuses");
        fuzz::Expect(fileio::ReadFile(path) == std::string(bytes), "a refused write changed the WAD");
        return;
    }
    fuzz::Expect(result == wadfile::WadWrite::Written, "the file writer refused what the writer takes");
    fuzz::Expect(fileio::ReadFile(path) == *expected, "the WAD written is not the writer's bytes");
    fuzz::Expect(fileio::ReadFile(path + ".bak") == std::string(bytes), "the backup is not the old WAD");
}

// The writer on the same bytes: a lump replaced and one appended keep every other
// lump's bytes and place, and whatever the reader takes the writer takes.
void CheckWriter(std::string_view bytes, bool readerTookIt) {
    // Both parsers must agree on what a WAD is: `image` holds a value exactly when clsWad opened
    // the same bytes.
    const auto image = wadfile::ParseWad(bytes);
    fuzz::Expect(image.has_value() == readerTookIt, "the writer and the reader disagree about a WAD");
    if (!image) {
        fuzz::Expect(!wadfile::ReplaceLump(bytes, 0, "x") && !wadfile::AppendLump(bytes, "DEHACKED", "x"),
                     "the writer wrote into what is no WAD");
        return;
    }
    const auto lumpBytes = [](std::string_view wad, const LumpEntry& e) {
        // The offset of an empty lump is not used, because it may point outside the file, where
        // substr would throw.
        return e.size == 0 ? std::string_view()
                           : wad.substr(static_cast<size_t>(e.offset), static_cast<size_t>(e.size));
    };
    // Compares all old lumps by name and contents, not by offset, since the writer may move data.
    // `changed` is the index that is skipped and must hold the new data. For an appended lump it
    // is the old lump count, so no old lump is skipped.
    const auto same = [&](std::string_view out, size_t changed) {
        const auto after = wadfile::ParseWad(out);
        fuzz::Expect(after.has_value(), "the writer made a WAD the reader refuses");
        if (!after) return;
        for (size_t i = 0; i < image->lumps.size(); ++i) {
            if (i == changed) continue;
            fuzz::Expect(after->lumps[i].name == image->lumps[i].name &&
                             lumpBytes(out, after->lumps[i]) == lumpBytes(bytes, image->lumps[i]),
                         "the writer changed another lump");
        }
        fuzz::Expect(lumpBytes(out, after->lumps[changed]) == "new data",
                     "the written lump does not hold its data");
    };
    // With five lumps, number 2 is replaced and the appended one becomes number 5. An empty
    // directory has nothing to replace, so only appending is tried.
    const size_t middle = image->lumps.size() / 2;
    std::optional<std::string> replaced;
    if (!image->lumps.empty())
        replaced = wadfile::ReplaceLump(bytes, static_cast<int32_t>(middle), "new data");
    if (replaced) same(*replaced, middle);
    if (const auto out = wadfile::AppendLump(bytes, "DEHACKED", "new data")) same(*out, image->lumps.size());
    // The file writer is held to the bytes the in-memory writer made for the same change, or to a
    // refusal if there are none.
    CheckFileWrite(bytes, image->lumps.empty() ? -1 : static_cast<int32_t>(middle),
                   image->lumps.empty() ? wadfile::AppendLump(bytes, "DEHACKED", "new data") : replaced);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Written anew for each input, which also undoes the shrinking at the end of the previous run.
    const std::string path = fuzz::WriteScratchFile("input.wad", fuzz::Bytes(data, size));
    auto wad = std::make_shared<clsWad>();
    wad->OpenWad(path);
    CheckWriter(fuzz::Bytes(data, size), wad->isOpen());
    // The patches a WAD or an archive holds, as Open lists them.
    for (const auto& patch : patchsource::PatchesIn(path, std::string(fuzz::Bytes(data, size))).patches)
        fuzz::Expect(patch.bytes.size() == static_cast<size_t>(patch.size), "a listed patch is not its size");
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
        // Either instance may answer. Both opened the same file, so the same index must carry the
        // same name in each, whichever one the registry picks.
        const auto found = modWADList::FindLump(wads, wad->lumpName(i));
        if (found)
            fuzz::Expect(found->wad->lumpName(found->num) == wad->lumpName(found->num),
                         "a lookup went astray");
    }
    for (const int32_t lump : wad->spriteIndex()) {
        const std::string& stored = wad->directory()[static_cast<size_t>(lump)].name;
        // Characters 6 and 7 hold the second frame, A8 in TROOA2A8. For a six-character name such
        // as TROOA1 they are empty, and a lump must still be found.
        fuzz::Expect(modWADList::FindSprite(wads, stored.substr(0, 4), stored.substr(6, 2)).has_value(),
                     "a sprite lump is not found under its mirrored frame");
    }

    // A missing file keeps the open WAD; a shrunk file yields only what is left.
    wad->OpenWad(path + ".missing");
    fuzz::Expect(wad->isOpen(), "opening a missing file closed the WAD");
    // The directory in memory still lists the old sizes, so lumps may now lie partly or wholly
    // past the end of the file.
    std::filesystem::resize_file(path, size / 2);
    ReadEveryLump(*wad, false);
    modWADList::ClearWads(wads);
    return 0;
}
