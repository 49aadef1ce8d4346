// The committed engine data is exactly what the generator makes of the committed facts.
#include "ShippedData.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Returns what std::system gives, 0 for success. The folder `out` must exist beforehand, since the
// shell opens stderr.txt in it before the generator starts. The quotes allow for blanks in the
// paths.
int RunGenerator(const std::string& facts, const std::string& out) {
    const std::string command = "\"" + std::string(Z3_PROGRAM_DIR) + "/z3-enginedata\" --facts \"" + facts +
                                "\" --out \"" + out + "\" 2>\"" + out + "/stderr.txt\"";
    return std::system(command.c_str());
}

// Paths of the generated files below `root`, relative to it.
std::set<std::string> DataFiles(const fs::path& root) {
    std::set<std::string> files;
    for (const char* folder : {"config", "tables"})
        if (fs::is_directory(root / folder))
            for (const auto& entry : fs::directory_iterator(root / folder))
                files.insert(fs::relative(entry.path(), root).generic_string());
    // What isn't there is passed over, so a folder without data gives an empty set. The stderr.txt
    // of a run is never listed.
    if (fs::exists(root / "iwaddetect.cfg")) files.insert("iwaddetect.cfg");
    return files;
}

} // namespace

TEST(GeneratedData, CommittedFilesEqualAFreshGeneration) {
    TempDir out;
    ASSERT_EQ(0, RunGenerator(shipped::FactsFolder(), out.path().string()))
        << ReadAll(out.file("stderr.txt"));

    const auto committed = DataFiles(shipped::DataFolder());
    const auto generated = DataFiles(out.path());
    EXPECT_EQ(generated, committed);
    // Two equal sets could both lack a file, so the engine files that must exist are named.
    for (const char* required :
         {"config/doom19.cfg", "config/boom202.cfg", "config/mbf203.cfg", "tables/doom19.tbl",
          "tables/boom202.tbl", "tables/mbf203.tbl", "iwaddetect.cfg"})
        EXPECT_TRUE(generated.count(required)) << required;
    // Compared inside EXPECT_TRUE so that a difference prints the file's name and not two whole
    // files.
    for (const auto& file : generated)
        EXPECT_TRUE(ReadAll(shipped::DataFolder() + file) == ReadAll(out.path().string() + "/" + file))
            << file << " differs from a fresh generation; run z3-enginedata --facts data/facts --out data";
}

TEST(GeneratedData, BrokenFactsWriteNothing) {
    TempDir work;
    // A copy of the facts in which one state names an action the action list lacks.
    fs::copy(shipped::FactsFolder(), work.path() / "facts", fs::copy_options::recursive);
    const fs::path states = work.path() / "facts" / "boom" / "states.tsv";
    std::string text = ReadAll(states.string());
    const size_t at = text.find("\tA_Chase\t");
    ASSERT_NE(std::string::npos, at);
    // The 9 characters are the seven of A_Chase and the tabs around it, so the columns of the row
    // stay in place. Only the first such state is changed.
    text.replace(at, 9, "\tA_Nowhere\t");
    work.write("facts/boom/states.tsv", text);

    fs::create_directories(work.path() / "out");
    EXPECT_NE(0, RunGenerator((work.path() / "facts").string(), (work.path() / "out").string()));
    EXPECT_NE(std::string::npos, ReadAll((work.path() / "out" / "stderr.txt").string()).find("A_Nowhere"));
    // One bad state in the facts of one engine must keep back the files of all engines, not just
    // its own.
    EXPECT_TRUE(DataFiles(work.path() / "out").empty());
}
