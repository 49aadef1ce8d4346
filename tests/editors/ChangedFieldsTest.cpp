// A field whose value differs from the engine's default says so: its label is bold and
// its tool tip gives the default. Every par time shows in bold in the par list.
#include "EditorTesting.h"

#include "editors/frmEditAmmo.h"
#include "editors/frmEditCheats.h"
#include "editors/frmEditMisc.h"
#include "editors/frmEditPars.h"
#include "editors/frmEditThings.h"
#include "editors/frmEditWeapons.h"

#include <QTreeWidget>

namespace {

// Row in cmbThingNames, counted from 0; the thing defaults expected below, such as 60 hit points,
// belong to this row.
constexpr int kImp = 11;

// Finds the label by its buddy link, not by its name or position. When none matches it records a
// failure without stopping the test, so callers must check for null before using the result.
QLabel* LabelOf(QWidget* editor, QWidget* field) {
    for (QLabel* label : editor->findChildren<QLabel*>())
        if (label->buddy() == field) return label;
    ADD_FAILURE() << "no label for " << field->objectName().toStdString();
    return nullptr;
}

TEST(ChangedFields, ABoldLabelAndTheDefaultInTheToolTipWhileTheValueDiffers) {
    struct Case {
        // A function rather than a pointer, because the editors belong to a ShellWorld that is
        // created anew for each case. The lambdas below capture nothing and name QWidget* as their
        // return type, which lets them convert to it.
        QWidget* (*editor)(ShellWorld&);
        const char* field;
        const char* typed;
        // Empty means the plain tool tip is not checked, not that the field has none.
        std::string plainTip;
        // The text after "Default: ", which for state fields includes a name in parentheses, as in
        // "442 (TROOA)".
        std::string defaultText;
    };
    const auto things = [](ShellWorld& w) -> QWidget* { return w.app->thingEditor(); };
    const auto misc = [](ShellWorld& w) -> QWidget* { return w.app->miscEditor(); };
    const auto ammo = [](ShellWorld& w) -> QWidget* { return w.app->ammoEditor(); };
    const auto weapons = [](ShellWorld& w) -> QWidget* { return w.app->weaponEditor(); };
    const auto cheats = [](ShellWorld& w) -> QWidget* { return w.app->cheatEditor(); };
    const Case cases[] = {
        {things, "txtHitPoints", "123", "This thing's initial health", "60"},
        {things, "txtSpeed", "12", "This thing's moving speed", "8"},
        {things, "txtSpawnStateN", "10", "Initial state when placed on a map", "442 (TROOA)"},
        {misc, "txtMaxH", "300", "From 0 to 9999", "200"},
        {misc, "txtBFGShot", "-3", "From -128 to 127", "40"},
        {ammo, "txtMaxAmmo", "7", "", "200"},
        {weapons, "txtShootStateN", "12", "", "13 (PISGA)"},
        {cheats, "txtGodMode", "iddqq", "At most 5 characters in a classic patch", "iddqd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // A fresh world per case keeps one case's edit and undo history out of the next.
        ShellWorld world(true);
        StartWithNewPatch(world, kDoomRow);
        world.main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&world.main()));
        for (const char* view :
             {"ViewThingEditor", "ViewMiscEditor", "ViewAmmoEditor", "ViewWeaponEditor", "ViewCheatEditor"})
            world.trigger(view);
        // The expected defaults hold for these selections only: thing row 11 and weapon row 1,
        // whose shooting state is 13.
        Find<QComboBox>(world.app->thingEditor(), "cmbThingNames")->setCurrentIndex(kImp);
        Find<QListWidget>(world.app->weaponEditor(), "lstWeapons")->setCurrentRow(1);
        QWidget* editor = c.editor(world);
        auto* field = Find<QLineEdit>(editor, c.field);
        QLabel* label = LabelOf(editor, field);
        ASSERT_NE(nullptr, label);
        // Read before the edit, as the text that the tool tip must extend and later return to.
        const std::string plainTip = field->toolTip().toStdString();
        if (!c.plainTip.empty()) {
            EXPECT_EQ(c.plainTip, plainTip);
        }
        EXPECT_FALSE(label->font().bold());

        TypeInto(field, c.typed);
        // Return ends the edit, so the marks are checked on a finished value and not halfway
        // through typing.
        QTest::keyClick(field, Qt::Key_Return);
        Settle();
        // The default goes on a line of its own below the plain tip: txtMaxH gives "From 0 to
        // 9999", a line break and "Default: 200". With an empty plain tip there is no leading line
        // break.
        const std::string withDefault =
            (plainTip.empty() ? "" : plainTip + "\n") + "Default: " + c.defaultText;
        EXPECT_TRUE(label->font().bold());
        EXPECT_EQ(withDefault, field->toolTip().toStdString());
        // The label's tip is only searched for the default, since the test fixes no other text for
        // it.
        EXPECT_NE(std::string::npos, label->toolTip().toStdString().find("Default: " + c.defaultText));

        // A single undo has to take back the whole typed value, not just its last character.
        world.trigger("EditUndo");
        EXPECT_FALSE(label->font().bold()) << "back at the default";
        EXPECT_EQ(plainTip, field->toolTip().toStdString());
        EXPECT_EQ(std::string::npos, label->toolTip().toStdString().find("Default:"));
    }
}

TEST(ChangedFields, TheStateEditorMarksTheFieldsOfTheOneStateShown) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    world.trigger("ViewStateEditor");
    QWidget* states = world.app->stateEditor();
    auto* list = Find<QAbstractItemView>(states, "lvwStates");
    auto* duration = Find<QLineEdit>(states, "txtDuration");
    QLabel* label = LabelOf(states, duration);
    ASSERT_NE(nullptr, label);
    ClickListRow(list, 10);
    // Taken from the default tables, so adding 1 gives a value that differs whatever the default
    // is.
    const int32_t original = world.program().defaultTables.states[10].duration;
    TypeInto(duration, QString::number(original + 1));
    QTest::keyClick(duration, Qt::Key_Return);
    Settle();
    EXPECT_TRUE(label->font().bold());
    EXPECT_NE(std::string::npos,
              duration->toolTip().toStdString().find("Default: " + std::to_string(original)));
    // One label serves whichever state is selected, so the mark has to be worked out again on each
    // selection; state 10 keeps its changed duration meanwhile.
    ClickListRow(list, 11);
    EXPECT_FALSE(label->font().bold()) << "an unchanged state";
    ClickListRow(list, 10);
    EXPECT_TRUE(label->font().bold());
    // Shift extends the selection from state 10 to 11, so the mark goes although state 10 is still
    // changed.
    ClickListRow(list, 11, Qt::ShiftModifier);
    EXPECT_FALSE(label->font().bold()) << "several states have no one default";
}

TEST(ChangedFields, EveryParTimeIsBoldInTheParList) {
    ShellWorld world(true);
    StartWithNewPatch(world, kBoomRow);
    world.trigger("ViewParEditor");
    QWidget* pars = world.app->parEditor();
    auto* list = Find<QTreeWidget>(pars, "lvwPars");
    for (int i = 0; i < 2; ++i) QTest::mouseClick(Find<QPushButton>(pars, "cmdAdd"), Qt::LeftButton);
    Settle();
    // Fatal, because topLevelItem returns null for a missing row and the loop below would
    // dereference it.
    ASSERT_EQ(2, list->topLevelItemCount());
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_TRUE(list->topLevelItem(row)->font(column).bold()) << row << " " << column;
    world.app->RefreshStaticData();
    // The item is fetched again after the refresh rather than kept from before, as a refill may
    // replace the rows.
    EXPECT_TRUE(list->topLevelItem(1)->font(0).bold()) << "refilled";
}

} // namespace
