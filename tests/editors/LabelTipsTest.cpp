// The editors' short captions keep their wording; their tool tips say what they mean.
#include "EditorTesting.h"

#include "editors/NumberedComboBox.h"
#include "editors/frmEditStates.h"
#include "editors/frmEditThings.h"
#include "editors/frmEditWeapons.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// Returns the first label whose text equals the given text exactly. A missing caption records a
// failure without ending the test and gives null, so the caller must test the pointer before use,
// and the remaining captions are still checked.
QLabel* LabelReading(QWidget* window, const char* text) {
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->text() == text) return label;
    ADD_FAILURE() << "no label \"" << text << "\"";
    return nullptr;
}

TEST(LabelTips, ShortCaptionsSayWhatTheyMean) {
    ShellWorld world(true);
    StartWithNewPatch(world, kBoomRow);
    QWidget* weapons = world.app->weaponEditor();
    QWidget* things = world.app->thingEditor();
    const struct {
        QWidget* window;
        const char* label;
        const char* tip;
    } cases[] = {
        {weapons, "Deselect state", "The state this weapon is raised with"},
        {weapons, "Select state", "The state this weapon is lowered with"},
        {weapons, "Bob state", "The state this weapon bobs in while it is ready"},
        {weapons, "Shoot state", "The first state of firing this weapon"},
        {weapons, "Muzzle flash state", "The first state of this weapon's muzzle flash"},
        {things, "ID", "The DoomEd number: the number by which a map places this thing"},
        {things, "Spawn state", "Initial state when placed on a map"},
        {things, "Hit points", "This thing's initial health"},
    };
    // The pointer test skips the tool tip check for a caption that was not found, since
    // LabelReading has already reported it.
    for (const auto& c : cases)
        if (QLabel* label = LabelReading(c.window, c.label)) {
            EXPECT_EQ(c.tip, label->toolTip().toStdString()) << c.label;
        }
    // The field keeps its own tip.
    EXPECT_EQ("The map ID of this thing", Find<QWidget>(things, "txtID")->toolTip().toStdString());

    auto* all = Find<QRadioButton>(world.app->stateEditor(), "optFilterDisabled");
    EXPECT_EQ("Disabled", all->text().toStdString());
    EXPECT_EQ("No filter: every state is listed", all->toolTip().toStdString());
    // Every "<" button says what it takes.
    for (QWidget* window : {things, weapons})
        for (QPushButton* button : window->findChildren<QPushButton*>())
            if (button->text() == "<") {
                // The whole of both windows is searched, so a "<" button added later must also
                // have a tip beginning this way. The object name in the message tells which of the
                // equally captioned buttons failed.
                EXPECT_TRUE(button->toolTip().startsWith("Take the ")) << button->objectName().toStdString();
            }
}

TEST(LabelTips, TheThingListShowsEachThingsNumberBesideItsName) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    auto* list = Find<NumberedComboBox>(world.app->thingEditor(), "cmbThingNames");
    ASSERT_NE(nullptr, list);
    // Thing 1 of a patch is the first row; the items keep the names alone.
    EXPECT_EQ("1  " + world.program().patchTables.thingNames[0], list->shownText(0).toStdString());
    // The number belongs only to the shown text. Code that reads itemText gets the plain name,
    // with no "1  " in front to strip off.
    EXPECT_EQ(world.program().patchTables.thingNames[0], list->itemText(0).toStdString());
    // Checking the last row as well ties the rows to the name table from end to end: row last must
    // show number last + 1 and the table's final name, so a skipped or extra row would break the
    // match.
    const int last = list->count() - 1;
    EXPECT_EQ(std::to_string(last + 1) + "  " + world.program().patchTables.thingNames.back(),
              list->shownText(last).toStdString());
    // The row count is one past the last row. Asking for it must give an empty text, not fail.
    EXPECT_EQ("", list->shownText(list->count()).toStdString());
}

} // namespace
