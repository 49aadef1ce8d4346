// The state, action and sprite selectors driven through their own controls, shown
// without exec(): what they start on, what Accept, Enter and a double-click choose, and
// that Cancel, Escape and the close box choose nothing.
#include "EditorTesting.h"

#include "core/FileIO.h"
#include "editors/StateListModel.h"
#include "editors/frmEditStates.h"
#include "editors/frmSelectAction.h"
#include "editors/frmSelectSprite.h"
#include "editors/frmSelectState.h"
#include "shell/PictureBox.h"
#include "support/LogLines.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

namespace {

// Each way of ending a dialog, and whether it chooses.
enum class Ending { Accept, Enter, Cancel, Escape, CloseBox };
// The order matters: the tests run these in turn on one dialog, so the endings that choose nothing
// come after two that chose. A choice left over from an earlier round would fail at Cancel.
const std::vector<std::pair<Ending, bool>> kEndings = {{Ending::Accept, true},
                                                       {Ending::Enter, true},
                                                       {Ending::Cancel, false},
                                                       {Ending::Escape, false},
                                                       {Ending::CloseBox, false}};

// Enter and Escape are sent to the list and not to the dialog, as it is the list that has the
// focus in use; the keys must still end the dialog from there. Whatever the ending, the dialog has
// to be hidden by the time the call returns.
void End(QDialog* dialog, QWidget* list, Ending ending) {
    switch (ending) {
    case Ending::Accept:
        dialog->findChild<QPushButton*>("cmdAccept")->click();
        break;
    case Ending::Enter:
        QTest::keyClick(list, Qt::Key_Return);
        break;
    case Ending::Cancel:
        dialog->findChild<QPushButton*>("cmdCancel")->click();
        break;
    case Ending::Escape:
        QTest::keyClick(list, Qt::Key_Escape);
        break;
    case Ending::CloseBox:
        dialog->close();
        break;
    }
    EXPECT_FALSE(dialog->isVisible());
}

// Waits until the window is really on screen, because the tests then work out click positions from
// the list's layout.
void Show(QDialog* dialog) {
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
}

// Uses one dialog for all rounds, with begin() starting each of them. State numbers equal rows
// here, so a choice can be checked against the row that was current.
TEST(StateSelector, StartsOnTheGivenStateAndReturnsTheChosenOne) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    frmSelectState* dialog = world.app->stateSelector();
    EXPECT_EQ("State Selector", dialog->windowTitle().toStdString());
    EXPECT_TRUE(dialog->isModal());
    auto* list = Find<QTreeView>(dialog, "lvwSelectStates");
    EXPECT_EQ(world.program().patchTables.states.size(), static_cast<size_t>(list->model()->rowCount()));

    for (const auto& [ending, chooses] : kEndings) {
        SCOPED_TRACE(static_cast<int>(ending));
        // Starting on 0 and pressing Down once makes the expected choice 1, which differs from the
        // start, so an ending that returned the state given to begin() would be noticed.
        dialog->begin(0);
        Show(dialog);
        EXPECT_EQ(0, list->currentIndex().row()); // state 0 in the first row
        EXPECT_TRUE(list->selectionModel()->isRowSelected(0, {}));
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        End(dialog, list, ending);
        EXPECT_EQ(chooses ? std::optional<int32_t>(1) : std::nullopt, dialog->choice());
    }
    // A double-click chooses the row clicked.
    dialog->begin(300);
    Show(dialog);
    EXPECT_EQ(300, list->currentIndex().row());
    // Row 302 is clicked while 300 is current, so the result can come from the click alone. The
    // scrolling comes first because the click position is taken from the visible layout.
    const QModelIndex row = list->model()->index(302, 1);
    list->scrollTo(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(302, dialog->choice());
    // A state outside the table selects nothing, and Accept then chooses nothing.
    dialog->begin(99999);
    Show(dialog);
    EXPECT_TRUE(list->selectionModel()->selectedRows().isEmpty());
    End(dialog, list, Ending::Accept);
    EXPECT_EQ(std::nullopt, dialog->choice());
}

// The selector is neither begun nor shown in this test, so its list has to follow the editor
// without being refreshed by opening it.
TEST(StateSelector, ShowsAnEditOfTheStateEditorAtOnce) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    world.trigger("ViewStateEditor");
    frmEditStates* editor = world.app->stateEditor();
    auto* list = Find<QTreeView>(world.app->stateSelector(), "lvwSelectStates");
    // The editor opens with state 1 selected, so the typed duration belongs to state 1 and is
    // looked for in row 1 of the selector.
    ASSERT_EQ(std::vector<int32_t>{1}, editor->selectedStates());
    TypeInto(Find<QLineEdit>(editor, "txtDuration"), "123");
    EXPECT_EQ("123", list->model()->index(1, StateListModel::Duration).data().toString().toStdString());
}

// Descriptions are kept under the action's number written as text, so value 30 is looked up as
// "30". The list has one row for each of them, starting with NULL at 0.
TEST(ActionSelector, ShowsTheActionsNameAndDescriptionAndReturnsItsValue) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    frmSelectAction* dialog = world.app->actionSelector();
    EXPECT_EQ("Actions", dialog->windowTitle().toStdString());
    auto* list = Find<QListWidget>(dialog, "lstActions");
    auto* title = Find<QLabel>(dialog, "lblActionTitle");
    auto* description = Find<QLabel>(dialog, "lblDescription");
    const Program& p = world.program();
    ASSERT_EQ(p.engine.actionDescriptions->size(), static_cast<size_t>(list->count()));
    EXPECT_EQ("NULL", list->item(0)->text().toStdString());

    for (const auto& [ending, chooses] : kEndings) {
        SCOPED_TRACE(static_cast<int>(ending));
        dialog->begin(30);
        Show(dialog);
        EXPECT_EQ("Chase", title->text().toStdString());
        EXPECT_EQ(p.engine.actionDescriptions->get("30").text(), description->text().toStdString());
        list->setFocus();
        // Moving the current row has to renew the title at once, before the dialog is ended: 30 is
        // Chase and the next row, 31, is FaceTarget.
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ("FaceTarget", title->text().toStdString());
        End(dialog, list, ending);
        EXPECT_EQ(chooses ? std::optional<int32_t>(31) : std::nullopt, dialog->choice());
    }
    // -1 stands for no action: the title is empty and Accept has nothing to return.
    dialog->begin(-1);
    Show(dialog);
    EXPECT_EQ("", title->text().toStdString());
    End(dialog, list, Ending::Accept);
    EXPECT_EQ(std::nullopt, dialog->choice());

    // A description's escaped line break shows as one.
    p.engine.actionDescriptions->set("29", SettingsValue::Text("Looks around.\\nThen waits."));
    dialog->fillStaticData();
    dialog->begin(29);
    EXPECT_EQ("Looks around.\nThen waits.", description->text().toStdString());
    const QPoint at = list->visualItemRect(list->item(29)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(29, dialog->choice());
}

// A started program with its sprite selector and the controls the tests use. The pointers are
// looked up in the dialog, not owned, and hold as long as `world` does.
struct SpriteWorld {
    ShellWorld world{true};
    frmSelectSprite* dialog = nullptr;
    QListWidget* list = nullptr;
    QLineEdit* frame = nullptr;
    QLabel* lump = nullptr;
    int32_t troo = -1;

    explicit SpriteWorld(std::vector<std::string> iwads = {}) {
        // The program has to be started first, since the dialog and the sprite names are taken
        // from it.
        StartWithNewPatch(world, kDoomRow, std::move(iwads));
        dialog = world.app->spriteSelector();
        list = Find<QListWidget>(dialog, "lstSprites");
        frame = Find<QLineEdit>(dialog, "txtFrame");
        lump = Find<QLabel>(dialog, "lblSpriteName");
        const auto& names = world.program().patchTables.spriteNames;
        // The sprite's number is its position in the name table, which is also its row in the
        // list.
        troo = static_cast<int32_t>(std::find(names.begin(), names.end(), "TROO") - names.begin());
    }
    void arrow(const char* name) { QTest::mouseClick(Find<QToolButton>(dialog, name), Qt::LeftButton); }
    // Changes the setting in the running program, so a test can switch the frame field between
    // numbers (0) and letters (not 0, as 1 and 7 show) while the dialog is open.
    void letters(int value) {
        (*world.program().programConfig.Root(true))["frameCharacter"] =
            SettingsValue::Int16(static_cast<int16_t>(value));
    }
};

TEST(SpriteSelector, StartsOnTheStatesSpriteAndFrameAndKeepsItsFullBrightBit) {
    SpriteWorld w;
    EXPECT_EQ("Sprites", w.dialog->windowTitle().toStdString());
    EXPECT_EQ(w.world.program().patchTables.spriteNames.size(), static_cast<size_t>(w.list->count()));
    for (const auto& [ending, chooses] : kEndings) {
        SCOPED_TRACE(static_cast<int>(ending));
        // 0x8000 | 4 is 32772. The field shows the low part, 4, while shownFrame() keeps the whole
        // number; one step up gives 0x8000 | 5, so the bit must survive both the arrow and the
        // ending.
        w.dialog->begin(w.troo, 0x8000 | 4);
        Show(w.dialog);
        EXPECT_EQ(w.troo, w.list->currentRow());
        EXPECT_EQ("4", w.frame->text().toStdString());
        EXPECT_EQ(0x8000 | 4, w.dialog->shownFrame());
        w.arrow("udFrameUp");
        EXPECT_EQ("5", w.frame->text().toStdString());
        End(w.dialog, w.list, ending);
        EXPECT_EQ(chooses ? std::optional<SpriteChoice>(SpriteChoice{w.troo, 0x8000 | 5}) : std::nullopt,
                  w.dialog->choice());
    }
    // Another sprite starts at its first frame; the bit stays.
    w.dialog->begin(w.troo, 0x8000 | 4);
    Show(w.dialog);
    w.list->setFocus();
    QTest::keyClick(w.list, Qt::Key_Down);
    EXPECT_EQ("0", w.frame->text().toStdString());
    EXPECT_EQ(w.troo + 1, w.dialog->shownSprite());
    const QPoint at = w.list->visualItemRect(w.list->item(w.troo + 1)).center();
    QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(w.list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ((SpriteChoice{w.troo + 1, 0x8000}), w.dialog->choice());

    // A sprite outside the list selects none: Accept chooses nothing.
    w.dialog->begin(5000, 2);
    Show(w.dialog);
    EXPECT_TRUE(w.list->selectedItems().isEmpty());
    EXPECT_EQ("-", w.lump->text().toStdString());
    End(w.dialog, w.list, Ending::Accept);
    EXPECT_EQ(std::nullopt, w.dialog->choice());
}

// Frames run from 0 to 31, and the field is rewritten to the value that was taken. As numbers, 40
// becomes 31, 2.5 becomes 2 and -3 becomes 0; as letters, b becomes B, which is 1, and a digit
// such as 3 falls back to A, which is 0.
TEST(SpriteSelector, TheFrameFieldIsClampedAndRewritten) {
    SpriteWorld w;
    w.dialog->begin(w.troo, 0);
    Show(w.dialog);
    struct Case {
        int letters;
        const char* typed;
        const char* shown;
        int32_t frame;
    };
    for (const Case c : {Case{0, "40", "31", 31}, Case{0, "2.5", "2", 2}, Case{0, "-3", "0", 0},
                         Case{1, "b", "B", 1}, Case{1, "3", "A", 0}, Case{7, "c", "C", 2}}) {
        SCOPED_TRACE(c.typed);
        // The setting is changed before typing, since the text is read by the mode in force at
        // that moment.
        w.letters(c.letters);
        TypeInto(w.frame, c.typed);
        EXPECT_EQ(c.shown, w.frame->text().toStdString());
        EXPECT_EQ(c.frame, w.dialog->shownFrame());
    }
    // An emptied letter field keeps the frame.
    TypeInto(w.frame, "");
    // 2 is what the last case, "c", left behind.
    EXPECT_EQ(2, w.dialog->shownFrame());
    // The arrows stop at both ends.
    w.letters(0);
    TypeInto(w.frame, "0");
    w.arrow("udFrameDown");
    EXPECT_EQ("0", w.frame->text().toStdString());
    TypeInto(w.frame, "31");
    w.arrow("udFrameUp");
    EXPECT_EQ("31", w.frame->text().toStdString());
    w.arrow("udFrameDown");
    EXPECT_EQ("30", w.frame->text().toStdString());
    // In letters the lower end is A: one step down from B reaches it and a second step changes
    // nothing.
    w.letters(1);
    TypeInto(w.frame, "b");
    w.arrow("udFrameDown");
    EXPECT_EQ("A", w.frame->text().toStdString());
    w.arrow("udFrameDown");
    EXPECT_EQ("A", w.frame->text().toStdString());
    EXPECT_EQ(0, w.dialog->shownFrame());
}

TEST(SpriteSelector, PreviewsFreedoomsSprites) {
    const std::string iwad = kFreedoomFolder + "freedoom2.wad";
    if (!fileio::FileExists(iwad)) GTEST_SKIP() << "freedoom is not installed";
    SpriteWorld w({iwad + ";Freedoom: Phase 2"});
    auto* picture = Find<PictureBox>(w.dialog, "picPreview");
    w.dialog->begin(w.troo, 0x8000 | 1);
    Show(w.dialog);
    // Frame 1 is the letter B. Just the first five characters are compared, sprite name and frame
    // letter, because a sprite lump's name goes on with its rotation.
    EXPECT_EQ("TROOB", w.lump->text().toStdString().substr(0, 5));
    EXPECT_FALSE(picture->picture().isNull());
    TypeInto(w.frame, "25"); // no such frame
    EXPECT_EQ("-", w.lump->text().toStdString());
    EXPECT_TRUE(picture->picture().isNull());

    // Listed under the patch's name, drawn from the lumps of the default one.
    w.world.program().patchTables.spriteNames[static_cast<size_t>(w.troo)] = "IMPS";
    w.dialog->fillStaticData();
    w.dialog->begin(w.troo, 0);
    EXPECT_EQ("IMPS", w.list->item(w.troo)->text().toStdString());
    EXPECT_EQ("TROOA", w.lump->text().toStdString().substr(0, 5));
    End(w.dialog, w.list, Ending::Cancel);
}

// Reads the order of creation from the log: the state editor directly after the thing editor, and
// later the three selectors one after another. Both searches are checked against end() before the
// neighbouring lines are read.
TEST(Selectors, AreMadeOnceAtStartUpAndLogged) {
    ShellWorld world(true);
    world.writeSettings({world.iwadPath + ";Test IWAD"});
    ASSERT_TRUE(world.start());
    const std::vector<std::string> log = LoggedLines(world.settingsFolder + "zembrak3.log");
    const auto states = std::find(log.begin(), log.end(), "  Loaded frmEditStates");
    ASSERT_NE(log.end(), states);
    EXPECT_EQ("  Loaded frmEditThings", *(states - 1));
    const auto sprite = std::find(log.begin(), log.end(), "  Loaded frmSelectSprite");
    ASSERT_NE(log.end(), sprite);
    EXPECT_LT(states, sprite);
    EXPECT_EQ("  Loaded frmSelectState", *(sprite + 1));
    EXPECT_EQ("  Loaded frmSelectAction", *(sprite + 2));
    EditorLinks& links = world.app->editorLinks();
    // Each dialog is cast to the interface the links hold, so equal pointers mean that the editors
    // reach these very dialogs and not a second set.
    EXPECT_EQ(static_cast<StateEditorLink*>(world.app->stateEditor()), links.states);
    EXPECT_EQ(static_cast<StateSelector*>(world.app->stateSelector()), links.stateSelector);
    EXPECT_EQ(static_cast<ActionSelector*>(world.app->actionSelector()), links.actionSelector);
    EXPECT_EQ(static_cast<SpriteSelector*>(world.app->spriteSelector()), links.spriteSelector);
}

} // namespace
