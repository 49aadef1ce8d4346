/*
 * Turns the bytes of a WAD into a header and a list of lumps, refusing whatever points outside the
 * file. ParseWad runs the two checks in order, since the directory can be cut out only once the
 * header's count and offset are known to fit. Entries keep their directory order, so an index in
 * the list is the lump's number.
 */
#include "resources/WadDirectory.h"

#include "core/ByteReader.h"

namespace wadfile {

std::optional<WadHeader> ParseHeader(std::string_view header, int64_t fileSize) {
    if (fileSize < kHeaderSize || header.size() < static_cast<size_t>(kHeaderSize)) return std::nullopt;
    ByteReader head(header);
    WadHeader h;
    h.tag = std::string(head.bytes(4));
    h.count = head.i32();
    h.directoryOffset = head.i32();
    if (h.tag != "IWAD" && h.tag != "PWAD") return std::nullopt;
    // 64-bit arithmetic: count * 16 and offset + length cannot overflow here.
    if (h.count < 0 || h.count > (fileSize - kHeaderSize) / kEntrySize) return std::nullopt;
    // The directory may end exactly at the file's end: in 100 bytes, 2 entries at offset 68 pass
    // (68 + 32 = 100), at 69 they fail.
    if (h.directoryOffset < 0 || int64_t{h.directoryOffset} + int64_t{h.count} * kEntrySize > fileSize)
        return std::nullopt;
    return h;
}

std::optional<std::vector<LumpEntry>> ParseEntries(std::string_view directory, int32_t count,
                                                   int64_t fileSize) {
    std::vector<LumpEntry> entries;
    ByteReader dir(directory);
    // The sign is tested before the cast, which would turn -1 into a huge count.
    if (count < 0 || !dir.canRead(static_cast<uint64_t>(count), kEntrySize)) return std::nullopt;
    entries.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        LumpEntry entry;
        entry.offset = dir.i32();
        entry.size = dir.i32();
        // All eight bytes are kept, padding included.
        entry.name = std::string(dir.bytes(8));
        if (entry.size < 0) return std::nullopt;
        if (entry.size > 0 && (entry.offset < 0 || int64_t{entry.offset} + entry.size > fileSize))
            return std::nullopt;
        entries.push_back(std::move(entry));
    }
    if (!dir.ok()) return std::nullopt;
    return entries;
}

std::optional<WadImage> ParseWad(std::string_view bytes) {
    const int64_t size = static_cast<int64_t>(bytes.size());
    // For input under 12 bytes substr just returns less, and ParseHeader refuses it.
    auto header = ParseHeader(bytes.substr(0, kHeaderSize), size);
    if (!header) return std::nullopt;
    const std::string_view dir = bytes.substr(static_cast<size_t>(header->directoryOffset),
                                              static_cast<size_t>(int64_t{header->count} * kEntrySize));
    auto lumps = ParseEntries(dir, header->count, size);
    if (!lumps) return std::nullopt;
    return WadImage{std::move(*header), std::move(*lumps)};
}

} // namespace wadfile
