// The ammo editor inside the running program, driven through its own controls.
#include "EditorTesting.h"

#include "core/FileIO.h"
#include "editors/frmEditAmmo.h"
#include "editors/frmEditWeapons.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

// One number serves as the row in the editor's list, the index into the ammo tables and the number
// in prompts such as "Ammo 2".
constexpr int kBullets = 0, kShells = 1, kCells = 2, kRockets = 3;

frmEditAmmo& Editor(ShellWorld& world) {
    frmEditAmmo* editor = world.app->ammoEditor();
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_NE(nullptr, editor);
    return *editor;
}
QLineEdit* Field(ShellWorld& world, const char* name) {
    return Find<QLineEdit>(&Editor(world), name);
}
std::string Text(ShellWorld& world, const char* name) {
    return Field(world, name)->text().toStdString();
}
QListWidget* AmmoList(ShellWorld& world) {
    return Find<QListWidget>(&Editor(world), "lstAmmo");
}
// Selects an entry with the keyboard, as a user would: ammo 2 is Home, then Down twice. Home makes
// the result independent of the entry shown before. The ASSERT at the end leaves only this helper,
// not the calling test.
void ShowAmmo(ShellWorld& world, int ammo) {
    QListWidget* list = AmmoList(world);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < ammo; ++i) QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(ammo, Editor(world).currentAmmo());
}
const AmmoRecord& PatchAmmo(ShellWorld& world, int ammo) {
    return world.program().patchTables.ammo[static_cast<size_t>(ammo)];
}
const AmmoRecord& DefaultAmmo(ShellWorld& world, int ammo) {
    return world.program().defaultTables.ammo[static_cast<size_t>(ammo)];
}
// Prompts and messages that a button brings up are answered from world.ui, so a test must queue
// its expectations there before it calls this.
void Click(ShellWorld& world, const char* button) {
    Find<QPushButton>(&Editor(world), button)->click();
}

TEST(AmmoEditor, ControlsByNameKindAndText) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    frmEditAmmo& editor = Editor(world);
    EXPECT_EQ("frmEditAmmo", editor.objectName().toStdString());
    EXPECT_EQ("Ammo editor", editor.windowTitle().toStdString());
    ExpectEditorControls(&editor,
                         {
                             {"lstAmmo", "QListWidget", nullptr, "Double-click an ammo type to rename it"},
                             {"txtMaxAmmo", "QLineEdit", "Maximum ammo",
                              "The most of this ammunition a player can carry (0-999999)"},
                             {"txtPickupAmmo", "QLineEdit", "Pickup ammo",
                              "The amount of this ammunition a pickup gives (0-999999)"},
                             {"cmdRename", "QPushButton", nullptr, "Rename the current ammo item"},
                             {"cmdRestore", "QPushButton", nullptr, "Restore the current ammo item"},
                         });
    // In Qt the ampersand marks the shortcut letter, so these buttons answer to Alt+N and Alt+R.
    EXPECT_EQ("Re&name", Find<QPushButton>(&editor, "cmdRename")->text().toStdString());
    EXPECT_EQ("&Restore", Find<QPushButton>(&editor, "cmdRestore")->text().toStdString());
}

// Each case types one text and checks three things: the stored number, the text left in the field,
// and that the patch now counts as changed.
TEST(AmmoEditor, TypedAmountsAreClampedToTheirRangeAndStored) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    Program& p = world.program();
    struct Case {
        int ammo;
        const char* field;
        const char* typed;
        int32_t AmmoRecord::*member;
        int32_t stored;
        const char* shown;
    };
    // Text outside 0 to 999999 is replaced in the field by the nearest limit: "-5" becomes 0, and
    // "999999.5" becomes 999999, although rounding alone would give 1000000. Inside the range,
    // halves go to the even number, so 12.5 is stored as 12 but 13.5 as 14. An empty field stores
    // 0 and stays empty. "&H20" is hexadecimal: 2 * 16 = 32.
    const std::vector<Case> cases = {
        {kBullets, "txtMaxAmmo", "400", &AmmoRecord::maxAmmo, 400, "400"},
        {kShells, "txtPickupAmmo", "1234567", &AmmoRecord::perAmmo, 999999, "999999"},
        {kShells, "txtMaxAmmo", "999999.5", &AmmoRecord::maxAmmo, 999999, "999999"},
        {kCells, "txtMaxAmmo", "-5", &AmmoRecord::maxAmmo, 0, "0"},
        // A fraction inside the range stays as typed and is stored rounded.
        {kCells, "txtPickupAmmo", "12.5", &AmmoRecord::perAmmo, 12, "12.5"},
        {kRockets, "txtPickupAmmo", "13.5", &AmmoRecord::perAmmo, 14, "13.5"},
        {kRockets, "txtMaxAmmo", "", &AmmoRecord::maxAmmo, 0, ""},
        {kRockets, "txtMaxAmmo", "&H20", &AmmoRecord::maxAmmo, 32, "&H20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- \"" + c.typed + "\"");
        // Puts the records back behind the editor's back, so that no case sees the edit of the one
        // before. The form does not learn of this by itself, hence updateForm below.
        p.patchTables.ammo = p.defaultTables.ammo;
        p.patch.patchChanged = false;
        ShowAmmo(world, c.ammo);
        Editor(world).updateForm();
        // Save must be off before the typing, or the check at the end of the loop would prove
        // nothing.
        ASSERT_FALSE(SaveEnabled(world));

        TypeInto(Field(world, c.field), c.typed);
        // Starts from the whole default record and changes one field, so the comparison also fails
        // if the typing touched the other amount.
        AmmoRecord expected = DefaultAmmo(world, c.ammo);
        expected.*c.member = c.stored;
        EXPECT_TRUE(expected == PatchAmmo(world, c.ammo)) << PatchAmmo(world, c.ammo).*c.member;
        EXPECT_EQ(c.shown, Text(world, c.field));
        EXPECT_TRUE(SaveEnabled(world));
    }
}

TEST(AmmoEditor, BrowsingTheListStoresNothingAndOnlyAClickTakesTheCaretAway) {
    ShellWorld world(true);
    world.writeSettings({world.iwadPath + ";Test IWAD"});
    ASSERT_TRUE(world.start());
    OpenPatch(world, kCorpusFolder + "batman.deh", kDoomRow);
    // A copy, not a reference, so that the comparison at the end can reveal any change made in
    // between.
    const EngineTables opened = world.program().patchTables;
    world.trigger("ViewAmmoEditor");
    ASSERT_TRUE(Editor(world).isVisible());
    // Focus exists only in the active window.
    world.main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&world.main()));
    QListWidget* list = AmmoList(world);
    EXPECT_EQ(0, Editor(world).currentAmmo());

    // The arrow keys browse the list and leave the focus in it.
    list->setFocus();
    // Two steps down from entry 0 lead to entry 2, the cells.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(kCells, Editor(world).currentAmmo());
    EXPECT_EQ("150", Text(world, "txtMaxAmmo")); // the patch's own value
    // The patch leaves this amount alone, so the default shows through next to the patch's own
    // maximum.
    EXPECT_EQ(std::to_string(DefaultAmmo(world, kCells).perAmmo), Text(world, "txtPickupAmmo"));
    EXPECT_EQ(list, QApplication::focusWidget());
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ("50", Text(world, "txtMaxAmmo"));
    EXPECT_EQ("1", Text(world, "txtPickupAmmo"));

    // A click on an entry puts the caret into the maximum with its text selected.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(kShells)).center());
    EXPECT_EQ(kShells, Editor(world).currentAmmo());
    QLineEdit* max = Field(world, "txtMaxAmmo");
    EXPECT_EQ(max, QApplication::focusWidget());
    // Lets whatever the click left in the event queue take effect before the selection is read.
    QApplication::processEvents();
    EXPECT_EQ(max->text(), max->selectedText());
    // Without this the comparison above would also pass for an empty field with nothing selected.
    EXPECT_FALSE(max->text().isEmpty());

    EXPECT_TRUE(opened == world.program().patchTables);
    EXPECT_FALSE(SaveEnabled(world));
}

// Covers the ways a rename can end, by button and by double-click, and checks that the new names
// reach the ammo list and the weapon editor's list of ammo types.
TEST(AmmoEditor, RenameAsksForTheNameAndTheWeaponEditorFollows) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    Program& p = world.program();
    ShowAmmo(world, kBullets);
    // No value stands for a cancelled prompt, "" for a confirmed but empty one. Both must leave
    // the name as it was.
    for (const std::optional<std::string>& answer :
         {std::optional<std::string>{}, std::optional<std::string>{""}}) {
        world.ui.expectInput("Enter a new name", answer, "Ammo 0", "Bullets");
        Click(world, "cmdRename");
    }
    // A refused name brings a message and then the prompt again, with the refused text filled in
    // for correction. Cancelling that second prompt drops the name altogether.
    world.ui.expectInput("Enter a new name", "Bullets#", "Ammo 0", "Bullets")
        .expectMessage(EditorWindow::kUnreadableName, Icon::Exclamation)
        .expectInput("Enter a new name", std::nullopt, "Ammo 0", "Bullets#");
    Click(world, "cmdRename");
    EXPECT_EQ("Bullets", p.patchTables.ammoNames[kBullets]);
    EXPECT_FALSE(SaveEnabled(world));

    world.ui.expectInput("Enter a new name", "Clips", "Ammo 0", "Bullets");
    Click(world, "cmdRename");
    world.trigger("ViewAmmoEditor");
    QListWidget* list = AmmoList(world);
    // Queued before the mouse events, since the double-click opens the prompt at once.
    world.ui.expectInput("Enter a new name", "Battery", "Ammo 2", "Cells");
    const QPoint cells = list->visualItemRect(list->item(kCells)).center();
    // The click first makes the cells the current entry; the prompt then has to say "Ammo 2" and
    // offer "Cells".
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cells);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cells);

    EXPECT_EQ("Clips", p.patchTables.ammoNames[kBullets]);
    EXPECT_EQ("Clips", list->item(kBullets)->text().toStdString());
    EXPECT_EQ("Battery", p.patchTables.ammoNames[kCells]);
    EXPECT_EQ("Battery", list->item(kCells)->text().toStdString());
    // The combo box lists ammo in the same order as the editor, so the same constants index both.
    auto* ammoTypes = Find<QComboBox>(world.app->weaponEditor(), "cmbAmmoType");
    EXPECT_EQ("Clips", ammoTypes->itemText(kBullets).toStdString());
    EXPECT_EQ("Battery", ammoTypes->itemText(kCells).toStdString());
    EXPECT_TRUE(SaveEnabled(world));
    // Names are kept apart from the records, so renaming must leave the amounts at their defaults.
    EXPECT_TRUE(p.patchTables.ammo == p.defaultTables.ammo);
}

// Restores three times: an untouched entry with Yes, an edited one with No, and the same edited
// one with Yes.
TEST(AmmoEditor, RestoreAsksAndPutsBackTheDefaultRecordAndName) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    Program& p = world.program();
    ShowAmmo(world, kRockets);
    world.ui.expectMessage("Are you sure you want to restore this ammo entry?", Icon::Question,
                           Buttons::YesNo, Answer::Yes);
    Click(world, "cmdRestore");
    EXPECT_TRUE(SaveEnabled(world)); // even with nothing to put back

    TypeInto(Field(world, "txtMaxAmmo"), "7");
    TypeInto(Field(world, "txtPickupAmmo"), "3");
    world.ui.expectInput("Enter a new name", "Missiles", "Ammo 3", "Rockets");
    Click(world, "cmdRename");
    // Copied by value, to hold the edited amounts for comparison after the refused restore.
    const AmmoRecord edited = PatchAmmo(world, kRockets);
    world.ui.expectMessage("Are you sure you want to restore this ammo entry?", Icon::Question,
                           Buttons::YesNo, Answer::No);
    Click(world, "cmdRestore");
    EXPECT_TRUE(edited == PatchAmmo(world, kRockets));
    EXPECT_EQ("Missiles", p.patchTables.ammoNames[kRockets]);

    world.ui.expectMessage("Are you sure you want to restore this ammo entry?", Icon::Question,
                           Buttons::YesNo, Answer::Yes);
    Click(world, "cmdRestore");
    // Restoring covers the record and the name, which live in separate tables, and then has to
    // reach the field, the ammo list and the weapon editor.
    EXPECT_TRUE(DefaultAmmo(world, kRockets) == PatchAmmo(world, kRockets));
    EXPECT_EQ("Rockets", p.patchTables.ammoNames[kRockets]);
    EXPECT_EQ("Rockets", AmmoList(world)->item(kRockets)->text().toStdString());
    EXPECT_EQ(std::to_string(DefaultAmmo(world, kRockets).maxAmmo), Text(world, "txtMaxAmmo"));
    EXPECT_EQ("Rockets",
              Find<QComboBox>(world.app->weaponEditor(), "cmbAmmoType")->itemText(3).toStdString());
    EXPECT_TRUE(SaveEnabled(world));
}

TEST(AmmoEditor, AChangedMaximumIsWrittenAsExactlyItsBlockAndReadBack) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    ShowAmmo(world, kBullets);
    TypeInto(Field(world, "txtMaxAmmo"), "400");
    const std::string path = world.dir.file("ammo.deh");
    const std::string text = SaveAs(world, path);
    // Only the changed amount is written: "Per ammo" still has its default and must not appear.
    const std::string block = "\r\nAmmo 0 (Bullets)\r\nMax ammo = 400\r\n\r\n\r\n\r\n";
    const size_t at = text.find(block);
    EXPECT_NE(std::string::npos, at) << text;
    // The block has to end exactly where the file ends, so anything written after it fails here.
    EXPECT_EQ(text.size(), at + block.size()) << text; // nothing else was written

    // The answers for the new file dialog are queued before the command that opens it.
    world.answerNewFile(kDoomRow, 0);
    world.trigger("FileNew");
    // The default is back, so the 400 seen further down can only have come from the file.
    EXPECT_EQ(std::to_string(DefaultAmmo(world, kBullets).maxAmmo), Text(world, "txtMaxAmmo"));
    // Moves away from entry 0 on purpose, so that the check after opening shows that the editor
    // went back to it.
    ShowAmmo(world, kShells);
    OpenPatch(world, path, kDoomRow);
    EXPECT_EQ(0, Editor(world).currentAmmo());
    EXPECT_EQ("400", Text(world, "txtMaxAmmo"));
    EXPECT_FALSE(SaveEnabled(world));
}

TEST(AmmoEditor, LivesInTheMainWindowFromStartUpToShutdown) {
    ShellWorld world(true);
    world.writeSettings({world.iwadPath + ";Test IWAD"});
    ASSERT_TRUE(world.start());
    // The address is kept to show below that the same editor object is still there after its
    // window commands have been used.
    frmEditAmmo* editor = &Editor(world);
    ExpectEditorCommandsAndFrame(world, editor, "tlbEditors6", "ViewAmmoEditor");
    EXPECT_EQ(editor, world.app->ammoEditor()); // hidden, not destroyed
    EXPECT_EQ(4, AmmoList(world)->count());
    EXPECT_EQ("Bullets", AmmoList(world)->currentItem()->text().toStdString());

    // A refresh shows ammo 0 again and marks nothing.
    ShowAmmo(world, kRockets);
    // Applying the settings refreshes the editors. The selection set just above must fall back to
    // entry 0, with the field following it.
    world.app->ApplyProgramSettings();
    EXPECT_EQ(0, Editor(world).currentAmmo());
    EXPECT_EQ(std::to_string(DefaultAmmo(world, kBullets).maxAmmo), Text(world, "txtMaxAmmo"));
    EXPECT_FALSE(SaveEnabled(world));
}

} // namespace
