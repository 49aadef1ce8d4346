// The state editor inside the running program, driven through its own controls: the
// list and its filters, the edit panel on one and on several states, actions in
// classic and extended patches, and the jumps from the thing editor.
#include "EditorTesting.h"

#include "core/modUtil.h"
#include "editors/NameLabel.h"
#include "editors/StateListModel.h"
#include "editors/frmEditStates.h"
#include "engine/modTables.h"
#include "support/ScriptedSelectors.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

#include <algorithm>
#include <deque>
#include <set>

namespace {

// These are zero-based indexes into the thing and weapon tables, and they serve as rows in the
// filter drop-downs as well. Thing 11 is the one a dialog titles "Thing 12", which the rename in
// the last test relies on.
constexpr int kImp = 11, kImpFireball = 31, kPistol = 1;

frmEditStates& Editor(ShellWorld& world) {
    frmEditStates* editor = world.app->stateEditor();
    EXPECT_NE(nullptr, editor);
    return *editor;
}
// Looks the control up below the state editor, so a control of the same name in another editor is
// not picked up by mistake.
template <typename Control> Control* Get(ShellWorld& world, const char* name) {
    return Find<Control>(&Editor(world), name);
}
QLineEdit* Field(ShellWorld& world, const char* name) {
    return Get<QLineEdit>(world, name);
}
std::string Text(ShellWorld& world, const char* name) {
    return Field(world, name)->text().toStdString();
}
QTreeView* List(ShellWorld& world) {
    return Get<QTreeView>(world, "lvwStates");
}
QComboBox* Actions(ShellWorld& world) {
    return Get<QComboBox>(world, "cmbActions");
}
QCheckBox* Lit(ShellWorld& world) {
    return Get<QCheckBox>(world, "chkLit");
}
// The state numbers the list shows, in row order.
std::vector<int32_t> Listed(ShellWorld& world) {
    std::vector<int32_t> states;
    QAbstractItemModel* model = List(world)->model();
    for (int row = 0; row < model->rowCount(); ++row) states.push_back(model->index(row, 0).data().toInt());
    return states;
}
// Translates a state number to its present row. A state that is not listed records a failure and
// gives -1, from which the model makes an invalid index.
int RowOf(ShellWorld& world, int32_t state) {
    const std::vector<int32_t> states = Listed(world);
    const auto found = std::find(states.begin(), states.end(), state);
    EXPECT_NE(states.end(), found) << "state " << state << " is not listed";
    return found == states.end() ? -1 : static_cast<int>(found - states.begin());
}
// The mouse event goes to the viewport because that is the widget of an item view that receives
// clicks, and visualRect is given in its coordinates. Scrolling comes first: a row outside the
// visible part has a rectangle outside the viewport, and the click would miss it.
void ClickRow(ShellWorld& world, int32_t state, Qt::KeyboardModifiers modifiers = {}) {
    QTreeView* list = List(world);
    const QModelIndex index = list->model()->index(RowOf(world, state), 1);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualRect(index).center());
}
// Sends a plain click before the double-click, so the row is already the selected one when the
// double-click arrives. The row index is looked up once for both, at one and the same point.
void DoubleClickRow(ShellWorld& world, int32_t state) {
    QTreeView* list = List(world);
    const QModelIndex index = list->model()->index(RowOf(world, state), 1);
    list->scrollTo(index);
    const QPoint at = list->visualRect(index).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}
// States first..last selected as the user does: a click and a Shift+click.
void SelectStates(ShellWorld& world, int32_t first, int32_t last) {
    // The plain click drops the earlier selection and sets the anchor from which the Shift+click
    // extends. Both ends are included, and in a filtered list the range covers the listed rows
    // between them.
    ClickRow(world, first);
    ClickRow(world, last, Qt::ShiftModifier);
}
// A choice in a drop-down as the keyboard makes it (the combo box reports it as chosen).
void Choose(QComboBox* combo, int row) {
    ASSERT_GE(combo->count(), 2);
    combo->setCurrentIndex(row > 0 ? row - 1 : 1);
    QTest::keyClick(combo, row > 0 ? Qt::Key_Down : Qt::Key_Up);
}
// Shows the editor through the menu command and waits until the main window is active. Without an
// active window, widgets don't get keyboard focus, and the tests that type, tab or check hasFocus
// would depend on the desktop.
void Open(ShellWorld& world) {
    world.trigger("ViewStateEditor");
    ASSERT_TRUE(Editor(world).isVisible());
    world.main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&world.main()));
}
// Returns a reference into the live table, so a later read through it sees later edits. A test
// that needs the values from before an edit has to copy the record.
const StateRecord& PatchState(ShellWorld& world, int32_t s) {
    return world.program().patchTables.states[static_cast<size_t>(s)];
}
// Zero shows frames as numbers and any other value tried here shows them as letters. The setting
// is changed while the editor is open, and the new form appears when the panel is next filled.
void SetFrameLetters(ShellWorld& world, int value) {
    (*world.program().programConfig.Root(true))["frameCharacter"] =
        SettingsValue::Int16(static_cast<int16_t>(value));
}
// Decides what a double-click on a list row opens. The tests below use 0 for the sprite selector,
// 1 for the next state, 2 for the action, and 7 as a value that opens nothing.
void SetStateActivate(ShellWorld& world, int value) {
    (*world.program().programConfig.Root(true))["stateActivate"] =
        SettingsValue::Int16(static_cast<int16_t>(value));
}
// The search starts one past the given state, so the default leaves out state 0, and passing an
// earlier result finds a different, later state. It looks at baseAction, the built-in action,
// which editing leaves alone, and not at stateActions, which holds the current choice. The answer
// therefore stays the same after an action was edited.
int32_t FirstStateWithAction(ShellWorld& world, bool builtIn, int32_t after = 0) {
    const auto& states = world.program().patchTables.states;
    for (size_t s = static_cast<size_t>(after) + 1; s < states.size(); ++s)
        if ((states[s].baseAction != 0) == builtIn) return static_cast<int32_t>(s);
    ADD_FAILURE() << "no such state";
    return -1;
}
// findText matches the whole text and its case by default, so "Fire" would not land on
// "FirePistol". Looking the row up by name keeps the tests independent of the order of the list.
int ActionRowOf(ShellWorld& world, const char* mnemonic) {
    const int row = Actions(world)->findText(mnemonic);
    EXPECT_GE(row, 0) << mnemonic;
    return row;
}
// The states a thing's or weapon's state fields lead to, found without the editor.
std::vector<int32_t> Reached(const EngineTables& t, std::vector<int32_t> seeds) {
    std::set<int32_t> found;
    std::deque<int32_t> open(seeds.begin(), seeds.end());
    while (!open.empty()) {
        const int32_t s = open.front();
        open.pop_front();
        // The order of the conditions matters. The range is checked before anything is inserted,
        // so a bad number neither enters the result nor indexes the table. A failed insert means
        // the state was followed before, which is what ends a loop.
        if (s < 0 || static_cast<size_t>(s) >= t.states.size() || !found.insert(s).second) continue;
        open.push_back(t.states[static_cast<size_t>(s)].nextFrame);
    }
    return {found.begin(), found.end()};
}

// Pins the object names, captions and tool tips on which the other tests and the users depend. The
// tool tips are compared as they stand, wording included.
TEST(StateEditor, ControlsByNameKindAndText) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    frmEditStates& editor = Editor(world);
    EXPECT_EQ("frmEditStates", editor.objectName().toStdString());
    EXPECT_EQ("States", editor.windowTitle().toStdString());
    struct Control {
        const char* name;
        const char* kind;
        const char* text;    // caption; null when not checked
        const char* toolTip; // null when not checked
    };
    const std::vector<Control> controls = {
        {"lvwStates", "QTreeView", nullptr, nullptr},
        {"framEditor", "QGroupBox", nullptr, nullptr},
        {"lblSprite", "QLabel", "Sprite", nullptr},
        {"lblFrame", "QLabel", "Frame", nullptr},
        {"lblNextState", "QLabel", "Next state", nullptr},
        {"lblDuration", "QLabel", "Duration", nullptr},
        {"lblParameters", "QLabel", "Parameters", nullptr},
        {"lblAction", "QLabel", "Action", nullptr},
        {"lblSpriteName", "QLabel", nullptr, nullptr},
        {"txtSprite", "QLineEdit", nullptr, "The sprite to display with this state"},
        {"cmdSpriteBrowse", "QPushButton", "...", "Browse for a sprite"},
        {"txtFrame", "QLineEdit", nullptr, "The sprite's to display with this state"},
        {"chkLit", "QCheckBox", "Always lit", "This sprite will not be affected by lightning"},
        {"txtNextState", "QLineEdit", nullptr, "The state to be played after this one"},
        {"cmdNextStateBrowse", "QPushButton", "...", "Browse for a state"},
        {"txtDuration", "QLineEdit", nullptr, "The duration of this state"},
        {"cmbActions", "QComboBox", nullptr, nullptr},
        {"cmdActionBrowse", "QPushButton", "...", "Browse for a state's action"},
        {"txtParameter1", "QLineEdit", nullptr, "First parameter"},
        {"txtParameter2", "QLineEdit", nullptr, "Second parameter"},
        {"picSprite", "PictureBox", nullptr, nullptr},
        {"cmdRestore", "QPushButton", "&Restore", "Restore the selected state(s)"},
        {"lblFilter", "QLabel", "Filter", nullptr},
        {"optFilterDisabled", "QRadioButton", "Disabled", nullptr},
        {"optFilterThings", "QRadioButton", "Things", nullptr},
        {"optFilterWeapons", "QRadioButton", "Weapons", nullptr},
        {"optFilterUnused", "QRadioButton", "Unused", nullptr},
        {"cmbFilterThings", "QComboBox", nullptr, nullptr},
        {"cmbFilterWeapons", "QComboBox", nullptr, nullptr},
    };
    for (const Control& c : controls) {
        // Asks for all children of that name and expects exactly one. A plain findChild would
        // return the first match and hide a duplicate name.
        const QList<QWidget*> found = editor.findChildren<QWidget*>(c.name);
        ASSERT_EQ(1, found.size()) << c.name;
        QWidget* w = found.front();
        // inherits also accepts subclasses, so a control may be replaced by a specialised one
        // without breaking this check.
        EXPECT_TRUE(w->inherits(c.kind)) << c.name << " is a " << w->metaObject()->className();
        if (c.toolTip) {
            EXPECT_EQ(c.toolTip, w->toolTip().toStdString()) << c.name;
        }
        if (!c.text) continue;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
        // QAbstractButton covers push buttons, check boxes and radio buttons alike. A control that
        // is neither label nor button leaves the text empty, so giving such a control a caption in
        // the table makes the comparison fail.
        if (auto* button = qobject_cast<QAbstractButton*>(w)) text = button->text();
        EXPECT_EQ(c.text, text.toStdString()) << c.name;
    }
    QTreeView* list = List(world);
    std::vector<std::string> headers;
    for (int c = 0; c < list->model()->columnCount(); ++c)
        headers.push_back(list->model()->headerData(c, Qt::Horizontal).toString().toStdString());
    EXPECT_EQ(
        (std::vector<std::string>{"#", "Name", "Spr", "Frm", "Lit", "Next", "Dur", "Par1", "Par2", "Action"}),
        headers);
    // Extended selection is what makes Shift+click and Ctrl+click in the helpers select several
    // rows. Sorting stays off because the tests rely on rows in ascending state order.
    EXPECT_EQ(QAbstractItemView::ExtendedSelection, list->selectionMode());
    EXPECT_FALSE(list->isSortingEnabled());
    EXPECT_TRUE(Actions(world)->isEditable());
    // With NoInsert, text typed into the editable box does not become a new row, so the rows
    // remain the known actions.
    EXPECT_EQ(QComboBox::NoInsert, Actions(world)->insertPolicy());
    // Only the active filter's drop-down is enabled.
    EXPECT_TRUE(Get<QRadioButton>(world, "optFilterDisabled")->isChecked());
    EXPECT_FALSE(Get<QComboBox>(world, "cmbFilterThings")->isEnabled());
    EXPECT_FALSE(Get<QComboBox>(world, "cmbFilterWeapons")->isEnabled());
}

// Runs the same checks for two engines whose tables differ in length, to show that the list takes
// its size from the chosen engine and not from a fixed number.
TEST(StateEditor, TheDisabledFilterListsEveryStateAndShowsStateOne) {
    for (const auto& [row, count] : {std::pair{kDoomRow, 967}, std::pair{kMbfRow, 1076}}) {
        SCOPED_TRACE(count);
        ShellWorld world(true);
        StartWithNewPatch(world, row);
        const Program& p = world.program();
        const std::vector<int32_t> listed = Listed(world);
        // The size is asserted before the loop because the loop indexes up to count.
        ASSERT_EQ(static_cast<size_t>(count), listed.size());
        // With no filter, row and state number coincide. The cell checks further down use this and
        // pass a state number straight to the model as a row.
        for (int32_t s = 0; s < count; ++s) ASSERT_EQ(s, listed[static_cast<size_t>(s)]);
        // State 1 is shown first rather than state 0, because state 0 can't be edited and its
        // panel would be disabled.
        EXPECT_EQ(1, Editor(world).currentState());
        EXPECT_EQ(std::vector<int32_t>{1}, Editor(world).selectedStates());
        EXPECT_EQ(std::to_string(PatchState(world, 1).duration), Text(world, "txtDuration"));

        // The columns of a state with a bright frame and an action, and of state 0.
        QAbstractItemModel* model = List(world)->model();
        // Looks for a state that has both the full-bright bit and an action, so that the Lit and
        // Action columns show something other than their defaults.
        int32_t bright = 1;
        while ((PatchState(world, bright).spriteSubnumber & 0x8000) == 0 ||
               p.patchTables.stateActions[static_cast<size_t>(bright)] == 0)
            ++bright;
        const StateRecord& s = PatchState(world, bright);
        const std::string mnemonic =
            p.engine.codePointerMnemonics
                ->get(std::to_string(p.patchTables.stateActions[static_cast<size_t>(bright)]))
                .text();
        std::vector<std::string> cells;
        for (int c = 0; c < StateListModel::ColumnCount; ++c)
            cells.push_back(model->index(bright, c).data().toString().toStdString());
        // spriteSubnumber packs two columns: the low 15 bits are the frame and 0x8000 is
        // full-bright. A value of 0x8004 thus appears as "4" under Frm and "Yes" under Lit.
        EXPECT_EQ(
            (std::vector<std::string>{
                std::to_string(bright), modUtil::CleanName(modTables::StateSpriteText(p.patchTables, bright)),
                std::to_string(s.spriteNumber), std::to_string(s.spriteSubnumber & 0x7FFF), "Yes",
                std::to_string(s.nextFrame), std::to_string(s.duration), std::to_string(s.parameter1),
                std::to_string(s.parameter2), mnemonic}),
            cells);
        EXPECT_EQ("-", model->index(0, StateListModel::Name).data().toString().toStdString());
        EXPECT_EQ("No", model->index(0, StateListModel::Lit).data().toString().toStdString());
        // Filling the list and the panel must not count as an edit, or a patch would ask to be
        // saved as soon as it was looked at.
        EXPECT_FALSE(SaveEnabled(world));
    }
}

// The expected lists come from Reached, which works on the tables alone, so the editor's own
// collecting is compared with an independent result.
TEST(StateEditor, TheThingAndWeaponFiltersListExactlyTheStatesTheirFieldsLeadTo) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    Open(world);
    const EngineTables& t = world.program().patchTables;
    // Reads the fields anew at each call through the reference to the live tables. The last call
    // for the fireball therefore sees the damaged numbers written in between. The order of the
    // fields does not matter, since Reached sorts and drops repeats.
    const auto thingSeeds = [&](int thing) {
        const ThingRecord& r = t.things[static_cast<size_t>(thing)];
        return std::vector<int32_t>{r.initialFrame,     r.firstMovingFrame, r.injuryFrame,
                                    r.closeAttackFrame, r.farAttackFrame,   r.deathFrame,
                                    r.explodingFrame,   r.respawnFrame};
    };
    // click() is used instead of setChecked because it emits the clicked signal as a user's click
    // does.
    Get<QRadioButton>(world, "optFilterThings")->click();
    EXPECT_EQ(frmEditStates::ThingStates, Editor(world).filterMode());
    EXPECT_TRUE(Get<QComboBox>(world, "cmbFilterThings")->isEnabled());
    EXPECT_FALSE(Get<QComboBox>(world, "cmbFilterWeapons")->isEnabled());
    EXPECT_EQ(Reached(t, thingSeeds(0)), Listed(world)); // the player, listed first

    Choose(Get<QComboBox>(world, "cmbFilterThings"), kImp);
    const std::vector<int32_t> imp = Reached(t, thingSeeds(kImp));
    // Guards against two empty or tiny lists agreeing by accident, and makes sure that the second
    // element used below exists.
    ASSERT_GT(imp.size(), 10u);
    EXPECT_EQ(imp, Listed(world));
    // If the chain runs into state 0, that number sorts to the front, but the panel starts from
    // the state after it.
    EXPECT_EQ(imp.front() == 0 ? imp[1] : imp.front(), Editor(world).currentState());

    // A fireball has no pain state: state 0 is listed, but not shown first.
    Choose(Get<QComboBox>(world, "cmbFilterThings"), kImpFireball);
    const std::vector<int32_t> fireball = Reached(t, thingSeeds(kImpFireball));
    // Without state 0 in front, the next two checks would not exercise the rule that it is
    // skipped.
    ASSERT_EQ(0, fireball.front());
    EXPECT_EQ(fireball, Listed(world));
    EXPECT_EQ(fireball[1], Editor(world).currentState());

    // Numbers outside the table, as a foreign patch leaves them, are not followed; a
    // loop lists each state once.
    world.program().patchTables.things[kImpFireball].deathFrame = 50000;
    world.program().patchTables.things[kImpFireball].injuryFrame = -7;
    // The previous two lines put bad numbers into the thing's own fields, one above and one below
    // the table. This one puts a bad number at a link inside the chain, so both places where a
    // number is followed are covered.
    world.program().patchTables.states[static_cast<size_t>(fireball.back())].nextFrame = 99999;
    // Going away to the imp and back makes the editor collect the fireball's states again from the
    // changed tables.
    Choose(Get<QComboBox>(world, "cmbFilterThings"), kImp);
    Choose(Get<QComboBox>(world, "cmbFilterThings"), kImpFireball);
    EXPECT_EQ(Reached(t, thingSeeds(kImpFireball)), Listed(world));

    Get<QRadioButton>(world, "optFilterWeapons")->click();
    EXPECT_TRUE(Get<QComboBox>(world, "cmbFilterWeapons")->isEnabled());
    EXPECT_FALSE(Get<QComboBox>(world, "cmbFilterThings")->isEnabled());
    Choose(Get<QComboBox>(world, "cmbFilterWeapons"), kPistol);
    const WeaponRecord& pistol = t.weapons[kPistol];
    EXPECT_EQ(Reached(t, {pistol.deselectFrame, pistol.selectFrame, pistol.bobbingFrame, pistol.shootingFrame,
                          pistol.firingFrame}),
              Listed(world));
    EXPECT_FALSE(SaveEnabled(world));
}

// The digits arrive as separate key presses and have to be joined into one number within the
// keyboard input interval.
TEST(StateEditor, TypingANumberInTheListJumpsToThatState) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    Open(world);
    QTreeView* list = List(world);
    list->setFocus();
    // The list ends at 450, so the three keys were read together and not as jumps to a 4, a 5 and
    // a 0.
    QTest::keyClicks(list, "450");
    EXPECT_EQ(std::vector<int32_t>{450}, Editor(world).selectedStates());
    EXPECT_EQ(450, Editor(world).currentState());
    // In a filtered list, to the next state listed after the number.
    Get<QRadioButton>(world, "optFilterThings")->click();
    Choose(Get<QComboBox>(world, "cmbFilterThings"), kImp);
    const std::vector<int32_t> imp = Listed(world);
    // Finds the last number before the first hole in the list, so gap + 1 is surely not listed.
    // For a list of 5, 6, 9 the gap is 6, the typed number is 7, and upper_bound gives 9 as the
    // expected state.
    const int32_t gap =
        *std::adjacent_find(imp.begin(), imp.end(), [](int32_t a, int32_t b) { return b > a + 1; });
    // Waits longer than the input interval, so the next digits begin a new number and are not
    // added to the 450 typed before.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    // Working the filter controls may have moved the focus, and the keys are meant for the list.
    list->setFocus();
    QTest::keyClicks(list, QString::number(gap + 1));
    EXPECT_EQ(std::vector<int32_t>{*std::upper_bound(imp.begin(), imp.end(), gap)},
              Editor(world).selectedStates());
    EXPECT_FALSE(SaveEnabled(world));
}

// Both ends are included. A last below first gives an empty list.
std::vector<int32_t> Range(int32_t first, int32_t last) {
    std::vector<int32_t> out;
    for (int32_t s = first; s <= last; ++s) out.push_back(s);
    return out;
}
// Counts a row as visible if its number cell lies wholly inside the viewport, so a row cut off at
// the edge does not pass. The validity check rejects the empty rectangle that belongs to an
// invalid index.
bool RowVisible(ShellWorld& world, int32_t state) {
    QTreeView* list = List(world);
    const QRect row = list->visualRect(list->model()->index(RowOf(world, state), 0));
    return row.isValid() && list->viewport()->rect().contains(row);
}

TEST(StateEditor, TheSearchBoxNarrowsTheListByNumberSpriteAndActionWithinTheFilter) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    Open(world);
    auto* search = Get<QLineEdit>(world, "txtSearch");
    List(world)->setFocus();
    // The key is sent to the list, not the box, to show that the shortcut works from where the
    // user is browsing.
    QTest::keyClick(List(world), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(search->hasFocus());

    struct Case {
        const char* typed;
        std::vector<int32_t> listed;
    };
    // The number must begin with the typed digits, so 44 brings 44 and 440 to 449, but not 144 or
    // 244.
    std::vector<int32_t> fortyFour{44};
    for (int32_t s = 440; s <= 449; ++s) fortyFour.push_back(s);
    // One box searches three things at once: the state number, the sprite name with its frame
    // letter, and the action. That is why "TROOA" is narrower than "troo": the last letter is the
    // frame.
    for (const Case& c :
         std::vector<Case>{{"troo", Range(442, 474)}, // the imp's sprite, its TroopAttack among them
                           {"FIRECGUN", {52, 53}},    // an action, whatever the case
                           {"44", fortyFour},         // numbers that begin so
                           {"TROOA", {442, 444, 445}},
                           {"nothing like it", {}}}) {
        // Clearing first gives each case the whole list to start from, so a result can't be owed
        // to the text before it.
        search->clear();
        QTest::keyClicks(search, c.typed);
        EXPECT_EQ(c.listed, Listed(world)) << c.typed;
        // With nothing listed there is no state to show, and the panel has to be disabled so that
        // typing can't change the state shown last.
        if (c.listed.empty()) {
            EXPECT_FALSE(Field(world, "txtDuration")->isEnabled());
        } else {
            // The panel follows the list as it does for a filter.
            EXPECT_EQ(c.listed.front() == 0 ? c.listed[1] : c.listed.front(), Editor(world).currentState())
                << c.typed;
            EXPECT_TRUE(Field(world, "txtDuration")->isEnabled());
        }
    }

    // Together with the Things filter: of the imp's states, those that chase.
    search->clear();
    // The search text is empty here and the filter is set first. The text typed next must then
    // narrow the filter's list and not the full table.
    Get<QRadioButton>(world, "optFilterThings")->click();
    Choose(Get<QComboBox>(world, "cmbFilterThings"), kImp);
    QTest::keyClicks(search, "chase");
    EXPECT_EQ(Range(444, 451), Listed(world));
    // Selects a row other than the first, so that the check after Escape can tell a kept selection
    // from the default one.
    ClickRow(world, 447);
    // Escape clears the search; the selected state stays selected.
    search->setFocus();
    QTest::keyClick(search, Qt::Key_Escape);
    EXPECT_TRUE(search->text().isEmpty());
    // The seeds are the imp's start states written as numbers. Expecting the full chain shows that
    // Escape removed the search but left the Things filter in force.
    EXPECT_EQ(Reached(world.program().patchTables, {442, 444, 455, 452, 457, 462, 470}), Listed(world));
    EXPECT_EQ(std::vector<int32_t>{447}, Editor(world).selectedStates());
    EXPECT_FALSE(SaveEnabled(world));
}

// Both ways of jumping are tested for scrolling as well as selecting, since a selected row outside
// the view would look to the user as if nothing had happened.
TEST(StateEditor, CtrlGAndTypedNumbersSelectTheStateScrolledIntoView) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    Open(world);
    QTreeView* list = List(world);
    list->setFocus();
    // Without this, the check afterwards could pass even if the jump did not scroll.
    ASSERT_FALSE(RowVisible(world, 444));
    // The answer is queued before the shortcut is pressed, because the question is asked while the
    // key is being handled.
    world.ui.expectInput("Go to state number:", "444", "Go to");
    QTest::keyClick(list, Qt::Key_G, Qt::ControlModifier);
    world.ui.verify();
    EXPECT_EQ(std::vector<int32_t>{444}, Editor(world).selectedStates());
    EXPECT_EQ(444, Editor(world).currentState());
    EXPECT_TRUE(RowVisible(world, 444));

    // A state the filter and the search hide is listed again to be shown.
    Get<QRadioButton>(world, "optFilterThings")->click();
    Choose(Get<QComboBox>(world, "cmbFilterThings"), kImpFireball);
    // Adds a search on top of the filter, so two separate things may keep state 900 out of the
    // list.
    QTest::keyClicks(Get<QLineEdit>(world, "txtSearch"), "BAL");
    world.ui.expectInput("Go to state number:", "900", "Go to");
    QTest::keyClick(list, Qt::Key_G, Qt::ControlModifier);
    // The jump gives up the filter to reach the state. Going to a number is taken as more
    // important than keeping the list narrow.
    EXPECT_EQ(static_cast<size_t>(frmEditStates::AllStates), static_cast<size_t>(Editor(world).filterMode()));
    EXPECT_EQ(900, Editor(world).currentState());
    EXPECT_TRUE(RowVisible(world, 900));
    // Cancel and a text without a number go nowhere.
    world.ui.expectInput("Go to state number:", std::nullopt, "Go to");
    QTest::keyClick(list, Qt::Key_G, Qt::ControlModifier);
    world.ui.expectInput("Go to state number:", "imp", "Go to");
    QTest::keyClick(list, Qt::Key_G, Qt::ControlModifier);
    // Both attempts leave the earlier state in place: the cancelled question and the text from
    // which no number can be read.
    EXPECT_EQ(900, Editor(world).currentState());

    // Typing a number scrolls its state into view too.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    list->setFocus();
    QTest::keyClicks(list, "30");
    EXPECT_EQ(30, Editor(world).currentState());
    EXPECT_TRUE(RowVisible(world, 30));
    EXPECT_FALSE(SaveEnabled(world));
}

// "Used" here means named directly by a thing, a weapon or another state, not reachable from one.
// Two states that name each other as next both count as used, even if nothing else leads to them.
TEST(StateEditor, TheUnusedFilterListsTheStatesNothingRefersTo) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    const EngineTables& t = world.program().patchTables;
    // Numbers are gathered without a range check. A field that points outside the table adds an
    // entry that matches no state and so does no harm to the result.
    std::set<int32_t> used;
    for (const ThingRecord& r : t.things)
        used.insert({r.initialFrame, r.firstMovingFrame, r.injuryFrame, r.closeAttackFrame, r.farAttackFrame,
                     r.deathFrame, r.explodingFrame, r.respawnFrame});
    for (const WeaponRecord& w : t.weapons)
        used.insert({w.deselectFrame, w.selectFrame, w.bobbingFrame, w.shootingFrame, w.firingFrame});
    // A state naming itself as next is not used by that.
    for (size_t s = 0; s < t.states.size(); ++s)
        if (t.states[s].nextFrame != static_cast<int32_t>(s)) used.insert(t.states[s].nextFrame);
    std::vector<int32_t> unused;
    for (int32_t s = 0; s < static_cast<int32_t>(t.states.size()); ++s)
        if (!used.count(s)) unused.push_back(s);
    // Makes sure the comparison below has something to compare.
    ASSERT_FALSE(unused.empty());

    // click() works on a button that isn't shown, so this test runs without opening the editor
    // window.
    Get<QRadioButton>(world, "optFilterUnused")->click();
    EXPECT_EQ(unused, Listed(world));
    EXPECT_FALSE(Get<QComboBox>(world, "cmbFilterThings")->isEnabled());
    // Back to all states at once.
    Get<QRadioButton>(world, "optFilterDisabled")->click();
    EXPECT_EQ(t.states.size(), Listed(world).size());
}

// Keeps a copy of the tables in step with each edit and compares whole tables, so a write to a
// neighbouring state or to another field shows up too.
TEST(StateEditor, AnEditOfSeveralStatesWritesOnlyTheTypedFieldToEachOfThem) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    Open(world);
    Program& p = world.program();
    // Collects the index of each change announced for the States table; the other tables are
    // ignored.
    std::vector<int32_t> heard;
    QObject::connect(&world.app->editorLinks().events, &PatchEvents::changed,
                     [&](PatchTable table, int32_t index, const QObject*) {
                         if (table == PatchTable::States) heard.push_back(index);
                     });

    SelectStates(world, 10, 20);
    // kSeveral stands in for a state number when more than one row is selected, so code that uses
    // currentState as a table index must test for it first.
    EXPECT_EQ(frmEditStates::kSeveral, Editor(world).currentState());
    for (const char* name :
         {"txtSprite", "txtFrame", "txtNextState", "txtDuration", "txtParameter1", "txtParameter2"})
        EXPECT_EQ("", Text(world, name)) << name;
    // The box is grayed because one check mark can't speak for eleven states. For the same reason
    // the text fields are blank and the action has no row.
    EXPECT_EQ(Qt::PartiallyChecked, Lit(world)->checkState());
    EXPECT_EQ(-1, Actions(world)->currentIndex());
    EXPECT_TRUE(Field(world, "txtDuration")->isEnabled());
    EXPECT_FALSE(SaveEnabled(world));

    TypeInto(Field(world, "txtDuration"), "5");
    // Starts from the defaults, which equal the patch tables at this point because nothing has
    // been edited.
    EngineTables expected = p.defaultTables;
    for (int32_t s = 10; s <= 20; ++s) expected.states[static_cast<size_t>(s)].duration = 5;
    EXPECT_TRUE(expected.states == p.patchTables.states);
    EXPECT_TRUE(expected.stateActions == p.patchTables.stateActions);
    EXPECT_TRUE(SaveEnabled(world));
    // The eleven writes are announced once, with -1 in place of a state number. A listener that
    // expects an index has to treat -1 as more than one state changed.
    EXPECT_EQ(std::vector<int32_t>{-1}, heard);
    // A state in the middle of the range is read back, to show that the list redraws more than the
    // first and last row.
    EXPECT_EQ("5", List(world)
                       ->model()
                       ->index(RowOf(world, 15), StateListModel::Duration)
                       .data()
                       .toString()
                       .toStdString());

    // A frame typed now keeps each state's own full-bright bit; the Lit box, once the
    // user sets it, sets the bit of every one.
    TypeInto(Field(world, "txtFrame"), "2");
    // Replaces the frame but keeps the top bit state by state: 0x8003 becomes 0x8002, while 3
    // becomes 2. Writing a plain 2 to all of them would turn off full-bright where it was set.
    for (int32_t s = 10; s <= 20; ++s)
        expected.states[static_cast<size_t>(s)].spriteSubnumber =
            (expected.states[static_cast<size_t>(s)].spriteSubnumber & 0x8000) | 2;
    EXPECT_TRUE(expected.states == p.patchTables.states);
    // The click is aimed near the left edge, where the box is drawn, because the middle of a wide
    // check box may lie outside the part that reacts.
    QTest::mouseClick(Lit(world), Qt::LeftButton, {}, QPoint(6, Lit(world)->height() / 2));
    EXPECT_EQ(Qt::Checked, Lit(world)->checkState()); // a click never grays it
    for (int32_t s = 10; s <= 20; ++s) expected.states[static_cast<size_t>(s)].spriteSubnumber |= 0x8000;
    EXPECT_TRUE(expected.states == p.patchTables.states);
    QTest::mouseClick(Lit(world), Qt::LeftButton, {}, QPoint(6, Lit(world)->height() / 2));
    EXPECT_EQ(Qt::Unchecked, Lit(world)->checkState());
    // Clearing the bit must leave the frame typed before at 2, so the two controls share one field
    // without disturbing each other.
    for (int32_t s = 10; s <= 20; ++s) expected.states[static_cast<size_t>(s)].spriteSubnumber &= ~0x8000;
    EXPECT_TRUE(expected.states == p.patchTables.states);

    // One state again shows its own values.
    ClickRow(world, 12);
    EXPECT_EQ(12, Editor(world).currentState());
    EXPECT_EQ("5", Text(world, "txtDuration"));
    EXPECT_EQ("2", Text(world, "txtFrame"));
    EXPECT_EQ(Qt::Unchecked, Lit(world)->checkState());
}

// The state is reset and shown again for each case, so no case builds on the one before.
TEST(StateEditor, EditsOfOneStateAreClampedStoredAndShownInTheList) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    Open(world);
    Program& p = world.program();
    // The upper limits for the next state and the sprite depend on the engine's tables, so they
    // are computed here and not written as numbers.
    const int32_t lastState = static_cast<int32_t>(p.patchTables.states.size()) - 1;
    const int32_t lastSprite = static_cast<int32_t>(p.patchTables.spriteNames.size()) - 1;
    struct Case {
        const char* field;
        const char* typed;
        // A pointer to member lets one loop set and print whichever field the case is about.
        int32_t StateRecord::*member;
        int32_t stored;
        std::string shown;
    };
    // The limits are -1 to 999 for the duration, -32767 to 32768 for the parameters, 0 to the last
    // state for the next state, and 31 as the highest frame. Halves go to the even neighbour: 7.5
    // is stored as 8, but 2.5 as 2. Ordinary rounding up would break the last case.
    const std::vector<Case> cases = {
        {"txtDuration", "-1", &StateRecord::duration, -1, "-1"},
        {"txtDuration", "-2", &StateRecord::duration, -1, "-1"},
        {"txtDuration", "1000", &StateRecord::duration, 999, "999"},
        {"txtDuration", "7.5", &StateRecord::duration, 8, "8"},
        {"txtParameter1", "32768", &StateRecord::parameter1, 32768, "32768"},
        {"txtParameter1", "32769", &StateRecord::parameter1, 32768, "32768"},
        {"txtParameter2", "-32768", &StateRecord::parameter2, -32767, "-32767"},
        {"txtNextState", "99999", &StateRecord::nextFrame, lastState, std::to_string(lastState)},
        {"txtNextState", "-3", &StateRecord::nextFrame, 0, "0"},
        {"txtSprite", "5000", &StateRecord::spriteNumber, lastSprite, std::to_string(lastSprite)},
        {"txtFrame", "40", &StateRecord::spriteSubnumber, 31, "31"},
        {"txtFrame", "2.5", &StateRecord::spriteSubnumber, 2, "2"},
    };
    // The frame cases expect the whole spriteSubnumber to be 31 or 2, so this has to be a state
    // without the full-bright bit, which a frame edit would keep.
    const int32_t state = 150;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.typed);
        // Writes to the tables directly, so the editor doesn't notice. The panel still holds the
        // values of the previous case until it is filled again.
        p.patchTables.states = p.defaultTables.states;
        p.patch.patchChanged = false;
        // Clicking a row that is already selected changes nothing. Selecting the neighbour first
        // turns the second click into a real change of selection, which reloads the panel from the
        // reset tables.
        ClickRow(world, state + 1);
        ClickRow(world, state);
        ASSERT_FALSE(SaveEnabled(world));
        TypeInto(Field(world, c.field), c.typed);
        QTest::keyClick(Field(world, c.field), Qt::Key_Return); // the text shows what was stored
        // The whole record is compared, so an edit that also touched another field of the state
        // would fail.
        StateRecord expected = p.defaultTables.states[state];
        expected.*c.member = c.stored;
        EXPECT_TRUE(expected == PatchState(world, state)) << PatchState(world, state).*c.member;
        EXPECT_EQ(c.shown, Text(world, c.field));
        EXPECT_TRUE(SaveEnabled(world));
    }
    // An emptied field changes nothing.
    p.patchTables.states = p.defaultTables.states;
    ClickRow(world, state + 1);
    ClickRow(world, state);
    TypeInto(Field(world, "txtDuration"), "");
    TypeInto(Field(world, "txtFrame"), "");
    EXPECT_TRUE(p.defaultTables.states == p.patchTables.states);

    // The list row and the sprite name follow a sprite and frame edit.
    TypeInto(Field(world, "txtSprite"), "1");
    TypeInto(Field(world, "txtFrame"), "3");
    // Frame 3 is the fourth letter, so the name ends in D, one letter after C for frame 2.
    const std::string name = p.patchTables.spriteNames[1] + "D";
    EXPECT_EQ(name, Get<QLabel>(world, "lblSpriteName")->text().toStdString());
    EXPECT_EQ(name, List(world)
                        ->model()
                        ->index(RowOf(world, state), StateListModel::Name)
                        .data()
                        .toString()
                        .toStdString());
    // Showing states never marks the patch.
    p.patch.patchChanged = false;
    world.main().UpdateSaveCommands();
    // Includes state 0 and both ends of the table. The last state comes at the end on purpose,
    // since the edit below applies to the row left selected here.
    for (int32_t s : {1, 2, 0, 300, lastState}) ClickRow(world, s);
    EXPECT_FALSE(SaveEnabled(world));
    // The last row is edited like any other.
    TypeInto(Field(world, "txtDuration"), "77");
    EXPECT_EQ(77, PatchState(world, lastState).duration);
}

// The states used here have the full-bright bit, to show that neither displaying nor typing a
// letter loses it.
TEST(StateEditor, FramesAsLettersWhenTheSettingIsNotZero) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    Open(world);
    Program& p = world.program();
    int32_t bright = 1;
    while ((PatchState(world, bright).spriteSubnumber & 0x8000) == 0) ++bright;
    // Two different values make sure that the setting is tested for not being zero, and not for
    // being 1.
    for (const int setting : {1, 5}) {
        SCOPED_TRACE(setting);
        SetFrameLetters(world, setting);
        p.patchTables.states = p.defaultTables.states;
        // Moves away and back so that the text is built again with the new setting and from the
        // reset tables.
        ClickRow(world, bright + 1);
        ClickRow(world, bright);
        const int32_t frame = PatchState(world, bright).spriteSubnumber & 0x7FFF;
        EXPECT_EQ(std::string(1, static_cast<char>('A' + frame)), Text(world, "txtFrame"));
        struct Case {
            const char* typed;
            const char* shown;
            int32_t frame;
        };
        // The frame is the distance of the first character from 'A', limited to 0 to 31. "b" is
        // raised to B and gives 1; "5" lies before 'A' and gives 0; "~" would give 61 and becomes
        // 31, the backquote. In "dz" the D counts and the rest is dropped.
        for (const Case c : {Case{"b", "B", 1}, Case{"5", "A", 0}, Case{"~", "`", 31}, Case{"dz", "D", 3}}) {
            TypeInto(Field(world, "txtFrame"), c.typed);
            EXPECT_EQ(c.shown, Text(world, "txtFrame")) << c.typed;
            EXPECT_EQ(0x8000 | c.frame, PatchState(world, bright).spriteSubnumber) << c.typed;
        }
        TypeInto(Field(world, "txtFrame"), "");
        // The 3 is left from the last case above: emptying the field does not store a frame 0.
        EXPECT_EQ(0x8000 | 3, PatchState(world, bright).spriteSubnumber);
    }
    // A frame beyond the letters shows as the last one.
    SetFrameLetters(world, 1);
    p.patchTables.states[bright].spriteSubnumber = 0x8000 | 40;
    ClickRow(world, bright + 1);
    ClickRow(world, bright);
    EXPECT_EQ("`", Text(world, "txtFrame"));
    // Showing a value the letters can't express must not write the shown one back. Otherwise
    // merely selecting the state would change 40 to 31.
    EXPECT_EQ(0x8000 | 40, PatchState(world, bright).spriteSubnumber);
}

// Two values are in play: baseAction in the state record says whether the engine gives the state
// an action, and stateActions holds the action it has now. A classic patch can change the second
// only where the first is not zero.
TEST(StateEditor, ActionsInAClassicPatch) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    Open(world);
    Program& p = world.program();
    // Searching for the acting state after the plain one gives two different states with the plain
    // one first, as the Ctrl+click below selects them.
    const int32_t plain = FirstStateWithAction(world, false);
    const int32_t acting = FirstStateWithAction(world, true, plain);

    // A state without a built-in action cannot get one in a classic patch.
    ClickRow(world, plain);
    EXPECT_FALSE(Actions(world)->isEnabled());
    EXPECT_FALSE(Get<QPushButton>(world, "cmdActionBrowse")->isEnabled());
    EXPECT_EQ(-1, Actions(world)->currentIndex());
    ClickRow(world, acting);
    EXPECT_TRUE(Actions(world)->isEnabled());
    const int32_t action = p.patchTables.stateActions[static_cast<size_t>(acting)];
    EXPECT_EQ(p.engine.codePointerMnemonics->get(std::to_string(action)).text(),
              Actions(world)->currentText().toStdString());

    // Nullifying is refused with a message, and the shown row comes back unstored.
    world.ui.expectMessage("Nullifying states is only possible in extended Dehacked patches.",
                           Icon::Exclamation);
    // On its way to NULL, Choose sets a neighbouring row from code. That is not reported as a
    // choice, so one message is expected and the neighbour's action is not stored.
    Choose(Actions(world), ActionRowOf(world, "NULL"));
    EXPECT_EQ(action, p.patchTables.stateActions[static_cast<size_t>(acting)]);
    EXPECT_EQ(p.engine.codePointerMnemonics->get(std::to_string(action)).text(),
              Actions(world)->currentText().toStdString());
    EXPECT_FALSE(SaveEnabled(world));

    Choose(Actions(world), ActionRowOf(world, "Chase"));
    EXPECT_EQ(30, p.patchTables.stateActions[static_cast<size_t>(acting)]);
    // The choice goes to stateActions alone. If baseAction were overwritten as well, choosing an
    // action could change whether the state may have one at all.
    EXPECT_EQ(p.defaultTables.states == p.patchTables.states, true); // the built-in action stays
    EXPECT_TRUE(SaveEnabled(world));
    // Changing the duration afterwards keeps the new action.
    TypeInto(Field(world, "txtDuration"), "9");
    EXPECT_EQ(30, p.patchTables.stateActions[static_cast<size_t>(acting)]);

    // With several states the action goes only to those that have a built-in action;
    // the controls are enabled because one of them has.
    ClickRow(world, plain);
    ClickRow(world, acting, Qt::ControlModifier);
    EXPECT_TRUE(Actions(world)->isEnabled());
    Choose(Actions(world), ActionRowOf(world, "Look"));
    EXPECT_EQ(29, p.patchTables.stateActions[static_cast<size_t>(acting)]);
    // The plain state is left out without a message, although it is part of the selection.
    EXPECT_EQ(p.defaultTables.stateActions[static_cast<size_t>(plain)],
              p.patchTables.stateActions[static_cast<size_t>(plain)]);

    // The action browser refuses nullifying as well; a double-click on a state
    // without an action opens nothing.
    ScriptedSelectors selectors;
    // Puts scripted answers in place of the selector dialogs. The first argument of expectAction
    // is the action the editor should hand over as the present one, the second is what the user
    // picks, with nullopt for Cancel.
    selectors.link(world.app->editorLinks());
    ClickRow(world, acting);
    selectors.expectAction(29, 0);
    world.ui.expectMessage("Nullifying states is only possible in extended Dehacked patches.",
                           Icon::Exclamation);
    Get<QPushButton>(world, "cmdActionBrowse")->click();
    EXPECT_EQ(29, p.patchTables.stateActions[static_cast<size_t>(acting)]);
    // No message is queued here, because cancelling is not the same as picking action 0.
    selectors.expectAction(29, std::nullopt);
    Get<QPushButton>(world, "cmdActionBrowse")->click();
    selectors.expectAction(29, 31);
    Get<QPushButton>(world, "cmdActionBrowse")->click();
    EXPECT_EQ(31, p.patchTables.stateActions[static_cast<size_t>(acting)]);
    EXPECT_EQ("FaceTarget", Actions(world)->currentText().toStdString());
    SetStateActivate(world, 2);
    // Nothing is queued for this double-click, since no selector should open. The expectation for
    // action 31 is added afterwards and is meant for the second double-click.
    DoubleClickRow(world, plain);
    selectors.expectAction(31, 32);
    DoubleClickRow(world, acting);
    EXPECT_EQ(32, p.patchTables.stateActions[static_cast<size_t>(acting)]);
    EXPECT_TRUE(selectors.allUsed());

    // Nullifying means action 0, wherever the configuration lists it.
    auto reordered = std::make_shared<SettingsMap>();
    // Puts entry 30 in front and appends the rest in their old order, which moves NULL away from
    // row 0. Code that took the row number for the action number, or row 0 for NULL, fails from
    // here on.
    reordered->set("30", p.engine.actionDescriptions->get("30"));
    for (const auto& [key, value] : *p.engine.actionDescriptions)
        if (key != "30") reordered->set(key, value);
    p.engine.actionDescriptions = reordered;
    // The rows of the action list were made from the old map, so they have to be built again
    // before the new order takes effect.
    Editor(world).fillStaticData();
    ClickRow(world, acting);
    ASSERT_EQ("Chase", Actions(world)->itemText(0).toStdString());
    // Row 0 is now an ordinary action and must be stored without a message.
    Choose(Actions(world), 0);
    EXPECT_EQ(30, p.patchTables.stateActions[static_cast<size_t>(acting)]);
    world.ui.expectMessage("Nullifying states is only possible in extended Dehacked patches.",
                           Icon::Exclamation);
    // NULL is refused at its new row too, so the test for nullifying goes by the action behind the
    // row.
    Choose(Actions(world), ActionRowOf(world, "NULL"));
    EXPECT_EQ(30, p.patchTables.stateActions[static_cast<size_t>(acting)]);
}

// The extended format lifts both restrictions of the classic one: a state without a built-in
// action may get one, and an action may be removed.
TEST(StateEditor, ActionsInAnExtendedPatch) {
    ShellWorld world(true);
    StartWithNewPatch(world, kBoomRow);
    Open(world);
    Program& p = world.program();
    const int32_t plain = FirstStateWithAction(world, false);
    ClickRow(world, plain);
    EXPECT_TRUE(Actions(world)->isEnabled());
    Choose(Actions(world), ActionRowOf(world, "Chase"));
    EXPECT_EQ(30, p.patchTables.stateActions[static_cast<size_t>(plain)]);
    // Row 0 nullifies, for every selected state.
    const int32_t acting = FirstStateWithAction(world, true, plain);
    // Ctrl adds the acting state to the plain one. The plain state has had Chase since the step
    // above, so both have an action to lose.
    ClickRow(world, acting, Qt::ControlModifier);
    Choose(Actions(world), ActionRowOf(world, "NULL"));
    EXPECT_EQ(0, p.patchTables.stateActions[static_cast<size_t>(plain)]);
    EXPECT_EQ(0, p.patchTables.stateActions[static_cast<size_t>(acting)]);
    // Removing the actions leaves the state records, baseAction included, as they were.
    EXPECT_TRUE(p.defaultTables.states == p.patchTables.states);
}

// The box accepts free text, so leaving it has to decide what the text means. The cases go from no
// change through exact and partial names to text that fits nothing.
TEST(StateEditor, ATypedActionAppliesOnlyWhatWasTyped) {
    ShellWorld world(true);
    StartWithNewPatch(world, kBoomRow);
    Open(world);
    Program& p = world.program();
    // Action 40 is chosen because "Fire" is also the beginning of other names, which tells an
    // exact match from a mere prefix match.
    int32_t fire = 1;
    while (p.patchTables.stateActions[static_cast<size_t>(fire)] != 40) ++fire; // "Fire"
    QComboBox* combo = Actions(world);
    QLineEdit* next = Field(world, "txtParameter1");
    // Moves the focus in, replaces the text and moves the focus out, since leaving the box is what
    // applies it. The short waits let events that are queued by a focus change run. Delete is sent
    // for an empty text because keyClicks with an empty string would press no key at all.
    const auto typeAndLeave = [&](const QString& text) {
        combo->setFocus(Qt::TabFocusReason);
        QTest::qWait(1);
        combo->lineEdit()->selectAll();
        if (text.isEmpty())
            QTest::keyClick(combo, Qt::Key_Delete);
        else
            QTest::keyClicks(combo, text);
        next->setFocus(Qt::TabFocusReason);
        QTest::qWait(1);
    };

    // Tabbing through the box leaves "Fire" alone, though "FirePistol" comes first.
    ClickRow(world, fire);
    ASSERT_EQ("Fire", combo->currentText().toStdString());
    combo->setFocus(Qt::TabFocusReason);
    next->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(40, p.patchTables.stateActions[static_cast<size_t>(fire)]);
    EXPECT_FALSE(SaveEnabled(world));
    // The comparison ignores case, so this is the full name of the action already set. It is
    // stored as no change, and the box returns to the proper spelling.
    typeAndLeave("fire");
    EXPECT_EQ(40, p.patchTables.stateActions[static_cast<size_t>(fire)]);
    EXPECT_EQ("Fire", combo->currentText().toStdString());
    EXPECT_FALSE(SaveEnabled(world));

    // An exact name wins over a longer one; otherwise the first that begins so.
    typeAndLeave("firecrackle");
    EXPECT_EQ(41, p.patchTables.stateActions[static_cast<size_t>(fire)]);
    // No action is called just "fireP", so the first name that begins with it is taken, action 7.
    typeAndLeave("fireP");
    EXPECT_EQ(7, p.patchTables.stateActions[static_cast<size_t>(fire)]);
    EXPECT_EQ("FirePistol", combo->currentText().toStdString());
    // Enter applies as well.
    combo->setFocus(Qt::TabFocusReason);
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo, "Look");
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(29, p.patchTables.stateActions[static_cast<size_t>(fire)]);
    // Enter applies the text without moving the focus, unlike the Tab used above.
    EXPECT_TRUE(combo->hasFocus());

    // No such action: the message comes once the focus has moved, the shown row comes
    // back and the focus returns.
    world.ui.expectMessage("Invalid action.", Icon::Exclamation);
    typeAndLeave("NoSuchThing");
    // The message is shown from the event loop after the focus change, so the test has to let
    // events run before it looks at the result.
    QTest::qWait(10);
    EXPECT_TRUE(world.ui.allUsed());
    EXPECT_EQ("Look", combo->currentText().toStdString());
    EXPECT_TRUE(combo->hasFocus());
    EXPECT_EQ(29, p.patchTables.stateActions[static_cast<size_t>(fire)]);

    // An empty text never nullifies, also not the actions of several states.
    SelectStates(world, fire, fire + 3);
    // A copy, not a reference: it has to keep the actions as they are before the empty text is
    // applied.
    const std::vector<int32_t> before = p.patchTables.stateActions;
    typeAndLeave("");
    EXPECT_TRUE(before == p.patchTables.stateActions);
}

// Restoring works on the selection and asks first, so the answers No and Yes are both played
// through.
TEST(StateEditor, RestorePutsBackTheSelectedStatesAndShowsThemAsARowClickWould) {
    ShellWorld world(true);
    StartWithNewPatch(world, kBoomRow);
    Open(world);
    Program& p = world.program();
    // The four states are changed in the tables directly, which does not mark the patch. State 40
    // stays outside the selection and serves as the control.
    for (int32_t s : {40, 41, 42, 43}) {
        p.patchTables.states[static_cast<size_t>(s)].duration = 66;
        p.patchTables.stateActions[static_cast<size_t>(s)] = 30;
    }
    SelectStates(world, 41, 43);
    world.ui.expectMessage("Are you sure you want to restore these states?", Icon::Question, Buttons::YesNo,
                           Answer::No);
    Get<QPushButton>(world, "cmdRestore")->click();
    EXPECT_EQ(66, PatchState(world, 41).duration);
    // After No the patch is still unmarked, which also shows that the direct changes above did not
    // mark it.
    EXPECT_FALSE(SaveEnabled(world));

    world.ui.expectMessage("Are you sure you want to restore these states?", Icon::Question, Buttons::YesNo,
                           Answer::Yes);
    Get<QPushButton>(world, "cmdRestore")->click();
    // A state consists of its record and its entry in stateActions, and Restore has to put back
    // both.
    for (int32_t s : {41, 42, 43}) {
        EXPECT_TRUE(p.defaultTables.states[static_cast<size_t>(s)] == PatchState(world, s)) << s;
        EXPECT_EQ(p.defaultTables.stateActions[static_cast<size_t>(s)],
                  p.patchTables.stateActions[static_cast<size_t>(s)]);
    }
    EXPECT_EQ(66, PatchState(world, 40).duration);
    EXPECT_EQ(30, p.patchTables.stateActions[40]);
    EXPECT_TRUE(SaveEnabled(world));
    // Still three states, blank: the next keystroke goes to the typed field only.
    EXPECT_EQ(frmEditStates::kSeveral, Editor(world).currentState());
    // If the panel showed the values of one state here, the next edit might carry them to the
    // other two.
    EXPECT_EQ("", Text(world, "txtSprite"));
    TypeInto(Field(world, "txtParameter2"), "4");
    for (int32_t s : {41, 42, 43}) {
        StateRecord expected = p.defaultTables.states[static_cast<size_t>(s)];
        expected.parameter2 = 4;
        EXPECT_TRUE(expected == PatchState(world, s)) << s;
    }

    // With no row selected the panel is disabled and Restore does nothing.
    ClickRow(world, 43);
    // Ctrl+click on the one selected row takes it out of the selection and leaves none.
    ClickRow(world, 43, Qt::ControlModifier);
    EXPECT_TRUE(Editor(world).selectedStates().empty());
    // kNone and kSeveral are kept apart: both give no single state, but with several the panel
    // stays usable.
    EXPECT_EQ(frmEditStates::kNone, Editor(world).currentState());
    EXPECT_FALSE(Get<QPushButton>(world, "cmdRestore")->isEnabled());
    EXPECT_FALSE(Field(world, "txtDuration")->isEnabled());
    // click() on a disabled button does nothing. No question is queued, so none may be asked.
    Get<QPushButton>(world, "cmdRestore")->click();
    EXPECT_EQ(std::nullopt, Editor(world).selectedState());
}

// State 0 can be listed and selected like the others, but the panel holds it back from editing,
// alone as well as in a group.
TEST(StateEditor, StateZeroIsShownDisabledAndNeverEdited) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    Open(world);
    Program& p = world.program();
    ClickRow(world, 0);
    EXPECT_EQ(0, Editor(world).currentState());
    EXPECT_FALSE(Field(world, "txtDuration")->isEnabled());
    EXPECT_EQ("", Text(world, "txtDuration"));
    // Among several states, state 0 is left alone.
    ClickRow(world, 1, Qt::ShiftModifier);
    // The fields are enabled again because state 1 can be edited. The write then has to pass over
    // state 0 by itself.
    TypeInto(Field(world, "txtDuration"), "3");
    EXPECT_EQ(p.defaultTables.states[0], PatchState(world, 0));
    EXPECT_EQ(3, PatchState(world, 1).duration);

    // A thing whose state fields all hold 0 lists state 0 alone, selected and shown.
    ThingRecord& fireball = p.patchTables.things[kImpFireball];
    // All eight fields are cleared before the filter is chosen, since the list is collected at
    // that moment.
    fireball.initialFrame = fireball.firstMovingFrame = fireball.injuryFrame = fireball.closeAttackFrame = 0;
    fireball.farAttackFrame = fireball.deathFrame = fireball.explodingFrame = fireball.respawnFrame = 0;
    Get<QRadioButton>(world, "optFilterThings")->click();
    Choose(Get<QComboBox>(world, "cmbFilterThings"), kImpFireball);
    EXPECT_EQ(std::vector<int32_t>{0}, Listed(world));
    // Usually the state after 0 is shown first, but here there is none, so the rule has to fall
    // back to state 0 and must not index past the end of the list.
    EXPECT_EQ(std::vector<int32_t>{0}, Editor(world).selectedStates());
    EXPECT_EQ(0, Editor(world).currentState());
    EXPECT_FALSE(Field(world, "txtDuration")->isEnabled());
    // Switching the filter works at once.
    Get<QRadioButton>(world, "optFilterDisabled")->click();
    // The disabled panel of state 0 must not carry over to the next list.
    EXPECT_EQ(1, Editor(world).currentState());
    EXPECT_TRUE(Field(world, "txtDuration")->isEnabled());
}

// The scripted selectors check both directions: the values the editor hands over, and what becomes
// of the choice that comes back.
TEST(StateEditor, TheSelectorsStartFromTheStateAndTheirChoiceIsStored) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    Open(world);
    ScriptedSelectors selectors;
    selectors.link(world.app->editorLinks());
    int32_t bright = 1;
    while ((PatchState(world, bright).spriteSubnumber & 0x8000) == 0) ++bright;
    ClickRow(world, bright);
    // This must be a copy. A reference would follow the edits, and the comparison after Cancel
    // would prove nothing.
    const StateRecord before = PatchState(world, bright);

    // Next state: preselects the current one; Cancel changes nothing.
    selectors.expectState(before.nextFrame, std::nullopt);
    Get<QPushButton>(world, "cmdNextStateBrowse")->click();
    EXPECT_TRUE(before == PatchState(world, bright));
    EXPECT_FALSE(SaveEnabled(world));
    selectors.expectState(before.nextFrame, 17);
    Get<QPushButton>(world, "cmdNextStateBrowse")->click();
    EXPECT_EQ(17, PatchState(world, bright).nextFrame);
    EXPECT_EQ("17", Text(world, "txtNextState"));
    EXPECT_TRUE(SaveEnabled(world));

    // Sprite: the frame goes in with its full-bright bit, and the bit stays.
    selectors.expectSprite(before.spriteNumber, before.spriteSubnumber, std::nullopt);
    Get<QPushButton>(world, "cmdSpriteBrowse")->click();
    EXPECT_EQ(before.spriteSubnumber, PatchState(world, bright).spriteSubnumber);
    // The selector deals in the packed value, frame and full-bright bit together. The text field
    // shows the frame alone, so 0x8000 | 4 appears as "4".
    selectors.expectSprite(before.spriteNumber, before.spriteSubnumber, SpriteChoice{3, 0x8000 | 4});
    Get<QPushButton>(world, "cmdSpriteBrowse")->click();
    EXPECT_EQ(3, PatchState(world, bright).spriteNumber);
    EXPECT_EQ(0x8000 | 4, PatchState(world, bright).spriteSubnumber);
    EXPECT_EQ("4", Text(world, "txtFrame"));
    SetFrameLetters(world, 1);
    // The starting values are those stored by the choice just before. The same packed form is
    // passed although frames are now shown as letters, and the returned frame 1 appears as "B".
    selectors.expectSprite(3, 0x8000 | 4, SpriteChoice{2, 0x8000 | 1});
    Get<QPushButton>(world, "cmdSpriteBrowse")->click();
    EXPECT_EQ("B", Text(world, "txtFrame"));
    EXPECT_EQ(0x8000 | 1, PatchState(world, bright).spriteSubnumber);

    // A double-click opens what the setting names.
    SetStateActivate(world, 1);
    selectors.expectState(17, 18);
    DoubleClickRow(world, bright);
    EXPECT_EQ(18, PatchState(world, bright).nextFrame);
    SetStateActivate(world, 0);
    // Cancelled on purpose: this step is about which selector opens, not about what it stores.
    selectors.expectSprite(2, 0x8000 | 1, std::nullopt);
    DoubleClickRow(world, bright);
    SetStateActivate(world, 7);
    // With a setting of 7 no selector is queued, for this row or for state 0 below, so neither
    // double-click may open one.
    DoubleClickRow(world, bright);
    DoubleClickRow(world, 0);
}

TEST(StateEditor, TheThingEditorJumpsHereAndTakesOverTheSelectedState) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    Program& p = world.program();
    frmEditThings& things = *world.app->thingEditor();
    world.trigger("ViewThingEditor");
    Find<QComboBox>(&things, "cmbThingNames")->setCurrentIndex(kImp);
    // Copied by value, because a later step compares the spawn state with the original pain state.
    const int32_t pain = p.patchTables.things[kImp].injuryFrame;
    // The editor sits in a window frame of its own. It is still hidden here, so the jump has to
    // bring it up as well as fill it.
    auto* frame = FrameOf(&Editor(world));
    ASSERT_TRUE(frame->isHidden());

    QTest::mouseClick(Find<QWidget>(&things, "lblPainStateS"), Qt::LeftButton);
    EXPECT_FALSE(frame->isHidden());
    EXPECT_EQ(frmEditStates::ThingStates, Editor(world).filterMode());
    EXPECT_EQ(kImp, Get<QComboBox>(world, "cmbFilterThings")->currentIndex());
    // A reference to the live record, so the checks below see the spawn state change when the
    // thing editor writes it.
    const ThingRecord& imp = p.patchTables.things[kImp];
    EXPECT_EQ(
        Reached(p.patchTables, {imp.initialFrame, imp.firstMovingFrame, imp.injuryFrame, imp.closeAttackFrame,
                                imp.farAttackFrame, imp.deathFrame, imp.explodingFrame, imp.respawnFrame}),
        Listed(world));
    // The jump does two things in order: it filters the list by the thing, then selects the state
    // the clicked label stands for. The reverse order would let the filter's own default selection
    // win.
    EXPECT_EQ(std::vector<int32_t>{pain}, Editor(world).selectedStates());
    EXPECT_EQ(std::to_string(PatchState(world, pain).duration), Text(world, "txtDuration"));
    EXPECT_TRUE(world.main().findChild<QAction*>("tlbEditors2")->isChecked());

    // The same thing again: its states are collected afresh.
    QTest::mouseClick(Find<QWidget>(&things, "cmdSpawnStateA"), Qt::LeftButton); // takes over the pain state
    EXPECT_EQ(pain, imp.initialFrame);
    // The filter already stands on this thing, so neither the mode nor the drop-down changes with
    // the next jump. The list would stay without state 10 if its states were collected only on
    // such a change.
    TypeInto(Find<QLineEdit>(&things, "txtMeleeStateN"), "10");
    QTest::mouseClick(Find<QWidget>(&things, "lblMeleeStateS"), Qt::LeftButton);
    EXPECT_EQ(std::vector<int32_t>{10}, Editor(world).selectedStates());
    EXPECT_NE(-1, RowOf(world, 10));

    // A state edit here shows in the thing editor's name.
    TypeInto(Field(world, "txtFrame"), "5");
    // The name shown in the thing editor is made from the state's sprite and frame, so it goes out
    // of date with an edit made here unless the thing editor is told.
    EXPECT_EQ(modUtil::CleanName(modTables::StateSpriteText(p.patchTables, 10)),
              Find<QLabel>(&things, "lblMeleeStateS")->text().toStdString());

    // The filter lists follow renames.
    world.ui.expectInput("Enter a new name", "Bat", "Thing 12", "Imp");
    Find<QPushButton>(&things, "cmdRename")->click();
    EXPECT_EQ("Bat", Get<QComboBox>(world, "cmbFilterThings")->itemText(kImp).toStdString());
    p.patchTables.weaponNames[kPistol] = "Handgun";
    // The name was written straight into the table, so the event that an editor would send has to
    // be raised by hand for the drop-down to follow.
    world.app->editorLinks().events.stored(PatchTable::Weapons, kPistol, nullptr);
    EXPECT_EQ("Handgun", Get<QComboBox>(world, "cmbFilterWeapons")->itemText(kPistol).toStdString());

    // The weapon editor's jump.
    const int32_t raise = p.patchTables.weapons[kPistol].deselectFrame;
    // The second argument is the thing and the third the weapon to filter by. Passing -1 for the
    // thing selects the weapon filter.
    Editor(world).selectSingleState(raise, -1, kPistol);
    EXPECT_EQ(frmEditStates::WeaponStates, Editor(world).filterMode());
    EXPECT_EQ(std::vector<int32_t>{raise}, Editor(world).selectedStates());
    // A state the filter does not list keeps the first one shown.
    Editor(world).selectSingleState(99999, -1, kPistol);
    // The number lies outside the table and cannot be selected. One row must stay selected even
    // so, or the jump would leave the user with an empty, disabled panel.
    EXPECT_EQ(1u, Editor(world).selectedStates().size());
}

} // namespace
