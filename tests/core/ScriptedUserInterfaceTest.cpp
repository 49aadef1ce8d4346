/*
 * Tests the scripted interface that stands in for the user in other tests: expected prompts are
 * queued with their answers, and a prompt that is unexpected or different, or an answer left over,
 * must fail the test.
 */
#include "support/ScriptedUserInterface.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

TEST(ScriptedUserInterface, AnswersExpectedPromptsInOrder) {
    ScriptedUserInterface ui;
    ui.expectMessage("Sure?", Icon::Question, Buttons::YesNo, Answer::No).expectInput("Name", std::string("Imp"));
    EXPECT_EQ(Answer::No, ui.message("Sure?", Icon::Question, Buttons::YesNo));
    EXPECT_EQ("Imp", ui.input("Name", "Thing 1", "").value());
    EXPECT_TRUE(ui.allUsed());
}

TEST(ScriptedUserInterface, FailsOnUnexpectedOrDifferentPromptsAndUnusedAnswers) {
    // The macro catches the failure raised inside the block and passes only if its text contains
    // the given words.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedUserInterface ui;
            ui.message("Surprise", Icon::Exclamation, Buttons::OK);
        },
        "Unexpected message");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedUserInterface ui;
            ui.expectMessage("One", Icon::Exclamation);
            ui.message("Two", Icon::Exclamation, Buttons::OK);
        },
        "message text");
    // The complaint about an unused answer comes when the interface is destroyed, so the object
    // has to live and die inside the block.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedUserInterface ui;
            ui.expectMessage("Never", Icon::Exclamation);
        },
        "never shown");
}
