#pragma once
// Small engines built in code: tables with a distinct value in every field, and
// engine configuration texts whose parts a test can leave out or replace.
#include "engine/EngineTables.h"

#include <string>
#include <utility>
#include <vector>

// Two or three entries per table, every number different, names of awkward lengths
// (empty, short, NUL-padded), byte-sized misc fields near their limits.
EngineTables SmallTables(bool withStringTexts);

class ConfigText {
public:
    explicit ConfigText(std::string name = "Test engine", int version = 21, bool extended = false);

    // Replaces (or adds) a top-level structure's body.
    ConfigText& set(const std::string& key, std::string body);
    ConfigText& without(const std::string& key);
    ConfigText& type(std::string text) {
        type_ = std::move(text);
        return *this;
    }
    std::string str() const;

private:
    std::string type_ = "Zembrak3 Engine Configuration file";
    std::vector<std::pair<std::string, std::string>> sections_;
};
