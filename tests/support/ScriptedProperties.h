#pragma once
// Test doubles of the sound and string properties dialogs: each answers with what the
// test queued, and fails on an opening it did not expect or an answer left unused.
#include "editors/EditorLinks.h"
#include "editors/SoundProperties.h"
#include "editors/StringProperties.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Each opening is expected with its caption.
struct ScriptedSoundProperties : SoundProperties {
    struct Call {
        std::string caption;
        std::optional<SoundRecord> answer;
    };
    std::deque<Call> expected;
    std::vector<SoundRecord> shown;

    explicit ScriptedSoundProperties(EditorLinks& links) { links.soundProperties = this; }
    ~ScriptedSoundProperties() override {
        for (const Call& c : expected) ADD_FAILURE() << "The dialog was never opened for " << c.caption;
    }
    void expect(const std::string& caption, std::optional<SoundRecord> answer) {
        expected.push_back({caption, answer});
    }
    std::optional<SoundRecord> editSound(const QString& caption, const SoundRecord& sound) override {
        if (expected.empty()) {
            ADD_FAILURE() << "Unexpected dialog " << caption.toStdString();
            return std::nullopt;
        }
        const Call call = expected.front();
        expected.pop_front();
        EXPECT_EQ(call.caption, caption.toStdString());
        shown.push_back(sound);
        return call.answer;
    }
};

// Answers are queued; every opening is recorded.
struct ScriptedStringProperties : StringProperties {
    std::deque<std::optional<std::string>> answers;
    std::vector<StringEdit> asked;

    std::optional<std::string> editString(const StringEdit& edit) override {
        asked.push_back(edit);
        if (answers.empty()) {
            ADD_FAILURE() << "Unexpected string properties for string " << edit.index;
            return std::nullopt;
        }
        std::optional<std::string> answer = answers.front();
        answers.pop_front();
        return answer;
    }
    ~ScriptedStringProperties() override {
        for (const auto& answer : answers) ADD_FAILURE() << "Unused answer " << answer.value_or("(cancel)");
    }
    void link(EditorLinks& links) { links.stringProperties = this; }
};
