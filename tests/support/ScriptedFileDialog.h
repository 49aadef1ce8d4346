#pragma once
// Test double of the file dialogs for GUI tests: each dialog shown takes the next
// scripted answer (an empty path cancels); a dialog without an answer fails the test.
#include "shell/clsCommonDialog.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

class ScriptedFileDialog : public clsCommonDialog {
public:
    using clsCommonDialog::clsCommonDialog;
    ~ScriptedFileDialog() override {
        for (const auto& a : answers_) ADD_FAILURE() << "File dialog answer never used: \"" << a << "\"";
    }

    ScriptedFileDialog& answer(std::string path) {
        answers_.push_back(std::move(path));
        optionAnswers_.push_back(std::nullopt);
        return *this;
    }
    // The answer of a save dialog with an option, and the option's state to leave.
    ScriptedFileDialog& answer(std::string path, bool option) {
        answers_.push_back(std::move(path));
        optionAnswers_.push_back(option);
        return *this;
    }

    struct Shown {
        bool save;
        std::string title, filter, initDir;
        bool overwritePrompt;
        std::string option; // the label of the dialog's option, empty when it has none
    };
    const std::vector<Shown>& shown() const { return shown_; }

protected:
    std::string showDialog(bool save, QWidget*, const std::string& title, const std::string& filter, int,
                           const std::string& initDir, const std::string&, bool overwritePrompt) override {
        Option* option = shownOption();
        shown_.push_back(
            {save, title, filter, initDir, overwritePrompt, option ? option->label : std::string()});
        if (answers_.empty()) {
            ADD_FAILURE() << "Unexpected file dialog: \"" << title << "\"";
            return {};
        }
        std::string a = answers_.front();
        const std::optional<bool> checked = optionAnswers_.front();
        answers_.pop_front();
        optionAnswers_.pop_front();
        if (checked && !option)
            ADD_FAILURE() << "The file dialog \"" << title << "\" has no option to answer";
        if (checked && option) option->checked = *checked;
        return a;
    }

private:
    std::deque<std::string> answers_;
    std::deque<std::optional<bool>> optionAnswers_;
    std::vector<Shown> shown_;
};
