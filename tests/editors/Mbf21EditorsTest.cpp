// The MBF21 fields in the thing, state and weapon editors, driven through their own
// controls: they come with an engine that has them, store through the editors' one
// path, show what the tables hold, and leave the other engines' windows as they were.
#include "EditorTesting.h"

#include "editors/FlagTree.h"
#include "editors/frmEditStates.h"
#include "editors/frmEditThings.h"
#include "editors/frmEditWeapons.h"
#include "patch/PatchDump.h"
#include "patch/modPatchFiles.h"

#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QTreeView>
#include <QTreeWidget>

#include <set>

namespace {

// The row of the engine choice that the new-file and open helpers answer with.
constexpr int kMbf21Row = 3;
// Indexes into the tables, counted from 0. Saved Thing blocks count from 1, so kImp (11) is
// written as Thing 12 and kImpFireball (31) as Thing 32, while weapons keep their index: kFist is
// Weapon 0.
constexpr int kImp = 11, kImpFireball = 31, kFist = 0;

// Every control of a window by its objectName.
std::set<std::string> NamedControls(QWidget* window) {
    std::set<std::string> names;
    for (const QWidget* w : window->findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_"))
            names.insert(w->objectName().toStdString() + ":" + w->metaObject()->className());
    return names;
}

// Makes a new patch in a world that is already running, which is how a test changes engines
// midway. The answer has to be set up before the trigger, because the dialog asks for it while
// FileNew runs.
void NewPatch(ShellWorld& world, int row) {
    world.answerNewFile(row, 0);
    world.trigger("FileNew");
    ASSERT_TRUE(world.main().patchLoaded);
}

// Clicks a node's check box the way the user does: select it and press the space bar.
void Toggle(QTreeWidget* tree, int node) {
    tree->setCurrentItem(tree->topLevelItem(node));
    QTest::keyClick(tree->viewport(), Qt::Key_Space);
}

// A choice in a drop-down as the keyboard makes it (the combo box reports it as chosen).
void Choose(QComboBox* combo, int row) {
    combo->setCurrentIndex(row > 0 ? row - 1 : 1);
    QTest::keyClick(combo, row > 0 ? Qt::Key_Down : Qt::Key_Up);
}

// A sample of the controls from all three editors. None of them may exist in any of the three
// windows while the engine lacks MBF21.
const char* const kMbf21Controls[] = {
    "framMbf21",      "txtInfightingGroup", "txtProjectileGroup", "txtSplashGroup", "txtFastSpeed",
    "txtMeleeRange",  "txtRipSoundN",       "lblRipSoundS",       "cmdRipSoundA",   "cmbDroppedItem",
    "trvMbf21Flags",  "txtArgs1",           "txtArgs8",           "lblArgs1",       "trvStateFlags",
    "txtAmmoPerShot", "trvWeaponFlags"};

} // namespace

TEST(Mbf21Editors, TheControlsComeWithTheEngineAndLeaveTheOtherWindowsAsTheyWere) {
    ShellWorld world(true);
    StartWithNewPatch(world, kBoomRow);
    QWidget* editors[] = {world.app->thingEditor(), world.app->stateEditor(), world.app->weaponEditor()};
    std::vector<std::set<std::string>> before;
    // The snapshot is taken under the Boom engine before any MBF21 control exists, and is compared
    // at the end with the windows under the MBF engine. Both engines must therefore give the same
    // set of named controls.
    for (QWidget* editor : editors) {
        before.push_back(NamedControls(editor));
        for (const char* name : kMbf21Controls) EXPECT_EQ(nullptr, editor->findChild<QWidget*>(name)) << name;
    }

    NewPatch(world, kMbf21Row);
    ExpectEditorControls(
        world.app->thingEditor(),
        {{"txtInfightingGroup", "QLineEdit", "Infighting group",
          "Things of one infighting group do not fight each other; empty: not set, the engine's own rule"},
         {"txtProjectileGroup", "QLineEdit", "Projectile group", nullptr},
         {"txtSplashGroup", "QLineEdit", "Splash group",
          "Explosions do not hurt things of the exploding thing's splash group; empty: not set"},
         {"txtFastSpeed", "QLineEdit", "Fast speed",
          "This thing's speed on Nightmare skill or with -fast; empty: its normal speed"},
         {"txtMeleeRange", "QLineEdit", "Melee range", "How far this thing's close-range attack reaches"},
         {"txtRipSoundN", "QLineEdit", "Rip sound", "Sound played when this projectile rips through a thing"},
         {"lblRipSoundS", "NameLabel", nullptr, nullptr},
         {"cmdRipSoundA", "QPushButton", nullptr, "Take the sound selected in the sound editor"},
         {"cmbDroppedItem", "QComboBox", "Dropped item", "The thing this thing leaves behind when it dies"},
         {"trvMbf21Flags", "QTreeWidget", "MBF21 flags", "The MBF21 flags of this thing"}});
    ExpectEditorControls(world.app->stateEditor(),
                         {{"txtArgs1", "QLineEdit", nullptr, nullptr},
                          {"txtArgs8", "QLineEdit", nullptr, nullptr},
                          {"trvStateFlags", "QTreeWidget", "Flags", "The MBF21 flags of this state"}});
    ExpectEditorControls(
        world.app->weaponEditor(),
        {{"txtAmmoPerShot", "QLineEdit", "Ammo per shot", nullptr},
         {"trvWeaponFlags", "QTreeWidget", "MBF21 flags", "The MBF21 flags of this weapon"}});
    // Every flag has its name and its tool tip.
    for (const auto& [editor, tree] :
         std::vector<std::pair<QWidget*, const char*>>{{world.app->thingEditor(), "trvMbf21Flags"},
                                                       {world.app->stateEditor(), "trvStateFlags"},
                                                       {world.app->weaponEditor(), "trvWeaponFlags"}}) {
        auto* flags = Find<QTreeWidget>(editor, tree);
        // Without this check an empty tree would pass, as the loop below would have nothing to
        // look at.
        ASSERT_GT(flags->topLevelItemCount(), 0) << tree;
        for (int n = 0; n < flags->topLevelItemCount(); ++n) {
            EXPECT_FALSE(flags->topLevelItem(n)->text(0).isEmpty()) << tree << " " << n;
            EXPECT_FALSE(flags->topLevelItem(n)->toolTip(0).isEmpty()) << tree << " " << n;
        }
    }
    EXPECT_EQ(19, Find<QTreeWidget>(world.app->thingEditor(), "trvMbf21Flags")->topLevelItemCount());

    // Looking at every thing, some states and every weapon stores nothing.
    auto* things = Find<QComboBox>(world.app->thingEditor(), "cmbThingNames");
    // Each selection refills the fields from the tables. The refill must not be taken for typing,
    // or merely browsing would write records and mark the patch as changed.
    for (int row = 0; row < things->count(); ++row) things->setCurrentIndex(row);
    for (const int32_t s : {1, 477, 1075, 1200, 3999}) world.app->stateEditor()->selectSingleState(s, -1, -1);
    auto* weapons = Find<QListWidget>(world.app->weaponEditor(), "lstWeapons");
    for (int row = 0; row < weapons->count(); ++row) weapons->setCurrentRow(row);
    // The two checks complement each other: this one catches a store that marks the patch, the
    // next one a table value that changed without marking it.
    EXPECT_FALSE(SaveEnabled(world));
    EXPECT_TRUE(modPatchFiles::PatchDifferences(world.program()).empty());

    // Another engine, and the windows have exactly their controls of before.
    NewPatch(world, kMbfRow);
    // The snapshots were pushed in the order of the editors array, so the same index pairs each
    // window with its own.
    for (size_t i = 0; i < std::size(editors); ++i) EXPECT_EQ(before[i], NamedControls(editors[i])) << i;
}

TEST(Mbf21Editors, ThingFieldsStoreAndShowThroughTheirControls) {
    ShellWorld world(true);
    StartWithNewPatch(world, kMbf21Row);
    frmEditThings* editor = world.app->thingEditor();
    auto* things = Find<QComboBox>(editor, "cmbThingNames");
    // Looks the record up in the live tables at each call, so every check sees what the editor has
    // just stored.
    const auto thing = [&](int i) -> const ThingRecord& {
        return world.program().patchTables.things[static_cast<size_t>(i)];
    };
    const auto field = [&](const char* name) { return Find<QLineEdit>(editor, name); };

    things->setCurrentIndex(kImp);
    // Unset groups show empty; a typed number, 0 included, is set; an emptied field unsets.
    EXPECT_EQ("", field("txtProjectileGroup")->text().toStdString());
    // The field shows whole units while the table holds 16.16 fixed point: typing 80 below stores
    // 80 << 16, or 5242880, the number the saved patch carries.
    EXPECT_EQ("64", field("txtMeleeRange")->text().toStdString());
    EXPECT_FALSE(SaveEnabled(world));
    // Must exist before the first edit in order to hear it. It collects the index of each record
    // stored in the Things table.
    HeardStores heard(world.app->editorLinks(), PatchTable::Things);
    TypeInto(field("txtProjectileGroup"), "0");
    EXPECT_EQ(0, thing(kImp).projectileGroup);
    EXPECT_TRUE(SaveEnabled(world));
    EXPECT_EQ(kImp, heard.indexes.back());
    TypeInto(field("txtInfightingGroup"), "4");
    // The lowest 32-bit number is raised by one to -2147483647 when stored. It then stays a set
    // value and gets its line in the saved patch, where an unset group gets none.
    TypeInto(field("txtSplashGroup"), "-2147483648"); // never the mark of a field left unset
    EXPECT_EQ(-2147483647, thing(kImp).splashGroup);
    TypeInto(field("txtMeleeRange"), "80");
    EXPECT_EQ(80 << 16, thing(kImp).meleeRange);
    // The imp is not a missile, so its fast speed is stored as the plain number 15, unlike the
    // fireball's further down.
    TypeInto(field("txtFastSpeed"), "15");
    EXPECT_EQ(15, thing(kImp).fastSpeed);
    TypeInto(field("txtRipSoundN"), "35");
    EXPECT_EQ(35, thing(kImp).ripSound);
    EXPECT_EQ("telept", Find<QLabel>(editor, "lblRipSoundS")->text().toStdString());
    // This list's rows match the patch's own thing numbers, so row 64 is stored as 64 without
    // taking one off. In cmbThingNames, by contrast, row 11 stands for Thing 12.
    Choose(Find<QComboBox>(editor, "cmbDroppedItem"), 64);
    EXPECT_EQ(64, thing(kImp).droppedItem); // Thing 64, numbered as in Thing blocks
    EXPECT_EQ("Ammo Clip", Find<QComboBox>(editor, "cmbDroppedItem")->currentText().toStdString());
    Toggle(Find<QTreeWidget>(editor, "trvMbf21Flags"), 17); // RIP
    EXPECT_EQ(1 << 17, thing(kImp).mbf21Bits);
    // An emptied group goes back to kUnsetValue and not to 0, which would be a real group. That is
    // why the saved block below has no "Infighting group" line although 4 was typed before.
    TypeInto(field("txtInfightingGroup"), "");
    EXPECT_EQ(kUnsetValue, thing(kImp).infightingGroup);

    // A missile's fast speed is fixed point like its speed, and follows the missile flag.
    things->setCurrentIndex(kImpFireball);
    EXPECT_EQ("20", field("txtFastSpeed")->text().toStdString());
    TypeInto(field("txtFastSpeed"), "30");
    EXPECT_EQ(30 << 16, thing(kImpFireball).fastSpeed);
    // Row 16 is the missile flag. Clearing it changes the unit of both speeds, so the stored
    // values are converted: fast speed goes from 30 << 16 to 30, and the normal speed is saved
    // below as 10.
    Toggle(Find<QTreeWidget>(editor, "trvFlags"), 16);
    EXPECT_EQ(30, thing(kImpFireball).fastSpeed);
    // Fast speed has its own mark for "none", -1, where the groups use kUnsetValue. Since the
    // fireball starts with a fast speed of 20, the -1 is a change and is written to the patch.
    TypeInto(field("txtFastSpeed"), "");
    EXPECT_EQ(-1, thing(kImpFireball).fastSpeed);

    // Showing the imp again shows what was stored, and stores nothing.
    things->setCurrentIndex(kImp);
    EXPECT_EQ("0", field("txtProjectileGroup")->text().toStdString());
    EXPECT_EQ("", field("txtInfightingGroup")->text().toStdString());
    EXPECT_EQ("80", field("txtMeleeRange")->text().toStdString());
    EXPECT_EQ(Qt::Checked, Find<QTreeWidget>(editor, "trvMbf21Flags")->topLevelItem(17)->checkState(0));

    const std::string text = SaveAs(world, world.dir.file("things.bex"));
    EXPECT_EQ("Thing 12 (Imp)\r\nProjectile group = 0\r\nSplash group = -2147483647\r\nMBF21 Bits = RIP\r\n"
              "Rip sound = 35\r\nFast speed = 15\r\nMelee range = 5242880\r\nDropped item = 64\r\n",
              BlockOf(text, "Thing 12 (Imp)"));
    EXPECT_EQ(
        "Thing 32 (Imp Fireball)\r\nSpeed = 10\r\nBits = NOBLOCKMAP + NOGRAVITY + DROPOFF + TRANSLUCENT\r\n"
        "Fast speed = -1\r\n",
        BlockOf(text, "Thing 32 (Imp Fireball)"));
}

TEST(Mbf21Editors, TheStatePanelNamesAndStoresTheArgsAndFlags) {
    ShellWorld world(true);
    StartWithNewPatch(world, kMbf21Row);
    frmEditStates* editor = world.app->stateEditor();
    const auto state = [&](int s) -> const StateRecord& {
        return world.program().patchTables.states[static_cast<size_t>(s)];
    };
    const auto args = [&](int n) { return Find<QLineEdit>(editor, ("txtArgs" + std::to_string(n)).c_str()); };
    const auto label = [&](int n) {
        return Find<QLabel>(editor, ("lblArgs" + std::to_string(n)).c_str())->text().toStdString();
    };
    // This state's action reads no Args yet, so the labels are bare and the tool tip says that the
    // value is not read.
    editor->selectSingleState(1200, -1, -1);
    ASSERT_EQ(1200, editor->currentState());
    EXPECT_EQ("Args1", label(1));
    EXPECT_NE(std::string::npos, args(3)->toolTip().toStdString().find("does not read Args3"));

    auto* actions = Find<QComboBox>(editor, "cmbActions");
    // The action reads five Args. Labels 1 to 5 gain the name of their parameter and label 6 stays
    // bare. Only the captions and tips change: Args3 stays empty until something is typed.
    Choose(actions, actions->findText("MonsterBulletAttack"));
    EXPECT_EQ("Args1 hspread", label(1));
    EXPECT_EQ("Args5 damagedice", label(5));
    EXPECT_EQ("Args6", label(6));
    EXPECT_NE(std::string::npos, args(3)->toolTip().toStdString().find("Number of bullets"));
    EXPECT_EQ("", args(3)->text().toStdString());
    TypeInto(args(3), "0"); // no bullets at all, which engines tell from not set
    EXPECT_EQ(0, state(1200).args3);
    TypeInto(args(8), "12");
    EXPECT_EQ(12, state(1200).args8);
    // With one state selected, emptying the field unsets the value. With several selected it
    // leaves them alone, as shown further down.
    TypeInto(args(8), "");
    EXPECT_EQ(kUnsetValue, state(1200).args8);
    auto* flags = Find<QTreeWidget>(editor, "trvStateFlags");
    Toggle(flags, 0);
    EXPECT_EQ(1, state(1200).mbf21Bits);

    // Several states: an Args typed goes to each, an empty one leaves them, and a flag
    // they do not share shows partly set.
    editor->selectSingleState(1201, -1, -1);
    // Two toggles must cancel out and leave the flag clear in state 1201. State 1200 has it set,
    // and the mixed display tested next depends on that difference.
    Toggle(flags, 0);
    Toggle(flags, 0);
    ASSERT_EQ(0, state(1201).mbf21Bits);
    auto* list = Find<QTreeView>(editor, "lvwStates");
    // Select without Clear adds row 1200 to the selection of 1201 instead of replacing it. The row
    // equals the state number because no filter is on.
    list->selectionModel()->select(list->model()->index(1200, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(frmEditStates::kSeveral, editor->currentState());
    EXPECT_EQ(Qt::PartiallyChecked, flags->topLevelItem(0)->checkState(0));
    // The two states have different actions, so no parameter name fits both and the label falls
    // back to the bare one.
    EXPECT_EQ("Args1", label(1));
    TypeInto(args(1), "7");
    // State 1200 holds 0 here. The empty text must neither unset it nor count as a value to spread
    // to the selection.
    TypeInto(args(3), "");
    EXPECT_EQ(7, state(1200).args1);
    EXPECT_EQ(7, state(1201).args1);
    EXPECT_EQ(0, state(1200).args3);
    // Toggling a partly set flag sets it in all the selected states: 1201 gains it, and 1200 keeps
    // it, as its saved block shows.
    Toggle(flags, 0);
    EXPECT_EQ(1, state(1201).mbf21Bits);

    // Args8 was set and then emptied, so it has no line. The action is not part of the Frame block
    // but has a line of its own, which is searched for separately.
    const std::string text = SaveAs(world, world.dir.file("states.bex"));
    EXPECT_EQ("Frame 1200\r\nArgs1 = 7\r\nArgs3 = 0\r\nMBF21 Bits = SKILL5FAST\r\n",
              BlockOf(text, "Frame 1200"));
    EXPECT_NE(std::string::npos, text.find("Frame 1200 = MonsterBulletAttack\r\n"));
}

// A state an action goes to by its Args is a state in use, and one of the chain of the
// thing whose states lead to that action.
TEST(Mbf21Editors, TheFiltersFollowTheStatesThatArgsGoTo) {
    ShellWorld world(true);
    StartWithNewPatch(world, kMbf21Row);
    frmEditStates* editor = world.app->stateEditor();
    EngineTables& t = world.program().patchTables;
    t.states[2000].nextFrame = 0; // no longer its own next state: nothing refers to it
    // The test changes the tables directly, behind the editor's back. Going through AllStates
    // first makes every call a real change of mode, so the list is worked out from the tables as
    // they are now.
    const auto listed = [&](int mode) {
        editor->setFilterMode(frmEditStates::AllStates);
        editor->setFilterMode(mode);
        const auto& states = editor->listedStates();
        return std::find(states.begin(), states.end(), 2000) != states.end();
    };
    EXPECT_TRUE(listed(frmEditStates::UnusedStates));
    const int32_t spawn = t.things[kImp].initialFrame;
    // The table maps an action's number, kept as text, to its name. Here it is searched by name,
    // and the key is turned into the number that stateActions holds.
    for (const auto& [key, mnemonic] : *world.program().engine.codePointerMnemonics)
        if (mnemonic.text() == "JumpIfHealthBelow")
            t.stateActions[static_cast<size_t>(spawn)] = std::stoi(key);
    // JumpIfHealthBelow takes its target state from Args1. This makes state 2000 reachable from
    // the imp's first state, though no nextFrame leads to it.
    t.states[static_cast<size_t>(spawn)].args1 = 2000;
    EXPECT_FALSE(listed(frmEditStates::UnusedStates));
    editor->setFilterMode(frmEditStates::ThingStates);
    Choose(Find<QComboBox>(editor, "cmbFilterThings"), kImp);
    const auto& imps = editor->listedStates();
    EXPECT_NE(imps.end(), std::find(imps.begin(), imps.end(), 2000));
    // The same Args on an action that reads none go nowhere.
    t.stateActions[static_cast<size_t>(spawn)] = t.states[static_cast<size_t>(spawn)].baseAction;
    EXPECT_TRUE(listed(frmEditStates::UnusedStates));
}

TEST(Mbf21Editors, WeaponAmmoPerShotAndFlagsStoreAndShow) {
    ShellWorld world(true);
    StartWithNewPatch(world, kMbf21Row);
    frmEditWeapons* editor = world.app->weaponEditor();
    const WeaponRecord& fist = world.program().patchTables.weapons[kFist];
    auto* perShot = Find<QLineEdit>(editor, "txtAmmoPerShot");
    auto* flags = Find<QTreeWidget>(editor, "trvWeaponFlags");
    EXPECT_EQ("", perShot->text().toStdString());
    // The fist starts with 56, which is 8 + 16 + 32, so rows 3, 4 and 5 are ticked before any
    // edit.
    EXPECT_EQ(Qt::Checked, flags->topLevelItem(3)->checkState(0)); // FLEEMELEE, as the engines have it
    TypeInto(perShot, "1");
    EXPECT_EQ(1, fist.ammoPerShot);
    // Row 1 adds the value 2 to the 56, giving 58. The saved line names all four flags, not just
    // the new one, since it replaces the whole value.
    Toggle(flags, 1); // SILENT
    EXPECT_EQ(56 | 2, fist.mbf21Bits);
    EXPECT_TRUE(SaveEnabled(world));
    const std::string text = SaveAs(world, world.dir.file("weapons.bex"));
    EXPECT_EQ("Weapon 0 (Fist)\r\nMBF21 Bits = SILENT + FLEEMELEE + AUTOSWITCHFROM + NOAUTOSWITCHTO\r\n"
              "Ammo per shot = 1\r\n",
              BlockOf(text, "Weapon 0 (Fist)"));
    // This edit comes after the save, so the patch in memory now differs from the file, which
    // still has 1. It is also what makes the program ask about saving when another patch is
    // opened.
    TypeInto(perShot, "");
    EXPECT_EQ(kUnsetValue, fist.ammoPerShot);

    // Opened again, the patch shows what it holds, marking nothing.
    world.ui.expectMessage("The file " + world.program().patch.patchFileName +
                               " has been changed. Do you want to save it?",
                           Icon::Question, Buttons::SaveDiscardCancel, Answer::No);
    OpenPatch(world, world.dir.file("weapons.bex"), kMbf21Row);
    // The controls are looked up again instead of using perShot and flags, because MBF21 controls
    // come and go with the loaded engine and the old pointers may no longer be valid.
    EXPECT_EQ("1", Find<QLineEdit>(editor, "txtAmmoPerShot")->text().toStdString());
    EXPECT_EQ(Qt::Checked, Find<QTreeWidget>(editor, "trvWeaponFlags")->topLevelItem(1)->checkState(0));
    EXPECT_FALSE(SaveEnabled(world));
}
