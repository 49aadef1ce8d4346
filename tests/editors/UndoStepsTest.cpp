// The kinds of step that dialogs, selectors and whole-table commands make: each user
// action is one step, undone to the tables before it and redone to the tables after
// it, and the lists follow a table that grew or shrank.
#include "EditorTesting.h"

#include "editors/frmEditAmmo.h"
#include "editors/frmEditCheats.h"
#include "editors/frmEditPars.h"
#include "editors/frmEditSounds.h"
#include "editors/frmEditStrings.h"
#include "editors/frmEditThings.h"
#include "editors/frmPropSound.h"
#include "editors/frmPropString.h"
#include "engine/TableFile.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTreeView>

#include <functional>

namespace {

// Engine row handed to StartWithNewPatch, as kDoomRow and kBoomRow are elsewhere. Only the growth
// test uses it, because that test adds a thing and a state.
constexpr int kMbf21Row = 3;

// Return is what commits the typed text to the tables. The wait at the end lets a caller seal the
// step or read the history straight afterwards.
void Commit(QLineEdit* field, const QString& text) {
    TypeInto(field, text);
    QTest::keyClick(field, Qt::Key_Return);
    Settle();
}
void Press(QWidget* editor, const char* button) {
    QTest::mouseClick(Find<QPushButton>(editor, button), Qt::LeftButton);
    Settle();
}
// Called from inside a modal handler, while the dialog is open. The dialog must own a button named
// cmdAccept, because the lookup result is used directly.
void Accept(QDialog* dialog) {
    dialog->findChild<QPushButton*>("cmdAccept")->click();
}
QAbstractItemView* List(QWidget* editor, const char* name) {
    return Find<QAbstractItemView>(editor, name);
}

// One row of the table below. The loop runs prepare, takes its snapshots, and then runs act, so
// whatever act does has to add up to exactly one step. An empty prepare is skipped, and an empty
// step name leaves the name unchecked while the step count and tables are still compared.
struct Case {
    const char* name;
    int row;                                  // the engine
    std::function<void(ShellWorld&)> prepare; // steps of their own before the one tried
    std::function<void(ShellWorld&)> act;
    std::string step; // the Edit menu's name for it
};

TEST(UndoSteps, DialogsSelectorsAndWholeTableCommandsAreOneStepEach) {
    const std::vector<Case> cases = {
        {"sound properties accepted",
         kDoomRow,
         {},
         [](ShellWorld& w) {
             ClickListRow(List(w.app->soundEditor(), "lvwSounds"), 1);
             // The handler has to be registered before the key press below, because the dialog
             // opens and closes within that key press and the handler is what fills and accepts
             // it.
             w.modals.on<frmPropSound>([](frmPropSound* d) {
                 // End moves the scroll bar to its maximum. With the check box this makes two
                 // changed values in one dialog, so the step carries the general name "Changes to
                 // sound pistol" and not that of a single field.
                 QTest::keyClick(d->findChild<QScrollBar*>("scrlPriority"), Qt::Key_End);
                 Find<QCheckBox>(d, "chkSingularity")->click();
                 Accept(d);
             });
             QTest::keyClick(List(w.app->soundEditor(), "lvwSounds"), Qt::Key_Return);
         },
         "Changes to sound pistol"},
        {"string properties accepted",
         kDoomRow,
         {},
         [](ShellWorld& w) {
             ClickListRow(List(w.app->stringEditor(), "lvwStrings"), 5);
             w.modals.on<frmPropString>([](frmPropString* d) {
                 auto* box = d->findChild<QPlainTextEdit*>("txtNewString");
                 // Without the selection the typed characters would be inserted into the old
                 // string instead of replacing it.
                 box->selectAll();
                 QTest::keyClicks(box, "Edited");
                 Accept(d);
             });
             QTest::keyClick(List(w.app->stringEditor(), "lvwStrings"), Qt::Key_Return);
         },
         ""},
        {"a sprite chosen",
         kDoomRow,
         {},
         [](ShellWorld& w) {
             ClickListRow(List(w.app->stateEditor(), "lvwStates"), 10);
             w.modals.on<frmSelectSprite>([](frmSelectSprite* d) {
                 // The chosen row has to differ from the sprite state 10 already uses. Otherwise
                 // the tables stay equal and the loop stops the case at its check that something
                 // changed.
                 Find<QListWidget>(d, "lstSprites")->setCurrentRow(7);
                 Accept(d);
             });
             Press(w.app->stateEditor(), "cmdSpriteBrowse");
         },
         ""},
        {"a next state chosen",
         kDoomRow,
         {},
         [](ShellWorld& w) {
             ClickListRow(List(w.app->stateEditor(), "lvwStates"), 10);
             w.modals.on<frmSelectState>([](frmSelectState* d) {
                 ClickListRow(Find<QAbstractItemView>(d, "lvwSelectStates"), 33);
                 Accept(d);
             });
             Press(w.app->stateEditor(), "cmdNextStateBrowse");
         },
         "Next frame of state 10"},
        {"an action chosen",
         kDoomRow,
         {},
         [](ShellWorld& w) {
             ClickListRow(List(w.app->stateEditor(), "lvwStates"), 10);
             // A disabled button would ignore the click and the dialog would never open. A failure
             // here leaves only this lambda, so the loop's own checks still run afterwards.
             ASSERT_TRUE(Find<QPushButton>(w.app->stateEditor(), "cmdActionBrowse")->isEnabled());
             w.modals.on<frmSelectAction>([](frmSelectAction* d) {
                 Find<QListWidget>(d, "lstActions")->setCurrentRow(3);
                 Accept(d);
             });
             Press(w.app->stateEditor(), "cmdActionBrowse");
         },
         ""},
        {"a par time added", kBoomRow, {}, [](ShellWorld& w) { Press(w.app->parEditor(), "cmdAdd"); }, ""},
        {"a par time removed", kBoomRow,
         [](ShellWorld& w) {
             // Two rows are added so that the removal leaves one behind, and the table shrinks
             // without becoming empty.
             Press(w.app->parEditor(), "cmdAdd");
             Press(w.app->parEditor(), "cmdAdd");
             // Seals the additions as finished, so that the removal is counted as a step of its
             // own and not joined to them.
             w.main().sealStep();
         },
         [](ShellWorld& w) { Press(w.app->parEditor(), "cmdRemove"); }, ""},
        {"an ammo renamed",
         kDoomRow,
         {},
         [](ShellWorld& w) {
             // The answer is queued before the button is pressed. The step is named after the
             // change, so the menu is expected to say Pellets and not the old name Shells.
             w.ui.expectInput("Enter a new name", std::string("Pellets"), "Ammo 1", "Shells");
             Find<QListWidget>(w.app->ammoEditor(), "lstAmmo")->setCurrentRow(1);
             Press(w.app->ammoEditor(), "cmdRename");
         },
         "Name of Pellets"},
        {"40 selected states restored", kDoomRow,
         [](ShellWorld& w) {
             auto* list = List(w.app->stateEditor(), "lvwStates");
             ClickListRow(list, 100);
             // Shift extends the selection from row 100 through row 139, both included, which
             // makes the 40 states that the step name counts.
             ClickListRow(list, 139, Qt::ShiftModifier);
             Commit(Find<QLineEdit>(w.app->stateEditor(), "txtDuration"), "3");
             w.main().sealStep();
         },
         [](ShellWorld& w) {
             // Only the durations were changed beforehand, so restoring whole states still alters
             // one field in 40 entries. That is why the expected name speaks of the duration and
             // not of a restore.
             w.ui.expectMessage("Are you sure you want to restore these states?", Icon::Question,
                                Buttons::YesNo, Answer::Yes);
             Press(w.app->stateEditor(), "cmdRestore");
         },
         "Duration of 40 states"},
        {"restore all of the cheats", kDoomRow,
         [](ShellWorld& w) {
             auto* field = Find<QLineEdit>(w.app->cheatEditor(), "txtChainsaw");
             TypeInto(field, "zz");
             // Leaving the field with Tab commits the text, as Return does in Commit. The step is
             // then sealed so that the restore does not merge with it.
             QTest::keyClick(field, Qt::Key_Tab);
             Settle();
             w.main().sealStep();
         },
         [](ShellWorld& w) {
             w.ui.expectMessage("Are you sure you want to restore ALL cheat strings?", Icon::Question,
                                Buttons::YesNo, Answer::Yes);
             Press(w.app->cheatEditor(), "cmdRestoreAll");
         },
         ""},
        {"a table file loaded", kDoomRow,
         [](ShellWorld& w) { Commit(Find<QLineEdit>(w.app->ammoEditor(), "txtMaxAmmo"), "7"); },
         [](ShellWorld& w) {
             // The file is built from the defaults with thing 11 altered, so loading it gives a
             // name and hit points that the current tables do not have.
             EngineTables changed = w.program().defaultTables;
             changed.thingNames[11] = "Fiend";
             changed.things[11].hitPoints = 123;
             const std::string table =
                 w.dir.write("changed.tbl", modTables::SerializeTableFile(changed, false));
             // The question is expected because the prepared ammo amount left the patch with
             // unsaved changes. The file name is queued after it, and both must be in place before
             // the command is triggered.
             w.ui.expectMessage("All changes will be lost. Are you sure?", Icon::Question, Buttons::YesNo,
                                Answer::Yes);
             w.files().answer(table);
             w.trigger("FileLoadTable");
         },
         "Load table changed.tbl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps the history, tables and queued answers of one case out
        // of the next.
        ShellWorld world(true);
        StartWithNewPatch(world, c.row);
        world.main().activateWindow();
        // Keyboard focus only moves between widgets in an active window, and cases such as the Tab
        // out of the cheat field depend on that.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&world.main()));
        for (const char* view : {"ViewSoundEditor", "ViewStringEditor", "ViewStateEditor", "ViewAmmoEditor",
                                 "ViewCheatEditor", "ViewThingEditor"})
            world.trigger(view);
        // The par editor is opened only for the engine row whose cases use it.
        if (c.row == kBoomRow) world.trigger("ViewParEditor");
        if (c.prepare) c.prepare(world);
        Settle();
        // Taken after prepare, so its steps are already counted and act must move the index by
        // exactly one.
        const size_t steps = world.main().history().index();
        const EditedTables before = TablesNow(world);
        // The defaults are kept beside the edited tables, because undoing a table load has to
        // bring back both.
        const EngineTables defaultsBefore = world.program().defaultTables;
        c.act(world);
        Settle();
        // Confirms that the expected dialogs and questions really appeared. Otherwise a command
        // that did nothing could be mistaken for one that ran.
        ASSERT_TRUE(world.modals.done());
        ASSERT_TRUE(world.ui.allUsed());
        EXPECT_EQ(steps + 1, world.main().history().index()) << "one step";
        const EditedTables after = TablesNow(world);
        // Guards the comparisons below: with equal tables before and after, undo and redo would
        // pass without doing anything.
        ASSERT_FALSE(after == before);
        if (!c.step.empty()) {
            EXPECT_EQ(c.step, world.main().history().undoName());
        }
        const EngineTables defaultsAfter = world.program().defaultTables;

        world.trigger("EditUndo");
        EXPECT_TRUE(TablesNow(world) == before);
        EXPECT_TRUE(world.program().defaultTables == defaultsBefore);
        world.trigger("EditRedo");
        EXPECT_TRUE(TablesNow(world) == after);
        EXPECT_TRUE(world.program().defaultTables == defaultsAfter);
    }
}

// Gives the patch an edit and a file name, loads a table over it, and then checks that one undo
// returns the edit, the name and the window title together.
TEST(UndoSteps, UndoingATableLoadBringsBackThePatchItReplaced) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    world.trigger("ViewThingEditor");
    Find<QComboBox>(world.app->thingEditor(), "cmbThingNames")->setCurrentIndex(11);
    Commit(Find<QLineEdit>(world.app->thingEditor(), "txtMass"), "7");
    const std::string path = world.dir.file("named.deh");
    world.files().answer(path);
    world.trigger("FileSaveAs");
    // Copied from the defaults, so the mass of 7 committed above is not in the file. After the
    // undo the fields must show mass 7 again and no longer 123 hit points.
    EngineTables changed = world.program().defaultTables;
    changed.things[11].hitPoints = 123;
    // No question is queued here, unlike in the table load case above: the patch has just been
    // saved, so there are no changes to lose.
    world.files().answer(world.dir.write("changed.tbl", modTables::SerializeTableFile(changed, false)));
    world.trigger("FileLoadTable");
    Settle();
    EXPECT_FALSE(world.program().patch.patchNamed);
    EXPECT_FALSE(world.program().patch.patchChanged) << "the load leaves the changed flag as it was";
    EXPECT_EQ("123", Find<QLineEdit>(world.app->thingEditor(), "txtHitPoints")->text().toStdString());

    world.trigger("EditUndo");
    EXPECT_EQ(path, world.program().patch.patchFileName);
    EXPECT_TRUE(world.program().patch.patchNamed);
    EXPECT_NE(std::string::npos, world.main().windowTitle().toStdString().find(path));
    EXPECT_EQ("7", Find<QLineEdit>(world.app->thingEditor(), "txtMass")->text().toStdString());
    EXPECT_NE("123", Find<QLineEdit>(world.app->thingEditor(), "txtHitPoints")->text().toStdString());
    // Saved in place, the patch is what it was.
    const std::string saved = *fileio::ReadFile(path);
    // No file name is queued for this save, since the undo has given the patch its name back.
    world.trigger("FileSave");
    EXPECT_EQ(saved, *fileio::ReadFile(path));
}

TEST(UndoSteps, TheListsFollowATableThatGrowsOrShrinks) {
    ShellWorld world(true);
    StartWithNewPatch(world, kMbf21Row);
    frmEditThings* things = world.app->thingEditor();
    world.trigger("ViewThingEditor");
    world.trigger("ViewStateEditor");
    auto* names = Find<QComboBox>(things, "cmbThingNames");
    const int thingRows = names->count();
    const int stateRows = RowCount(List(world.app->stateEditor(), "lvwStates"));
    // Two separate steps, the thing first and the state second. Undo takes them back in reverse,
    // so the state list shrinks before the thing names do, and redo adds the thing first again.
    Press(things, "cmdNewThing");
    Press(world.app->stateEditor(), "cmdNewState");
    ASSERT_EQ(thingRows + 1, names->count());
    ASSERT_EQ(stateRows + 1, RowCount(List(world.app->stateEditor(), "lvwStates")));

    world.trigger("EditUndo");
    EXPECT_EQ(stateRows, RowCount(List(world.app->stateEditor(), "lvwStates")));
    world.trigger("EditUndo");
    EXPECT_EQ(thingRows, names->count());
    // The names box holds one row for each thing, so its count must match the table itself and not
    // merely its own earlier value.
    EXPECT_EQ(world.program().patchTables.things.size(), static_cast<size_t>(names->count()));
    // With both additions undone the patch is back where it started, and so counts as unchanged.
    EXPECT_FALSE(world.program().patch.patchChanged);
    world.trigger("EditRedo");
    EXPECT_EQ(thingRows + 1, names->count());
    world.trigger("EditRedo");
    EXPECT_EQ(stateRows + 1, RowCount(List(world.app->stateEditor(), "lvwStates")));
}

} // namespace
