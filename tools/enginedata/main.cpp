// Writes the shipped engine configurations, their table files and the IWAD detect
// configuration from the engine facts.
#include "EngineBuild.h"
#include "FactsTable.h"

#include "core/FileIO.h"
#include "engine/TableFile.h"

#include <filesystem>
#include <iostream>
#include <string>

namespace {

constexpr const char* kUsage = "usage: z3-enginedata --facts FOLDER --out FOLDER\n"
                               "Writes FOLDER/config/*.cfg, FOLDER/tables/*.tbl and FOLDER/iwaddetect.cfg\n"
                               "from the engine facts in the facts folder.\n";

// Throws on failure, so the write loop in main stops at the first file that fails; files written
// before it stay on disk.
void Write(const std::string& path, const std::string& bytes) {
    std::string error;
    if (!fileio::WriteFileAtomic(path, bytes, &error))
        throw enginedata::FactsError("cannot write " + path + ": " + error);
}

} // namespace

int main(int argc, char** argv) {
    std::string facts, out;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The bound on i + 1 sends a trailing "--out" with no value to the usage error below. The
        // next argument is taken as the value even if it starts with dashes, and a repeated option
        // keeps its last value.
        if ((arg == "--facts" || arg == "--out") && i + 1 < argc) {
            (arg == "--facts" ? facts : out) = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else {
            std::cerr << kUsage;
            return 2;
        }
    }
    // Also rejects an option given as an empty string, which the back() calls below rely on.
    if (facts.empty() || out.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    const char sep = fileio::kSeparator;
    // Paths are joined by plain concatenation from here on, so with '/' as separator "data"
    // becomes "data/".
    if (facts.back() != sep) facts += sep;
    if (out.back() != sep) out += sep;
    try {
        // Everything is built before anything is written, so bad facts leave no partial output.
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& recipe : enginedata::ShippedEngines()) {
            const auto built = enginedata::BuildEngine(recipe, facts);
            // Names stay relative to the output folder until the write loop; a stem "x" yields
            // x.cfg and x.tbl in sibling folders.
            files.emplace_back(std::string("config") + sep + recipe.fileStem + ".cfg",
                               built.config.OutputConfiguration("\r\n", true));
            files.emplace_back(std::string("tables") + sep + recipe.fileStem + ".tbl",
                               modTables::SerializeTableFile(built.tables, recipe.extended, recipe.fields));
        }
        files.emplace_back("iwaddetect.cfg", enginedata::BuildIwadDetect().OutputConfiguration("\r\n", true));

        // Creates missing parents too, so the output folder itself exists for iwaddetect.cfg;
        // existing folders are no error.
        std::filesystem::create_directories(out + "config");
        std::filesystem::create_directories(out + "tables");
        for (const auto& [name, bytes] : files) Write(out + name, bytes);
    } catch (const std::exception& e) {
        std::cerr << "z3-enginedata: " << e.what() << "\n";
        // Status 1 means building or writing failed, 2 a bad command line.
        return 1;
    }
    return 0;
}
