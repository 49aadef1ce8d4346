// Real patches of the shared corpus against the shipped engines: their Text blocks find
// their old texts, their flag names and pointer headers mean what their authors meant.
#include "ShippedData.h"

#include "core/modParse.h"
#include "core/modUtil.h"
#include "patch/modPatchFiles.h"
#include "support/TempDir.h"

#include <filesystem>
#include <set>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using shipped::LoadedEngine;

namespace {

std::vector<std::string> CorpusFiles() {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(shipped::CorpusFolder()))
        files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

struct Line {
    size_t number;
    std::string text; // without its line end, blanks and tabs removed at both ends
};

// Reads lines from `pos`; a CR before the LF belongs to the line end.
Line NextLine(const std::string& bytes, size_t& pos, size_t& number) {
    size_t end = bytes.find('\n', pos);
    if (end == std::string::npos) end = bytes.size();
    size_t stop = end;
    if (stop > pos && bytes[stop - 1] == '\r') --stop;
    Line line{++number, modUtil::TrimBlanks(std::string_view(bytes).substr(pos, stop - pos))};
    pos = end < bytes.size() ? end + 1 : end;
    return line;
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text + " ") {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    return words;
}

// `count` characters from `pos`, a CR LF pair counting as one character (a line feed).
std::string PatchText(const std::string& bytes, size_t& pos, int count) {
    std::string out;
    for (int i = 0; i < count && pos < bytes.size(); ++i) {
        char c = bytes[pos++];
        if (c == '\r' && pos < bytes.size() && bytes[pos] == '\n') c = bytes[pos++];
        out.push_back(c);
    }
    return out;
}

struct TextBlock {
    size_t line;
    std::string oldText;
};

// The Text blocks of a patch, found the way the patch reader finds them: a line
// without "=" whose first word is TEXT, followed by the old and the new text.
std::vector<TextBlock> TextBlocks(const std::string& bytes) {
    std::vector<TextBlock> blocks;
    size_t pos = 0, number = 0;
    while (pos < bytes.size()) {
        const Line line = NextLine(bytes, pos, number);
        if (line.text.find('=') != std::string::npos) continue;
        const auto words = Words(line.text);
        if (words.empty() || modUtil::UpperCase(words[0]) != "TEXT") continue;
        const int oldLength = words.size() > 1 ? modParse::LeadingInt32(words[1]) : 0;
        const int newLength = words.size() > 2 ? modParse::LeadingInt32(words[2]) : 0;
        blocks.push_back({line.number, PatchText(bytes, pos, oldLength)});
        PatchText(bytes, pos, newLength);
    }
    return blocks;
}

} // namespace

TEST(Corpus, EveryTextBlockFindsItsOldTextInTheClassicEngine) {
    LoadedEngine le(shipped::kEngines[0]);
    ASSERT_TRUE(le.loaded);
    std::set<std::string> texts;
    for (const auto& s : le.program.defaultTables.strings) texts.insert(s.text);

    size_t blocks = 0;
    std::set<std::string> filesWithBlocks;
    for (const auto& file : CorpusFiles()) {
        for (const auto& block : TextBlocks(ReadAll(file))) {
            ++blocks;
            filesWithBlocks.insert(fs::path(file).filename().string());
            EXPECT_TRUE(texts.count(block.oldText)) << fs::path(file).filename().string() << " line "
                                                    << block.line << ": \"" << block.oldText << "\"";
        }
    }
    // The scan must really have met the corpus's Text blocks.
    EXPECT_EQ((std::set<std::string>{"dsda_bfg_text.deh", "dsda_chex.deh", "ssd_remaster.bex"}),
              filesWithBlocks);
    EXPECT_GT(blocks, filesWithBlocks.size());
}

TEST(Corpus, FlagNamesOfTheMbfExamplesAreMbfMnemonics) {
    LoadedEngine le(shipped::kEngines[2]);
    ASSERT_TRUE(le.loaded);
    // Several examples have no version lines, so the reader would pass over their
    // entries: their Bits values go through the reader's flag parsing directly.
    size_t values = 0;
    for (const auto& file : CorpusFiles()) {
        if (fs::path(file).filename().string().rfind("mbf_", 0) != 0) continue;
        const std::string bytes = ReadAll(file);
        size_t pos = 0, number = 0;
        while (pos < bytes.size()) {
            const Line line = NextLine(bytes, pos, number);
            const size_t eq = line.text.find('=');
            if (eq == std::string::npos ||
                modUtil::UpperCase(modUtil::TrimBlanks(line.text.substr(0, eq))) != "BITS")
                continue;
            const std::string value = modUtil::TrimBlanks(line.text.substr(eq + 1));
            if (value.find_first_not_of("-0123456789") == std::string::npos) continue;
            ++values;
            std::vector<std::string> unknown;
            EXPECT_NE(0, modPatchFiles::TextToBits(le.program.engine, value, &unknown))
                << file << " " << line.number;
            EXPECT_TRUE(unknown.empty()) << file << " line " << line.number << ": " << unknown.front();
        }
    }
    EXPECT_GT(values, 0u);
}

TEST(Corpus, PointerHeadersNameTheFramesOfTheClassicNumbering) {
    // Files whose "Pointer N (Frame M)" headers are known to be right.
    const char* files[] = {"batman.deh", "mbf_fireplas.deh"};
    for (const auto& engine : shipped::kEngines) {
        LoadedEngine le(engine);
        ASSERT_TRUE(le.loaded);
        const auto& pointerStates = le.program.engine.codePointerStates;
        size_t headers = 0;
        for (const char* name : files) {
            const std::string bytes = ReadAll(shipped::CorpusFolder() + name);
            size_t pos = 0, number = 0;
            while (pos < bytes.size()) {
                const auto words = Words(NextLine(bytes, pos, number).text);
                if (words.size() < 3 || modUtil::UpperCase(words[0]) != "POINTER" || words[2] != "(Frame")
                    continue;
                ++headers;
                const int pointer = modParse::LeadingInt32(words[1]);
                const int frame = modParse::LeadingInt32(words[3]);
                ASSERT_LT(static_cast<size_t>(pointer), pointerStates.size()) << name << " line " << number;
                EXPECT_EQ(frame, pointerStates[pointer]) << engine.name << " " << name << " line " << number;
            }
        }
        EXPECT_EQ(127u, headers) << engine.name;
    }
}

TEST(Corpus, FreedoomLumpsReadIntoTheBoomEngine) {
    const auto boomTable = shipped::ReadFacts("boom", "bex_strings");
    std::set<std::string> boomMnemonics;
    for (size_t r = 0; r < boomTable.rows.size(); ++r) boomMnemonics.insert(boomTable.at(r, "mnemonic"));

    for (const char* name : {"freedoom1.bex", "freedoom2.bex"}) {
        LoadedEngine le(shipped::kEngines[1]);
        ASSERT_TRUE(le.loaded);
        le.ui.expectMessage(modPatchFiles::kUnsupportedEntries, Icon::Exclamation);
        std::vector<modPatchFiles::PatchDiagnostic> passedOver;
        ASSERT_TRUE(modPatchFiles::ReadPatch(le.program, shipped::CorpusFolder() + name, &passedOver))
            << name;
        // Only the string mnemonics of other engines are passed over.
        const std::string prefix = "unknown string mnemonic \"";
        for (const auto& d : passedOver) {
            if (!d.passedOver) continue;
            ASSERT_EQ(0u, d.reason.rfind(prefix, 0)) << name << " line " << d.line << ": " << d.reason;
            const std::string mnemonic = d.reason.substr(prefix.size(), d.reason.size() - prefix.size() - 1);
            EXPECT_FALSE(boomMnemonics.count(mnemonic)) << name << " line " << d.line << ": " << mnemonic;
        }
        const EngineTables& t = le.program.patchTables;
        EXPECT_EQ(32773, t.states[185].spriteSubnumber);
        EXPECT_EQ(32773, t.states[689].spriteSubnumber);
        const SettingsMap& mnemonics = *le.program.engine.boomStrings;
        size_t armor = 0;
        while (armor < mnemonics.size() && mnemonics.keyAt(armor) != "GOTARMOR") ++armor;
        ASSERT_LT(armor, t.strings.size());
        EXPECT_EQ("Picked up a light armor vest.", t.strings[armor].text);
        // Every par line of the lump became a par time.
        const std::string bytes = ReadAll(shipped::CorpusFolder() + name);
        int parLines = 0;
        for (size_t at = bytes.find("\npar "); at != std::string::npos; at = bytes.find("\npar ", at + 1))
            ++parLines;
        EXPECT_GT(parLines, 0);
        EXPECT_EQ(parLines, le.program.patch.parCount) << name;
    }
}
