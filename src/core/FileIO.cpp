/*
 * Reads whole files into memory and replaces files by writing a temporary sibling, then renaming
 * it over the target. A copy is simply such a read followed by such a replacement, so the source
 * is held in memory in full. Filesystem queries take an error_code, so a missing path gives a
 * plain result instead of an exception.
 */
#include "core/FileIO.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace fileio {

bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(fs::path(path), ec);
}

bool DirectoryExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(fs::path(path), ec);
}

std::optional<std::string> ReadFile(const std::string& path) {
    // A folder opens like a file here but reports a nonsense size, which would be
    // allocated before the read fails.
    std::error_code ec;
    if (fs::is_directory(fs::path(path), ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string data;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // An empty file skips the read and returns an empty string, which callers can tell from
    // nullopt.
    if (size > 0) {
        data.resize(static_cast<size_t>(size));
        in.seekg(0, std::ios::beg);
        in.read(data.data(), size);
        // Keeps only what was really read, in case the file shrank after it was measured.
        data.resize(static_cast<size_t>(in.gcount()));
    }
    // A short read sets only eof and fail; bad means a real I/O error.
    if (in.bad()) return std::nullopt;
    return data;
}

namespace {
std::string TemporaryNameBeside(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    fs::path temp = target;
    // The counter separates names within one process, the clock helps between processes: "a.cfg"
    // becomes "a.cfg.z3tmp-<stamp>-0". Staying in the target's folder lets the rename work without
    // crossing volumes.
    temp += ".z3tmp-" + std::to_string(stamp % 1000000007) + "-" + std::to_string(counter++);
    return temp.string();
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// The file a chain of links ends at. Renaming over the link itself would replace the
// link and leave the file it names unchanged.
fs::path LinkTarget(const fs::path& path) {
    fs::path p = path;
    std::error_code ec;
    // The hop limit ends a circle of links.
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++hops) {
        const fs::path next = fs::read_symlink(p, ec);
        if (ec) break;
        // A relative link counts from its own folder: /a/link naming b/f leads to /a/b/f.
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    return p;
}
} // namespace

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error) {
    const fs::path target = LinkTarget(fs::path(path));
    std::error_code ec;
    const auto status = fs::status(target, ec);
    if (fs::exists(status)) {
        if (fs::is_directory(status)) return SetError(error, path + " is a folder."), false;
        if ((status.permissions() & fs::perms::owner_write) == fs::perms::none)
            return SetError(error, path + " is read-only."), false;
    }

    const std::string temp = TemporaryNameBeside(target);
    {
        // The inner scope closes the stream before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return SetError(error, "Cannot create " + temp + "."), false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            // Windows cannot delete a file that is still open here.
            out.close();
            fs::remove(temp, ec);
            return SetError(error, "Cannot write " + path + "."), false;
        }
    }
    // The rename brings the temporary file's permissions along, so the old ones are copied first;
    // a failure here does not stop the replacement.
    if (fs::exists(status)) fs::permissions(temp, status.permissions(), ec);
    fs::rename(temp, target, ec);
    if (ec) {
        // A separate code keeps the rename's reason in ec for the message.
        std::error_code ignored;
        fs::remove(temp, ignored);
        return SetError(error, "Cannot replace " + path + ": " + ec.message()), false;
    }
    return true;
}

bool CopyFileReplacing(const std::string& from, const std::string& to, std::string* error) {
    const auto data = ReadFile(from);
    if (!data) return SetError(error, "Cannot read " + from + "."), false;
    return WriteFileAtomic(to, *data, error);
}

std::string FileNamePart(const std::string& path) {
    // Without a separator the whole path is the name; "a/" gives an empty one.
    const size_t cut = path.find_last_of(kSeparator == '/' ? "/" : "/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

} // namespace fileio
