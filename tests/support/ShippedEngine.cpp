/*
 * Finds the shipped engines and the patch corpus through Z3_PROGRAM_DIR and Z3_SHARED_DIR, which
 * are fixed when the tests are built.
 */
#include "support/ShippedEngine.h"

#include "core/FileIO.h"
#include "engine/EngineConfig.h"
#include "engine/TableFile.h"

#include <algorithm>
#include <filesystem>

bool LoadShippedEngine(Program& program, const std::string& configFile) {
    program.programFolder = std::string(Z3_PROGRAM_DIR) + fileio::kSeparator;
    // The order matters: the table is loaded only after the configuration has loaded successfully.
    return modTables::LoadEngineConfiguration(program, program.programFolder + "config" + fileio::kSeparator +
                                                           configFile) &&
           modTables::LoadEngineTable(program);
}

std::string CorpusFolder() {
    return std::string(Z3_SHARED_DIR) + "/corpus/patches/";
}

std::vector<std::string> CorpusFiles() {
    std::vector<std::string> names;
    std::error_code ec;
    // With an error code, a folder that cannot be opened gives an empty list instead of an
    // exception; CorpusMissing lets a test tell the difference.
    for (const auto& entry : std::filesystem::directory_iterator(CorpusFolder(), ec))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so sorting makes it repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

std::string CorpusRoot() {
    return std::string(Z3_SHARED_DIR) + "/corpus/";
}

std::vector<std::string> AllCorpusPatches() {
    std::vector<std::string> names;
    for (const char* folder : {"mbf21", "patches"}) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(CorpusRoot() + folder, ec))
            if (entry.is_regular_file() && entry.path().filename() != "INDEX.tsv")
                names.push_back(std::string(folder) + "/" + entry.path().filename().string());
    }
    // The folder is part of the sorted name, so "mbf21/b.deh" comes before "patches/a.deh".
    std::sort(names.begin(), names.end());
    return names;
}

std::string CorpusMissing() {
    if (fileio::DirectoryExists(CorpusFolder())) return {};
    return "The shared patch corpus is not at " + CorpusFolder() +
           ". Put the shared folder beside the checkout or name it with Z3_SHARED_DIR, then configure again.";
}
