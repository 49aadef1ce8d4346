// The string properties dialog on its own, driven through its controls without its
// modal loop: the length rule while typing, the counts, line breaks, Restore, Accept
// and Cancel.
#include "core/TextEscapes.h"
#include "editors/frmPropString.h"
#include "engine/modTables.h"
#include "shell/Latin1.h"
#include "support/QtTestApplication.h"
#include "support/ScriptedUserInterface.h"
#include "support/ShippedEngine.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Each test builds a DialogWorld, which loads one shipped engine configuration into a Program and
// creates the dialog on it. Edit() packs one string into a StringEdit, begin() opens it, and QTest
// then types and clicks. Results are read from the two text boxes, the count labels and
// acceptedText(), which the tests compare with the patch tables. The same dialog is started again
// with begin() within several tests, so state left from one edit must not leak into the next. The
// doom19.cfg tests cover the limited length, the boom202.cfg tests the extended mode.
constexpr int kClip = 435, kBexClip = 48; // "Picked up a clip." in Doom 1.9 and in Boom

// The order of the members matters: ui must exist before program takes it, and dialog, declared
// last, is destroyed first, while the program it was built on is still alive.
struct DialogWorld {
    ScriptedUserInterface ui;
    Program program{ui};
    std::unique_ptr<frmPropString> dialog;

    explicit DialogWorld(const char* config) {
        // Qt needs an application object before a widget is constructed, so the dialog is created
        // in the constructor body after this call and not in an initialiser.
        TestApplication();
        // The ASSERT_ macros return from the function and cannot be used in a constructor, so a
        // failed load is recorded here and construction goes on.
        EXPECT_TRUE(LoadShippedEngine(program, config));
        dialog = std::make_unique<frmPropString>(program);
    }
    // What the string editor hands over for string `s` of the patch tables.
    StringEdit Edit(int s) const {
        const size_t i = static_cast<size_t>(s);
        StringEdit edit;
        edit.index = s;
        edit.text = program.patchTables.strings[i].text;
        edit.defaultText = modTables::StartingString(program, i).text;
        edit.extended = program.engine.extendedMode;
        // The key is looked up only in extended mode, because boomStrings is dereferenced here; a
        // classic edit keeps the default mnemonic.
        if (edit.extended) edit.mnemonic = program.engine.boomStrings->keyAt(i);
        return edit;
    }
    // Controls are found by object name and findChild gives null for an unknown one, so the names
    // used here must match those the dialog sets.
    QPlainTextEdit* NewText() const { return dialog->findChild<QPlainTextEdit*>("txtNewString"); }
    QPlainTextEdit* OldText() const { return dialog->findChild<QPlainTextEdit*>("txtOldString"); }
    std::string Label(const char* name) const {
        return dialog->findChild<QLabel*>(name)->text().toStdString();
    }
    QPushButton* Button(const char* name) const { return dialog->findChild<QPushButton*>(name); }
    std::string Shown() const { return latin1::fromQt(NewText()->toPlainText()); }
    int Caret() const { return NewText()->textCursor().position(); }
    void PutCaret(int position) const {
        // textCursor() returns a copy, so moving it has no effect on the box until setTextCursor()
        // hands it back.
        QTextCursor cursor = NewText()->textCursor();
        cursor.setPosition(position);
        NewText()->setTextCursor(cursor);
    }
};

TEST(StringProperties, OpensWithCaptionCountsAndFocusForTheString) {
    DialogWorld classic("doom19.cfg");
    classic.dialog->begin(classic.Edit(kClip));
    EXPECT_EQ("String 435", classic.dialog->windowTitle().toStdString());
    EXPECT_EQ("Picked up a clip.", classic.OldText()->toPlainText().toStdString());
    EXPECT_EQ("Picked up a clip.", classic.Shown());
    EXPECT_TRUE(classic.OldText()->isReadOnly());
    EXPECT_EQ("Length: 17", classic.Label("lblLength"));
    // Room for 19 characters less the 17 in the text leaves 2.
    EXPECT_EQ("Characters left: 2", classic.Label("lblCharsLeft"));
    EXPECT_EQ(19, classic.dialog->maxLength());
    // focusWidget() gives the child that would receive the focus once the window is active, so
    // this works without showing the dialog.
    EXPECT_EQ(classic.NewText(), classic.dialog->focusWidget());

    // The box shows one line per line of the text, each ending in its escape.
    DialogWorld bex("boom202.cfg");
    const int endGame = 17;
    bex.dialog->begin(bex.Edit(endGame));
    EXPECT_EQ("String 17: ENDGAME", bex.dialog->windowTitle().toStdString());
    // Each line feed takes three characters in the box, a backslash, an n and the visible break,
    // so the count is 38 + 6 + 13 = 57, while the string itself has 53.
    const std::string shown = "are you sure you want to end the game?\\n\n\\n\npress y or n.";
    EXPECT_EQ(shown, bex.Shown());
    // An extended patch counts the characters in the box, line breaks included.
    EXPECT_EQ("Length: " + std::to_string(shown.size()), bex.Label("lblLength"));
    EXPECT_EQ("Length: " + std::to_string(shown.size()), bex.Label("lblCharsLeft"));
}

TEST(StringProperties, AClassicTextGrowsOnlyAsFarAsItsEnginesRoom) {
    DialogWorld w("doom19.cfg");
    struct Room {
        size_t defaultLength;
        int32_t allowed;
    };
    // The expected room fits a text and its closing zero byte rounded up to a multiple of four,
    // less that zero: 5 needs 6, rounded to 8, giving 7; 8 needs 9, rounded to 12, giving 11.
    for (const Room r : {Room{5, 7}, Room{8, 11}, Room{3, 3}, Room{0, 3}, Room{17, 19}}) {
        StringEdit edit = w.Edit(kClip);
        // Only the default is replaced and edit.text stays at 17 characters, which shows that the
        // limit comes from the engine's starting text and not from the current one.
        edit.defaultText = std::string(r.defaultLength, 'x');
        w.dialog->begin(edit);
        EXPECT_EQ(r.allowed, w.dialog->maxLength()) << r.defaultLength;
    }

    StringEdit edit = w.Edit(kClip);
    edit.defaultText = "abcde";
    edit.text = "abcde";
    w.dialog->begin(edit);
    // The letters land behind "abcde" without moving the caret, so begin() must leave it at the
    // end of the text.
    QTest::keyClicks(w.NewText(), "fg");
    EXPECT_EQ("abcdefg", w.Shown());
    EXPECT_EQ("Characters left: 0", w.Label("lblCharsLeft"));
    // An eighth character is refused, wherever it is typed, and the caret stays.
    for (const int at : {7, 2, 0}) {
        w.PutCaret(at);
        QTest::keyClick(w.NewText(), 'X');
        EXPECT_EQ("abcdefg", w.Shown()) << at;
        EXPECT_EQ(at, w.Caret());
        EXPECT_EQ("Characters left: 0", w.Label("lblCharsLeft"));
    }
    // ... and so is a paste that would make it longer.
    w.NewText()->insertPlainText("XYZ");
    // insertPlainText() sends no key event, so a rule that only filtered key presses would let
    // this text through.
    EXPECT_EQ("abcdefg", w.Shown());
    EXPECT_TRUE(w.Button("cmdAccept")->isEnabled());

    // A line feed counts as one character however it is typed: as its escape, or with
    // Enter, which writes the escape and shows a line break after it.
    edit.text = "abcd";
    w.dialog->begin(edit);
    // The backslash and the n take two places in the box but make one character of the string: 4 +
    // 1 of 7 are used, so 2 are left.
    QTest::keyClicks(w.NewText(), "\\n");
    EXPECT_EQ("Characters left: 2", w.Label("lblCharsLeft"));
    QTest::keyClick(w.NewText(), Qt::Key_Return);
    EXPECT_EQ("abcd\\n\\n\n", w.Shown());
    EXPECT_EQ("Characters left: 1", w.Label("lblCharsLeft"));
    QTest::keyClick(w.NewText(), Qt::Key_Enter);
    EXPECT_EQ("Characters left: 0", w.Label("lblCharsLeft"));
    // All seven characters are used by now, so this Return must add neither the escape nor the
    // break.
    QTest::keyClick(w.NewText(), Qt::Key_Return);
    EXPECT_EQ("abcd\\n\\n\n\\n\n", w.Shown());
    w.Button("cmdAccept")->click();
    // Accepting turns the escapes into line feeds and drops the breaks that were only for display,
    // so three escapes give three line feeds and not six.
    EXPECT_EQ("abcd\n\n\n", w.dialog->acceptedText());
}

TEST(StringProperties, ATextThatOpensOverTheLimitCanBeShortenedButNotLengthened) {
    DialogWorld w("doom19.cfg");
    StringEdit edit = w.Edit(kClip);
    edit.defaultText = "abc";
    edit.text = "abcdefgh";
    w.dialog->begin(edit);
    // A default of 3 characters has room for 3, so a text of 8 opens at 3 - 8 = -5.
    EXPECT_EQ("Characters left: -5", w.Label("lblCharsLeft"));
    EXPECT_FALSE(w.Button("cmdAccept")->isEnabled());
    EXPECT_EQ("The engine has room for 3 characters here: shorten the text to accept it.",
              w.Button("cmdAccept")->toolTip().toStdString());

    QTest::keyClick(w.NewText(), 'x');
    EXPECT_EQ("abcdefgh", w.Shown());
    QTest::keyClick(w.NewText(), Qt::Key_Backspace);
    EXPECT_EQ("abcdefg", w.Shown());
    EXPECT_EQ("Characters left: -4", w.Label("lblCharsLeft"));
    // Replacing a character keeps the length, so it is taken.
    QTest::keyClick(w.NewText(), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(w.NewText(), 'Z');
    EXPECT_EQ("abcdefZ", w.Shown());
    // Seven characters are still four over the limit: an edit may be taken while the text stays
    // too long to accept.
    EXPECT_FALSE(w.Button("cmdAccept")->isEnabled());
    for (int i = 0; i < 4; ++i) QTest::keyClick(w.NewText(), Qt::Key_Backspace);
    EXPECT_EQ("abc", w.Shown());
    EXPECT_EQ("Characters left: 0", w.Label("lblCharsLeft"));
    ASSERT_TRUE(w.Button("cmdAccept")->isEnabled());
    EXPECT_EQ("", w.Button("cmdAccept")->toolTip().toStdString());

    // Restore brings the overlong text back, and Accept goes off again.
    w.Button("cmdRestore")->click();
    // Going from 3 characters back to 8 is a growth that typing would be refused, so Restore has
    // to get past the length rule.
    EXPECT_EQ("abcdefgh", w.Shown());
    EXPECT_FALSE(w.Button("cmdAccept")->isEnabled());
    EXPECT_EQ("Characters left: -5", w.Label("lblCharsLeft"));
}

TEST(StringProperties, AnExtendedTextHasNoLimit) {
    DialogWorld w("boom202.cfg");
    w.dialog->begin(w.Edit(kBexClip));
    EXPECT_EQ("Length: 17", w.Label("lblLength"));
    const std::string more(600, 'y');
    QTest::keyClicks(w.NewText(), QString::fromStdString(more));
    EXPECT_EQ("Length: 617", w.Label("lblCharsLeft"));
    QTest::keyClick(w.NewText(), Qt::Key_Return);
    QTest::keyClicks(w.NewText(), "z");
    // Return adds three characters to the box and z adds one: 617 + 3 + 1 = 621. The label of the
    // old text stays at 17.
    EXPECT_EQ("Length: 621", w.Label("lblCharsLeft"));
    EXPECT_EQ("Length: 17", w.Label("lblLength"));
    w.Button("cmdAccept")->click();
    EXPECT_EQ("Picked up a clip." + more + "\nz", w.dialog->acceptedText());
    EXPECT_TRUE(w.dialog->stringAccepted());
}

TEST(StringProperties, RestoreCancelAndEscapeLeaveTheOldText) {
    DialogWorld w("boom202.cfg");
    w.dialog->begin(w.Edit(kBexClip));
    const QString old = w.OldText()->toPlainText();
    QTest::keyClicks(w.NewText(), " and more");
    QTest::keyClick(w.NewText(), Qt::Key_Return);
    w.Button("cmdRestore")->click();
    EXPECT_EQ(old, w.NewText()->toPlainText());
    EXPECT_EQ("Length: 17", w.Label("lblCharsLeft"));

    QTest::keyClicks(w.NewText(), "!");
    w.Button("cmdCancel")->click();
    EXPECT_FALSE(w.dialog->stringAccepted());
    // A cancelled edit yields no value at all, which keeps it apart from an accepted empty text.
    EXPECT_EQ(std::nullopt, w.dialog->acceptedText());

    w.dialog->begin(w.Edit(kBexClip));
    w.Button("cmdAccept")->click();
    EXPECT_EQ("Picked up a clip.", w.dialog->acceptedText());
    w.dialog->begin(w.Edit(kBexClip));
    QTest::keyClicks(w.NewText(), "!");
    // The edit before this one ended with Accept, so the flag checked next must have been cleared
    // since then.
    QTest::keyClick(w.NewText(), Qt::Key_Escape);
    EXPECT_FALSE(w.dialog->stringAccepted());
}

TEST(StringProperties, EveryShippedTextAndEveryByteComeBackUntouched) {
    for (const char* config : kShippedEngines) {
        SCOPED_TRACE(config);
        DialogWorld w(config);
        auto& strings = w.program.patchTables.strings;
        for (size_t i = 0; i < strings.size(); ++i) {
            w.dialog->begin(w.Edit(static_cast<int>(i)));
            w.Button("cmdAccept")->click();
            ASSERT_EQ(strings[i].text, w.dialog->acceptedText())
                << i << ": " << EscapeString(strings[i].text);
        }
        // No-break spaces, control characters and every other byte, in a string with
        // room for them all.
        const int story = 30;
        if (!w.program.engine.extendedMode) {
            ASSERT_LT(600u, modTables::StartingString(w.program, story).text.size());
        }
        std::string bytes;
        // An int counter is needed to reach 255 and stop; byte 0 is left out.
        for (int c = 1; c < 256; ++c) bytes += static_cast<char>(c);
        // The middle is four ordinary characters that look like escapes and must not be read as
        // such. With 255 bytes on each side the text is 514 long, within the room checked above.
        // It starts with byte 1 and ends with byte 255, so the rule against blanks at the ends
        // does not apply.
        strings[story].text = bytes + "\\n\\\\" + bytes;
        w.dialog->begin(w.Edit(story));
        w.Button("cmdAccept")->click();
        EXPECT_EQ(strings[story].text, w.dialog->acceptedText());
    }
}

TEST(StringProperties, ARefusedTextKeepsTheDialogOpenToBeMended) {
    DialogWorld w("boom202.cfg");
    w.dialog->begin(w.Edit(kBexClip));
    QTest::keyClicks(w.NewText(), " ");
    // The message is scripted before the click, because the dialog shows it while the click is
    // being handled.
    w.ui.expectMessage(
        "A text in a BEX patch cannot begin or end with a blank (a space or a tab): it is lost "
        "when the patch is read. Remove the blanks and accept again.",
        Icon::Exclamation);
    w.Button("cmdAccept")->click();
    EXPECT_FALSE(w.dialog->stringAccepted());

    // A pasted character outside Latin-1 cannot become a byte of the patch.
    QTest::keyClick(w.NewText(), Qt::Key_Backspace);
    w.NewText()->insertPlainText(QString::fromUtf8(" \u20ac5"));
    w.ui.expectMessage("Only the characters of the Latin-1 set can be stored in a patch. Remove the other "
                       "characters and accept again.",
                       Icon::Exclamation);
    w.Button("cmdAccept")->click();
    EXPECT_FALSE(w.dialog->stringAccepted());

    // Three characters were pasted, the blank, the euro sign and the 5, so three presses bring the
    // old text back.
    for (int i = 0; i < 3; ++i) QTest::keyClick(w.NewText(), Qt::Key_Backspace);
    // The literal is split because a hex escape takes in every hex digit that follows, and the 5
    // would become part of it. The blank is allowed here since it is inside the text.
    QTest::keyClicks(w.NewText(), QString::fromLatin1(" \xa3"
                                                      "5"));
    w.Button("cmdAccept")->click();
    EXPECT_EQ("Picked up a clip. \xa3"
              "5",
              w.dialog->acceptedText());
}

} // namespace
