#pragma once
// Whole-file reading and safe replacement of the user's files.
#include <optional>
#include <string>
#include <string_view>

namespace fileio {

// The platform's folder separator; every folder text of the program ends in it.
#ifdef _WIN32
inline constexpr char kSeparator = '\\';
#else
inline constexpr char kSeparator = '/';
#endif

bool FileExists(const std::string& path);      // an existing regular file (or link to one)
bool DirectoryExists(const std::string& path);

// The whole file as bytes, or nullopt when it cannot be read (a folder cannot).
std::optional<std::string> ReadFile(const std::string& path);

// Writes `bytes` to a temporary file beside `path` and renames it over `path` only
// after the whole content was written, so a failed write never damages the old file.
// A read-only target is refused. On failure `error` (when given) says why.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Copies `from` over `to` (replacing it) through WriteFileAtomic.
bool CopyFileReplacing(const std::string& from, const std::string& to, std::string* error = nullptr);

// The part of a path after its last separator.
std::string FileNamePart(const std::string& path);

} // namespace fileio
