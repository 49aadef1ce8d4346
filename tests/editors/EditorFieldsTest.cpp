// The editors' field helpers on plain controls: reading, clamping and rewriting numbers,
// combo box prefix search, select-all on focus and 16.16 fixed point.
#include "editors/EditorFields.h"
#include "support/QtTestApplication.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <limits>

#include <gtest/gtest.h>

namespace {

// Checks the field helpers by giving real Qt controls a text or a focus change and comparing both
// the returned value and what the control shows afterwards. The number tests are tables of cases,
// each run on a fresh field so that no rewrite carries over to the next. The fixed point test
// needs no control and works on plain integers.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(EditorFields, ClampTextValueClampsAndRewritesOnlyWhatDoesNotReadAsTheResult) {
    TestApplication();
    struct Case {
        const char* text;
        int32_t min, max;
        int32_t value;
        const char* after;
    };
    for (const Case c : {
             // The text is compared before rounding: 2.5 gives 2 but is rewritten, because 2.5 is
             // not 2. 12abc and &H10 already read as 12 and 16 and stay as typed. An empty text
             // reads as 0, so it stays empty for the range 0 to 31 but becomes 3 for 3 to 9.
             Case{"45", 0, 31, 31, "31"},
             Case{"-3", 0, 31, 0, "0"},
             Case{"2.5", 0, 31, 2, "2"},
             Case{"3.5", 0, 31, 4, "4"},
             Case{"7.4", 0, 31, 7, "7"},
             Case{"", 0, 31, 0, ""},
             Case{"0", 0, 31, 0, "0"},
             Case{"-5", 3, 9, 3, "3"},
             Case{"", 3, 9, 3, "3"},
             Case{"12abc", 0, 31, 12, "12abc"},
             Case{"&H10", 0, 31, 16, "&H10"},
             Case{"1 2", 0, 31, 12, "1 2"},
         }) {
        SCOPED_TRACE(c.text);
        QLineEdit field(c.text);
        EXPECT_EQ(c.value, editors::ClampTextValue(&field, c.min, c.max));
        EXPECT_EQ(c.after, field.text().toStdString());
    }
}

TEST(EditorFields, ReadLongFieldRewritesOnlyTextsOutsideThe32BitRange) {
    TestApplication();
    struct Case {
        const char* text;
        int32_t value;
        const char* after;
    };
    for (const Case c : {
             // Unlike ClampTextValue, rounding alone leaves the text as it is: 12.5 gives 12 and
             // 13.5 gives 14, halves to even, with both texts kept. 2147483648 is one too large
             // and is rewritten, while the two limits themselves are not.
             Case{"99999999999", kMax, "2147483647"},
             Case{"-99999999999", kMin, "-2147483648"},
             Case{"2147483648", kMax, "2147483647"},
             Case{"2147483647", kMax, "2147483647"},
             Case{"-2147483648", kMin, "-2147483648"},
             Case{"12.5", 12, "12.5"},
             Case{"13.5", 14, "13.5"},
             Case{"abc", 0, "abc"},
             Case{"", 0, ""},
         }) {
        SCOPED_TRACE(c.text);
        QLineEdit field(c.text);
        // A new QLineEdit has its cursor at the end of the text, so it is moved to the start
        // first. Otherwise the cursor check below would prove nothing.
        field.setCursorPosition(0);
        EXPECT_EQ(c.value, editors::ReadLongField(&field));
        EXPECT_EQ(c.after, field.text().toStdString());
        if (field.text() != c.text) {
            EXPECT_EQ(field.text().size(), field.cursorPosition());
        }
    }
}

TEST(EditorFields, FindComboPrefixFindsTheFirstItemStartingWithTheTextInAnyCase) {
    TestApplication();
    QComboBox combo;
    combo.setEditable(true);
    // The last item, S, matches s exactly, yet row 1 is expected because the first prefix match
    // wins over a later exact one. Zombiemanx is longer than the item it resembles and finds
    // nothing.
    combo.addItems({"Zombieman", "ShotgunGuy", "Spectre", "spider", "S"});
    struct Case {
        const char* typed;
        int row;
    };
    for (const Case c : {Case{"", 0}, Case{"s", 1}, Case{"SP", 2}, Case{"spi", 3}, Case{"zOMBIEMAN", 0},
                         Case{"Zombiemen", -1}, Case{"Zombiemanx", -1}, Case{"x", -1}}) {
        SCOPED_TRACE(c.typed);
        combo.setEditText(c.typed);
        EXPECT_EQ(c.row, editors::FindComboPrefix(&combo));
    }
}

TEST(EditorFields, FieldsSelectTheirWholeTextWhenTheyGetTheFocus) {
    TestApplication();
    QWidget window;
    auto* first = new QLineEdit("12", &window);
    auto* number = new QLineEdit("2147483647", &window);
    auto* combo = new QComboBox(&window);
    combo->setEditable(true);
    combo->setEditText("A_Chase");
    editors::SelectAllOnFocus(number);
    editors::SelectAllOnFocus(combo);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();

    // A click gives the focus and would leave the caret where it landed.
    QTest::mouseClick(number, Qt::LeftButton, {}, QPoint(4, number->height() / 2));
    // The macro keeps processing events until the text is selected, so a selection made after the
    // click's own events still counts.
    QTRY_COMPARE(number->selectedText(), QString("2147483647"));
    combo->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(combo->lineEdit()->selectedText(), QString("A_Chase"));
    // The mouse reason matters, because a QLineEdit selects its whole text by itself when Tab
    // brings the focus.
    first->setFocus(Qt::MouseFocusReason);
    // Gives a late selection time to appear before the check that there is none.
    QTest::qWait(20);
    EXPECT_TRUE(first->selectedText().isEmpty()); // only the fields that ask for it
}

TEST(EditorFields, FixedPointShowsExactMapUnitsAndStoresWholeUnitsIn32Bits) {
    struct Shown {
        int32_t stored;
        const char* text;
    };
    for (const Shown s : {Shown{20 * 65536 + 32768, "20.5"}, Shown{1, "0.0000152587890625"},
                          Shown{-65536, "-1"}, Shown{0, "0"}, Shown{4187520, "63.896484375"},
                          Shown{kMin, "-32768"}, Shown{kMax, "32767.9999847412109375"}}) {
        SCOPED_TRACE(s.text);
        EXPECT_EQ(s.text, editors::FixedPointText(s.stored).toStdString());
    }
    EXPECT_EQ(20 * 65536, editors::UnitsToFixed(20));
    EXPECT_EQ(-65536, editors::UnitsToFixed(-1));
    // 32768 * 65536 is 2^31, one more than an int32_t holds, and wraps to the minimum. In the same
    // way 65537 units lose 2^32 and come out as 65536, which is one unit.
    EXPECT_EQ(kMin, editors::UnitsToFixed(32768)); // the high bits are lost
    EXPECT_EQ(static_cast<int32_t>(40000u << 16), editors::UnitsToFixed(40000));
    EXPECT_EQ(65536, editors::UnitsToFixed(65537));
    // Back to whole units, halves to even.
    EXPECT_EQ(10, editors::FixedToUnits(10 * 65536 + 32768));
    EXPECT_EQ(12, editors::FixedToUnits(11 * 65536 + 32768));
    EXPECT_EQ(8, editors::FixedToUnits(8 * 65536));
    // Just below -2 still rounds to -2, where a plain right shift by 16 bits would give -3.
    EXPECT_EQ(-2, editors::FixedToUnits(-2 * 65536 - 1));
}

} // namespace
