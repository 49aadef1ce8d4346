/*
 * Searches folders for WAD files, either to fill the configuration's IWAD list or to locate one
 * file by name. UsualFolders() makes a folder list of the kind AddFoundIwads() and FindWad() take.
 * Its order counts: it decides the order of new entries and which of several files with the same
 * name is found. A folder that is missing or cannot be listed is passed over, as the error_code
 * forms of the filesystem calls end the loop instead of throwing.
 */
#include "shell/IwadSearch.h"

#include "core/FileIO.h"
#include "core/modUtil.h"
#include "patch/modPatchFiles.h"
#include "program/Program.h"
#include "resources/clsWad.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace iwadsearch {
namespace {

void AddFolder(std::vector<std::string>& folders, const std::string& folder) {
    if (folder.empty()) return;
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
}

// An unset variable and an empty one both come back as an empty string, so callers test for that
// alone.
std::string Environment(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// The same file reached through two folders (or a link) counts once.
std::string Identity(const std::string& path) {
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(fs::path(path), ec);
    return ec ? path : canonical.string();
}

std::string SuggestedName(const Program& program, const fs::path& file) {
    const std::string key = modUtil::LowerCase(file.stem().string());
    const SettingsMapPtr detect = program.iwadDetectConfig.Root(false);
    std::string name = key == "type" ? std::string() : detect->get(key).text();
    if (name.empty()) name = file.filename().string();
    // A list entry has the form path;name, so the name itself may not hold a semicolon.
    name.erase(std::remove(name.begin(), name.end(), ';'), name.end());
    return name;
}

} // namespace

std::vector<std::string> UsualFolders() {
    std::vector<std::string> folders;
    const std::string wadPath = Environment("DOOMWADPATH");
    size_t start = 0;
    // With "/a::/b" the pieces are "/a", an empty one that AddFolder() drops, and "/b". After a
    // trailing colon start equals the length, which substr() still accepts.
    while (start <= wadPath.size()) {
        const size_t colon = wadPath.find(':', start);
        AddFolder(folders,
                  wadPath.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    AddFolder(folders, Environment("DOOMWADDIR"));
    AddFolder(folders, "/usr/share/games/doom");
    AddFolder(folders, "/usr/local/share/games/doom");
    std::string dataHome = Environment("XDG_DATA_HOME");
    if (dataHome.empty() && !Environment("HOME").empty()) dataHome = Environment("HOME") + "/.local/share";
    if (!dataHome.empty()) AddFolder(folders, dataHome + "/games/doom");
    return folders;
}

int AddFoundIwads(Program& program, const std::vector<std::string>& folders) {
    SettingsMap& root = *program.programConfig.Root(true);
    SettingsValue& iwadsValue = root["IWADs"];
    if (!iwadsValue.isMap()) iwadsValue = SettingsValue::NewMap();
    SettingsMap& iwads = *iwadsValue.map();

    std::vector<std::string> known;
    for (const auto& [key, value] : iwads) {
        const std::string entry = value.text();
        // Without a semicolon find() gives npos, and the whole entry is taken as the path.
        known.push_back(Identity(entry.substr(0, entry.find(';'))));
    }

    int added = 0;
    for (const std::string& folder : folders) {
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) continue;
        std::vector<fs::path> files;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code fileError;
            if (it->is_regular_file(fileError) &&
                modUtil::LowerCase(it->path().extension().string()) == ".wad")
                files.push_back(it->path());
        }
        // Directory order is unspecified; sorting makes the new keys and log lines come out in
        // path order within a folder.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            const std::string path = file.string();
            const std::string identity = Identity(path);
            if (std::find(known.begin(), known.end(), identity) != known.end()) continue;
            clsWad wad;
            wad.OpenWad(path);
            // Type 0 alone passes as an IWAD; other files are skipped before they get a key.
            if (wad.WadType() != 0) continue;
            const std::string key = "wad" + std::to_string(iwads.size());
            iwads.set(key, SettingsValue::Text(path + ";" + SuggestedName(program, file)));
            // Noted at once, so that the same file met again in a later folder is not added twice.
            known.push_back(identity);
            program.programLog.Add("  Found IWAD " + path);
            ++added;
        }
    }
    return added;
}

std::string FindWad(const std::string& infoLine, const std::vector<std::string>& folders) {
    const std::string name = modPatchFiles::InfoLineFileName(infoLine);
    if (name.empty()) return {};
    // A line that is just a file name is not tried against the working directory; it goes straight
    // to the folders.
    if (name != infoLine && fileio::FileExists(infoLine)) return infoLine;
    const std::string wanted = modUtil::LowerCase(name);
    for (const std::string& folder : folders) {
        std::error_code ec;
        if (folder.empty() || !fs::is_directory(folder, ec)) continue;
        const fs::path exact = fs::path(folder) / name;
        // The exact spelling is preferred within one folder, but a differently cased match in an
        // earlier folder still beats an exact one in a later folder.
        if (fileio::FileExists(exact.string())) return exact.string();
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code fileError;
            if (it->is_regular_file(fileError) &&
                modUtil::LowerCase(it->path().filename().string()) == wanted)
                return it->path().string();
        }
    }
    return {};
}

} // namespace iwadsearch
