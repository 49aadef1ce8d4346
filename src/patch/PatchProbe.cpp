/*
 * Collects the few information lines of a patch into a map without applying anything or needing an
 * engine. ProbePatchHeader loads the file and ProbePatchBytes scans all its lines, so it also
 * works on texts the reader would refuse.
 */
#include "core/FileIO.h"
#include "core/modUtil.h"
#include "patch/PatchLines.h"
#include "patch/modPatchFiles.h"

namespace modPatchFiles {

std::map<std::string, std::string> ProbePatchBytes(std::string_view bytes, const std::string& path) {
    std::map<std::string, std::string> result;
    patchlines::LineCursor cursor(bytes);
    while (!cursor.atEnd()) {
        std::string_view line = cursor.next();
        // The comment goes first, so that an "=" inside it does not count. Without a "#", find
        // gives npos and the whole line stays.
        line = line.substr(0, line.find('#'));
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string key = modUtil::UpperCase(patchlines::StripBlanks(line.substr(0, eq)));
        const char* name = key == "PATCH FORMAT"    ? "patchversion"
                           : key == "DOOM VERSION"  ? "engineversion"
                           : key == "ENGINE CONFIG" ? "engineconfig"
                           : key == "DATA WAD"      ? "datawad"
                           : key == "IWAD"          ? "iwad"
                                                    : nullptr;
        // The first line wins: the writer puts these lines at the top, and a text
        // further down may quote such a line.
        if (name) result.emplace(name, std::string(patchlines::StripBlanks(line.substr(eq + 1))));
    }
    // Set whatever the text held, so the result is never empty.
    result["filename"] = path;
    return result;
}

// A file that cannot be read is probed as empty text and gives only "filename", just like a patch
// without such lines.
std::map<std::string, std::string> ProbePatchHeader(const std::string& path) {
    const std::optional<std::string> bytes = fileio::ReadFile(path);
    return ProbePatchBytes(bytes ? std::string_view(*bytes) : std::string_view(), path);
}

} // namespace modPatchFiles
