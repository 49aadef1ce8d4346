#pragma once
// Reading the files of a ZIP-based archive (.pk3, .zip) held in memory.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ziparchive {

struct ArchiveFile {
    std::string name; // the path inside the archive, "/" between folders
    std::string bytes;
};

// The largest file taken out of an archive; larger ones are passed over.
inline constexpr uint64_t kLargestFile = 256u << 20;

bool LooksLikeZip(std::string_view bytes);

// The files of the archive for whose names `wanted` holds, in archive order; nullopt
// with `error` set when the bytes are not a readable archive.
std::optional<std::vector<ArchiveFile>> ReadFiles(std::string_view bytes,
                                                  const std::function<bool(const std::string&)>& wanted,
                                                  std::string* error = nullptr);

} // namespace ziparchive
