#include "resources/WadWriter.h"

#include "core/ByteReader.h"
#include "core/FileIO.h"
#include "core/modUtil.h"

#include <cstring>
#include <limits>

namespace wadfile {
namespace {

// The WAD being written: its bytes are the source's until the first splice, which
// builds them in one pass instead of copying the source and then moving its tail; later
// splices (a directory entry added) work in place.
struct Layout {
    std::string_view source;
    WadImage image;
    std::string bytes;
    bool built = false;
    std::string_view current() const { return built ? std::string_view(bytes) : source; }
};

// Replaces bytes [from, to) with `data`; every offset at or past `to` moves with the
// bytes after it.
void Splice(Layout& w, int64_t from, int64_t to, std::string_view data) {
    const int64_t delta = static_cast<int64_t>(data.size()) - (to - from);
    if (w.built) {
        w.bytes.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), data);
    } else {
        // Room for a directory entry more, which appending adds after the data.
        w.bytes.reserve(w.source.size() + data.size() + kEntrySize);
        w.bytes.append(w.source.substr(0, static_cast<size_t>(from)));
        w.bytes.append(data);
        w.bytes.append(w.source.substr(static_cast<size_t>(to)));
        w.built = true;
    }
    const auto moved = [&](int32_t offset) {
        return offset >= to ? static_cast<int32_t>(offset + delta) : offset;
    };
    w.image.header.directoryOffset = moved(w.image.header.directoryOffset);
    for (LumpEntry& e : w.image.lumps) e.offset = moved(e.offset);
}

// Writes the header's count and directory offset and every entry back into the bytes.
std::string Finish(Layout& w) {
    if (!w.built) w.bytes = std::string(w.source);
    ByteWriter head;
    head.i32(static_cast<int32_t>(w.image.lumps.size()));
    head.i32(w.image.header.directoryOffset);
    w.bytes.replace(4, 8, head.data());
    ByteWriter dir;
    for (const LumpEntry& e : w.image.lumps) {
        dir.i32(e.offset);
        dir.i32(e.size);
        std::string name = e.name;
        name.resize(8, '\0');
        dir.bytes(name);
    }
    w.bytes.replace(static_cast<size_t>(w.image.header.directoryOffset), dir.data().size(), dir.data());
    return std::move(w.bytes);
}

bool Overlap(int64_t a, int64_t aEnd, int64_t b, int64_t bEnd) {
    return a < bEnd && b < aEnd;
}

// Where new data goes in: just before the directory, which then moves past it.
std::optional<int64_t> InsertionPoint(Layout& w) {
    WadHeader& h = w.image.header;
    if (h.count == 0) h.directoryOffset = static_cast<int32_t>(w.current().size());
    if (h.directoryOffset < kHeaderSize) return std::nullopt;
    return h.directoryOffset;
}

// Lumps whose data lies in the header's count and directory offset, or in the
// directory, would change when those are written again; such a WAD is not written into.
bool OthersClearOfRewrites(const WadImage& image, int32_t except) {
    const int64_t dir = image.header.directoryOffset;
    const int64_t dirEnd = dir + int64_t{image.header.count} * kEntrySize;
    for (size_t i = 0; i < image.lumps.size(); ++i) {
        const LumpEntry& e = image.lumps[i];
        const int64_t end = int64_t{e.offset} + e.size;
        if (static_cast<int32_t>(i) != except && e.size > 0 &&
            (Overlap(e.offset, end, 4, kHeaderSize) || Overlap(e.offset, end, dir, dirEnd)))
            return false;
    }
    return true;
}

bool FitsOffsets(std::string_view wad, std::string_view data) {
    return wad.size() + data.size() + kEntrySize <= static_cast<size_t>(std::numeric_limits<int32_t>::max());
}

} // namespace

std::vector<int32_t> DehackedLumps(const std::vector<LumpEntry>& lumps) {
    std::vector<int32_t> found;
    for (size_t i = 0; i < lumps.size(); ++i)
        if (modUtil::UpperCase(modUtil::CleanName(lumps[i].name)) == "DEHACKED")
            found.push_back(static_cast<int32_t>(i));
    return found;
}

std::optional<std::string> ReplaceLump(std::string_view wad, int32_t lump, std::string_view data) {
    auto image = ParseWad(wad);
    if (!image || lump < 0 || lump >= image->header.count || !FitsOffsets(wad, data) ||
        !OthersClearOfRewrites(*image, lump))
        return std::nullopt;
    Layout w{wad, std::move(*image), {}, false};
    const LumpEntry target = w.image.lumps[static_cast<size_t>(lump)];
    int64_t from = target.offset, to = int64_t{target.offset} + target.size;
    const int64_t dir = w.image.header.directoryOffset;
    const int64_t dirEnd = dir + int64_t{w.image.header.count} * kEntrySize;
    // Data that another lump shares, or that lies in the header or the directory, stays
    // where it is for them; the new data then goes in before the directory.
    bool alone = target.size > 0 && from >= kHeaderSize && !Overlap(from, to, dir, dirEnd);
    for (size_t i = 0; alone && i < w.image.lumps.size(); ++i) {
        const LumpEntry& e = w.image.lumps[i];
        if (static_cast<int32_t>(i) != lump && e.size > 0 &&
            Overlap(from, to, e.offset, int64_t{e.offset} + e.size))
            alone = false;
    }
    if (!alone) {
        const auto at = InsertionPoint(w);
        if (!at) return std::nullopt;
        from = to = *at;
    }
    Splice(w, from, to, data);
    LumpEntry& placed = w.image.lumps[static_cast<size_t>(lump)];
    placed.offset = static_cast<int32_t>(from);
    placed.size = static_cast<int32_t>(data.size());
    return Finish(w);
}

std::optional<std::string> AppendLump(std::string_view wad, std::string_view name, std::string_view data) {
    auto image = ParseWad(wad);
    if (!image || !FitsOffsets(wad, data) || !OthersClearOfRewrites(*image, -1)) return std::nullopt;
    Layout w{wad, std::move(*image), {}, false};
    const auto at = InsertionPoint(w);
    if (!at) return std::nullopt;
    Splice(w, *at, *at, data);
    // Room for the new entry after the last one.
    const int64_t dirEnd =
        int64_t{w.image.header.directoryOffset} + int64_t{w.image.header.count} * kEntrySize;
    Splice(w, dirEnd, dirEnd, std::string(kEntrySize, '\0'));
    w.image.lumps.push_back(
        {static_cast<int32_t>(*at), static_cast<int32_t>(data.size()), std::string(name)});
    ++w.image.header.count;
    return Finish(w);
}

std::string EmptyWad() {
    ByteWriter w;
    w.bytes("PWAD");
    w.i32(0);
    w.i32(static_cast<int32_t>(kHeaderSize));
    return w.take();
}

FileStamp StampOf(std::string_view bytes) {
    // FNV-1a over eight bytes at a time, with the high bits folded back in: an IWAD is
    // stamped at every open and save, and byte by byte that took most of the time.
    constexpr uint64_t kPrime = 1099511628211ull;
    uint64_t hash = 14695981039346656037ull;
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, bytes.data() + i, 8);
        hash = (hash ^ word) * kPrime;
        hash ^= hash >> 32;
    }
    for (; i < bytes.size(); ++i) hash = (hash ^ static_cast<uint8_t>(bytes[i])) * kPrime;
    return {bytes.size(), hash};
}

WadWrite WriteLump(const std::string& path, int32_t lump, std::string_view data,
                   const std::optional<FileStamp>& expected, bool backup, std::string* error) {
    const auto fail = [&](WadWrite result, std::string why) {
        if (error) *error = std::move(why);
        return result;
    };
    const auto old = fileio::ReadFile(path);
    if (!old) return fail(WadWrite::Failed, "Cannot read " + path + ".");
    if (expected && StampOf(*old) != *expected)
        return fail(WadWrite::ChangedOnDisk, path + " was changed by another program since it was read.");
    const auto bytes = lump < 0 ? AppendLump(*old, "DEHACKED", data) : ReplaceLump(*old, lump, data);
    if (!bytes) return fail(WadWrite::NotAWad, path + " is not a WAD file that can be written.");
    std::string why;
    if (backup && !fileio::WriteFileAtomic(path + ".bak", *old, &why))
        return fail(WadWrite::Failed, "Could not make the backup copy " + path + ".bak.\n" + why);
    if (!fileio::WriteFileAtomic(path, *bytes, &why)) return fail(WadWrite::Failed, why);
    return WadWrite::Written;
}

} // namespace wadfile
