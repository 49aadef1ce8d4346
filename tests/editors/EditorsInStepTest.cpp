// The editors in step with each other: whatever one editor stores, every other open
// editor that shows something of it shows the new value at once, without marking
// anything itself; and a refresh refills every editor from the new tables.
#include "EditorTesting.h"

#include "core/FileIO.h"
#include "editors/SoundListModel.h"
#include "editors/StateListModel.h"
#include "editors/frmEditStates.h"
#include "engine/TableFile.h"

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTreeView>
#include <QTreeWidget>

#include <functional>

namespace {

// Drives the real editors through their controls and checks that a value stored in one appears in
// the others. The first test runs a table of scenarios, each with a step that opens the editors, a
// step that stores through one of them and a step that reads the result in another. The second
// loads a whole table file and looks through the editors and selectors for the changed entries.
// The helpers read the program's live tables, so an expected value taken after an edit already
// includes that edit. The constants are indexes into those tables and also serve as rows in the
// editors' lists.
constexpr int kZombieman = 1, kImp = 11, kPistol = 1, kBullets = 0;

QWidget* Things(ShellWorld& world) {
    return world.app->thingEditor();
}
frmEditStates& States(ShellWorld& world) {
    return *world.app->stateEditor();
}
QWidget* Weapons(ShellWorld& world) {
    return world.app->weaponEditor();
}
std::string LabelText(QWidget* editor, const char* name) {
    return Find<QLabel>(editor, name)->text().toStdString();
}
const ThingRecord& Imp(ShellWorld& world) {
    return world.program().patchTables.things[kImp];
}
const WeaponRecord& Pistol(ShellWorld& world) {
    return world.program().patchTables.weapons[kPistol];
}
// The sprite's number is its position in the name table. An unknown name gives the table's size,
// which is no valid sprite, so callers pass names the engine has.
int32_t SpriteNumber(ShellWorld& world, const std::string& name) {
    const auto& names = world.program().patchTables.spriteNames;
    return static_cast<int32_t>(std::find(names.begin(), names.end(), name) - names.begin());
}
// The state editor's list is filtered, so a state's row differs from its number. The row is the
// state's position in listedStates(), or the size of that list when the filter leaves the state
// out.
int RowOfListed(frmEditStates& editor, int32_t state) {
    const std::vector<int32_t>& listed = editor.listedStates();
    return static_cast<int>(std::find(listed.begin(), listed.end(), state) - listed.begin());
}
bool Listed(ShellWorld& world, int32_t state) {
    const std::vector<int32_t>& listed = States(world).listedStates();
    return std::find(listed.begin(), listed.end(), state) != listed.end();
}
// Looks the control up as a plain QWidget, so the same helper clicks buttons and the state name
// labels, which react to the mouse as well.
void Click(QWidget* editor, const char* name) {
    QTest::mouseClick(Find<QWidget>(editor, name), Qt::LeftButton);
}
void Type(QWidget* editor, const char* field, const QString& text) {
    TypeInto(Find<QLineEdit>(editor, field), text);
}
// Queues the answer Yes, so it has to run before the click that brings up the question.
void ExpectRestoreQuestion(ShellWorld& world, const std::string& question) {
    world.ui.expectMessage(question, Icon::Question, Buttons::YesNo, Answer::Yes);
}

// The thing editor on the imp, the weapon editor on the pistol.
void ShowTheImp(ShellWorld& world) {
    world.trigger("tlbEditors1");
    // ChooseRow steps onto the imp with an arrow key from the row before it, so the editor is told
    // of a user's choice and loads the entry.
    ChooseRow(Find<QComboBox>(Things(world), "cmbThingNames"), kImp);
}
void ShowThePistol(ShellWorld& world) {
    world.trigger("tlbEditors5");
    ClickListRow(Find<QListWidget>(Weapons(world), "lstWeapons"), kPistol);
}
// The state editor from a state field's name, filtered to that thing or weapon.
void StatesFrom(QWidget* editor, const char* nameLabel) {
    Click(editor, nameLabel);
}
// The imp's spawn state in the state editor, with its frame made F.
void ImpSpawnsWithFrameF(ShellWorld& world) {
    StatesFrom(Things(world), "lblSpawnStateS");
    // txtFrame edits whichever state is current, so this makes sure that the jump landed on the
    // imp's spawn state before anything is typed.
    ASSERT_EQ(Imp(world).initialFrame, States(world).currentState());
    // Frame letters count from A as 0, so 5 is shown as F and the state's name turns from TROOA
    // into TROOF.
    Type(&States(world), "txtFrame", "5");
}
void ShowUnusedStates(ShellWorld& world) {
    world.trigger("tlbEditors2");
    Find<QRadioButton>(&States(world), "optFilterUnused")->click();
    ASSERT_EQ(frmEditStates::UnusedStates, States(world).filterMode());
}

void RenameTheImp(ShellWorld& world) {
    // The input box is answered from this queue while the click is being handled, so the answer
    // must be there first.
    world.ui.expectInput("Enter a new name", "Fiend");
    Click(Things(world), "cmdRename");
}
void RenameThePistol(ShellWorld& world) {
    world.ui.expectInput("Enter new name", "Blaster");
    Click(Weapons(world), "cmdRename");
}
// The names the state editor's thing and weapon filters list.
std::string ThingFilterName(ShellWorld& world, int thing) {
    // The filter has no extra row at the top, so the thing's index is also its row. The item's own
    // text is read, whichever row is selected.
    return Find<QComboBox>(&States(world), "cmbFilterThings")->itemText(thing).toStdString();
}
std::string WeaponFilterName(ShellWorld& world, int weapon) {
    return Find<QComboBox>(&States(world), "cmbFilterWeapons")->itemText(weapon).toStdString();
}

// One scenario for the table below. The three functions run in the order show, edit, shown on the
// same world, and they take everything from that world, so a scenario holds no state of its own.
struct InStep {
    const char* what;
    std::function<void(ShellWorld&)> show; // the editors open on what they show
    std::function<void(ShellWorld&)> edit; // another editor stores through its controls
    std::function<void(ShellWorld&)> shown;
};

// The edit step has to leave the patch with something to save, because the test checks that Save
// is enabled before it calls shown. Whatever a scenario needs changed beforehand, such as a name
// that is to be restored, belongs in its show step.
const std::vector<InStep> kPairs = {
    {"a state's new frame shows in the thing editor's state name", [](ShellWorld& w) { ShowTheImp(w); },
     [](ShellWorld& w) { ImpSpawnsWithFrameF(w); },
     [](ShellWorld& w) { EXPECT_EQ("TROOF", LabelText(Things(w), "lblSpawnStateS")); }},
    {"a state's new sprite shows in the weapon editor's state name", [](ShellWorld& w) { ShowThePistol(w); },
     [](ShellWorld& w) {
         StatesFrom(Weapons(w), "lblBobbingStateS");
         // Guards the typing that follows, which would otherwise change the sprite of some other
         // state.
         ASSERT_EQ(Pistol(w).bobbingFrame, States(w).currentState());
         // The field takes the sprite's number, not its name. Only the sprite changes and the
         // frame stays 0, so the expected name is TROOA.
         Type(&States(w), "txtSprite", QString::number(SpriteNumber(w, "TROO")));
     },
     [](ShellWorld& w) { EXPECT_EQ("TROOA", LabelText(Weapons(w), "lblBobbingStateS")); }},
    {"a state's new frame shows in the state selector's row", [](ShellWorld& w) { ShowTheImp(w); },
     [](ShellWorld& w) { ImpSpawnsWithFrameF(w); },
     [](ShellWorld& w) {
         // The selector lists the states unfiltered, so the state's number is its row. The
         // scenario never opens the selector, which must keep its rows current all the same.
         auto* list = Find<QTreeView>(w.app->stateSelector(), "lvwSelectStates");
         EXPECT_EQ(
             "TROOF",
             list->model()->index(Imp(w).initialFrame, StateListModel::Name).data().toString().toStdString());
     }},
    {"a restored state shows in the thing editor's state name",
     [](ShellWorld& w) {
         ShowTheImp(w);
         ImpSpawnsWithFrameF(w);
         // Shows that the label really had changed, so that finding TROOA after the restore means
         // something.
         ASSERT_EQ("TROOF", LabelText(Things(w), "lblSpawnStateS"));
     },
     [](ShellWorld& w) {
         ExpectRestoreQuestion(w, "Are you sure you want to restore these states?");
         Click(&States(w), "cmdRestore");
     },
     [](ShellWorld& w) { EXPECT_EQ("TROOA", LabelText(Things(w), "lblSpawnStateS")); }},
    {"a renamed thing shows in the state editor's thing filter",
     [](ShellWorld& w) {
         ShowTheImp(w);
         // The state editor is opened before the rename, so its filter already lists Imp and has
         // to be updated in place.
         w.trigger("tlbEditors2");
     },
     [](ShellWorld& w) { RenameTheImp(w); },
     [](ShellWorld& w) { EXPECT_EQ("Fiend", ThingFilterName(w, kImp)); }},
    {"a renamed weapon shows in the state editor's weapon filter",
     [](ShellWorld& w) {
         ShowThePistol(w);
         w.trigger("tlbEditors2");
     },
     [](ShellWorld& w) { RenameThePistol(w); },
     [](ShellWorld& w) { EXPECT_EQ("Blaster", WeaponFilterName(w, kPistol)); }},
    {"a restored thing's name shows in the state editor's thing filter",
     [](ShellWorld& w) {
         ShowTheImp(w);
         RenameTheImp(w);
         // By now the state editor's filter lists Fiend, so the name Imp can only come back
         // through the restore.
         w.trigger("tlbEditors2");
     },
     [](ShellWorld& w) {
         ExpectRestoreQuestion(w, "Are you sure you want to restore this thing?");
         Click(Things(w), "cmdRestore");
     },
     [](ShellWorld& w) { EXPECT_EQ("Imp", ThingFilterName(w, kImp)); }},
    {"a restored weapon's name shows in the state editor's weapon filter",
     [](ShellWorld& w) {
         ShowThePistol(w);
         RenameThePistol(w);
         w.trigger("tlbEditors2");
     },
     [](ShellWorld& w) {
         ExpectRestoreQuestion(w, "Are you sure you want to restore this weapon?");
         Click(Weapons(w), "cmdRestore");
     },
     [](ShellWorld& w) { EXPECT_EQ("Pistol", WeaponFilterName(w, kPistol)); }},
    {"a thing's new state is listed by the state editor's thing filter, the selection kept",
     [](ShellWorld& w) {
         ShowTheImp(w);
         StatesFrom(Things(w), "lblSpawnStateS");
         // The zombieman's spawn state must be missing from the imp's filter at first. Typing it
         // as the imp's respawn state then has to add it to the list.
         ASSERT_FALSE(Listed(w, w.program().patchTables.things[kZombieman].initialFrame));
     },
     [](ShellWorld& w) {
         Type(Things(w), "txtRespawnStateN",
              QString::number(w.program().patchTables.things[kZombieman].initialFrame));
     },
     [](ShellWorld& w) {
         EXPECT_TRUE(Listed(w, w.program().patchTables.things[kZombieman].initialFrame));
         // The list is refilled with an added state, and the selection must still be on the state
         // it was on and not on whatever now occupies its old row.
         EXPECT_EQ(Imp(w).initialFrame, States(w).currentState());
     }},
    {"a weapon's new state is listed by the state editor's weapon filter",
     [](ShellWorld& w) {
         ShowThePistol(w);
         StatesFrom(Weapons(w), "lblBobbingStateS");
         // The imp's spawn state serves as one the pistol does not use, so its later appearance in
         // the list comes from the muzzle field.
         ASSERT_FALSE(Listed(w, w.program().patchTables.things[kImp].initialFrame));
     },
     [](ShellWorld& w) { Type(Weapons(w), "txtMuzzleStateN", QString::number(Imp(w).initialFrame)); },
     [](ShellWorld& w) {
         EXPECT_TRUE(Listed(w, Imp(w).initialFrame));
         EXPECT_EQ(Pistol(w).bobbingFrame, States(w).currentState());
     }},
    {"a state a thing now uses leaves the state editor's unused filter",
     [](ShellWorld& w) {
         ShowTheImp(w);
         ShowUnusedStates(w);
         // The edit step takes the third listed state, so there must be three. Its number is read
         // before the typing starts, and the check takes it from respawnFrame, because the list
         // should no longer hold it by then.
         ASSERT_GE(States(w).listedStates().size(), 3u);
     },
     [](ShellWorld& w) { Type(Things(w), "txtRespawnStateN", QString::number(States(w).listedStates()[2])); },
     [](ShellWorld& w) { EXPECT_FALSE(Listed(w, Imp(w).respawnFrame)); }},
    {"a state a weapon now uses leaves the state editor's unused filter",
     [](ShellWorld& w) {
         ShowThePistol(w);
         ShowUnusedStates(w);
         // As for the thing above, the third entry is used. The state typed into the muzzle field
         // is read back from the weapon's firingFrame.
         ASSERT_GE(States(w).listedStates().size(), 3u);
     },
     [](ShellWorld& w) { Type(Weapons(w), "txtMuzzleStateN", QString::number(States(w).listedStates()[2])); },
     [](ShellWorld& w) { EXPECT_FALSE(Listed(w, Pistol(w).firingFrame)); }},
    {"a restored sound's name shows in the thing editor's sound name",
     [](ShellWorld& w) {
         // As if a patch had given the imp's alert sound another name.
         w.program().patchTables.soundNames[static_cast<size_t>(Imp(w).alertSound)] = "growl";
         // The write to the table announces nothing to the editors, so the imp is chosen after it
         // and the label is filled from the changed name. The default tables keep bgsit1, which
         // the restore brings back.
         ShowTheImp(w);
         ASSERT_EQ("growl", LabelText(Things(w), "lblAlertSoundS"));
         w.trigger("tlbEditors3");
     },
     [](ShellWorld& w) {
         // The sound list has one row for each sound in table order, so the sound's index is the
         // row to click.
         ClickListRow(Find<QTableView>(w.app->soundEditor(), "lvwSounds"), Imp(w).alertSound);
         ExpectRestoreQuestion(w, "Are you sure you want to restore this sound?");
         Click(w.app->soundEditor(), "cmdRestore");
     },
     [](ShellWorld& w) { EXPECT_EQ("bgsit1", LabelText(Things(w), "lblAlertSoundS")); }},
    {"a renamed ammo type shows in the weapon editor's ammo types",
     [](ShellWorld& w) {
         ShowThePistol(w);
         w.trigger("tlbEditors6");
     },
     [](ShellWorld& w) {
         w.ui.expectInput("Enter a new name", "Clips");
         // No row is picked first: the ammo editor starts on its first entry, which is the
         // bullets.
         Click(w.app->ammoEditor(), "cmdRename");
     },
     [](ShellWorld& w) {
         EXPECT_EQ("Clips", Find<QComboBox>(Weapons(w), "cmbAmmoType")->itemText(kBullets).toStdString());
         // The pistol uses bullets, so the renamed entry must also still be the selected one. A
         // refill that lost the selection would pass the check above but fail here.
         EXPECT_EQ("Clips", Find<QComboBox>(Weapons(w), "cmbAmmoType")->currentText().toStdString());
     }},
    {"a restored ammo type's name shows in the weapon editor's ammo types",
     [](ShellWorld& w) {
         ShowThePistol(w);
         w.trigger("tlbEditors6");
         w.ui.expectInput("Enter a new name", "Clips");
         // Renamed in the show step, so that the restore has a changed name to undo and the box
         // shows Clips before it.
         Click(w.app->ammoEditor(), "cmdRename");
     },
     [](ShellWorld& w) {
         ExpectRestoreQuestion(w, "Are you sure you want to restore this ammo entry?");
         Click(w.app->ammoEditor(), "cmdRestore");
     },
     [](ShellWorld& w) {
         EXPECT_EQ("Bullets", Find<QComboBox>(Weapons(w), "cmbAmmoType")->currentText().toStdString());
     }},
};

TEST(EditorsInStep, WhatOneEditorStoresShowsAtOnceInEveryOtherThatShowsIt) {
    for (const InStep& pair : kPairs) {
        SCOPED_TRACE(pair.what);
        // A new program for each scenario keeps renames, filters and queued answers from reaching
        // the next one.
        ShellWorld world(true);
        StartWithNewPatch(world, kDoomRow);
        pair.show(world);
        pair.edit(world);
        EXPECT_TRUE(SaveEnabled(world));
        pair.shown(world);
        // Fails when a queued question or input box never came up, for instance when a restore
        // went ahead without asking.
        EXPECT_TRUE(world.ui.allUsed());
    }
}

// A table file loaded over the patch: every editor and selector shows the loaded tables
// at once, each on the entry it showed before.
TEST(EditorsInStep, LoadTableRefillsEveryEditorAndSelector) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    Program& p = world.program();
    ShowTheImp(world);
    ShowThePistol(world);
    // Leaves the state editor filtered to the imp with its spawn state current, which the row
    // lookup after the load relies on.
    StatesFrom(Things(world), "lblSpawnStateS");
    // Taken before the load, these numbers serve both as indexes for the changes below and as the
    // rows to look at afterwards.
    const int32_t spawn = Imp(world).initialFrame, alert = Imp(world).alertSound;
    const int32_t troo = SpriteNumber(world, "TROO");
    const auto entryway =
        static_cast<int>(std::find_if(p.patchTables.strings.begin(), p.patchTables.strings.end(),
                                      [](const StringRecord& s) { return s.text == "level 1: entryway"; }) -
                         p.patchTables.strings.begin());

    // The engine's tables with a change in what each editor shows.
    EngineTables changed = p.defaultTables;
    // The changes go into a separate set of tables, so the program can learn of them only through
    // the file.
    changed.thingNames[kImp] = "Fiend";
    changed.things[kImp].hitPoints = 123;
    changed.spriteNames[static_cast<size_t>(troo)] = "FIEN";
    // Together with the renamed sprite this makes the state's name FIENF, so a single label shows
    // whether both the sprite names and the states were refreshed.
    changed.states[static_cast<size_t>(spawn)].spriteSubnumber = 5;
    changed.soundNames[static_cast<size_t>(alert)] = "growl";
    changed.sounds[static_cast<size_t>(alert)].priority = 99;
    changed.strings[static_cast<size_t>(entryway)].text = "level 1: the gate";
    changed.weaponNames[kPistol] = "Blaster";
    changed.ammoNames[kBullets] = "Clips";
    changed.ammo[kBullets].maxAmmo = 300;
    changed.cheats[2].text = "idgod";
    changed.misc.initialHealth = 150;
    const std::string table = world.dir.write("changed.tbl", modTables::SerializeTableFile(changed, false));
    // Answers the file dialog that the menu command opens, so it comes before the trigger.
    world.files().answer(table);
    world.trigger("FileLoadTable");

    QWidget* things = Things(world);
    // The current text is read here and not the text of the imp's row, which also proves that the
    // editor is still on the imp.
    EXPECT_EQ("Fiend", Find<QComboBox>(things, "cmbThingNames")->currentText().toStdString());
    EXPECT_EQ("123", Find<QLineEdit>(things, "txtHitPoints")->text().toStdString());
    EXPECT_EQ("FIENF", LabelText(things, "lblSpawnStateS"));
    EXPECT_EQ("growl", LabelText(things, "lblAlertSoundS"));

    frmEditStates& states = States(world);
    EXPECT_EQ("Fiend", ThingFilterName(world, kImp));
    EXPECT_EQ("Blaster", WeaponFilterName(world, kPistol));
    for (const char* list : {"lvwStates", "lvwSelectStates"}) {
        QWidget* window = std::string(list) == "lvwStates"
                              ? static_cast<QWidget*>(&states)
                              : static_cast<QWidget*>(world.app->stateSelector());
        auto* view = Find<QTreeView>(window, list);
        // The state editor is still filtered to the imp, so the row has to be searched for. In the
        // selector the state's number is the row.
        const int row = std::string(list) == "lvwStates" ? RowOfListed(states, spawn) : spawn;
        EXPECT_EQ("FIENF", view->model()->index(row, StateListModel::Name).data().toString().toStdString())
            << list;
    }
    EXPECT_EQ("FIEN",
              Find<QListWidget>(world.app->spriteSelector(), "lstSprites")->item(troo)->text().toStdString());

    auto* sounds = Find<QTableView>(world.app->soundEditor(), "lvwSounds")->model();
    EXPECT_EQ("growl", sounds->index(alert, SoundListModel::Name).data().toString().toStdString());
    EXPECT_EQ("99", sounds->index(alert, SoundListModel::Priority).data().toString().toStdString());
    auto* strings = Find<QTreeView>(world.app->stringEditor(), "lvwStrings")->model();
    EXPECT_EQ("level 1: the gate", strings->index(entryway, 2).data().toString().toStdString());

    QWidget* weapons = Weapons(world);
    // The weapon and ammo editors start again on their first entry.
    EXPECT_EQ("Blaster", Find<QListWidget>(weapons, "lstWeapons")->item(kPistol)->text().toStdString());
    // The weapon editor is back on its first weapon, which need not use bullets, so the entry is
    // read by its row and not as the current text.
    EXPECT_EQ("Clips", Find<QComboBox>(weapons, "cmbAmmoType")->itemText(kBullets).toStdString());
    QWidget* ammo = world.app->ammoEditor();
    EXPECT_EQ("Clips", Find<QListWidget>(ammo, "lstAmmo")->currentItem()->text().toStdString());
    EXPECT_EQ("300", Find<QLineEdit>(ammo, "txtMaxAmmo")->text().toStdString());
    EXPECT_EQ("idgod", Find<QLineEdit>(world.app->cheatEditor(), "txtGodMode")->text().toStdString());
    EXPECT_EQ("150", Find<QLineEdit>(world.app->miscEditor(), "txtIH")->text().toStdString());
    // Loading a table counts as no edit of the patch. An editor that stored a value while being
    // refilled would enable Save and fail here.
    EXPECT_FALSE(SaveEnabled(world));
}

} // namespace
