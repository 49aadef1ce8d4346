#pragma once
// Test double of the file dialogs for GUI tests: each dialog shown takes the next
// scripted answer (an empty path cancels); a dialog without an answer fails the test.
#include "shell/clsCommonDialog.h"

#include <deque>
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
        return *this;
    }

    struct Shown {
        bool save;
        std::string title, filter, initDir;
        bool overwritePrompt;
    };
    const std::vector<Shown>& shown() const { return shown_; }

protected:
    std::string showDialog(bool save, QWidget*, const std::string& title, const std::string& filter, int,
                           const std::string& initDir, const std::string&, bool overwritePrompt) override {
        shown_.push_back({save, title, filter, initDir, overwritePrompt});
        if (answers_.empty()) {
            ADD_FAILURE() << "Unexpected file dialog: \"" << title << "\"";
            return {};
        }
        std::string a = answers_.front();
        answers_.pop_front();
        return a;
    }

private:
    std::deque<std::string> answers_;
    std::vector<Shown> shown_;
};
