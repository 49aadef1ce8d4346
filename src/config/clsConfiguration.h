#pragma once
// Reads the hierarchical configuration format into a settings tree and writes it back
// in a fixed layout.
#include "config/SettingsTree.h"

#include <string>
#include <string_view>

class clsConfiguration {
public:
    // Structures nested deeper than this end the reading, as the end of the text does.
    static constexpr int kMaxNesting = 256;

    clsConfiguration() : root_(std::make_shared<SettingsMap>()) {}

    // Reads a file into a new root. A missing file reads as empty (and, as the format
    // has always done, leaves an empty file of that name behind). False when the file
    // exists but cannot be read.
    bool LoadConfiguration(const std::string& fileName);
    void InputConfiguration(std::string_view text);
    void NewConfiguration() { root_ = std::make_shared<SettingsMap>(); }
    void RemoveSetting(const std::string& key) { root_->remove(key); }

    // Replaces the file only after its new content was completely written; false (with
    // the reason in `error`) when that failed, leaving the old file as it was.
    bool SaveConfiguration(const std::string& fileName, const std::string& newline, bool whitespace,
                           std::string* error = nullptr) const;
    std::string OutputConfiguration(const std::string& newline, bool whitespace) const;

    SettingsValue ReadSetting(const std::string& key, const SettingsValue& fallback, bool reference) const;
    // The live root when `reference` is true, else a deep copy.
    SettingsMapPtr Root(bool reference) const { return reference ? root_ : root_->deepCopy(); }
    void WriteSetting(const std::string& key, const SettingsValue& value, bool reference);

    static std::string EscapeText(std::string_view text);

private:
    SettingsMapPtr root_;
};
