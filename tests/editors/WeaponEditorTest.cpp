// The weapon editor inside the running program, driven through its own controls.
#include "EditorTesting.h"

#include "core/FileIO.h"
#include "core/modUtil.h"
#include "editors/NameLabel.h"
#include "editors/frmEditAmmo.h"
#include "editors/frmEditWeapons.h"
#include "engine/modTables.h"
#include "support/LogLines.h"
#include "support/RealEngines.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <functional>
#include <regex>

namespace {

// Weapon numbers count from 0 and serve as rows of lstWeapons and as indexes into the weapons and
// weaponNames tables. A written block uses the same number, "Weapon 0 (Knuckles)" for the fist,
// but the rename dialog counts from 1, so kFist is asked about as "Weapon 1" and kChainsaw as
// "Weapon 8".
constexpr int kFist = 0, kPistol = 1, kShotgun = 2, kChainsaw = 7;
// For a listed type the drop-down's row and the stored ammoType are the same number. That stops at
// the row after the four names: row 4 reads "No ammo" and stores noAmmoValue() instead of 4.
constexpr int kBullets = 0, kShells = 1;

// EXPECT is used because a GoogleTest ASSERT can only return from a void function. A null editor
// is therefore reported and then still dereferenced, so call this, and the helpers built on it,
// only between start-up and "FileExit", after which weaponEditor() gives null.
frmEditWeapons& Editor(ShellWorld& world) {
    frmEditWeapons* editor = world.app->weaponEditor();
    EXPECT_NE(nullptr, editor);
    return *editor;
}
QLineEdit* Field(ShellWorld& world, const char* name) {
    return Find<QLineEdit>(&Editor(world), name);
}
std::string Text(ShellWorld& world, const char* name) {
    return Field(world, name)->text().toStdString();
}
std::string LabelText(ShellWorld& world, const char* name) {
    return Find<QLabel>(&Editor(world), name)->text().toStdString();
}
QListWidget* Weapons(ShellWorld& world) {
    return Find<QListWidget>(&Editor(world), "lstWeapons");
}
QComboBox* AmmoTypes(ShellWorld& world) {
    return Find<QComboBox>(&Editor(world), "cmbAmmoType");
}
// Selects a weapon as the user does: the list's current row follows the keyboard.
void ShowWeapon(ShellWorld& world, int weapon) {
    // Home makes the starting row irrelevant, and one Down per row follows, so the chainsaw takes
    // seven presses and shows each weapon before it on the way. Tests that must not mark the patch
    // thus also cover the rows passed through.
    QListWidget* list = Weapons(world);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < weapon; ++i) QTest::keyClick(list, Qt::Key_Down);
    // A failed ASSERT leaves just this helper, and the calling test runs on with the wrong weapon
    // shown. Read the first failure in the output before the ones that follow it.
    ASSERT_EQ(weapon, Editor(world).currentWeapon());
}
// Picks a row of the drop-down's list as the user does.
void ChooseAmmoType(ShellWorld& world, int row) {
    // The choice goes through the popup because QComboBox sends its activated signal for a user's
    // pick only. Calling setCurrentIndex on the combo itself would change the row without that
    // signal. Making the view's index current just highlights the row; Return is what commits it.
    QComboBox* combo = AmmoTypes(world);
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    view->setCurrentIndex(view->model()->index(row, 0));
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_EQ(row, combo->currentIndex());
}
// This is a reference into the live table, so it shows later edits too. A test that compares
// before and after has to take a copy first, as the restore test does with its edited record.
const WeaponRecord& PatchWeapon(ShellWorld& world, int weapon) {
    return world.program().patchTables.weapons[static_cast<size_t>(weapon)];
}
const WeaponRecord& DefaultWeapon(ShellWorld& world, int weapon) {
    return world.program().defaultTables.weapons[static_cast<size_t>(weapon)];
}
// The name is built from the patch's tables, not the defaults, so it follows a state whose sprite
// or frame was changed. Tests put literal names such as "PISGA" and "POSSB" beside it, so that
// expectations don't rest on this helper alone.
std::string StateName(ShellWorld& world, int32_t state) {
    return modUtil::CleanName(modTables::StateSpriteText(world.program().patchTables, state));
}
// The highest valid state number, one less than the table's size. State numbers beyond it, typed
// or taken over from the state editor, are expected to be stored as this value.
int32_t LastState(ShellWorld& world) {
    return static_cast<int32_t>(world.program().patchTables.states.size()) - 1;
}
void Rename(ShellWorld& world) {
    Find<QPushButton>(&Editor(world), "cmdRename")->click();
}
// The weapon section of a written patch: its blocks and the two empty lines after them.
std::string WeaponSection(const std::string& text) {
    // The newline in the search ties the word to the start of a line, and the + 1 below drops it
    // again. An empty result means that the text holds no weapon block.
    const size_t at = text.find("\nWeapon ");
    if (at == std::string::npos) return {};
    // Three line ends in a row occur only after the last block, since blocks are parted by a
    // single empty line. The match begins at the last entry's own line end, so eight characters
    // are kept from there: that line end, the empty line closing the block and the two empty lines
    // after it. Without such a run the rest of the text is returned.
    const size_t end = text.find("\r\n\r\n\r\n", at);
    return text.substr(at + 1, end == std::string::npos ? std::string::npos : end + 8 - at - 1);
}
bool HasBlock(const std::string& text, const char* word) {
    // The digit after the space tells a block's header from an entry. "Ammo 0 (Clips)" matches the
    // word "Ammo", while "Ammo type = 1" inside a weapon block does not.
    return std::regex_search(text, std::regex(std::string("\n") + word + " [0-9]"));
}

TEST(WeaponEditor, ControlsByNameKindAndText) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    frmEditWeapons& editor = Editor(world);
    EXPECT_EQ("frmEditWeapons", editor.objectName().toStdString());
    EXPECT_EQ("Weapon editor", editor.windowTitle().toStdString());

    ExpectEditorControls(
        &editor,
        {
            {"lstWeapons", "QListWidget", nullptr, "Double-click a weapon to rename it"},
            {"cmbAmmoType", "QComboBox", "Ammo type", "The ammunition this weapon uses"},
            {"txtDeselectStateN", "QLineEdit", "Deselect state", "The state this weapon is raised with"},
            {"txtSelectStateN", "QLineEdit", "Select state", "The state this weapon is lowered with"},
            {"txtBobbingStateN", "QLineEdit", "Bob state", "The state this weapon bobs in while it is ready"},
            {"txtShootStateN", "QLineEdit", "Shoot state", "The first state of firing this weapon"},
            {"txtMuzzleStateN", "QLineEdit", "Muzzle flash state",
             "The first state of this weapon's muzzle flash"},
            {"cmdRename", "QPushButton", nullptr, "Rename this weapon"},
            {"cmdRestore", "QPushButton", nullptr, "Restore the current weapon"},
        });
    EXPECT_EQ("Re&name", Find<QPushButton>(&editor, "cmdRename")->text().toStdString());
    EXPECT_EQ("&Restore", Find<QPushButton>(&editor, "cmdRestore")->text().toStdString());
    EXPECT_FALSE(AmmoTypes(world)->isEditable());

    // Each state field's companions are named from one stem: "ShootState" gives the label
    // lblShootStateS and the button cmdShootStateA. Counting the children instead of taking the
    // first also catches a name used twice.
    for (const char* stem : {"DeselectState", "SelectState", "BobbingState", "ShootState", "MuzzleState"}) {
        SCOPED_TRACE(stem);
        const QList<NameLabel*> name = editor.findChildren<NameLabel*>(QString("lbl%1S").arg(stem));
        ASSERT_EQ(1, name.size());
        // QFontInfo tells which font is really in use. The QFont alone would only repeat what was
        // asked for, even where the system had put a proportional font in its place.
        EXPECT_TRUE(QFontInfo(name.front()->font()).fixedPitch());
        EXPECT_EQ(1, editor.findChildren<QPushButton*>(QString("cmd%1A").arg(stem)).size());
    }

    // The fields in their patch meaning: engines raise a weapon with its "Deselect frame".
    ShowWeapon(world, kPistol);
    const WeaponRecord& pistol = PatchWeapon(world, kPistol);
    EXPECT_EQ(std::to_string(pistol.deselectFrame), Text(world, "txtDeselectStateN"));
    EXPECT_EQ(std::to_string(pistol.selectFrame), Text(world, "txtSelectStateN"));
    EXPECT_EQ(std::to_string(pistol.bobbingFrame), Text(world, "txtBobbingStateN"));
    EXPECT_EQ(std::to_string(pistol.shootingFrame), Text(world, "txtShootStateN"));
    EXPECT_EQ(std::to_string(pistol.firingFrame), Text(world, "txtMuzzleStateN"));
    EXPECT_EQ(StateName(world, pistol.shootingFrame), LabelText(world, "lblShootStateS"));
    // A literal name beside the computed one: it fails if the label and StateName go wrong in the
    // same way.
    EXPECT_EQ("PISGA", LabelText(world, "lblShootStateS"));
}

TEST(WeaponEditor, TheSearchBoxHeadsTheWeaponList) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    // The editor has to be shown before its geometry is read, because Qt lays out a window's
    // children when it becomes visible.
    world.trigger("ViewWeaponEditor");
    QWidget* search = Find<QLineEdit>(&Editor(world), "txtSearch");
    // Both rectangles are mapped into the editor's coordinates, as positions are relative to a
    // widget's own parent and the two need not share one.
    const QRect box(search->mapTo(&Editor(world), QPoint()), search->size());
    const QRect list(Weapons(world)->mapTo(&Editor(world), QPoint()), Weapons(world)->size());
    // QRect::bottom() is top + height - 1, so the strict comparison still lets the two touch: a
    // box 20 pixels high at 0 ends at 19, and a list starting at 20 passes.
    EXPECT_LT(box.bottom(), list.top());
    EXPECT_EQ(list.left(), box.left());
    EXPECT_EQ(list.width(), box.width());
}

TEST(WeaponEditor, TheAmmoTypeStoresOnlyWhatTheUserChooses) {
    for (const int row : {kDoomRow, kBoomRow, kMbfRow}) {
        SCOPED_TRACE(row);
        ShellWorld world(true);
        StartWithNewPatch(world, row);
        Program& p = world.program();
        QComboBox* combo = AmmoTypes(world);
        const int ammoTypes = static_cast<int>(p.patchTables.ammoNames.size());
        // The row arithmetic below depends on this count. With four names in rows 0 to 3, "No
        // ammo" is row 4 and the list has 5 rows.
        ASSERT_EQ(4, ammoTypes);
        EXPECT_EQ("Bullets", combo->itemText(kBullets).toStdString());
        EXPECT_EQ("Shells", combo->itemText(kShells).toStdString());

        // The fist and the chainsaw use no ammunition: a row of its own shows it.
        for (const int weapon : {kFist, kChainsaw}) {
            ShowWeapon(world, weapon);
            EXPECT_EQ(Editor(world).noAmmoValue(), PatchWeapon(world, weapon).ammoType);
            EXPECT_EQ("No ammo", combo->currentText().toStdString());
            EXPECT_EQ(ammoTypes + 1, combo->count());
        }
        // Browsing every weapon stores nothing.
        for (int weapon = 0; weapon < Weapons(world)->count(); ++weapon) {
            ShowWeapon(world, weapon);
            // The number is cast to size_t before it is compared, so a negative ammoType becomes a
            // huge one and counts as "No ammo", just like a number past the names. The size is
            // tested first because the index is valid only then.
            EXPECT_EQ(p.patchTables.ammoNames.size() >
                              static_cast<size_t>(PatchWeapon(world, weapon).ammoType)
                          ? p.patchTables.ammoNames[static_cast<size_t>(PatchWeapon(world, weapon).ammoType)]
                          : std::string("No ammo"),
                      combo->currentText().toStdString());
        }
        // Filling the drop-down for a weapon changes its row from code, and that must not count as
        // a choice. Both the records and the Save command are checked, since either could change
        // without the other.
        EXPECT_TRUE(p.patchTables.weapons == p.defaultTables.weapons);
        EXPECT_FALSE(SaveEnabled(world));

        ShowWeapon(world, kPistol);
        ChooseAmmoType(world, kShells);
        EXPECT_EQ(kShells, PatchWeapon(world, kPistol).ammoType);
        EXPECT_TRUE(SaveEnabled(world));
        // "No ammo" can be chosen, and chosen again after another type.
        ShowWeapon(world, kFist);
        ChooseAmmoType(world, kBullets);
        EXPECT_EQ(kBullets, PatchWeapon(world, kFist).ammoType);
        // The row number is 4 here, but the value expected in the record is noAmmoValue(). The row
        // must also have outlived the choice of Bullets just before, or there would be nothing to
        // pick.
        ChooseAmmoType(world, ammoTypes);
        EXPECT_EQ(Editor(world).noAmmoValue(), PatchWeapon(world, kFist).ammoType);
    }
}

TEST(WeaponEditor, AnAmmoTypeNoEngineKnowsShowsAsItsNumber) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    Program& p = world.program();
    // These values are written straight into the table, past the editor and its change mark, which
    // is why Save is still expected to be disabled after browsing. They have to be in place before
    // ShowWeapon reads the records.
    p.patchTables.weapons[kShotgun].ammoType = 17;
    // 4 is the first number without a name and also the row of "No ammo". A drop-down that took
    // the value for a row would show the wrong text here.
    p.patchTables.weapons[kPistol].ammoType = 4;
    QComboBox* combo = AmmoTypes(world);

    ShowWeapon(world, kShotgun);
    EXPECT_EQ("17 (no such ammo)", combo->currentText().toStdString());
    // Four names, "No ammo" and one extra row for the unknown number make 6. The extra row belongs
    // to the weapon shown, so the fist brings the count back to 5.
    EXPECT_EQ(6, combo->count());
    ShowWeapon(world, kPistol);
    EXPECT_EQ("4 (no such ammo)", combo->currentText().toStdString());
    EXPECT_EQ(6, combo->count()); // the shotgun's row went with it
    ShowWeapon(world, kFist);
    EXPECT_EQ(5, combo->count());
    EXPECT_FALSE(SaveEnabled(world));

    // Choosing it keeps the number; choosing a listed type replaces it.
    ShowWeapon(world, kShotgun);
    // Row 5 is the extra row. The record must keep 17, the number the row stands for, and not
    // receive the row's own number.
    ChooseAmmoType(world, 5);
    EXPECT_EQ(17, PatchWeapon(world, kShotgun).ammoType);
    ChooseAmmoType(world, kShells);
    EXPECT_EQ(kShells, PatchWeapon(world, kShotgun).ammoType);
    // Choosing a listed type leaves the extra row in the list for the moment. It goes when the
    // weapon is next shown, which is why the test leaves for the chainsaw and comes back before it
    // expects 5 rows.
    EXPECT_EQ(6, combo->count());
    ShowWeapon(world, kChainsaw);
    ShowWeapon(world, kShotgun);
    EXPECT_EQ(5, combo->count());
    EXPECT_EQ("Shells", combo->currentText().toStdString());
}

TEST(WeaponEditor, TypedStatesAreClampedIntoTheStateTableAndNamed) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    Program& p = world.program();
    const int32_t last = LastState(world);
    // The stored number and the text left in the field are separate because they can differ. A
    // number out of range is replaced on screen, "-1" by "0", but "12.5" stays as typed while 12
    // is stored, and an empty field stays empty while 0 is stored. The member pointer tells which
    // field of the record should change.
    struct Case {
        const char* field;
        const char* typed;
        int32_t WeaponRecord::*member;
        int32_t stored;
        std::string shown;
        const char* nameLabel;
    };
    const std::vector<Case> cases = {
        {"txtShootStateN", "9999", &WeaponRecord::shootingFrame, last, std::to_string(last),
         "lblShootStateS"},
        {"txtDeselectStateN", "-1", &WeaponRecord::deselectFrame, 0, "0", "lblDeselectStateS"},
        {"txtSelectStateN", "175", &WeaponRecord::selectFrame, 175, "175", "lblSelectStateS"},
        {"txtBobbingStateN", "12.5", &WeaponRecord::bobbingFrame, 12, "12.5", "lblBobbingStateS"},
        {"txtMuzzleStateN", "", &WeaponRecord::firingFrame, 0, "", "lblMuzzleStateS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- \"" + c.typed + "\"");
        // Each case starts from the default records, so an earlier case can't hide or cause a
        // difference. The table is changed here without any announcement, and the updateForm call
        // below makes the controls read it again.
        p.patchTables.weapons = p.defaultTables.weapons;
        p.patch.patchChanged = false;
        ShowWeapon(world, kShotgun);
        Editor(world).updateForm();
        ASSERT_FALSE(SaveEnabled(world));

        TypeInto(Field(world, c.field), c.typed);
        // The whole record is compared with a default copy in which one member was replaced. A
        // field that stored into its neighbour's member would therefore fail too, not only one
        // that stored a wrong number.
        WeaponRecord expected = DefaultWeapon(world, kShotgun);
        expected.*c.member = c.stored;
        EXPECT_TRUE(expected == PatchWeapon(world, kShotgun)) << PatchWeapon(world, kShotgun).*c.member;
        EXPECT_EQ(c.shown, Text(world, c.field));
        EXPECT_EQ(StateName(world, c.stored), LabelText(world, c.nameLabel));
        EXPECT_TRUE(SaveEnabled(world));
    }
    EXPECT_EQ("POSSB", StateName(world, 175));
    // This reads what the last case left on screen, so the muzzle flash case has to stay at the
    // end of the list. State 0, stored for the empty field, is named "-".
    EXPECT_EQ("-", LabelText(world, "lblMuzzleStateS"));
}

// Every case runs in a program of its own, because edits add up in a patch and a second one would
// add its entries to the section compared. The expected blocks are functions called after the
// edit, since the last state's number is known only once an engine is loaded.
TEST(WeaponEditor, WhatTheEditorStoresIsWrittenAsExactlyItsBlock) {
    struct Case {
        const char* what;
        std::function<void(ShellWorld&)> edit;
        std::function<std::string(ShellWorld&)> blocks; // the Weapon blocks the patch holds
    };
    const std::vector<Case> cases = {
        {"pistol's ammo type",
         [](ShellWorld& w) {
             ShowWeapon(w, kPistol);
             ChooseAmmoType(w, kShells);
         },
         [](ShellWorld&) { return std::string("Weapon 1 (Pistol)\r\nAmmo type = 1\r\n\r\n\r\n\r\n"); }},
        {"shooting state past the table",
         [](ShellWorld& w) {
             ShowWeapon(w, kShotgun);
             TypeInto(Field(w, "txtShootStateN"), "9999");
         },
         [](ShellWorld& w) {
             return "Weapon 2 (Shotgun)\r\nShooting frame = " + std::to_string(LastState(w)) +
                    "\r\n\r\n\r\n\r\n";
         }},
        {"fist renamed",
         [](ShellWorld& w) {
             ShowWeapon(w, kFist);
             // The arguments are the prompt, the scripted answer, the dialog's title and the name
             // it proposes. The script has to be in place before the button is clicked. A rename
             // alone gives a block with a header and no entries.
             w.ui.expectInput("Enter new name", "Knuckles", "Weapon 1", "Fist");
             Rename(w);
         },
         [](ShellWorld&) { return std::string("Weapon 0 (Knuckles)\r\n\r\n\r\n\r\n"); }},
        {"every weapon shown, nothing changed",
         [](ShellWorld& w) {
             for (int weapon = 0; weapon < Weapons(w)->count(); ++weapon) ShowWeapon(w, weapon);
         },
         [](ShellWorld&) { return std::string(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShellWorld world(true);
        StartWithNewPatch(world, kDoomRow);
        c.edit(world);
        const std::string text = SaveAs(world, world.dir.file("weapons.deh"));
        EXPECT_EQ(c.blocks(world), WeaponSection(text)) << text;
        // A weapon refers to states and ammunition by number, so changing those references must
        // not write blocks for the things they refer to.
        for (const char* other : {"Thing", "Frame", "Ammo"}) EXPECT_FALSE(HasBlock(text, other)) << other;
    }
}

TEST(WeaponEditor, AnOpenedPatchShowsItsWeaponsAndBrowsingKeepsItUnchanged) {
    ShellWorld world(true);
    world.writeSettings({world.iwadPath + ";Test IWAD"});
    ASSERT_TRUE(world.start());
    OpenPatch(world, kCorpusFolder + "batman.deh", kDoomRow);
    // A full copy, taken before any browsing. The comparison at the end finds a value that was
    // stored without marking the patch as changed, which the Save check in the loop can't see.
    const EngineTables opened = world.program().patchTables;
    EXPECT_EQ(0, Editor(world).currentWeapon());

    ShowWeapon(world, 4); // "Firing frame = 0"
    EXPECT_EQ("Rocket Launcher", Weapons(world)->currentItem()->text().toStdString());
    EXPECT_EQ("0", Text(world, "txtMuzzleStateN"));
    EXPECT_EQ("-", LabelText(world, "lblMuzzleStateS"));
    ShowWeapon(world, 6); // "Select frame = 600"
    EXPECT_EQ("600", Text(world, "txtSelectStateN"));
    EXPECT_EQ(StateName(world, 600), LabelText(world, "lblSelectStateS"));
    for (int weapon = Weapons(world)->count() - 1; weapon >= 0; --weapon) {
        ShowWeapon(world, weapon);
        ASSERT_FALSE(SaveEnabled(world)) << weapon;
    }
    EXPECT_TRUE(opened == world.program().patchTables);
}

TEST(WeaponEditor, RenameAsksForTheNameAndKeepsTheOldOneWithoutAnAnswer) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    Program& p = world.program();
    HeardStores heard(world.app->editorLinks(), PatchTable::Weapons);

    ShowWeapon(world, kFist);
    // The two ways of giving no name: no value at all stands for a dialog left without an answer,
    // and the empty text for one confirmed with nothing in it. Neither may change the name.
    for (const std::optional<std::string>& answer :
         {std::optional<std::string>{}, std::optional<std::string>{""}}) {
        world.ui.expectInput("Enter new name", answer, "Weapon 1", "Fist");
        Rename(world);
        EXPECT_EQ("Fist", p.patchTables.weaponNames[kFist]);
    }
    // Refused like any other name a patch could not give back.
    world.ui.expectInput("Enter new name", "Fist (left)", "Weapon 1", "Fist")
        .expectMessage(EditorWindow::kUnreadableName, Icon::Exclamation)
        .expectInput("Enter new name", std::nullopt, "Weapon 1", "Fist (left)");
    Rename(world);
    EXPECT_EQ("Fist", p.patchTables.weaponNames[kFist]);
    EXPECT_TRUE(heard.indexes.empty());
    EXPECT_FALSE(SaveEnabled(world));

    // The button and a double-click on the list alike; others hear of the new name.
    world.ui.expectInput("Enter new name", "Knuckles", "Weapon 1", "Fist");
    Rename(world);
    world.trigger("ViewWeaponEditor");
    ShowWeapon(world, kChainsaw);
    world.ui.expectInput("Enter new name", "Saw", "Weapon 8", "Chainsaw");
    QListWidget* list = Weapons(world);
    // A widget's double-click is a click followed by the double-click event.
    const QPoint chainsaw = list->visualItemRect(list->item(kChainsaw)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, chainsaw);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, chainsaw);
    EXPECT_EQ("Knuckles", p.patchTables.weaponNames[kFist]);
    EXPECT_EQ("Knuckles", list->item(kFist)->text().toStdString());
    EXPECT_EQ("Saw", p.patchTables.weaponNames[kChainsaw]);
    EXPECT_EQ("Saw", list->item(kChainsaw)->text().toStdString());
    // One announcement for each rename that went through, in order. The three attempts that kept
    // the old name add nothing.
    EXPECT_EQ((std::vector<int32_t>{kFist, kChainsaw}), heard.indexes);
    EXPECT_TRUE(SaveEnabled(world));
    // Names are kept apart from the records, so renaming leaves the records equal to the defaults.
    EXPECT_TRUE(p.patchTables.weapons == p.defaultTables.weapons);
}

TEST(WeaponEditor, RestoreAsksAndPutsBackTheDefaultRecordAndName) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    Program& p = world.program();
    ShowWeapon(world, kPistol);
    world.ui.expectMessage("Are you sure you want to restore this weapon?", Icon::Question, Buttons::YesNo,
                           Answer::Yes);
    Find<QPushButton>(&Editor(world), "cmdRestore")->click();
    EXPECT_TRUE(SaveEnabled(world)); // even with nothing to put back

    ChooseAmmoType(world, kShells);
    TypeInto(Field(world, "txtBobbingStateN"), "3");
    world.ui.expectInput("Enter new name", "Handgun", "Weapon 2", "Pistol");
    Rename(world);
    // A copy, so that the comparison after answering No sees the record as it was before the
    // question.
    const WeaponRecord edited = PatchWeapon(world, kPistol);

    world.ui.expectMessage("Are you sure you want to restore this weapon?", Icon::Question, Buttons::YesNo,
                           Answer::No);
    Find<QPushButton>(&Editor(world), "cmdRestore")->click();
    EXPECT_TRUE(edited == PatchWeapon(world, kPistol));
    EXPECT_EQ("Handgun", p.patchTables.weaponNames[kPistol]);

    world.ui.expectMessage("Are you sure you want to restore this weapon?", Icon::Question, Buttons::YesNo,
                           Answer::Yes);
    Find<QPushButton>(&Editor(world), "cmdRestore")->click();
    // Restoring has to undo all three edits: the ammo type and the bobbing state in the record,
    // and the name in its own table. The controls are checked as well, as they must be filled
    // again without the user selecting the weapon anew.
    EXPECT_TRUE(DefaultWeapon(world, kPistol) == PatchWeapon(world, kPistol));
    EXPECT_EQ("Pistol", p.patchTables.weaponNames[kPistol]);
    EXPECT_EQ("Pistol", Weapons(world)->item(kPistol)->text().toStdString());
    EXPECT_EQ("Bullets", AmmoTypes(world)->currentText().toStdString());
    EXPECT_EQ(std::to_string(DefaultWeapon(world, kPistol).bobbingFrame), Text(world, "txtBobbingStateN"));
    // Restoring is itself a change. The patch stays marked although the pistol now equals its
    // default.
    EXPECT_TRUE(SaveEnabled(world));
}

TEST(WeaponEditor, NameLabelsAndTakeOverButtonsReachTheStateEditor) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    ShowWeapon(world, kShotgun);
    const WeaponRecord shotgun = PatchWeapon(world, kShotgun);
    // The lookup asks for a plain QWidget, so the same helper clicks both labels and buttons.
    auto click = [&](const char* name) {
        QTest::mouseClick(Find<QWidget>(&Editor(world), name), Qt::LeftButton);
    };

    // Without the state editor nothing happens.
    world.app->editorLinks().states = nullptr;
    click("lblBobbingStateS");
    click("cmdShootStateA");
    EXPECT_TRUE(shotgun == PatchWeapon(world, kShotgun));
    EXPECT_FALSE(SaveEnabled(world));

    RecordingLinks links;
    links.link(world.app->editorLinks());
    click("lblBobbingStateS");
    click("lblDeselectStateS");
    EXPECT_EQ(
        (std::vector<std::string>{"selectSingleState " + std::to_string(shotgun.bobbingFrame) + " -1 2",
                                  "selectSingleState " + std::to_string(shotgun.deselectFrame) + " -1 2"}),
        links.calls);
    // The button asks the linked editor for its selected state. None has been set in the recorder
    // yet, so the weapon keeps its shooting state and the patch stays unmarked.
    click("cmdShootStateA"); // nothing selected there
    EXPECT_TRUE(shotgun == PatchWeapon(world, kShotgun));
    EXPECT_FALSE(SaveEnabled(world));

    links.state = 175;
    click("cmdShootStateA");
    EXPECT_EQ("175", Text(world, "txtShootStateN"));
    EXPECT_EQ("POSSB", LabelText(world, "lblShootStateS"));
    EXPECT_EQ(175, PatchWeapon(world, kShotgun).shootingFrame);
    EXPECT_TRUE(SaveEnabled(world));
    // 1 << 20 is 1048576, expected to lie past the table's end. A state taken over is held to the
    // same limit as a typed one, so the last state is stored.
    links.state = 1 << 20;
    click("cmdMuzzleStateA");
    EXPECT_EQ(LastState(world), PatchWeapon(world, kShotgun).firingFrame);
}

TEST(WeaponEditor, ShowsWhatOtherEditorsStoredWithoutMarkingAnything) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    Program& p = world.program();
    ShowWeapon(world, kPistol);
    PatchEvents& events = world.app->editorLinks().events;

    // The ammo editor renames the pistol's ammunition: the drop-down follows at once.
    frmEditAmmo* ammo = world.app->ammoEditor();
    ASSERT_NE(nullptr, ammo);
    world.ui.expectInput("Enter a new name", "Clips", "Ammo 0", "Bullets");
    Find<QPushButton>(ammo, "cmdRename")->click();
    EXPECT_EQ("Clips", AmmoTypes(world)->itemText(kBullets).toStdString());
    EXPECT_EQ("Clips", AmmoTypes(world)->currentText().toStdString());
    // Only the name changed. The weapon refers to its ammunition by number, which is still 0.
    EXPECT_EQ(kBullets, PatchWeapon(world, kPistol).ammoType);
    // The rename above marked the patch. The mark is cleared by hand and the Save commands are
    // brought in line with it, so that the check further down speaks only for the events sent from
    // here on.
    p.patch.patchChanged = false;
    world.main().UpdateSaveCommands();

    // A state's new frame renames its label; a weapon changed elsewhere is shown anew.
    const int32_t shoot = PatchWeapon(world, kPistol).shootingFrame;
    // The table is written first and the event sent second, because listeners read the table when
    // they hear of the change. Nothing but the event tells the weapon editor to look again.
    p.patchTables.states[static_cast<size_t>(shoot)].spriteSubnumber = 3;
    events.stored(PatchTable::States, shoot, nullptr);
    EXPECT_EQ(StateName(world, shoot), LabelText(world, "lblShootStateS"));
    // The last letter of a state's name stands for its frame, counted from A: subnumber 3 gives D.
    EXPECT_EQ('D', LabelText(world, "lblShootStateS").back());
    p.patchTables.weaponNames[kPistol] = "Handgun";
    p.patchTables.weapons[kPistol].ammoType = kShells;
    events.stored(PatchTable::Weapons, kPistol, nullptr);
    EXPECT_EQ("Handgun", Weapons(world)->item(kPistol)->text().toStdString());
    EXPECT_EQ("Shells", AmmoTypes(world)->currentText().toStdString());
    EXPECT_FALSE(SaveEnabled(world));

    // The weapon editor's own stores are announced, state fields included.
    HeardStores heard(world.app->editorLinks(), PatchTable::Weapons);
    ChooseAmmoType(world, kBullets);
    TypeInto(Field(world, "txtShootStateN"), "3");
    EXPECT_EQ((std::vector<int32_t>{kPistol, kPistol}), heard.indexes);
}

TEST(WeaponEditor, LivesInTheMainWindowFromStartUpToShutdown) {
    ShellWorld world(true);
    world.writeSettings({world.iwadPath + ";Test IWAD"});
    ASSERT_TRUE(world.start());
    const std::vector<std::string> log = LoggedLines(world.settingsFolder + "zembrak3.log");
    // Gives a line's position in the log, so comparing two results compares the order in which the
    // editors were loaded: sounds, weapons, ammunition, cheats.
    const auto at = [&](const char* line) { return std::find(log.begin(), log.end(), line); };
    ASSERT_NE(log.end(), at("  Loaded frmEditWeapons"));
    EXPECT_LT(at("  Loaded frmEditSounds"), at("  Loaded frmEditWeapons"));
    EXPECT_LT(at("  Loaded frmEditWeapons"), at("  Loaded frmEditAmmo"));
    EXPECT_LT(at("  Loaded frmEditAmmo"), at("  Loaded frmEditCheats"));

    // The pointer is kept across the commands that show and hide the window, to prove afterwards
    // that the program still holds the same object.
    frmEditWeapons* editor = &Editor(world);
    ExpectEditorCommandsAndFrame(world, editor, "tlbEditors5", "ViewWeaponEditor");
    EXPECT_EQ(editor, world.app->weaponEditor()); // hidden, not destroyed
    EXPECT_EQ(9, Weapons(world)->count());
    EXPECT_EQ("Fist", Weapons(world)->currentItem()->text().toStdString());

    // A refresh shows weapon 0 again and marks nothing.
    ShowWeapon(world, kChainsaw);
    world.app->ApplyProgramSettings();
    EXPECT_EQ(0, Editor(world).currentWeapon());
    EXPECT_EQ(std::to_string(DefaultWeapon(world, kFist).bobbingFrame), Text(world, "txtBobbingStateN"));
    EXPECT_FALSE(SaveEnabled(world));

    world.trigger("FileExit");
    // Leaving the program takes the editors with it. The Editor helper must not be used from here
    // on.
    EXPECT_EQ(nullptr, world.app->weaponEditor());
    EXPECT_EQ(nullptr, world.app->ammoEditor());
}

// Weapons and ammunition changed through both editors, saved and handed to real engines.
TEST(WeaponEditor, WeaponsAndAmmoChangedInTheEditorsLoadIntoRealEngines) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    ShowWeapon(world, kPistol);
    ChooseAmmoType(world, kShells);
    // Another weapon's own shooting state makes a change that an engine can really run, and taking
    // it from the default tables keeps it independent of the edits made here.
    const int32_t shotgunShoot = DefaultWeapon(world, kShotgun).shootingFrame;
    TypeInto(Field(world, "txtShootStateN"), QString::number(shotgunShoot));
    ShowWeapon(world, kFist);
    world.ui.expectInput("Enter new name", "Knuckles", "Weapon 1", "Fist");
    Rename(world);
    ShowWeapon(world, kChainsaw);
    ChooseAmmoType(world, kBullets);

    frmEditAmmo* ammo = world.app->ammoEditor();
    TypeInto(Find<QLineEdit>(ammo, "txtMaxAmmo"), "400");
    // More than the field allows: the saved patch is expected to hold 999999. The editor was not
    // moved off its first row, so both numbers and the new name go to ammo 0.
    TypeInto(Find<QLineEdit>(ammo, "txtPickupAmmo"), "1234567");
    world.ui.expectInput("Enter a new name", "Clips", "Ammo 0", "Bullets");
    Find<QPushButton>(ammo, "cmdRename")->click();

    const std::string text = SaveAs(world, world.dir.file("arsenal.deh"));
    // Both of the pistol's changes stand under one header, and the empty line straight after them
    // shows that no unchanged entry was written.
    EXPECT_NE(std::string::npos, text.find("Weapon 1 (Pistol)\r\nAmmo type = 1\r\nShooting frame = " +
                                           std::to_string(shotgunShoot) + "\r\n\r\n"))
        << text;
    EXPECT_NE(std::string::npos, text.find("Ammo 0 (Clips)\r\nMax ammo = 400\r\nPer ammo = 999999\r\n"))
        << text;

    EngineRunner runner;
    const std::string patch = world.dir.file("arsenal.deh");
    // The engines read the file from disk, not the text checked above. When one of them complains,
    // the complaints themselves are printed with the failure.
    const EngineRun chocolate = runner.Chocolate(patch);
    EXPECT_TRUE(chocolate.timed) << chocolate.log;
    EXPECT_TRUE(chocolate.complaints.empty()) << ::testing::PrintToString(chocolate.complaints);
    const EngineRun woof = runner.Woof(patch);
    EXPECT_TRUE(woof.timed);
    EXPECT_TRUE(woof.complaints.empty()) << ::testing::PrintToString(woof.complaints);
    // Woof logs the blocks it took, not their entries.
    for (const char* applied : {"Processing Weapon at index 0", "Processing Weapon at index 1",
                                "Processing Weapon at index 7", "Processing Ammo at index 0"})
        EXPECT_NE(std::string::npos, woof.log.find(applied)) << applied << "\n" << woof.log;
}

} // namespace
