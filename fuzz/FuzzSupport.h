#pragma once
// What the fuzz targets share: a scratch folder of their own, the input as a file for
// readers that take a path, and a user who answers every message at once.
#include "core/UserInterface.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

inline std::string_view Bytes(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A folder of this process (ending in the separator), removed when the process ends.
const std::string& ScratchFolder();
// Writes the bytes to a file in the scratch folder and returns its path.
std::string WriteScratchFile(const std::string& name, std::string_view bytes);

// Stops the run with a message when an expectation about the result does not hold;
// libFuzzer saves the input that caused it.
[[noreturn]] void Fail(const std::string& what);
inline void Expect(bool condition, const char* what) {
    if (!condition) Fail(what);
}

// Answers like a user who always takes the first button, and counts the messages.
struct QuietUser : UserInterface {
    int messages = 0;
    std::string lastMessage;
    Answer message(const std::string& text, Icon, Buttons buttons) override {
        ++messages;
        lastMessage = text;
        return buttons == Buttons::OK || buttons == Buttons::OKCancel ? Answer::OK : Answer::Yes;
    }
    std::optional<std::string> input(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
};

} // namespace fuzz
