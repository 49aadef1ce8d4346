/*
 * Finds the user's folders and offers the ASCII text helpers that the rest of the program compares
 * and cleans names with. GetSpecialFolder picks a source by kind, falls back where it can, and
 * passes the result through trimming and removal of a trailing separator. The folder lookups read
 * the environment anew on each call and signal failure by an empty text, never by an error code.
 * Letter case is changed by plain ASCII arithmetic, so the locale has no influence and other bytes
 * stay as they are.
 */
#include "core/modUtil.h"

#include "core/FileIO.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace modUtil {
namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// A per-user folder variable; a relative path there is invalid and ignored.
std::string FolderEnv(const char* name) {
    std::string v = Env(name);
    return std::filesystem::path(v).is_absolute() ? v : std::string();
}

// Declared ahead because HomeFolder needs it before its definition.
std::string WithoutTrailingSeparator(std::string s);

std::string HomeFolder() {
#ifdef _WIN32
    return WithoutTrailingSeparator(Env("USERPROFILE"));
#else
    return WithoutTrailingSeparator(Env("HOME"));
#endif
}

// XDG_DOCUMENTS_DIR from the environment or from user-dirs.dirs, "$HOME/..." expanded.
std::string XdgDocumentsFolder() {
    std::string dir = FolderEnv("XDG_DOCUMENTS_DIR");
    if (dir.empty()) {
        std::string config = FolderEnv("XDG_CONFIG_HOME");
        // The configuration folder defaults to .config in the home folder, as the XDG convention
        // has it.
        if (config.empty() && !HomeFolder().empty()) config = HomeFolder() + "/.config";
        std::ifstream in(config + "/user-dirs.dirs");
        std::string line;
        while (std::getline(in, line)) {
            const std::string key = "XDG_DOCUMENTS_DIR=";
            // The key must start the line, so commented or indented lines are passed over; the
            // first match ends the search.
            if (line.rfind(key, 0) != 0) continue;
            dir = StripQuotes(line.substr(key.size()));
            break;
        }
    }
    // Five characters are the length of $HOME, so "$HOME/Docs" with the home /home/u becomes
    // /home/u/Docs. The check after it drops whatever is still not absolute.
    if (dir.rfind("$HOME", 0) == 0) dir = HomeFolder() + dir.substr(5);
    return std::filesystem::path(dir).is_absolute() ? dir : std::string();
}

std::string WithoutTrailingSeparator(std::string s) {
    // The length test keeps a lone "/" as the root folder. One separator is removed, not a run of
    // them.
    if (s.size() > 1 && (s.back() == '/' || s.back() == fileio::kSeparator)) s.pop_back();
    return s;
}

} // namespace

std::string GetSpecialFolder(int kind) {
    std::string folder;
    switch (kind) {
    case 1:
        folder = XdgDocumentsFolder();
        // A documents folder that is configured but does not exist is no use to the caller, so the
        // home folder takes its place.
        if (folder.empty() || !fileio::DirectoryExists(folder)) folder = HomeFolder();
        break;
    case 2:
#ifdef _WIN32
        folder = Env("APPDATA");
#else
        folder = FolderEnv("XDG_CONFIG_HOME");
        if (folder.empty() && !HomeFolder().empty()) folder = HomeFolder() + "/.config";
#endif
        break;
    case 3: {
        // With an error code the call does not throw; on failure it returns an empty path, and the
        // caller gets an empty text.
        std::error_code ec;
        folder = std::filesystem::temp_directory_path(ec).string();
        break;
    }
    default:
        break;
    }
    for (char& c : folder)
        if (c == '\0') c = ' ';
    return WithoutTrailingSeparator(TrimSpaces(folder));
}

std::string StripQuotes(const std::string& text) {
    std::string s = TrimSpaces(text);
    // Quotes are overwritten with blanks so that the last trim removes them together with the
    // blanks just inside them. A text that is a single quote becomes empty.
    if (!s.empty() && s.front() == '"') s.front() = ' ';
    if (!s.empty() && s.back() == '"') s.back() = ' ';
    return TrimSpaces(s);
}

std::string CleanName(std::string_view name) {
    std::string s(name);
    for (char& c : s)
        if (c == '\0') c = ' ';
    return TrimSpaces(s);
}

std::string UpperCase(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string LowerCase(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

namespace {
std::string Trim(std::string_view text, std::string_view chars) {
    const size_t b = text.find_first_not_of(chars);
    // A text made only of trimmed characters has to return here, since substr would throw with
    // npos as its start.
    if (b == std::string_view::npos) return std::string();
    const size_t e = text.find_last_not_of(chars);
    return std::string(text.substr(b, e - b + 1));
}
} // namespace

std::string TrimSpaces(std::string_view text) {
    return Trim(text, " ");
}
std::string TrimBlanks(std::string_view text) {
    return Trim(text, " \t");
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

std::string WithSeparator(std::string folder) {
    // The empty test comes first because back() on an empty string is undefined. A "/" is accepted
    // beside the platform's separator, so no second one is added after it.
    if (folder.empty() || (folder.back() != fileio::kSeparator && folder.back() != '/'))
        folder.push_back(fileio::kSeparator);
    return folder;
}

} // namespace modUtil
