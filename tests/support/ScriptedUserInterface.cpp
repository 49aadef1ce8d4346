/*
 * Plays back messages and input boxes from one queue, so their relative order is part of the
 * script. The expect methods append entries; message and input take the front one, compare it
 * field by field and return its answer. Each prompt is recorded before it is checked, so
 * unexpected ones appear in shown() as well. The checks are non-fatal, which lets the code under
 * test carry on with an answer after a mismatch.
 */
#include "support/ScriptedUserInterface.h"

#include <gtest/gtest.h>

namespace {
// Gives failure messages a readable name instead of a number; "?" covers a value outside the
// listed ones.
const char* IconName(Icon i) {
    switch (i) {
    case Icon::None:
        return "None";
    case Icon::Critical:
        return "Critical";
    case Icon::Exclamation:
        return "Exclamation";
    case Icon::Question:
        return "Question";
    case Icon::Information:
        return "Information";
    }
    return "?";
}
} // namespace

ScriptedUserInterface::~ScriptedUserInterface() {
    verify();
}

void ScriptedUserInterface::verify() {
    for (const auto& e : queue_)
        ADD_FAILURE() << "Expected " << (e.isInput ? "input box" : "message") << " never shown: \"" << e.text
                      << "\"";
    // The destructor calls verify again; without clearing, it would report the same leftovers
    // twice.
    queue_.clear();
}

ScriptedUserInterface& ScriptedUserInterface::expectMessage(const std::string& text, Icon icon,
                                                            Buttons buttons, Answer answer) {
    Expectation e;
    e.text = text;
    e.icon = icon;
    e.buttons = buttons;
    e.answer = answer;
    queue_.push_back(std::move(e));
    return *this;
}

ScriptedUserInterface& ScriptedUserInterface::expectMessageStartingWith(const std::string& start, Icon icon,
                                                                        Buttons buttons, Answer answer) {
    expectMessage(start, icon, buttons, answer);
    // expectMessage has just appended this entry, so back() is the one to mark.
    queue_.back().prefix = true;
    return *this;
}

ScriptedUserInterface& ScriptedUserInterface::expectInput(const std::string& prompt,
                                                          std::optional<std::string> answer,
                                                          const std::string& title,
                                                          const std::string& initial) {
    Expectation e;
    e.isInput = true;
    e.text = prompt;
    e.inputAnswer = std::move(answer);
    e.title = title;
    e.initial = initial;
    queue_.push_back(std::move(e));
    return *this;
}

Answer ScriptedUserInterface::message(const std::string& text, Icon icon, Buttons buttons) {
    shown_.push_back(text);
    // A prompt of the wrong kind leaves the queue as it is, so the input box waiting at the front
    // can still be matched later.
    if (queue_.empty() || queue_.front().isInput) {
        ADD_FAILURE() << "Unexpected message: \"" << text << "\" (" << IconName(icon) << ")";
        return buttons == Buttons::OK ? Answer::OK : Answer::No;
    }
    const Expectation e = queue_.front();
    queue_.pop_front();
    if (e.prefix) {
        // Only as many characters as expected are compared. A shorter message is taken whole by
        // substr and fails the comparison.
        EXPECT_EQ(e.text, text.substr(0, e.text.size())) << "start of the message text \"" << text << "\"";
    } else {
        EXPECT_EQ(e.text, text) << "message text";
    }
    EXPECT_EQ(IconName(e.icon), std::string(IconName(icon))) << "icon of \"" << text << "\"";
    EXPECT_EQ(static_cast<int>(e.buttons), static_cast<int>(buttons)) << "buttons of \"" << text << "\"";
    return e.answer;
}

std::optional<std::string> ScriptedUserInterface::input(const std::string& prompt, const std::string& title,
                                                        const std::string& initial) {
    shown_.push_back(prompt);
    if (queue_.empty() || !queue_.front().isInput) {
        ADD_FAILURE() << "Unexpected input box: \"" << prompt << "\"";
        return std::nullopt;
    }
    const Expectation e = queue_.front();
    queue_.pop_front();
    EXPECT_EQ(e.text, prompt) << "input prompt";
    if (!e.title.empty()) {
        EXPECT_EQ(e.title, title) << "input title";
    }
    if (!e.initial.empty()) {
        EXPECT_EQ(e.initial, initial) << "input initial text";
    }
    return e.inputAnswer;
}
