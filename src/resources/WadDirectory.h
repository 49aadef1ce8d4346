#pragma once
// The checks a WAD's header and directory must pass, shared by the reader (which reads
// from the open file) and the writer (which works on the file's bytes).
#include "resources/clsWad.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wadfile {

inline constexpr int64_t kHeaderSize = 12;
inline constexpr int64_t kEntrySize = 16;

struct WadHeader {
    std::string tag; // "IWAD" or "PWAD"
    int32_t count = 0;
    int32_t directoryOffset = 0;
};

// The header of a file of `fileSize` bytes, or nullopt when it is not a WAD or its
// directory does not lie inside the file.
std::optional<WadHeader> ParseHeader(std::string_view header, int64_t fileSize);
// The `count` entries in `directory`, or nullopt when one has a negative size or data
// running outside the file (lumps of size 0 may carry any offset).
std::optional<std::vector<LumpEntry>> ParseEntries(std::string_view directory, int32_t count,
                                                   int64_t fileSize);

// A whole WAD held in memory.
struct WadImage {
    WadHeader header;
    std::vector<LumpEntry> lumps;
};
std::optional<WadImage> ParseWad(std::string_view bytes);

} // namespace wadfile
