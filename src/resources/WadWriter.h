#pragma once
// Writing a lump into a WAD: the lump's data replaced, or a lump added after the last,
// while every other lump keeps its bytes and its place in the directory.
#include "resources/WadDirectory.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wadfile {

// The lumps named DEHACKED, in directory order.
std::vector<int32_t> DehackedLumps(const std::vector<LumpEntry>& lumps);

// The WAD's bytes with the data of lump `lump` replaced by `data`; nullopt when the
// bytes are not a WAD, the lump is not in it, the result would be too large or another
// lump's data lies in the header or the directory, which are written again.
std::optional<std::string> ReplaceLump(std::string_view wad, int32_t lump, std::string_view data);
// The WAD's bytes with a lump `name` holding `data` added at the end of the directory;
// nullopt as for ReplaceLump.
std::optional<std::string> AppendLump(std::string_view wad, std::string_view name, std::string_view data);

// A PWAD without lumps.
std::string EmptyWad();

// What a WAD held when it was read, to notice that it changed on disk since.
struct FileStamp {
    uint64_t size = 0;
    uint64_t hash = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(std::string_view bytes);

enum class WadWrite { Written, ChangedOnDisk, NotAWad, Failed };

// Puts `data` into the WAD at `path`: into lump `lump`, or into a new DEHACKED lump when
// `lump` is -1. When `expected` is given, a WAD that no longer holds those bytes is left
// alone. With `backup` the WAD is first copied to ".bak". The WAD is replaced only
// after the new one was written completely; `error` says why it was not.
WadWrite WriteLump(const std::string& path, int32_t lump, std::string_view data,
                   const std::optional<FileStamp>& expected, bool backup, std::string* error = nullptr);

} // namespace wadfile
