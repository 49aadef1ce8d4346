// zembrak3-cli: headless patch checks and conversions with the shipped engines.
#include "cli/CliCommands.h"
#include "cli/StderrUserInterface.h"
#include "core/FileIO.h"
#include "core/Program.h"
#include "core/Version.h"
#include "core/modUtil.h"

#include <filesystem>
#include <system_error>

namespace {
// The folder of the executable itself, so the shipped "config" and "tables" are found
// wherever the tool is started from.
std::string ExecutableFolder(const char* argv0) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec || self.empty()) self = fs::absolute(fs::path(argv0 ? argv0 : ""), ec);
    return modUtil::WithSeparator(self.parent_path().string());
}
} // namespace

int main(int argc, char** argv) {
    StderrUserInterface ui;
    Program program(ui);
    program.programFolder = ExecutableFolder(argc > 0 ? argv[0] : nullptr);
    program.versionText = "Zembrak3 " + std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) +
                          " build " + std::to_string(kVersionRevision) + " beta";
    return cli::Run(program, argc, argv);
}
