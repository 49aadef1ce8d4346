#pragma once
// The user-interaction port: core code that must tell or ask the user goes through it,
// so no core operation depends on a toolkit and tests can script every answer.
#include <optional>
#include <string>

enum class Icon { None, Critical, Exclamation, Question, Information };
// RestoreDiscard: "Restore" (the default, answered Yes) and "Discard" (answered No).
// ReloadKeep: "Reload" (answered Yes) and "Keep mine" (the default, answered No);
// ReloadKeepCancel adds "Cancel".
// SaveDiscardCancel: "Save" (the default, answered Yes), "Discard" (No) and "Cancel".
enum class Buttons {
    OK,
    OKCancel,
    YesNo,
    YesNoCancel,
    RestoreDiscard,
    ReloadKeep,
    ReloadKeepCancel,
    SaveDiscardCancel
};
enum class Answer { OK, Yes, No, Cancel };

struct UserInterface {
    virtual ~UserInterface() = default;
    // Shows a message box; the title is always the application title "Zembrak3".
    virtual Answer message(const std::string& text, Icon icon, Buttons buttons = Buttons::OK) = 0;
    // One-line input box; nullopt when cancelled.
    virtual std::optional<std::string> input(const std::string& prompt, const std::string& title,
                                             const std::string& initial) = 0;
};

// Answers every message with its first button and every input with cancel; for
// callers that run without a user (batch tools).
struct SilentUserInterface : UserInterface {
    Answer message(const std::string&, Icon, Buttons buttons) override {
        return buttons == Buttons::OK || buttons == Buttons::OKCancel ? Answer::OK : Answer::Yes;
    }
    std::optional<std::string> input(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
};
