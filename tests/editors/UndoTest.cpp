// Undo and redo through the Edit menu and the keyboard: one step per user action in
// every editor, named in the menu, shown in its editor when taken back, and the saved
// state clean again when undone to.
#include "EditorTesting.h"

#include "commands/TableChanges.h"
#include "editors/DuplicateDialog.h"
#include "editors/frmEditAmmo.h"
#include "editors/frmEditMisc.h"
#include "editors/frmEditPars.h"
#include "editors/frmEditThings.h"
#include "editors/frmEditWeapons.h"

#include <QStatusBar>
#include <QTreeView>
#include <QTreeWidget>

#include <functional>

namespace {

// Index of the imp in the thing table. Indexes count from 0 while the dialogs count from 1, which
// is why the same entry appears as "Thing 12" below.
constexpr int kImp = 11;

// Waits for pending updates before reading, because the text follows the history. The & that marks
// the keyboard letter is removed so that tests can compare plain words.
QString MenuText(ShellWorld& world, const char* action) {
    Settle();
    return world.main().findChild<QAction*>(action)->text().remove('&');
}
bool Enabled(ShellWorld& world, const char* action) {
    Settle();
    return world.main().findChild<QAction*>(action)->isEnabled();
}
// Shortcuts and focus changes need an active window. A failed wait returns from this helper only:
// the failure is recorded, but the calling test goes on.
void Activate(ShellWorld& world) {
    world.main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&world.main()));
}
// Types a value and commits it with Enter, as the user does.
void Commit(QLineEdit* field, const QString& text) {
    TypeInto(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}
QLineEdit* ThingField(ShellWorld& world, const char* name) {
    return Find<QLineEdit>(world.app->thingEditor(), name);
}
// Takes the table index, counted from 0, which is also the row in the names box.
void ShowThing(ShellWorld& world, int thing) {
    Find<QComboBox>(world.app->thingEditor(), "cmbThingNames")->setCurrentIndex(thing);
}
// The message currently shown in the status bar, or an empty string when there is none.
std::string Status(ShellWorld& world) {
    return world.main().statusBar()->currentMessage().toStdString();
}

// Runs an action, then undoes and redoes its last step and compares the menu text, status message
// and tables at each point. Some actions record earlier steps while setting up, so only the newest
// one is examined. Where no name is given, the name read from the history must still agree with
// the menu and the status bar.
TEST(Undo, EachUserActionIsOneStepThatUndoAndRedoTakeBackAndDoAgain) {
    struct Case {
        const char* name;
        std::function<void(ShellWorld&)> act;
        std::string step; // the Edit menu's name for it; empty: worked out from the tables
    };
    const std::vector<Case> cases = {
        {"a value committed in a field",
         [](ShellWorld& w) {
             ShowThing(w, kImp);
             Commit(ThingField(w, "txtHitPoints"), "123");
         },
         "Hit points of Imp"},
        {"a flag clicked with its speed conversion",
         [](ShellWorld& w) {
             ShowThing(w, kImp);
             auto* tree = Find<QTreeWidget>(w.app->thingEditor(), "trvFlags");
             // The space key toggles the current item, so the item is selected first. The flag
             // brings a change of speed with it, and with two values changed the step gets the
             // general name for the entry.
             tree->setCurrentItem(tree->topLevelItem(16));
             QTest::keyClick(tree->viewport(), Qt::Key_Space);
         },
         "Changes to Imp"},
        {"a rename",
         [](ShellWorld& w) {
             ShowThing(w, kImp);
             // The answer Bat becomes the new name, and the step is named with it because names
             // are read after the change.
             w.ui.expectInput("Enter a new name", std::string("Bat"), "Thing 12", "Imp");
             Find<QPushButton>(w.app->thingEditor(), "cmdRename")->click();
         },
         "Name of Bat"},
        {"a restore",
         [](ShellWorld& w) {
             ShowThing(w, kImp);
             // Written straight into the tables without an editor, so the lines below have to mark
             // the patch as changed, record the step and seal it by hand. Mass and name both
             // differ, so the restore changes two fields and is named "Changes to Imp", with the
             // default name back in place.
             w.program().patchTables.things[kImp].mass = 5;
             w.program().patchTables.thingNames[kImp] = "Bat";
             w.main().SetPatchChanged();
             w.main().recordStep();
             w.main().sealStep();
             w.ui.expectMessage("Are you sure you want to restore this thing?", Icon::Question,
                                Buttons::YesNo, Answer::Yes);
             Find<QPushButton>(w.app->thingEditor(), "cmdRestore")->click();
         },
         "Changes to Imp"},
        {"restore all of the misc values",
         [](ShellWorld& w) {
             // Two values are changed so that the restore has more than one to put back. With a
             // single one, the step could be named after that field instead of the misc. values as
             // a whole.
             Commit(Find<QLineEdit>(w.app->miscEditor(), "txtMaxH"), "300");
             Commit(Find<QLineEdit>(w.app->miscEditor(), "txtIH"), "50");
             w.ui.expectMessage("Are you sure you want to restore ALL miscellaneous values?", Icon::Question,
                                Buttons::YesNo, Answer::Yes);
             Find<QPushButton>(w.app->miscEditor(), "cmdRestoreAll")->click();
         },
         "Changes to the misc. values"},
        {"an ammo amount",
         [](ShellWorld& w) { Commit(Find<QLineEdit>(w.app->ammoEditor(), "txtMaxAmmo"), "7"); }, ""},
        {"a weapon's frame",
         [](ShellWorld& w) { Commit(Find<QLineEdit>(w.app->weaponEditor(), "txtShootStateN"), "12"); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellWorld world(true);
        StartWithNewPatch(world, kDoomRow);
        Activate(world);
        for (const char* view : {"ViewThingEditor", "ViewMiscEditor", "ViewAmmoEditor", "ViewWeaponEditor"})
            world.trigger(view);
        c.act(world);
        Settle();
        ASSERT_TRUE(world.ui.allUsed());
        const size_t before = world.main().history().count();
        // Without a recorded step there would be no name to read and nothing to undo, so the case
        // stops here.
        ASSERT_GE(before, 1u);
        const EditedTables done = TablesNow(world);
        // Read before the undo, because afterwards this step is the one to redo and is no longer
        // the one undoName gives.
        const std::string step = world.main().history().undoName();
        if (!c.step.empty()) {
            EXPECT_EQ(c.step, step);
        }
        EXPECT_EQ("Undo " + step, MenuText(world, "EditUndo").toStdString());

        world.trigger("EditUndo");
        EXPECT_EQ("Redo " + step, MenuText(world, "EditRedo").toStdString());
        EXPECT_EQ("Undid " + step, Status(world));
        // Only a difference from the finished state is asked for here, as no snapshot was taken
        // before the action. The redo below must then match that state exactly.
        EXPECT_FALSE(TablesNow(world) == done);
        world.trigger("EditRedo");
        EXPECT_EQ("Redid " + step, Status(world));
        EXPECT_TRUE(TablesNow(world) == done);
    }
}

// Checks actions that touch several entries at once. Each must add one step, and a single undo
// must return exactly to the snapshot taken after the earlier step, so undoing too little or too
// much both fail.
TEST(Undo, ADuplicateAndAPasteAreEachOneStepThatOneUndoTakesBack) {
    constexpr int kMbf21Row = 3;
    // Copies states 444-446 with changed durations and pastes them onto 900-902.
    const auto pasteStates = [](ShellWorld& w) {
        auto* list = Find<QTreeView>(w.app->stateEditor(), "lvwStates");
        SelectRows(list, 444, 446);
        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
        // The selection is moved between copy and paste, since the paste goes to the rows selected
        // at that moment. Three rows are copied and three are selected to receive them.
        SelectRows(list, 900, 902);
        QTest::keyClick(list, Qt::Key_V, Qt::ControlModifier);
    };
    struct Case {
        const char* name;
        int engineRow;
        std::function<void(ShellWorld&)> act;
        std::string step;
    };
    const std::vector<Case> cases = {
        {"the imp duplicated with its states", kMbf21Row,
         [](ShellWorld& w) {
             ShowThing(w, kImp);
             // Registered before the click that opens the dialog. It accepts the dialog's initial
             // choices without changing them.
             w.modals.on<DuplicateDialog>([](DuplicateDialog* d) {
                 QTest::mouseClick(Find<QPushButton>(d, "cmdDuplicate"), Qt::LeftButton);
             });
             QTest::mouseClick(Find<QPushButton>(w.app->thingEditor(), "cmdDuplicate"), Qt::LeftButton);
         },
         "Duplicate of Thing 12 (Imp)"},
        {"three states pasted onto three others", kDoomRow, pasteStates, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellWorld world(true);
        StartWithNewPatch(world, c.engineRow);
        Activate(world);
        for (const char* view : {"ViewThingEditor", "ViewStateEditor"}) world.trigger(view);
        // An earlier step of its own, so that one undo too many would show.
        for (int32_t s = 444; s <= 446; ++s)
            world.program().patchTables.states[static_cast<size_t>(s)].duration = s;
        // The durations were written directly, so the patch is marked as changed by hand. Sealing
        // then keeps the duplicate or paste from joining this step. The values 444, 445 and 446
        // differ from each other, so each pasted state has its own duration.
        world.main().SetPatchChanged();
        world.main().sealStep();
        const EditedTables before = TablesNow(world);
        const size_t steps = world.main().history().count();
        c.act(world);
        Settle();
        ASSERT_TRUE(world.modals.done());
        ASSERT_TRUE(world.ui.allUsed());
        const EditedTables done = TablesNow(world);
        ASSERT_FALSE(done == before);
        // The count was taken after the earlier step was sealed, so one more means that the whole
        // action, however many entries it touched, was recorded once.
        EXPECT_EQ(steps + 1, world.main().history().count());
        if (!c.step.empty()) {
            EXPECT_EQ("Undo " + c.step, MenuText(world, "EditUndo").toStdString());
        }
        world.trigger("EditUndo");
        EXPECT_TRUE(TablesNow(world) == before);
        world.trigger("EditRedo");
        EXPECT_TRUE(TablesNow(world) == done);
    }
}

// Starts with an empty history, where both commands are disabled and show bare words, then makes
// one step and checks that the menu and the toolbar button name it.
TEST(Undo, TheMenuNamesTheStepAndIsDisabledWithNone) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    Activate(world);
    EXPECT_FALSE(Enabled(world, "EditUndo"));
    EXPECT_FALSE(Enabled(world, "EditRedo"));
    EXPECT_EQ("Undo", MenuText(world, "EditUndo"));
    EXPECT_EQ("Redo", MenuText(world, "EditRedo"));
    EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_Z), world.main().findChild<QAction*>("EditUndo")->shortcut());
    // Redo answers to two key combinations, so the whole list is read. shortcut() alone would
    // return just the first.
    const QList<QKeySequence> redoKeys = world.main().findChild<QAction*>("EditRedo")->shortcuts();
    EXPECT_TRUE(redoKeys.contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
    EXPECT_TRUE(redoKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));

    world.trigger("ViewStateEditor");
    auto* list = Find<QTreeView>(world.app->stateEditor(), "lvwStates");
    ClickListRow(list, 100);
    // Rows 100 to 139 make 40 selected states. One Enter in the duration field changes them
    // together, as a single step.
    ClickListRow(list, 139, Qt::ShiftModifier);
    Commit(Find<QLineEdit>(world.app->stateEditor(), "txtDuration"), "3");
    EXPECT_EQ("Undo Duration of 40 states", MenuText(world, "EditUndo"));
    // The toolbar has an action of its own beside the menu's, so its enabled state and tooltip are
    // checked separately.
    EXPECT_TRUE(Enabled(world, "tlbProgramUndo"));
    EXPECT_EQ("Undo Duration of 40 states", world.main().findChild<QAction*>("tlbProgramUndo")->toolTip());
}

// Follows one value through the keyboard shortcuts. Ctrl+Z undoes typing while the text is
// uncommitted, and undoes the stored step once Tab has committed it and moved the focus.
TEST(Undo, CtrlZUndoesTheStoredStepOnceTheKeyboardMovedOn) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    Activate(world);
    world.trigger("ViewThingEditor");
    ShowThing(world, kImp);
    const int32_t original = world.program().patchTables.things[kImp].hitPoints;
    QLineEdit* hitPoints = ThingField(world, "txtHitPoints");
    QLineEdit* speed = ThingField(world, "txtSpeed");

    // While typing, Ctrl+Z belongs to the box and takes back its typing.
    TypeInto(hitPoints, "77");
    QTest::keyClick(hitPoints, Qt::Key_Z, Qt::ControlModifier);
    Settle();
    EXPECT_NE("77", hitPoints->text().toStdString());

    // Typed again, because the Ctrl+Z above took the first text back.
    TypeInto(hitPoints, "77");
    QTest::keyClick(hitPoints, Qt::Key_Tab);
    Settle();
    // The speed field now has the focus and nothing typed in it, so the next Ctrl+Z has no text to
    // take back and reaches the program's undo.
    ASSERT_TRUE(speed->hasFocus());
    EXPECT_EQ(77, world.program().patchTables.things[kImp].hitPoints);
    QTest::keyClick(speed, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(original, world.program().patchTables.things[kImp].hitPoints);
    EXPECT_EQ(std::to_string(original), hitPoints->text().toStdString()) << "the undone value is shown";
    // The only step is undone, so the patch equals its starting state and there is nothing to
    // save.
    EXPECT_FALSE(SaveEnabled(world));
    QTest::keyClick(speed, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(77, world.program().patchTables.things[kImp].hitPoints);
    // The redo above already used the only undone step, so this one must change nothing.
    QTest::keyClick(speed, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(77, world.program().patchTables.things[kImp].hitPoints) << "nothing left to redo";
    // Undone once more, so that the 77 checked at the end can only come from Ctrl+Shift+Z. Without
    // this undo the value would already be 77 and the check would prove nothing.
    QTest::keyClick(speed, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(speed, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(77, world.program().patchTables.things[kImp].hitPoints);
}

TEST(Undo, AnUndoneChangeShowsInItsEditorWithTheEntrySelected) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    Activate(world);
    world.trigger("ViewThingEditor");
    ShowThing(world, kImp);
    Commit(ThingField(world, "txtMass"), "1234");
    // Another thing is selected and the editor closed, so the undo has to reopen the editor and
    // select the imp again by itself.
    ShowThing(world, 1);
    FrameOf(world.app->thingEditor())->close();
    Settle();

    world.trigger("EditUndo");
    EXPECT_TRUE(world.app->thingEditor()->isVisible()) << "the editor comes up";
    EXPECT_EQ(kImp, world.app->thingEditor()->currentThing());
    // The patch was new and the mass had one edit, so undoing it must show the default value
    // again.
    EXPECT_EQ(std::to_string(world.program().defaultTables.things[kImp].mass),
              ThingField(world, "txtMass")->text().toStdString());
}

// Saves after the first step and makes a second. With the saved state at step 1, undoing from 2 to
// 1 is clean and 1 to 0 is changed, then redoing to 1 is clean and to 2 is changed. Being clean
// depends on the position in the history, not on whether undo was used last.
TEST(Undo, UndoingToTheSavedStateIsCleanAndOpenStartsAnEmptyHistory) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    Activate(world);
    world.trigger("ViewAmmoEditor");
    QLineEdit* amount = Find<QLineEdit>(world.app->ammoEditor(), "txtMaxAmmo");
    Commit(amount, "11");
    EXPECT_TRUE(world.main().isWindowModified());
    const std::string path = world.dir.file("undo.deh");
    world.files().answer(path);
    world.trigger("FileSaveAs");
    EXPECT_FALSE(SaveEnabled(world));
    EXPECT_FALSE(world.main().isWindowModified());
    EXPECT_EQ("Saved undo.deh", Status(world));
    Commit(amount, "12");
    EXPECT_TRUE(SaveEnabled(world));
    world.trigger("EditUndo");
    EXPECT_FALSE(SaveEnabled(world)) << "back at the saved state";
    EXPECT_FALSE(world.main().isWindowModified());
    world.trigger("EditUndo");
    EXPECT_TRUE(SaveEnabled(world)) << "before the saved state";
    world.trigger("EditRedo");
    EXPECT_FALSE(SaveEnabled(world));
    world.trigger("EditRedo");
    EXPECT_TRUE(SaveEnabled(world));
    // Qt shows its modified mark where [*] stands in the title, and windowTitle() returns the text
    // with that placeholder still in it.
    EXPECT_NE(std::string::npos, world.main().windowTitle().toStdString().find("[*]"));

    // The last redo left the amount at 12, which is not in the file, so opening a patch must ask
    // first. Answering No drops the change.
    world.ui.expectMessage("The file " + world.program().patch.patchFileName +
                               " has been changed. Do you want to save it?",
                           Icon::Question, Buttons::SaveDiscardCancel, Answer::No);
    // Opens the same file again. Its earlier steps must not carry over, so undo and redo are both
    // disabled and the patch is clean.
    OpenPatch(world, path, kDoomRow);
    EXPECT_FALSE(Enabled(world, "EditUndo"));
    EXPECT_FALSE(Enabled(world, "EditRedo"));
    EXPECT_FALSE(SaveEnabled(world));
}

} // namespace

namespace {

// Types each text into a fresh world and checks three moments: unchanged while typing, replaced by
// the stored value after Return, and explained in the status bar when the two differ. The last
// part reads the tables, to show that the fields display what was really stored.
TEST(NumberFields, ShowTheStoredValueOnceCommittedAndSayWhyItDiffers) {
    struct Case {
        // A plain function pointer is enough, because the lambdas below capture nothing. The
        // editor is looked up later, once the case has its own world.
        QWidget* (*editor)(ShellWorld&);
        const char* field;
        const char* typed;
        const char* shown;
        const char* status; // empty: the status bar says nothing of it
    };
    const auto misc = [](ShellWorld& w) -> QWidget* { return w.app->miscEditor(); };
    const auto things = [](ShellWorld& w) -> QWidget* { return w.app->thingEditor(); };
    // Text that is no number stores its leading digits, so 12abc gives 12 and abc gives 0. Values
    // beyond a limit stop at it: -50 becomes 0, 99999 becomes 9999, and a huge hit point value
    // becomes 2147483647, the largest 32-bit signed integer. A fraction is rounded, 7.5 to 8. Only
    // 150 is kept as typed and so leaves no message.
    const Case cases[] = {
        {misc, "txtMaxH", "abc", "0", "Max. health: 'abc' is not a number; 0 was stored"},
        {misc, "txtMaxH", "12abc", "12", "Max. health: '12abc' is not a number; 12 was stored"},
        {misc, "txtMaxSP", "-50", "0", "Max. soulsphere: '-50' is out of range; 0 was stored"},
        {misc, "txtMaxSP", "99999", "9999", "Max. soulsphere: '99999' is out of range; 9999 was stored"},
        {misc, "txtMaxSP", "150", "150", ""},
        {things, "txtHitPoints", "99999999999", "2147483647",
         "Hit points: '99999999999' is out of range; 2147483647 was stored"},
        {things, "txtMass", "7.5", "8", "Mass: '7.5' is not a whole number in range; 8 was stored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.typed);
        ShellWorld world(true);
        StartWithNewPatch(world, kDoomRow);
        Activate(world);
        world.trigger("ViewMiscEditor");
        world.trigger("ViewThingEditor");
        QLineEdit* field = Find<QLineEdit>(c.editor(world), c.field);
        // Clears earlier messages, so that the case expecting an empty status bar is not failed by
        // an old one.
        world.main().showStatus({});
        TypeInto(field, c.typed);
        EXPECT_EQ(c.typed, field->text().toStdString()) << "the text stays as typed while typing";
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(c.shown, field->text().toStdString());
        EXPECT_EQ(c.status, Status(world));
    }
    // The stored values themselves.
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    Activate(world);
    world.trigger("ViewMiscEditor");
    Commit(Find<QLineEdit>(world.app->miscEditor(), "txtMaxH"), "abc");
    EXPECT_EQ(0, world.program().patchTables.misc.maxHealth);
    Commit(Find<QLineEdit>(world.app->miscEditor(), "txtMaxSP"), "-50");
    EXPECT_EQ(0, world.program().patchTables.misc.maxSoulsphere);
    // Replaces the 0 stored from abc above, so the 12 must come from this commit.
    Commit(Find<QLineEdit>(world.app->miscEditor(), "txtMaxH"), "12abc");
    EXPECT_EQ(12, world.program().patchTables.misc.maxHealth);
}

// Checks that bold follows the comparison with the defaults in four lists: plain at first, bold
// for the changed entry but not its neighbour, and plain again once the value is back, whether by
// hand or by undo.
TEST(ChangedEntries, ListsShowEntriesThatDifferFromTheDefaultsInBold) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    Activate(world);
    for (const char* view : {"ViewThingEditor", "ViewStateEditor", "ViewSoundEditor", "ViewAmmoEditor"})
        world.trigger(view);
    auto* things = Find<QComboBox>(world.app->thingEditor(), "cmbThingNames");
    auto* states = Find<QTreeView>(world.app->stateEditor(), "lvwStates");
    auto* sounds = Find<QAbstractItemView>(world.app->soundEditor(), "lvwSounds");
    auto* ammo = Find<QListWidget>(world.app->ammoEditor(), "lstAmmo");
    // An entry without a special font returns an invalid value, which counts as not bold.
    const auto bold = [](const QVariant& font) { return font.isValid() && font.value<QFont>().bold(); };
    // Finds the row by the state number shown in its first column and does not assume that row and
    // state number agree. A state that is not listed counts as not bold.
    const auto stateBold = [&](int state) {
        for (int row = 0; row < states->model()->rowCount(); ++row)
            if (states->model()->index(row, 0).data().toInt() == state)
                return bold(states->model()->index(row, 0).data(Qt::FontRole));
        return false;
    };
    EXPECT_FALSE(bold(things->itemData(kImp, Qt::FontRole)));
    EXPECT_FALSE(stateBold(10));
    EXPECT_FALSE(ammo->item(1)->font().bold());

    ShowThing(world, kImp);
    Commit(ThingField(world, "txtMass"), "1");
    EXPECT_TRUE(bold(things->itemData(kImp, Qt::FontRole)));
    // The neighbouring entry must stay plain, which shows that the mark belongs to one entry and
    // not to the whole list.
    EXPECT_FALSE(bold(things->itemData(kImp - 1, Qt::FontRole)));
    ClickListRow(states, 10);
    Commit(Find<QLineEdit>(world.app->stateEditor(), "txtDuration"), "77");
    EXPECT_TRUE(stateBold(10));
    EXPECT_FALSE(stateBold(11));
    ammo->setCurrentRow(1);
    Commit(Find<QLineEdit>(world.app->ammoEditor(), "txtMaxAmmo"), "5");
    EXPECT_TRUE(ammo->item(1)->font().bold());
    world.program().patchTables.sounds[3].priority += 1;
    // The priority was changed directly in the table, so the lists have to be told that sound 3
    // was stored. An editor's commit needs no such call from the test.
    world.app->editorLinks().events.stored(PatchTable::Sounds, 3, nullptr);
    EXPECT_TRUE(bold(sounds->model()->index(3, 0).data(Qt::FontRole)));
    EXPECT_FALSE(bold(sounds->model()->index(4, 0).data(Qt::FontRole)));
    // Back at the default the mark must go, even though the entry was touched. It also leaves the
    // sounds as they began, so the undos below meet only the three commits.
    world.program().patchTables.sounds[3].priority -= 1;
    world.app->editorLinks().events.stored(PatchTable::Sounds, 3, nullptr);
    EXPECT_FALSE(bold(sounds->model()->index(3, 0).data(Qt::FontRole)));

    // Undone, they are plain again.
    world.trigger("EditUndo");
    // The undos run in reverse order of the commits: the ammo amount, then the state's duration,
    // then the imp's mass. Each check looks at the list whose change was just taken back.
    EXPECT_FALSE(ammo->item(1)->font().bold());
    world.trigger("EditUndo");
    EXPECT_FALSE(stateBold(10));
    world.trigger("EditUndo");
    EXPECT_FALSE(bold(things->itemData(kImp, Qt::FontRole)));
}

} // namespace
