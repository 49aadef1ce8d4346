// The thing editor's Duplicate command with its dialog, and the animated previews of the
// state and thing editors, on the shipped Doom 1.9 and MBF21 tables.
#include "EditorTesting.h"

#include "core/FileIO.h"
#include "editors/DuplicateDialog.h"
#include "editors/StateListModel.h"
#include "editors/StatePreview.h"
#include "editors/StateTexts.h"
#include "editors/frmEditAmmo.h"
#include "editors/frmEditPars.h"
#include "editors/frmEditSounds.h"
#include "editors/frmEditStates.h"
#include "editors/frmEditStrings.h"
#include "editors/frmEditThings.h"
#include "editors/frmEditWeapons.h"
#include "editors/frmSelectAction.h"
#include "editors/frmSelectSprite.h"
#include "editors/frmSelectState.h"
#include "engine/StateChain.h"
#include "patch/PatchClipboard.h"
#include "shell/PictureBox.h"
#include "shell/frmReadReport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTreeView>
#include <QTreeWidget>

#include <cctype>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

namespace {

// Thing numbers shown to the user start at 1, while this index into the tables and name lists
// starts at 0: index 11 is listed as "Thing 12".
constexpr int kImp = 11, kMbf21Row = 3;

// The null check is an EXPECT because gtest's ASSERT macros can only be used in functions that
// return void, and this one returns a reference.
frmEditThings& Things(ShellWorld& world) {
    frmEditThings* editor = world.app->thingEditor();
    EXPECT_NE(nullptr, editor);
    return *editor;
}
frmEditStates& States(ShellWorld& world) {
    frmEditStates* editor = world.app->stateEditor();
    EXPECT_NE(nullptr, editor);
    return *editor;
}
// `thing` is a zero-based row of the names combo. The view command runs first, then choosing the
// row makes the editor show that thing, as a user would do it.
void ShowThing(ShellWorld& world, int thing) {
    world.trigger("ViewThingEditor");
    Find<QComboBox>(&Things(world), "cmbThingNames")->setCurrentIndex(thing);
}

// The sequence a preview plays: each state shown and for how many tics, until it
// stops or `steps` states were shown.
std::vector<std::pair<int32_t, int32_t>> Played(StatePreview& preview, size_t steps) {
    // A state is recorded when the preview leaves it, or when the preview is found stopped on it.
    // So after `steps` entries the preview already shows the state that follows the last one
    // returned.
    std::vector<std::pair<int32_t, int32_t>> shown;
    int32_t state = preview.shownState(), tics = 0;
    // The limit on tics keeps a state that never changes from hanging the test. In that case the
    // list comes back shorter than `steps`.
    for (int tic = 0; tic < 10000 && shown.size() < steps; ++tic) {
        // Tested before ticking, so a stopped preview adds its resting state with the tics counted
        // on it and ends the list. A preview that was not playing at all gives one entry with 0
        // tics.
        if (!preview.playing()) {
            shown.emplace_back(state, tics);
            break;
        }
        preview.tick();
        ++tics;
        // Only a change of the shown state closes an entry. A state of 3 tics is left on the third
        // tick and gives {state, 3}; a state that leads to itself would just go on counting.
        if (preview.shownState() != state) {
            shown.emplace_back(state, tics);
            state = preview.shownState();
            tics = 0;
        }
    }
    return shown;
}

// QAbstractItemView has no isRowHidden of its own, so the view must be asked by its real class.
// List widgets and tree widgets are covered through their base classes. Any view that is neither
// table nor tree must be a QListView, since the last cast is used unchecked.
bool RowHidden(QAbstractItemView* list, int row) {
    if (auto* table = qobject_cast<QTableView*>(list)) return table->isRowHidden(row);
    if (auto* tree = qobject_cast<QTreeView*>(list)) return tree->isRowHidden(row, {});
    return qobject_cast<QListView*>(list)->isRowHidden(row);
}
// Looks at top-level rows only and returns them in ascending order, the same order Named gives, so
// the two vectors can be compared directly.
std::vector<int> ShownRows(QAbstractItemView* list) {
    std::vector<int> rows;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        if (!RowHidden(list, row)) rows.push_back(row);
    return rows;
}
// Compares without regard to letter case by lowering both sides; an empty `part` is found in any
// text.
bool Holds(const std::string& text, const std::string& part) {
    const auto lower = [](std::string t) {
        // std::tolower is undefined for negative values other than EOF, and a plain char can be
        // negative, hence the step through unsigned char.
        for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return t;
    };
    return lower(text).find(lower(part)) != std::string::npos;
}
// The rows whose name holds `part`.
std::vector<int> Named(const std::vector<std::string>& names, const std::string& part) {
    std::vector<int> rows;
    for (size_t row = 0; row < names.size(); ++row)
        if (Holds(names[row], part)) rows.push_back(static_cast<int>(row));
    return rows;
}

// One table of cases drives the same steps through each window: type into its search, compare the
// rows left visible, press Escape, and expect the full list again.
TEST(Search, EveryLongListAndSelectorNarrowsToWhatIsTypedAndEscapeBringsItBack) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    world.trigger("ViewThingEditor");
    // Key events and focus depend on an active window, so the test waits for activation before it
    // types anything.
    world.main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&world.main()));
    const EngineTables& t = world.program().patchTables;
    std::vector<std::string> texts;
    for (const StringRecord& r : t.strings) texts.push_back(r.text);
    // An empty `shown` does not mean that no rows are expected. It selects the check for a single
    // row named FireCGun, so a new case must not use a Named() list that could come out empty.
    struct Case {
        QWidget* window;
        QAbstractItemView* list;
        const char* typed;
        std::vector<int> shown;
        std::function<int()> current; // the entry the window shows, when it follows the list
    };
    auto* things = Find<QComboBox>(&Things(world), "cmbThingNames");
    auto* weapons = world.app->weaponEditor()->findChild<QListWidget*>("lstWeapons");
    // The "12" case fixes how numbers match: from their first digit. Thing 12 is row 11 and Things
    // 120 to 129 are rows 119 to 128, while row 111, Thing 112, is left out although its number
    // contains 12.
    const std::vector<Case> cases{
        {&Things(world), things->view(), "imp", Named(t.thingNames, "imp"),
         [things] { return things->currentIndex(); }},
        {&Things(world),
         things->view(),
         "12",
         {11, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128},
         {}}, // "Thing 12"
        {world.app->soundEditor(),
         world.app->soundEditor()->findChild<QTableView*>("lvwSounds"),
         "PIST",
         Named(t.soundNames, "pist"),
         {}},
        {world.app->stringEditor(),
         world.app->stringEditor()->findChild<QTreeView*>("lvwStrings"),
         "megaarmor",
         Named(texts, "megaarmor"),
         {}},
        {world.app->weaponEditor(), weapons, "gun", Named(t.weaponNames, "gun"),
         [weapons] { return weapons->currentRow(); }},
        {world.app->stateSelector(),
         world.app->stateSelector()->findChild<QTreeView*>("lvwSelectStates"),
         "TROO",
         [] {
             // The states expected for "TROO" are the run 442 to 474, 33 rows, built in place by a
             // lambda that is called at once.
             std::vector<int> imp;
             for (int s = 442; s <= 474; ++s) imp.push_back(s);
             return imp;
         }(),
         {}},
        {world.app->spriteSelector(),
         world.app->spriteSelector()->findChild<QListWidget*>("lstSprites"),
         "troo",
         Named(t.spriteNames, "troo"),
         {}},
        {world.app->actionSelector(),
         world.app->actionSelector()->findChild<QListWidget*>("lstActions"),
         "FireCGun",
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window->objectName().toStdString()) + " " + c.typed);
        ASSERT_NE(nullptr, c.list);
        auto* search = Find<QLineEdit>(c.window, "txtSearch");
        // Counted before typing. Hidden rows stay in the model, so this is also the number of rows
        // that must be visible once the search is cleared.
        const int rows = c.list->model()->rowCount();
        search->setFocus(); // typed where the user types
        QTest::keyClicks(search, c.typed);
        const std::vector<int> shown = ShownRows(c.list);
        if (c.shown.empty()) {
            ASSERT_EQ(1u, shown.size()); // the one action of that name
            EXPECT_EQ("FireCGun", c.list->model()->index(shown[0], 0).data().toString().toStdString());
        } else {
            EXPECT_EQ(c.shown, shown);
        }
        // Where the window follows its list, narrowing must also move the current entry to the
        // first row still visible, so the window does not go on showing an entry that the search
        // has hidden.
        if (c.current) {
            EXPECT_EQ(shown.front(), c.current());
        }
        QTest::keyClick(search, Qt::Key_Escape);
        EXPECT_TRUE(search->text().isEmpty());
        EXPECT_EQ(static_cast<size_t>(rows), ShownRows(c.list).size());
    }
    // Searching may change which entry is shown, but it must not mark the patch as changed.
    EXPECT_FALSE(SaveEnabled(world));
}

// Covers the two numbering schemes of the prompt: a sound's number is its row (90 gives row 90),
// while a thing's number is one more than its row (12 gives row 11).
TEST(Search, CtrlGSelectsAnEntryOfAnyListScrolledIntoView) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    world.trigger("ViewSoundEditor");
    world.main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&world.main()));
    auto* sounds = world.app->soundEditor()->findChild<QTableView*>("lvwSounds");
    auto* search = Find<QLineEdit>(world.app->soundEditor(), "txtSearch");
    search->setFocus();
    QTest::keyClicks(search, "pistol");
    ASSERT_EQ("pistol", search->text().toStdString());
    // The shortcut is sent to the list, so focus leaves the search box first, with its text still
    // in place and still narrowing the rows.
    sounds->setFocus();
    // The answer has to be queued before the key press, because the question is asked while that
    // key is being handled.
    world.ui.expectInput("Go to sound number:", "90", "Go to");
    QTest::keyClick(sounds, Qt::Key_G, Qt::ControlModifier);
    world.ui.verify();
    EXPECT_EQ(90, sounds->currentIndex().row());
    EXPECT_FALSE(RowHidden(sounds, 90)); // the search gave way
    // The whole cell rectangle must lie inside the viewport, so a row that is selected but only
    // partly scrolled into view fails.
    EXPECT_TRUE(sounds->viewport()->rect().contains(sounds->visualRect(sounds->model()->index(90, 0))));

    // Starts from thing 0, so that ending on the imp proves the jump was made.
    ShowThing(world, 0);
    auto* things = Find<QComboBox>(&Things(world), "cmbThingNames");
    things->setFocus();
    world.ui.expectInput("Go to thing number:", "12", "Go to");
    QTest::keyClick(things, Qt::Key_G, Qt::ControlModifier);
    world.ui.verify();
    EXPECT_EQ(kImp, Things(world).currentThing()); // "Thing 12" is the imp
    EXPECT_FALSE(SaveEnabled(world));
}

TEST(Search, CtrlGGoesToAnEntryOfTheShortListsAndTheSelectors) {
    ShellWorld world(true);
    StartWithNewPatch(world, kBoomRow);
    // The par times are written straight into the patch, so parCount has to be set to match the
    // four entries, and the par editor is refilled to list them. The third number of each entry is
    // the time in seconds.
    PatchValues& patch = world.program().patch;
    patch.parTimes = {{1, 1, 30}, {1, 2, 75}, {1, 3, 120}, {2, 1, 90}};
    patch.parCount = 4;
    world.app->parEditor()->fillStaticData();
    for (const char* view : {"ViewAmmoEditor", "ViewParEditor", "ViewStateEditor"}) world.trigger(view);
    world.main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&world.main()));
    const auto actions = editors::ActionList(world.program());
    ASSERT_GT(actions.size(), 10u);
    // This is the action's number, which is typed at the prompt. The row it should lead to is
    // looked up with ActionRow further down, because number and row need not agree.
    const int32_t action = actions[actions.size() / 2].value; // some action down the list
    // Ctrl+G in `list` of `window`, answered with `typed`: `row` is then chosen and in view,
    // though the window's search hid it.
    const auto goTo = [&](QWidget* window, const char* listName, const std::string& prompt,
                          const std::string& typed, int row) {
        SCOPED_TRACE(prompt);
        auto* list = window->findChild<QAbstractItemView*>(listName);
        ASSERT_NE(nullptr, list);
        // Not all of these windows have a search box. Where there is one, text that should match
        // nothing is typed, so the jump has to bring the row back as well as select it.
        if (auto* search = window->findChild<QLineEdit*>("txtSearch")) {
            search->setFocus();
            QTest::keyClicks(search, "zzzz");
        }
        list->setFocus();
        world.ui.expectInput(prompt, typed, "Go to");
        QTest::keyClick(list, Qt::Key_G, Qt::ControlModifier);
        world.ui.verify();
        // Qt keeps the current index and the selection apart, so one can be right while the other
        // is wrong; both are checked.
        EXPECT_EQ(row, list->currentIndex().row());
        EXPECT_TRUE(list->selectionModel()->isRowSelected(row, {}));
        EXPECT_FALSE(RowHidden(list, row));
        EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(list->model()->index(row, 0))));
    };
    // Ammo numbers start at 0, so "2" is row 2. Par times count from 1, so "3" below is row 2 too.
    goTo(world.app->ammoEditor(), "lstAmmo", "Go to ammo number:", "2", 2);
    EXPECT_EQ(2, world.app->ammoEditor()->currentAmmo()); // the editor shows what was gone to
    goTo(world.app->parEditor(), "lvwPars", "Go to par time number:", "3", 2);
    EXPECT_EQ(2, world.app->parEditor()->selectedRow());
    // The selectors, opened from the state editor as the user opens them.
    frmEditStates& states = States(world);
    // Builds the handler that runs later, inside the modal dialog. The names and numbers are
    // therefore captured by copy, since the parameters are gone by then; goTo outlives the
    // handlers and is taken by reference.
    const auto inSelector = [&](const char* listName, std::string prompt, std::string typed, int row) {
        return [=, &goTo](QDialog* dialog) {
            goTo(dialog, listName, prompt, typed, row);
            // Leaving through Cancel ends the modal dialog so the click that opened it can return,
            // and it keeps the chosen row from being stored, which the final SaveEnabled check
            // relies on.
            dialog->findChild<QPushButton*>("cmdCancel")->click();
        };
    };
    // Each handler is registered before the click that opens its dialog, because that click
    // returns only after the dialog has closed.
    world.modals.on<frmSelectState>(inSelector("lvwSelectStates", "Go to state number:", "444", 444));
    QTest::mouseClick(Find<QPushButton>(&states, "cmdNextStateBrowse"), Qt::LeftButton);
    world.modals.on<frmSelectSprite>(inSelector("lstSprites", "Go to sprite number:", "60", 60));
    QTest::mouseClick(Find<QPushButton>(&states, "cmdSpriteBrowse"), Qt::LeftButton);
    // A disabled button ignores mouse clicks, and the selector would then never open; asserting
    // here gives a clearer failure.
    ASSERT_TRUE(Find<QPushButton>(&states, "cmdActionBrowse")->isEnabled());
    world.modals.on<frmSelectAction>(inSelector("lstActions", "Go to action number:", std::to_string(action),
                                                editors::ActionRow(actions, action)));
    QTest::mouseClick(Find<QPushButton>(&states, "cmdActionBrowse"), Qt::LeftButton);
    EXPECT_TRUE(world.modals.done());
    EXPECT_FALSE(SaveEnabled(world));
}

TEST(Duplicate, TheDialogSaysWhereTheImpGoesAndDuplicateStoresIt) {
    ShellWorld world(true);
    StartWithNewPatch(world, kMbf21Row);
    ShowThing(world, kImp);
    const Program& p = world.program();
    // A full copy, while `p` is a reference to the live program. Comparing the two later shows a
    // change anywhere in the tables.
    const EngineTables before = p.patchTables;
    // Filled inside the dialog handler and checked after the dialog has closed, when the label
    // itself may no longer exist.
    QString shown;
    // Cancel first: nothing is stored.
    world.modals.on<DuplicateDialog>([&](DuplicateDialog* d) {
        shown = Find<QLabel>(d, "lblPlan")->text();
        EXPECT_TRUE(Find<QPushButton>(d, "cmdDuplicate")->isEnabled());
        QTest::mouseClick(Find<QPushButton>(d, "cmdCancel"), Qt::LeftButton);
    });
    QTest::mouseClick(Find<QPushButton>(&Things(world), "cmdDuplicate"), Qt::LeftButton);
    EXPECT_TRUE(world.modals.done());
    EXPECT_EQ(before, p.patchTables);
    EXPECT_FALSE(SaveEnabled(world));
    EXPECT_NE(-1, shown.indexOf("Thing 151 (")) << shown.toStdString();
    // The counts fit together: 442-460 is 19 states and 462-474 is 13, which makes 32, and 32 free
    // states from 1076 on end at 1107.
    EXPECT_NE(-1, shown.indexOf("32 states (442-460, 462-474) will be copied to the free states 1076-1107"))
        << shown.toStdString();
    EXPECT_NE(-1, shown.indexOf("kept pointing at the original: 461")) << shown.toStdString();

    world.modals.on<DuplicateDialog>(
        [](DuplicateDialog* d) { QTest::mouseClick(Find<QPushButton>(d, "cmdDuplicate"), Qt::LeftButton); });
    QTest::mouseClick(Find<QPushButton>(&Things(world), "cmdDuplicate"), Qt::LeftButton);
    EXPECT_TRUE(world.modals.done());
    EXPECT_TRUE(SaveEnabled(world));
    EXPECT_EQ(150, Things(world).currentThing()); // the copy is shown
    EXPECT_EQ(before.things[kImp].hitPoints, p.patchTables.things[150].hitPoints);
    // Copies are handed out in the order of the originals. The walk starts at 444, the third state
    // of the run, so its copy is 1076 + 2 = 1078.
    EXPECT_EQ(1078, p.patchTables.things[150].firstMovingFrame);
    EXPECT_EQ(p.patchTables.states[444].duration, p.patchTables.states[1078].duration);
    // Links inside the copied chain must lead to copies: 444 goes on to 445, so 1078 goes on to
    // 1079 and not back into the imp's own states.
    EXPECT_EQ(1079, p.patchTables.states[1078].nextFrame);
    // The state editor lists the copies as the new thing's states.
    States(world).selectSingleState(1078, 150, -1);
    // The expected list is ascending, so the 32 copies are built first and the low states 0 and
    // 461 are then put in front of them.
    std::vector<int32_t> copies;
    for (int32_t s = 1076; s <= 1107; ++s) copies.push_back(s);
    copies.insert(copies.begin(), {0, 461}); // the corpse stays shared with the dead imp
    EXPECT_EQ(copies, States(world).listedStates());
}

// The plain Doom tables leave no thing slot to copy into. The dialog still opens to give the
// reason, but its Duplicate button is disabled.
TEST(Duplicate, WithoutAFreeThingOnlyCancelIsOfferedAndNothingIsStored) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    ShowThing(world, kImp);
    const EngineTables before = world.program().patchTables;
    world.modals.on<DuplicateDialog>([](DuplicateDialog* d) {
        EXPECT_FALSE(Find<QPushButton>(d, "cmdDuplicate")->isEnabled());
        EXPECT_NE(-1, Find<QLabel>(d, "lblPlan")->text().indexOf("no free slot"));
        QTest::mouseClick(Find<QPushButton>(d, "cmdCancel"), Qt::LeftButton);
    });
    QTest::mouseClick(Find<QPushButton>(&Things(world), "cmdDuplicate"), Qt::LeftButton);
    EXPECT_TRUE(world.modals.done());
    EXPECT_EQ(before, world.program().patchTables);
    EXPECT_FALSE(SaveEnabled(world));
}

TEST(Duplicate, AWeaponAndItsStatesGoOntoTheWeaponNamed) {
    ShellWorld world(true);
    StartWithNewPatch(world, kMbf21Row);
    world.trigger("ViewWeaponEditor");
    auto* editor = world.app->weaponEditor();
    editor->findChild<QListWidget*>("lstWeapons")->setCurrentRow(1); // the pistol
    // Taken after the pistol is chosen and before the first question, so it serves as the
    // reference for both cancelled attempts and for the real copy.
    const EngineTables before = world.program().patchTables;
    const auto& names = before.weaponNames;
    const std::string prompt = "Copy Weapon 1 (" + names[1] + ") and its states onto weapon number:";
    // Cancelled at the question, then at the dialog: nothing stored.
    world.ui.expectInput(prompt, std::nullopt, "Duplicate", "1");
    // The queued answer is nullopt, a cancelled question, so no handler for the dialog is
    // registered for this click.
    QTest::mouseClick(Find<QPushButton>(editor, "cmdDuplicate"), Qt::LeftButton);
    world.ui.expectInput(prompt, "3", "Duplicate", "1");
    world.modals.on<DuplicateDialog>(
        [](DuplicateDialog* d) { QTest::mouseClick(Find<QPushButton>(d, "cmdCancel"), Qt::LeftButton); });
    QTest::mouseClick(Find<QPushButton>(editor, "cmdDuplicate"), Qt::LeftButton);
    // One comparison covers both ways out: cancelling at the question, and cancelling in the
    // dialog after answering 3.
    EXPECT_EQ(before, world.program().patchTables);
    EXPECT_FALSE(SaveEnabled(world));

    world.ui.expectInput(prompt, "3", "Duplicate", "1");
    world.modals.on<DuplicateDialog>(
        [](DuplicateDialog* d) { QTest::mouseClick(Find<QPushButton>(d, "cmdDuplicate"), Qt::LeftButton); });
    QTest::mouseClick(Find<QPushButton>(editor, "cmdDuplicate"), Qt::LeftButton);
    world.ui.verify();
    EXPECT_TRUE(world.modals.done());
    const EngineTables& t = world.program().patchTables;
    const WeaponRecord& copy = t.weapons[3];
    EXPECT_EQ(before.weapons[1].ammoType, copy.ammoType);
    // Each entry is a pointer to a member of WeaponRecord that holds a state number, so `.*field`
    // reads the same field from the source weapon and from the copy.
    for (const auto field : stateChain::kWeaponStateFields) {
        const auto from = static_cast<size_t>(before.weapons[1].*field),
                   to = static_cast<size_t>(copy.*field);
        EXPECT_GE(to, 1076u); // a free state
        EXPECT_EQ(before.states[from].duration, t.states[to].duration);
        // Actions are kept in an array of their own, indexed by state number, so copying the state
        // record alone would not bring the action along.
        EXPECT_EQ(before.stateActions[from], t.stateActions[to]);
    }
    // The source weapon must keep its own state numbers; only weapon 3 is pointed at the copies.
    EXPECT_EQ(before.weapons[1], t.weapons[1]);
    EXPECT_TRUE(SaveEnabled(world));
}

// Describe is static and works from a ChainCopy filled by hand, so the wording is checked without
// opening a dialog or loading tables.
TEST(Duplicate, TheDialogTextNamesRangesAndSharedStates) {
    stateChain::ChainCopy copy;
    // Entries of `originals` and `copies` pair up by position. Neighbouring numbers are joined
    // into a range and a lone one stands by itself: 10, 11, 12, 20 reads as "10-12, 20".
    copy.originals = {10, 11, 12, 20};
    copy.copies = {100, 101, 102, 103};
    copy.kept = {30, 31};
    copy.available = 50;
    const QString text = DuplicateDialog::Describe("Thing 2 (Trooper)", "Thing 151 (Spare)", copy);
    EXPECT_NE(-1, text.indexOf("4 states (10-12, 20) will be copied to the free states 100-103"));
    EXPECT_NE(-1, text.indexOf("kept pointing at the original: 30-31"));
    // Fewer copies than originals stands for a lack of free states. The text then gives the need
    // from the originals, 4, and the supply from `available`, 2.
    copy.copies.resize(2);
    copy.available = 2;
    EXPECT_NE(-1, DuplicateDialog::Describe("Thing 2 (Trooper)", "Thing 151 (Spare)", copy)
                      .indexOf("need 4 free states, and there are only 2"));
}

TEST(StatePreview, PlaysTheImpsWalkAsTheTablesSayAndFollowsEdits) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    world.trigger("ViewStateEditor");
    frmEditStates& editor = States(world);
    editor.selectSingleState(444, -1, -1);
    StatePreview& preview = editor.preview();
    auto* play = Find<QPushButton>(&editor, "cmdPlay");
    auto* stop = Find<QPushButton>(&editor, "cmdStop");
    EXPECT_TRUE(play->isEnabled());
    EXPECT_FALSE(stop->isEnabled());
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_TRUE(preview.playing());
    EXPECT_TRUE(stop->isEnabled());
    EXPECT_EQ("State 444: Chase, 3 tics", Find<QLabel>(&editor, "lblPlaying")->text().toStdString());

    // Against the sequence the tables give.
    const EngineTables& t = world.program().patchTables;
    std::vector<std::pair<int32_t, int32_t>> expected;
    // PlaySequence works the chain out from the tables alone, so comparing it with the ticked
    // preview checks that the widget's timing agrees with them. Twelve states of 3 tics take 36
    // ticks.
    for (const stateChain::Step& step : stateChain::PlaySequence(t, 444, 12)) {
        expected.emplace_back(step.state, step.tics);
        EXPECT_EQ(3, t.states[static_cast<size_t>(step.state)].duration);
    }
    EXPECT_EQ(expected, Played(preview, 12));

    // An edit shows at once: a longer step, and a sprite that is full bright.
    QTest::mouseClick(stop, Qt::LeftButton);
    editor.selectSingleState(445, -1, -1);
    TypeInto(Find<QLineEdit>(&editor, "txtDuration"), "7");
    auto* picture = Find<PictureBox>(&editor, "picSprite");
    // The picture is dimmed while the state is not lit. Ticking the box must change that at once,
    // without choosing the state again.
    EXPECT_TRUE(picture->dimmed());
    QTest::mouseClick(Find<QCheckBox>(&editor, "chkLit"), Qt::LeftButton);
    EXPECT_FALSE(picture->dimmed());
    editor.selectSingleState(444, -1, -1);
    QTest::mouseClick(play, Qt::LeftButton);
    // Ticks through 3 + 7 + 3 = 13 tics. Only the edited state 445 has changed its length, though
    // play began one state earlier.
    const auto edited = Played(preview, 3);
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{444, 3}, {445, 7}, {446, 3}}), edited);
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_FALSE(preview.playing());
    // Played has already moved the preview past 446, so seeing 444 here shows that Stop goes back
    // to the state playing began with.
    EXPECT_EQ(444, preview.shownState());
}

TEST(StatePreview, StopsOnAStateThatLastsForGoodAndWhenTheThingIsGone) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    world.trigger("ViewStateEditor");
    frmEditStates& editor = States(world);
    const EngineTables& t = world.program().patchTables;
    struct Case {
        int32_t start;
        int32_t last; // the state shown when it stops
    };
    for (const Case& c : {Case{93, 96}, Case{457, 461}}) { // a bullet puff; the imp's death
        SCOPED_TRACE(c.start);
        editor.selectSingleState(c.start, -1, -1);
        editor.preview().play();
        // The limit of 100 is meant to be out of reach: the list should end because the preview
        // stopped, which makes its last entry the resting state.
        const auto played = Played(editor.preview(), 100);
        ASSERT_FALSE(played.empty());
        EXPECT_FALSE(editor.preview().playing());
        EXPECT_EQ(c.last, played.back().first);
        EXPECT_EQ(c.last, editor.preview().shownState());
        // The sequence worked out from the tables must end on the same state, so the preview and
        // PlaySequence agree on where a chain stops.
        const auto sequence = stateChain::PlaySequence(t, c.start, 100);
        EXPECT_EQ(c.last, sequence.back().state);
    }
    // The label still belongs to the second case, the death chain that rests on 461, so the order
    // of the cases matters here.
    EXPECT_EQ("State 461: NULL, for good", Find<QLabel>(&editor, "lblPlaying")->text().toStdString());
}

// The sprite stays in the middle of the preview, in sight, as the filter and the shown
// state change: the panel keeps its width whatever the state's text is.
TEST(StatePreview, TheSpriteStaysInTheMiddleOfThePreviewWhenTheFilterChanges) {
    // Centring can only be measured on a real picture, so the test needs the graphics of an
    // installed game file and is skipped without one.
    const std::string iwad = kFreedoomFolder + "freedoom2.wad";
    if (!fileio::FileExists(iwad)) GTEST_SKIP() << "freedoom is not installed";
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow, {iwad + ";Freedoom: Phase 2"});
    world.trigger("ViewStateEditor");
    frmEditStates& editor = States(world);
    auto* picture = Find<PictureBox>(&editor, "picSprite");
    // An ASSERT inside a lambda leaves only the lambda, so a missing picture fails this check
    // while the rest of the test goes on.
    const auto expectCentred = [&](int32_t state) {
        QApplication::processEvents(); // the layout settles after the text changed
        SCOPED_TRACE(state);
        EXPECT_EQ(state, editor.preview().shownState());
        ASSERT_FALSE(picture->picture().isNull());
        const QRect drawn(picture->picturePosition(), picture->picture().size());
        // One pixel of slack is needed for integer rounding: a QRect 10 wide at x = 0 has its
        // centre at 4, while half the width is 5.
        EXPECT_LE(std::abs(drawn.center().x() - picture->width() / 2), 1)
            << drawn.x() << " in " << picture->width();
        EXPECT_LE(std::abs(drawn.center().y() - picture->height() / 2), 1);
    };
    editor.selectSingleState(2, -1, -1); // a fist, "WeaponReady, 1 tics"
    expectCentred(2);
    // Remembered with a short state text showing. The later comparisons fail if a longer or
    // shorter text makes the layout resize the picture.
    const QSize size = picture->size();
    Find<QRadioButton>(&editor, "optFilterThings")->click(); // the player, "NULL, for good"
    expectCentred(world.program().patchTables.things[0].initialFrame);
    EXPECT_EQ(size, picture->size());
    Find<QRadioButton>(&editor, "optFilterDisabled")->click();
    editor.selectSingleState(444, -1, -1);
    expectCentred(444);
    EXPECT_EQ(size, picture->size());
}

TEST(ThingPreview, ShowsTheSpawnStateAndPlaysTheChosenChain) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    ShowThing(world, kImp);
    frmEditThings& editor = Things(world);
    StatePreview& preview = editor.preview();
    EXPECT_EQ(442, preview.shownState()); // the spawn state, still
    EXPECT_FALSE(preview.playing());
    auto* chains = Find<QComboBox>(&editor, "cmbPreviewChain");
    EXPECT_EQ(8, chains->count());
    // Choosing another chain moves the still picture to that chain's first state before anything
    // is played.
    ChooseRow(chains, 1); // Move state
    EXPECT_EQ(444, preview.shownState());
    QTest::mouseClick(Find<QPushButton>(&editor, "cmdPlay"), Qt::LeftButton);
    std::vector<std::pair<int32_t, int32_t>> expected;
    for (const stateChain::Step& step : stateChain::PlaySequence(world.program().patchTables, 444, 9))
        expected.emplace_back(step.state, step.tics);
    EXPECT_EQ(expected, Played(preview, 9));
    // A typed state field shows at once.
    QTest::mouseClick(Find<QPushButton>(&editor, "cmdStop"), Qt::LeftButton);
    TypeInto(Find<QLineEdit>(&editor, "txtMoveStateN"), "446");
    EXPECT_EQ(446, preview.shownState());
    // Another thing plays the same chain of its own.
    Find<QComboBox>(&editor, "cmbThingNames")->setCurrentIndex(1);
    EXPECT_FALSE(preview.playing());
    // The chosen chain stays on the move state when the thing changes, so thing 1 shows its own
    // firstMovingFrame and not its spawn state.
    EXPECT_EQ(world.program().patchTables.things[1].firstMovingFrame, preview.shownState());
}

TEST(Clipboard, StatesCopiedWithCtrlCPasteOntoAsManyOthersWithCtrlV) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    world.trigger("ViewStateEditor");
    world.main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&world.main()));
    frmEditStates& editor = States(world);
    EngineTables& t = world.program().patchTables;
    // Gives each source state a duration of its own, 14, 15 and 16, so that a paste in the wrong
    // order, or of one state onto all three, would show.
    for (int32_t s = 444; s <= 446; ++s) t.states[static_cast<size_t>(s)].duration = s - 430;
    auto* list = Find<QTreeView>(&editor, "lvwStates");
    const auto select = [list](int first, int last) { SelectRows(list, first, last); };
    select(444, 446);
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    const std::string copied = QApplication::clipboard()->text().toStdString();
    // Comparing the position with 0 requires the text to begin this way, with CR LF line ends; the
    // fields that follow are left open.
    EXPECT_EQ(0u, copied.find("Frame 444\r\nDuration = 14\r\n")) << copied;

    select(900, 902);
    QTest::keyClick(list, Qt::Key_V, Qt::ControlModifier);
    // Pasting goes by position, so 900 takes from 444 and 902 from 446: 900 - 886 = 14 and 902 -
    // 886 = 16.
    for (int32_t s = 900; s <= 902; ++s) EXPECT_EQ(s - 886, t.states[static_cast<size_t>(s)].duration) << s;
    EXPECT_TRUE(SaveEnabled(world));
    // Read through the list's model as well, since the tables could be right while the list still
    // shows the old value.
    EXPECT_EQ("16", list->model()->index(902, StateListModel::Duration).data().toString().toStdString());

    // Two states selected for three on the clipboard: said, and nothing stored.
    const EngineTables before = t;
    select(910, 911);
    world.ui.expectMessage(
        "Nothing was pasted. The clipboard sets 3 states, and 2 are selected to take them.",
        Icon::Exclamation);
    QTest::keyClick(list, Qt::Key_V, Qt::ControlModifier);
    world.ui.verify();
    // A line that cannot be applied is reported with its line, as a read reports it.
    const std::string bad = "Frame 910\nDuration = 3\nNo such field = 2\n";
    QApplication::clipboard()->setText(QString::fromStdString(bad));
    const int32_t one[] = {910};
    // PasteEntries is called directly to get the problem list from which the expected message is
    // built. It must store nothing either, because the final comparison covers this call too.
    const auto problems =
        modPatchFiles::PasteEntries(world.program(), modPatchFiles::EntryKind::States, one, bad).problems;
    ASSERT_EQ(1u, problems.size());
    EXPECT_EQ(3, problems[0].line);
    world.ui.expectMessage("Nothing was pasted: these lines of the clipboard cannot be applied.\n" +
                               frmReadReport::ReportText(problems),
                           Icon::Exclamation);
    select(910, 910);
    QTest::keyClick(list, Qt::Key_V, Qt::ControlModifier);
    world.ui.verify();
    EXPECT_EQ(before, t);
}

TEST(Clipboard, SeveralWeaponsAmmoAndParTimesCopyAndPasteAtOnce) {
    ShellWorld world(true);
    StartWithNewPatch(world, kBoomRow);
    Program& p = world.program();
    p.patch.parTimes = {{1, 1, 30}, {1, 2, 75}, {1, 3, 120}, {2, 1, 90}};
    p.patch.parCount = 4;
    world.app->parEditor()->fillStaticData();
    for (const char* view : {"ViewWeaponEditor", "ViewAmmoEditor", "ViewParEditor"}) world.trigger(view);
    world.main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&world.main()));
    EngineTables& t = p.patchTables;
    // The two rows copied from each list need different values, or a paste that swapped or
    // repeated them would go unnoticed. The par times 30 and 75 already differ.
    t.weapons[1].bobbingFrame = 100;
    t.weapons[2].bobbingFrame = 101;
    t.ammo[0].maxAmmo = 7;
    t.ammo[1].maxAmmo = 8;
    // `from` and `onto` are each the first of two adjoining rows. `value` reads the live tables
    // whenever it is called, so it returns the pasted number after Ctrl+V.
    struct Case {
        QWidget* editor;
        const char* list;
        int from, onto; // two rows each
        std::function<int32_t(int row)> value;
    };
    const std::vector<Case> cases{
        {world.app->weaponEditor(), "lstWeapons", 1, 5,
         [&t](int w) { return t.weapons[size_t(w)].bobbingFrame; }},
        {world.app->ammoEditor(), "lstAmmo", 0, 2, [&t](int a) { return t.ammo[size_t(a)].maxAmmo; }},
        {world.app->parEditor(), "lvwPars", 0, 2,
         [&p](int r) { return p.patch.parTimes[size_t(r)].seconds; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        auto* list = Find<QAbstractItemView>(c.editor, c.list);
        // Chosen as the user chooses two: a click and a Ctrl+click.
        const auto choose = [list](int first) {
            // The plain click replaces whatever was selected before, so when the target rows are
            // chosen the source rows drop out and exactly two stay selected.
            ClickListRow(list, first);
            ClickListRow(list, first + 1, Qt::ControlModifier);
            ASSERT_EQ(2, list->selectionModel()->selectedRows().size());
        };
        choose(c.from);
        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
        choose(c.onto);
        QTest::keyClick(list, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(c.value(c.from), c.value(c.onto));
        EXPECT_EQ(c.value(c.from + 1), c.value(c.onto + 1));
        // Guards the two checks above: if both target rows held the same value, those could pass
        // without showing that each row got its own.
        EXPECT_NE(c.value(c.onto), c.value(c.onto + 1));
    }
    EXPECT_TRUE(world.ui.allUsed());
    EXPECT_TRUE(SaveEnabled(world));
    // The par list shows the pasted times.
    auto* pars = Find<QTreeWidget>(world.app->parEditor(), "lvwPars");
    // Row 1 was pasted onto row 3, so the time column must now read the same in both, where the
    // patch had 75 and 90 at the start.
    EXPECT_EQ(pars->topLevelItem(1)->text(2), pars->topLevelItem(3)->text(2));
}

} // namespace
