#pragma once
// Shared by the tests of the shipped engine data: where the data and the facts are, a
// plain reader for the facts tables, and the shipped engines loaded through the
// program's own loaders.
#include "core/FileIO.h"
#include "program/Program.h"
#include "support/ScriptedUserInterface.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace shipped {

inline std::string DataFolder() {
    return std::string(Z3_SOURCE_DIR) + "/data/";
}
inline std::string FactsFolder() {
    return DataFolder() + "facts/";
}
inline std::string CorpusFolder() {
    return std::string(Z3_SHARED_DIR) + "/corpus/patches/";
}

// One facts table: rows of cells by column name.
struct Facts {
    std::vector<std::map<std::string, std::string>> rows;
    const std::string& at(size_t row, const std::string& column) const { return rows.at(row).at(column); }
    // Flag words of 2^31 and more stand for the same 32-bit pattern.
    int32_t number(size_t row, const std::string& column) const {
        return static_cast<int32_t>(static_cast<uint32_t>(std::stoll(at(row, column))));
    }
};
Facts ReadFacts(const std::string& engineFolder, const std::string& table);
// The facts' escaped text form back to plain bytes.
std::string Unescape(const std::string& cell);

struct Engine {
    const char* configFile;
    const char* name;
    bool extended;
    const char* facts;
};
// For test names and failure messages.
inline void PrintTo(const Engine& engine, std::ostream* os) {
    *os << engine.name;
}
inline const Engine kEngines[] = {
    {"doom19.cfg", "Doom 1.9", false, "doom19"},
    {"boom202.cfg", "Boom 2.02", true, "boom"},
    {"mbf203.cfg", "MBF 2.03", true, "mbf"},
};

// A program with one shipped engine loaded; `loaded` says whether both loaders agreed.
struct LoadedEngine {
    explicit LoadedEngine(const Engine& engine);
    ScriptedUserInterface ui;
    Program program{ui};
    bool loaded = false;
};

// The patch's code pointer mnemonic of an action value, "" when it has none.
std::string Mnemonic(const Program& program, int32_t action);

} // namespace shipped
