#pragma once
// Test double of the user-interaction port: a queue of expected prompts with scripted
// answers. A prompt that was not expected, or one that differs from the next expected
// one, fails the test; so does an expectation left unused when the double is destroyed.
#include "core/UserInterface.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

class ScriptedUserInterface : public UserInterface {
public:
    ScriptedUserInterface() = default;
    ~ScriptedUserInterface() override;

    // Expects a message with exactly this text (icon and buttons checked too).
    ScriptedUserInterface& expectMessage(const std::string& text, Icon icon, Buttons buttons = Buttons::OK,
                                         Answer answer = Answer::OK);
    // Expects a message that begins with `start`, for texts that end in a system's own
    // error description.
    ScriptedUserInterface& expectMessageStartingWith(const std::string& start, Icon icon,
                                                     Buttons buttons = Buttons::OK,
                                                     Answer answer = Answer::OK);
    // Expects an input box with this prompt; nullopt answers cancel.
    ScriptedUserInterface& expectInput(const std::string& prompt, std::optional<std::string> answer,
                                       const std::string& title = {}, const std::string& initial = {});

    Answer message(const std::string& text, Icon icon, Buttons buttons) override;
    std::optional<std::string> input(const std::string& prompt, const std::string& title,
                                     const std::string& initial) override;

    // Everything shown so far, in order.
    const std::vector<std::string>& shown() const { return shown_; }
    bool allUsed() const { return queue_.empty(); }
    // Fails the test now when expectations are left.
    void verify();

private:
    struct Expectation {
        bool isInput = false;
        std::string text;
        Icon icon = Icon::None;
        Buttons buttons = Buttons::OK;
        Answer answer = Answer::OK;
        bool prefix = false; // `text` is the start of the message
        std::optional<std::string> inputAnswer;
        std::string title, initial; // checked when not empty
    };
    std::deque<Expectation> queue_;
    std::vector<std::string> shown_;
};
