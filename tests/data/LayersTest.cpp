// The include graph of the sources has one direction: each folder includes only its own
// headers and those of the floors below it, so the core builds without Qt and the shell
// without the editors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// What each folder of src may include besides itself.
const std::map<std::string, std::set<std::string>> kBelow = {
    {"core", {}},
    {"config", {"core"}},
    {"engine", {"core", "config"}},
    {"patch", {"core", "config", "engine"}},
    {"resources", {"core", "config", "engine"}},
    {"program", {"core", "config", "engine", "patch", "resources"}},
    {"commands", {"core", "config", "engine"}},
    {"audio", {"core", "config", "engine", "resources"}},
    {"cli", {"core", "config", "engine", "patch", "resources", "program"}},
    {"shell", {"core", "config", "engine", "patch", "resources", "program", "commands"}},
    {"editors", {"core", "config", "engine", "patch", "resources", "program", "commands", "shell"}},
    {"app",
     {"core", "config", "engine", "patch", "resources", "program", "commands", "audio", "shell", "editors"}},
};

TEST(Layers, EachFolderIncludesOnlyTheFloorsBelowIt) {
    const fs::path src = fs::path(Z3_SOURCE_DIR) / "src";
    const std::regex include(R"(^\s*#\s*include\s*"([a-z]+)/[^"]+")");
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        const std::string folder = entry.path().parent_path().filename().string();
        const auto allowed = kBelow.find(folder);
        ASSERT_NE(kBelow.end(), allowed) << "a folder of unknown floor: " << folder;
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const std::string target = m[1];
            EXPECT_TRUE(target == folder || allowed->second.count(target))
                << entry.path().lexically_relative(src).string() << ":" << n << " includes " << target;
        }
    }
    EXPECT_GT(files, 100u) << "the sources were not found under " << src;
}

} // namespace
