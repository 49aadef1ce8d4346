/*
 * Works out where the program and its settings live, and which patch to open at start. The program
 * folder comes from the system's link to the running file on Linux, otherwise from the first
 * argument, then PATH, and finally the current folder. SettingsFolder must have filled
 * program.settingsFolder before SetProgramDefaults builds the configuration file's path from it.
 */
#include "program/modMain.h"

#include "core/FileIO.h"
#include "core/Version.h"
#include "core/modParse.h"
#include "core/modUtil.h"
#include "program/Program.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace modMain {

namespace {
std::string FolderOf(const fs::path& file) {
    return modUtil::WithSeparator(file.parent_path().string());
}

std::string CurrentFolder() {
    std::error_code ec;
    return modUtil::WithSeparator(fs::current_path(ec).string());
}
} // namespace

std::string ProgramFolderFromArgument(const std::string& argv0) {
    std::error_code ec;
    const fs::path given(argv0);
    if (argv0.empty()) return CurrentFolder();
    // Normalising is done on the text alone: "/opt/x/../z/prog" gives "/opt/z/" without looking at
    // the disk.
    if (given.has_parent_path()) {
        const fs::path absolute = fs::absolute(given, ec);
        return ec ? CurrentFolder() : FolderOf(absolute.lexically_normal());
    }
    // A bare name was found along PATH by the shell.
    if (const char* path = std::getenv("PATH")) {
#ifdef _WIN32
        const char listSeparator = ';';
#else
        const char listSeparator = ':';
#endif
        const std::string list(path);
        size_t start = 0;
        for (;;) {
            const size_t end = list.find(listSeparator, start);
            // Empty entries are skipped: "/usr/bin::/opt" yields "/usr/bin", then an empty piece
            // at position 9, then "/opt".
            const std::string folder =
                list.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!folder.empty()) {
                const fs::path candidate = fs::path(folder) / given;
                if (fileio::FileExists(candidate.string())) {
                    // A PATH entry may be relative, so the hit is made absolute; if that fails,
                    // the search goes on with the next folder.
                    const fs::path absolute = fs::absolute(candidate, ec);
                    if (!ec) return FolderOf(absolute.lexically_normal());
                }
            }
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    return CurrentFolder();
}

std::string ProgramFolder(const char* argv0) {
#ifdef __linux__
    std::error_code ec;
    // An unreadable link, or one that is not absolute, falls through to the argument.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && exe.is_absolute()) return FolderOf(exe);
#endif
    return ProgramFolderFromArgument(argv0 ? argv0 : "");
}

std::string SettingsFolder() {
    const std::string base = modUtil::GetSpecialFolder(2);
    if (base.empty()) return std::string();
    const std::string folder = modUtil::WithSeparator(base) + "Zembrak3" + fileio::kSeparator;
    // The configuration base folder itself may be missing on a fresh account; it is
    // made as well, as per-user folders are made on first use.
    std::error_code ec;
    // The error code only keeps this from throwing; the check below decides, so a folder that
    // already exists counts as success.
    fs::create_directories(folder, ec);
    return fileio::DirectoryExists(folder) ? folder : std::string();
}

std::string VersionText() {
    return std::string(kApplicationTitle) + " " + std::to_string(kVersionMajor) + "." +
           std::to_string(kVersionMinor) + " build " + std::to_string(kVersionRevision) + " beta";
}

void SetProgramDefaults(Program& program) {
    program.versionText = VersionText();
    // Plain concatenation, so settingsFolder has to end in the separator.
    program.programConfigFile = program.settingsFolder + "zembrak3.cfg";
}

std::string CommandLinePatchPath(int argc, const char* const* argv) {
    if (!argv) return std::string();
    // Every argument is searched before a lone path is considered, so "-load" works at any
    // position after the program name.
    for (int i = 1; i < argc; ++i)
        if (argv[i] && modUtil::EqualsIgnoreCase(argv[i], "-load"))
            return modUtil::StripQuotes(modParse::GetCommandLineOption("-load", argc, argv));
    // File managers and shells pass the path alone.
    if (argc == 2 && argv[1] && argv[1][0] != '-') return modUtil::StripQuotes(argv[1]);
    // Reached with no argument, with a lone option such as "-x", or with several arguments and no
    // "-load".
    return std::string();
}

} // namespace modMain
