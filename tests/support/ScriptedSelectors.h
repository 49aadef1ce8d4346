/*
 * Plays three kinds of selector from one shared queue, so the order between state, action and
 * sprite openings is checked too. The expect methods store kind and arguments as a text, the
 * select methods build the same text from the real arguments, and next compares the two. The links
 * receive plain pointers to this object, so it must outlive their use.
 */
#pragma once
// Test double of the modal selectors: a queue of expected openings with scripted
// answers. An opening that was not expected, or that starts elsewhere than expected,
// fails the test; so does an answer left unused when the double is destroyed.
#include "editors/EditorLinks.h"

#include <deque>
#include <optional>
#include <string>

#include <gtest/gtest.h>

class ScriptedSelectors : public StateSelector, public ActionSelector, public SpriteSelector {
public:
    ~ScriptedSelectors() override {
        for (const Expected& e : queue_) ADD_FAILURE() << "selector not opened: " << e.what;
    }

    ScriptedSelectors& expectState(int32_t preselect, std::optional<int32_t> answer) {
        // This text must be spelled exactly as in selectState: expectState(5, 7) queues "state 5",
        // and selectState(5) then returns 7.
        queue_.push_back({"state " + std::to_string(preselect), answer, std::nullopt});
        return *this;
    }
    ScriptedSelectors& expectAction(int32_t preselect, std::optional<int32_t> answer) {
        queue_.push_back({"action " + std::to_string(preselect), answer, std::nullopt});
        return *this;
    }
    ScriptedSelectors& expectSprite(int32_t sprite, int32_t frame, std::optional<SpriteChoice> answer) {
        queue_.push_back(
            {"sprite " + std::to_string(sprite) + " " + std::to_string(frame), std::nullopt, answer});
        return *this;
    }

    std::optional<int32_t> selectState(int32_t preselect) override {
        return next("state " + std::to_string(preselect)).number;
    }
    std::optional<int32_t> selectAction(int32_t preselect) override {
        return next("action " + std::to_string(preselect)).number;
    }
    std::optional<SpriteChoice> selectSprite(int32_t sprite, int32_t frame) override {
        return next("sprite " + std::to_string(sprite) + " " + std::to_string(frame)).sprite;
    }

    void link(EditorLinks& links) {
        links.stateSelector = this;
        links.actionSelector = this;
        links.spriteSelector = this;
    }
    bool allUsed() const { return queue_.empty(); }

private:
    struct Expected {
        std::string what;
        std::optional<int32_t> number;
        std::optional<SpriteChoice> sprite;
    };
    Expected next(const std::string& what) {
        if (queue_.empty()) {
            ADD_FAILURE() << "unexpected selector: " << what;
            return {};
        }
        Expected e = queue_.front();
        queue_.pop_front();
        // A mismatch is reported but does not stop the call: the entry is used up and its answer
        // returned. If the kinds differ, as when selectSprite meets "state 5", the field it reads
        // is unset and the caller gets nullopt.
        EXPECT_EQ(e.what, what);
        return e;
    }
    std::deque<Expected> queue_;
};
