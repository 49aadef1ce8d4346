// The DEHACKED lumps inside Debian's Freedoom IWADs through zembrak3-cli and the
// shipped engines: read without refusal, par times and frames as the lump says.
#include "support/RunProcess.h"

#include "core/modParse.h"
#include "core/modUtil.h"
#include "resources/clsWad.h"
#include "support/TempDir.h"

#include "patch/modPatchFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The par lines and Frame entries of a lump, read here line by line on their own.
std::vector<std::string> ExpectedRows(const std::string& lump) {
    // Frame rows and par rows are gathered apart because the lump may mix them, while the final
    // comparison depends on order.
    std::vector<std::string> frames, pars;
    std::string section;
    // The frame whose entries are being read; -1 means that no Frame block is open and key lines
    // are ignored.
    long frame = -1;
    size_t pos = 0;
    int parIndex = 0;
    while (pos < lump.size()) {
        size_t end = lump.find('\n', pos);
        // A last line without a newline runs to the end of the text; pos then passes the size and
        // ends the loop.
        if (end == std::string::npos) end = lump.size();
        std::string line = lump.substr(pos, end - pos);
        pos = end + 1;
        // Everything from the first # is dropped. Without one, find gives npos and substr keeps
        // the whole line. A line holding only a comment thus becomes empty and closes the block
        // like a blank one.
        line = modUtil::TrimBlanks(line.substr(0, line.find('#')));
        if (line.empty()) {
            frame = -1;
            continue;
        }
        if (line[0] == '[') {
            section = modUtil::UpperCase(line);
            continue;
        }
        const std::string upper = modUtil::UpperCase(line);
        if (section == "[PARS]" && upper.rfind("PAR", 0) == 0) {
            std::vector<std::string> numbers;
            size_t at = 3;
            while (at < line.size()) {
                while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
                const size_t start = at;
                while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
                if (at > start) numbers.push_back(line.substr(start, at - start));
            }
            // The short form names no episode, so a 0 is put in front: "par 7 120" becomes 0, 7,
            // 120 and gives the rows episode 0, map 7 and seconds 120 under one par index.
            if (numbers.size() == 2) numbers.insert(numbers.begin(), "0");
            const char* fields[] = {"episode", "map", "seconds"};
            // With fewer than three numbers, at() throws and the test fails instead of reading
            // past the end.
            for (int i = 0; i < 3; ++i)
                pars.push_back("par\t" + std::to_string(parIndex) + "\t" + fields[i] + "\t" +
                               std::to_string(modParse::LeadingInt32(numbers.at(i))));
            ++parIndex;
        } else if (upper.rfind("FRAME ", 0) == 0 && line.find('=') == std::string::npos) {
            // Only a header without an equals sign opens a block, so a code pointer line such as
            // "Frame 99 = Look" does not.
            frame = std::stol(line.substr(6));
        } else if (frame >= 0 && line.find('=') != std::string::npos) {
            // The split is at the first equals sign and the key keeps its spelling: "Duration = 6"
            // under Frame 100 becomes the state row 100, Duration, 6.
            const std::string key = modUtil::TrimBlanks(line.substr(0, line.find('=')));
            const std::string value = modUtil::TrimBlanks(line.substr(line.find('=') + 1));
            frames.push_back("state\t" + std::to_string(frame) + "\t" + key + "\t" + value);
        }
    }
    frames.insert(frames.end(), pars.begin(), pars.end());
    return frames;
}

// Picks the rows of the named tables out of a dump, in the order they stand there. The tab in the
// prefix keeps a table whose name merely begins alike from matching.
std::vector<std::string> Lines(const std::string& text, const std::vector<std::string>& tables) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = text.find('\n', pos);
        const std::string line = text.substr(pos, end - pos);
        pos = end == std::string::npos ? text.size() : end + 1;
        for (const auto& t : tables)
            if (line.rfind(t + "\t", 0) == 0) out.push_back(line);
    }
    return out;
}

TEST(FreedoomLumps, ReadThroughTheToolWithTheShippedEngines) {
    TempDir dir;
    const std::string tool = std::string(Z3_PROGRAM_DIR) + "/zembrak3-cli";
    for (const char* iwad : {"freedoom1.wad", "freedoom2.wad"}) {
        SCOPED_TRACE(iwad);
        clsWad wad;
        wad.OpenWad(std::string("/usr/share/games/doom/") + iwad);
        ASSERT_TRUE(wad.isOpen());
        const std::string lump = wad.ReadLump(wad.NumForName("DEHACKED"));
        ASSERT_FALSE(lump.empty());
        const std::string patch = dir.write(std::string(iwad) + ".bex", lump);

        const ProcessResult check = RunProcess({tool, "check", patch}, dir.folder());
        EXPECT_EQ(0, check.status) << check.err;
        // The lump holds string mnemonics of other engines, which are passed over.
        EXPECT_EQ(std::string(modPatchFiles::kUnsupportedEntries) + "\n", check.err);
        // The text sought is three characters long, so finding its last occurrence three before
        // the end means the output closes with it.
        EXPECT_EQ(check.out.size() - 3, check.out.rfind("ok\n")) << check.out;

        const ProcessResult dump = RunProcess({tool, "dump", patch}, dir.folder());
        ASSERT_EQ(0, dump.status) << dump.err;
        const std::vector<std::string> expected = ExpectedRows(lump);
        // Guards the comparison below, which two empty lists would pass without having checked
        // anything.
        EXPECT_GT(expected.size(), 100u);
        // Compares order as well as content, so the dump has to list its state rows before its par
        // rows.
        EXPECT_EQ(expected, Lines(dump.out, {"state", "par"}));
    }
}

} // namespace
