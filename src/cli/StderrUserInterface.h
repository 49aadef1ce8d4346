#pragma once
// The command-line tool's user-interaction port: messages go to standard error, one
// per line, and every question takes its first answer; nothing waits for a user.
#include "core/UserInterface.h"

#include <iostream>

struct StderrUserInterface : UserInterface {
    Answer message(const std::string& text, Icon, Buttons buttons) override {
        std::cerr << text << '\n';
        return buttons == Buttons::OK || buttons == Buttons::OKCancel ? Answer::OK : Answer::Yes;
    }
    std::optional<std::string> input(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
};
