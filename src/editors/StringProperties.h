#pragma once
// How the string editor asks for a string's new text. The string properties dialog
// implements it; modMain::Application registers the dialog in EditorLinks, and tests
// put a scripted double there.
#include <cstdint>
#include <optional>
#include <string>

// The string to be edited, texts in their plain form.
struct StringEdit {
    int32_t index = -1;
    std::string text;        // the patch tables' text
    std::string defaultText; // the text the patch tables start from (the engine's own)
    std::string mnemonic;    // the string's mnemonic in an extended patch
    bool extended = false;
};

class StringProperties {
public:
    virtual ~StringProperties() = default;
    // The text the user accepted, in plain form; nullopt when cancelled.
    virtual std::optional<std::string> editString(const StringEdit& edit) = 0;
};
