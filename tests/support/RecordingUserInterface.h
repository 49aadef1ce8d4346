#pragma once
// Test double of the user-interaction port that answers every message with its first
// button and keeps what was shown; for messages that carry the system's own error text,
// which a scripted expectation cannot spell in advance.
#include "core/UserInterface.h"

#include <string>
#include <vector>

struct RecordingUserInterface : UserInterface {
    std::vector<std::string> messages;
    std::vector<Icon> icons; // one per message

    Answer message(const std::string& text, Icon icon, Buttons buttons) override {
        messages.push_back(text);
        icons.push_back(icon);
        return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ||
                       buttons == Buttons::SaveDiscardCancel
                   ? Answer::Yes
                   : Answer::OK;
    }
    std::optional<std::string> input(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    void clear() {
        messages.clear();
        icons.clear();
    }
};
