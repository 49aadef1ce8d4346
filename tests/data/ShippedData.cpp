/*
 * Turns tab-separated facts tables into rows keyed by the header's column names, and loads a
 * shipped engine through the program's own loaders, so that tests can set one against the other.
 * Cells stay raw text: a caller applies Unescape itself to the columns that need it. The engine
 * table is loaded into the same Program as the configuration, and only after that has succeeded.
 */
#include "ShippedData.h"

#include "engine/EngineConfig.h"
#include "engine/TableFile.h"

#include <gtest/gtest.h>

namespace shipped {

Facts ReadFacts(const std::string& engineFolder, const std::string& table) {
    const std::string path = FactsFolder() + engineFolder + "/" + table + ".tsv";
    const auto bytes = fileio::ReadFile(path);
    // An unreadable file fails the test here but still returns a table without rows.
    EXPECT_TRUE(bytes) << path;
    Facts facts;
    std::vector<std::string> header;
    size_t start = 0;
    const std::string text = bytes.value_or("");
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::vector<std::string> cells;
        size_t cellStart = start;
        for (;;) {
            const size_t tab = text.find('\t', cellStart);
            // A tab past the line's end belongs to a later line, so the rest of this line is its
            // last cell.
            if (tab == std::string::npos || tab > end) {
                cells.push_back(text.substr(cellStart, end - cellStart));
                break;
            }
            cells.push_back(text.substr(cellStart, tab - cellStart));
            cellStart = tab + 1;
        }
        start = end + 1;
        if (header.empty()) {
            header = cells;
            continue;
        }
        std::map<std::string, std::string> row;
        // Surplus cells are dropped. A short row lacks its last columns, and Facts::at throws for
        // those.
        for (size_t i = 0; i < header.size() && i < cells.size(); ++i) row[header[i]] = cells[i];
        facts.rows.push_back(std::move(row));
    }
    return facts;
}

std::string Unescape(const std::string& cell) {
    std::string out;
    for (size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] == '\\' && i + 1 < cell.size()) {
            const char next = cell[i + 1];
            const char plain = next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
            // Any other backslash is kept as it stands, together with the character after it.
            if (next == 'n' || next == 'r' || next == 't' || next == '\\' || next == '"') {
                out.push_back(plain);
                ++i;
                continue;
            }
        }
        out.push_back(cell[i]);
    }
    return out;
}

LoadedEngine::LoadedEngine(const Engine& engine) {
    program.programFolder = DataFolder();
    loaded = modTables::LoadEngineConfiguration(program, DataFolder() + "config/" + engine.configFile) &&
             modTables::LoadEngineTable(program);
}

std::string Mnemonic(const Program& program, int32_t action) {
    const SettingsValue* v = program.engine.codePointerMnemonics->find(std::to_string(action));
    return v ? v->text() : std::string();
}

} // namespace shipped
