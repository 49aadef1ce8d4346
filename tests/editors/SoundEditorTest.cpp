// The sound editor and the sound properties dialog inside the running program, driven
// through their own controls.
#include "EditorTesting.h"

#include "audio/SdlBass.h"
#include "core/modUtil.h"
#include "editors/SoundProperties.h"
#include "editors/frmEditSounds.h"
#include "editors/frmEditThings.h"
#include "editors/frmPropSound.h"
#include "engine/modTables.h"
#include "support/LogLines.h"
#include "support/ScriptedProperties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <thread>

namespace {

// Sound numbers and row numbers are the same thing in these tests, because row 0 holds the empty
// sound and the list is never sorted. The constants therefore index the patch table, the default
// table and the list alike.
constexpr int kPistol = 1, kShotgun = 2, kDoorOpen = 5, kChaingun = 86;
// Serves both as the index into the thing table and as the position in the thing editor's name
// box.
constexpr int kImp = 11;

// The window is looked up at each call and not kept, since the program owns it. The shutdown test
// asks the program directly instead, because there a null pointer is the expected answer.
frmEditSounds& Editor(ShellWorld& world) {
    frmEditSounds* editor = world.app->soundEditor();
    EXPECT_NE(nullptr, editor);
    return *editor;
}
QTableView* List(ShellWorld& world) {
    return Find<QTableView>(&Editor(world), "lvwSounds");
}
frmPropSound& Dialog(ShellWorld& world) {
    frmPropSound* dialog = world.app->soundPropertiesDialog();
    EXPECT_NE(nullptr, dialog);
    return *dialog;
}
// Shows the editor, as the toolbar's Sounds button does.
void ShowEditor(ShellWorld& world) {
    // The command is a toggle: triggered while the editor is visible, it hides it. Call this
    // helper only while the editor is hidden, as it is after a start.
    world.trigger("tlbEditors3");
    ASSERT_TRUE(Editor(world).isVisible());
}
// Reads the text from the model and not from the painted cells, so a row can be checked while it
// is scrolled out of view or the editor is hidden. The indexes used on the result are column
// numbers: 1 is the name, 3 the singularity, 4 the priority, 6 the pitch.
std::vector<std::string> RowTexts(ShellWorld& world, int row) {
    std::vector<std::string> texts;
    const QAbstractItemModel* model = List(world)->model();
    for (int column = 0; column < model->columnCount(); ++column)
        texts.push_back(model->index(row, column).data().toString().toStdString());
    return texts;
}
std::vector<int> SelectedRows(ShellWorld& world) {
    std::vector<int> rows;
    for (const QModelIndex& index : List(world)->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // The selection model gives its rows in no promised order, so they are sorted to compare with
    // a plain ascending list.
    std::sort(rows.begin(), rows.end());
    return rows;
}
QPoint RowPoint(ShellWorld& world, int row) {
    QTableView* list = List(world);
    const QModelIndex index = list->model()->index(row, 1);
    // Scrolling has to come before the rectangle is taken. The rectangle is in viewport
    // coordinates, so a row below the visible part would give a point outside the viewport, and a
    // rectangle taken earlier would be stale after the scroll. For the same reason the callers
    // send their clicks to the viewport and not to the table itself.
    list->scrollTo(index);
    return list->visualRect(index).center();
}
void ClickRow(ShellWorld& world, int row, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(List(world)->viewport(), Qt::LeftButton, modifiers, RowPoint(world, row));
}
// What the window system delivers for a double click: press, release, double click,
// release.
void DoubleClick(QWidget* widget, Qt::MouseButton button, QPoint at) {
    QTest::mouseClick(widget, button, {}, at);
    QTest::mouseDClick(widget, button, {}, at);
    QTest::mouseRelease(widget, button, {}, at);
}
void DoubleClickRow(ShellWorld& world, int row) {
    DoubleClick(List(world)->viewport(), Qt::LeftButton, RowPoint(world, row));
}
void RightClickRow(ShellWorld& world, int row) {
    QTest::mouseClick(List(world)->viewport(), Qt::RightButton, {}, RowPoint(world, row));
}
void PressEnter(ShellWorld& world) {
    QTest::keyClick(List(world), Qt::Key_Return);
}
// Returns a reference into the live patch, so a test can also write through it. Such a write
// bypasses the editor: it neither marks the patch as changed nor updates the list, which needs a
// refresh or a stored event.
SoundRecord& PatchSound(ShellWorld& world, int sound) {
    return world.program().patchTables.sounds[static_cast<size_t>(sound)];
}
// The engine's own values, which a new patch starts from and Restore puts back. Tests compare
// against them instead of repeating whole records.
const SoundRecord& DefaultSound(ShellWorld& world, int sound) {
    return world.program().defaultTables.sounds[static_cast<size_t>(sound)];
}
// The "Sound n" blocks of a written patch, each with its lines.
std::vector<std::string> SoundBlocks(const std::string& patch) {
    std::vector<std::string> blocks;
    for (size_t at = patch.find("Sound "); at != std::string::npos; at = patch.find("Sound ", at + 1)) {
        // Only a match at the start of a line opens a block; the same word inside a line is passed
        // over. The test for position 0 comes first so that the character before the match is read
        // only where there is one.
        if (at > 0 && patch[at - 1] != '\n') continue;
        // The block runs up to and including its blank line: the 4 added are the two line ends
        // that close it. A changed priority thus gives "Sound 1\r\nValue = 100\r\n\r\n" as one
        // string.
        blocks.push_back(patch.substr(at, patch.find("\r\n\r\n", at) + 4 - at));
    }
    return blocks;
}

// Goes in front of the sound blocks when a test writes a patch by hand, so that the file can be
// opened like one saved by the program.
const std::string kHeader = "Patch File for DeHackEd v3.0\r\nDoom version = 19\r\nPatch format = 6\r\n\r\n";

TEST(SoundEditor, ControlsColumnsAndRows) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    frmEditSounds& editor = Editor(world);
    EXPECT_EQ("frmEditSounds", editor.objectName().toStdString());
    EXPECT_EQ("Sound editor", editor.windowTitle().toStdString());
    QTableView* list = List(world);
    EXPECT_EQ(QAbstractItemView::ExtendedSelection, list->selectionMode());
    // QFontInfo tells about the font really in use, while QFont would only repeat what was asked
    // for.
    EXPECT_TRUE(QFontInfo(list->font()).fixedPitch());
    auto* restore = Find<QPushButton>(&editor, "cmdRestore");
    EXPECT_EQ("&Restore", restore->text().toStdString());
    EXPECT_EQ("Restore the selected sound(s)", restore->toolTip().toStdString());
    auto* play = Find<QPushButton>(&editor, "cmdPlay");
    EXPECT_EQ("&Play", play->text().toStdString());
    EXPECT_NE(std::string::npos, play->toolTip().toStdString().find("right-click"));
    EXPECT_NE(std::string::npos, list->toolTip().toStdString().find("right-click a sound to play it"));

    std::vector<std::string> headers;
    for (int c = 0; c < list->model()->columnCount(); ++c)
        headers.push_back(list->model()->headerData(c, Qt::Horizontal).toString().toStdString());
    EXPECT_EQ((std::vector<std::string>{"#", "Name", "Offset", "Sng", "Pri", "Refer", "Pitch", "Vol"}),
              headers);
    // The engine's short headings are spelt out where they are not plain words.
    const auto tip = [&](int column) {
        // Asks the header for its tool tip role; the headings above came from the default display
        // role.
        return list->model()->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString().toStdString();
    };
    // Only a telling phrase of each tip is compared, so the rest of the wording can change without
    // breaking the test. The column and the whole tip are printed on a failure.
    for (const auto& [column, word] :
         std::vector<std::pair<int, const char*>>{{2, "the sound's name lies in the engine"},
                                                  {3, "only one instance"},
                                                  {4, "Priority"},
                                                  {5, "memory address"},
                                                  {7, "Volume"}})
        EXPECT_NE(std::string::npos, tip(column).find(word)) << column << ": " << tip(column);
    EXPECT_EQ("", tip(0));

    const Program& p = world.program();
    ASSERT_EQ(static_cast<int>(p.patchTables.sounds.size()), list->model()->rowCount());
    // Numbers 0 to 108 make 109 rows. Other tests use 109 as the first number past the end.
    ASSERT_EQ(109, list->model()->rowCount());
    const SoundRecord& pistol = DefaultSound(world, kPistol);
    // The offset comes from the engine's record and is not spelt out, while the values written
    // here as text pin down how the columns are formatted: "No" for a singularity of 0, plain
    // numbers for the rest.
    EXPECT_EQ(
        (std::vector<std::string>{"1", "pistol", std::to_string(pistol.offset), "No", "64", "0", "-1", "-1"}),
        RowTexts(world, kPistol));
    EXPECT_EQ("0", RowTexts(world, 0)[0]);
    EXPECT_EQ("-", RowTexts(world, 0)[1]);
    // The chaingun borrows the pistol's sound: its reference is the engine's address.
    const SoundRecord& chaingun = DefaultSound(world, kChaingun);
    EXPECT_NE(0, chaingun.link);
    // The list shows the reference as the raw address. Turning it into the name of the linked
    // sound is left to the dialog.
    EXPECT_EQ((std::vector<std::string>{"86", "chgun", std::to_string(chaingun.offset), "No", "64",
                                        std::to_string(chaingun.link), "150", "0"}),
              RowTexts(world, kChaingun));

    frmPropSound& dialog = Dialog(world);
    EXPECT_EQ("frmPropSound", dialog.objectName().toStdString());
    EXPECT_TRUE(dialog.isModal());
    // A null text or tool tip means that the control is not checked for it. A text may only be
    // given for a label or a button, since the loop reads it through one of those two casts.
    struct Control {
        const char* name;
        const char* kind;
        const char* text;
        const char* toolTip;
    };
    for (const Control& c : std::vector<Control>{
             {"chkSingularity", "QCheckBox", "Singular",
              "Play only one instance of this sound at the same time"},
             {"lblPriority", "QLabel", "Priority", nullptr},
             {"scrlPriority", "QScrollBar", nullptr, nullptr},
             {"lblPriorityN", "QLabel", nullptr, "This sound's priority over other when played"},
             {"udPriority", "QSpinBox", nullptr, "This sound's priority over other when played"},
             {"lblReference", "QLabel", "Reference sound", nullptr},
             {"lblRefSound", "QLabel", nullptr, "A reference to another sound"},
             {"cmdAccept", "QPushButton", "&Accept", nullptr},
             {"cmdCancel", "QPushButton", "&Cancel", nullptr},
         }) {
        // All children of that name are collected, not just the first, so that a control created
        // twice fails as well as one that is missing.
        const QList<QWidget*> found = dialog.findChildren<QWidget*>(c.name);
        ASSERT_EQ(1, found.size()) << c.name;
        QWidget* w = found.front();
        EXPECT_TRUE(w->inherits(c.kind)) << c.name << " is a " << w->metaObject()->className();
        if (c.text) {
            const QString text = qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text()
                                                          : qobject_cast<QAbstractButton*>(w)->text();
            EXPECT_EQ(c.text, text.toStdString()) << c.name;
        }
        if (c.toolTip) {
            EXPECT_EQ(c.toolTip, w->toolTip().toStdString()) << c.name;
        }
    }
    auto* priority = Find<QScrollBar>(&dialog, "scrlPriority");
    EXPECT_EQ(Qt::Horizontal, priority->orientation());
    // The bar covers 0 to 127 only, whereas a record holds any 32-bit number. The dialog tests
    // further down settle what happens to priorities outside this range.
    EXPECT_EQ(0, priority->minimum());
    EXPECT_EQ(127, priority->maximum());
    EXPECT_TRUE(QFontInfo(Find<QLabel>(&dialog, "lblRefSound")->font()).fixedPitch());
}

// "Yes" and "No" are 1 and 0; any other number a patch or table file holds shows as
// itself, not as "No".
TEST(SoundEditor, ASingularityOtherThanZeroOrOneShowsAsItsNumber) {
    ShellWorld world;
    StartWithNewPatch(world, kDoomRow);
    ShowEditor(world);
    for (const int32_t value :
         {0, 1, 2, -1, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}) {
        PatchSound(world, kPistol).singularity = value;
        // The value was written straight into the table, so the list has to be told to read it
        // again before its text is compared.
        world.app->RefreshStaticData();
        const std::string shown = value == 0 ? "No" : value == 1 ? "Yes" : std::to_string(value);
        EXPECT_EQ(shown, RowTexts(world, kPistol)[3]) << value;
    }
}

TEST(SoundEditor, AcceptedPropertiesAreWrittenAsExactlyTheChangedFields) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    ShowEditor(world);
    std::vector<std::string> whileDragging;
    // The answer is set up before the double click, because the dialog opens, is worked and closes
    // all within that click. What follows DoubleClickRow can therefore check the stored result at
    // once, and done() confirms that the dialog did appear.
    world.modals.on<frmPropSound>([&](frmPropSound* d) {
        EXPECT_EQ("Sound 1 (pistol)", d->windowTitle().toStdString());
        auto* bar = d->findChild<QScrollBar*>("scrlPriority");
        auto* number = d->findChild<QLabel*>("lblPriorityN");
        EXPECT_EQ(64, bar->value());
        EXPECT_EQ("64", number->text().toStdString());
        EXPECT_EQ("-", d->findChild<QLabel*>("lblRefSound")->text().toStdString());
        QTest::mouseClick(d->findChild<QCheckBox*>("chkSingularity"), Qt::LeftButton);
        // Dragging the thumb: the number follows every position.
        bar->setSliderDown(true);
        // The positions go up and then back, so that the stored 100 can only be the last one and
        // not the highest one reached.
        for (int position : {90, 110, 100}) {
            bar->setSliderPosition(position);
            whileDragging.push_back(number->text().toStdString());
        }
        bar->setSliderDown(false);
        d->findChild<QPushButton*>("cmdAccept")->click();
    });
    DoubleClickRow(world, kPistol);
    ASSERT_TRUE(world.modals.done());
    // Checked out here because the handler only collects the texts. Three entries in this order
    // mean that the label changed during the drag and not just when the thumb was let go.
    EXPECT_EQ((std::vector<std::string>{"90", "110", "100"}), whileDragging);
    EXPECT_EQ(1, PatchSound(world, kPistol).singularity);
    EXPECT_EQ(100, PatchSound(world, kPistol).priority);
    EXPECT_EQ("Yes", RowTexts(world, kPistol)[3]);
    EXPECT_EQ("100", RowTexts(world, kPistol)[4]);
    EXPECT_TRUE(SaveEnabled(world));
    EXPECT_FALSE(Dialog(world).isVisible());

    const std::string written = SaveAs(world, world.dir.file("singular.deh"));
    // Only the two fields that differ from the engine's values are written: the singularity as
    // "Zero/One" and the priority as "Value". Offset, reference, pitch and volume are untouched
    // and so do not appear.
    EXPECT_EQ((std::vector<std::string>{"Sound 1\r\nZero/One = 1\r\nValue = 100\r\n\r\n"}),
              SoundBlocks(written));

    // Read back into a fresh patch, the row shows the written values.
    world.answerNewFile(kDoomRow, 0);
    // The new patch in between takes the row back to "No". Without it, the "Yes" after opening
    // could be left over from the edit and would not show that the file was read.
    world.trigger("FileNew");
    EXPECT_EQ("No", RowTexts(world, kPistol)[3]);
    OpenPatch(world, world.dir.file("singular.deh"), kDoomRow);
    EXPECT_EQ("Yes", RowTexts(world, kPistol)[3]);
    EXPECT_EQ("100", RowTexts(world, kPistol)[4]);
}

TEST(SoundEditor, CancelStoresAndWritesNothing) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    ShowEditor(world);
    // A full copy of the tables, not a reference, so the comparison below would also notice a
    // change to some other sound or to a different table.
    const EngineTables before = world.program().patchTables;
    // Cancelled by its button and by Escape, after changing both controls.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "cmdCancel");
        world.modals.on<frmPropSound>([escape](frmPropSound* d) {
            QTest::mouseClick(d->findChild<QCheckBox*>("chkSingularity"), Qt::LeftButton);
            // End takes the bar to its maximum, which is why the label must read 127. This makes
            // sure that there really was a pending change for the cancel to drop.
            QTest::keyClick(d->findChild<QScrollBar*>("scrlPriority"), Qt::Key_End);
            EXPECT_EQ("127", d->findChild<QLabel*>("lblPriorityN")->text().toStdString());
            if (escape)
                QTest::keyClick(d, Qt::Key_Escape);
            else
                d->findChild<QPushButton*>("cmdCancel")->click();
        });
        DoubleClickRow(world, kShotgun);
        ASSERT_TRUE(world.modals.done());
        EXPECT_TRUE(before == world.program().patchTables);
        EXPECT_EQ("No", RowTexts(world, kShotgun)[3]);
        EXPECT_FALSE(SaveEnabled(world));
    }
    // An empty list of blocks shows that the cancelled values do not reach a file even when the
    // patch is saved explicitly.
    EXPECT_TRUE(SoundBlocks(SaveAs(world, world.dir.file("cancelled.deh"))).empty());
}

TEST(SoundEditor, OpensOnlyASelectedRealSoundAndStoresTheAnswerAsItIs) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    ShowEditor(world);
    // Takes the place of the real dialog in the editor's links. Each expect() names the caption
    // that must come next and the answer to give: no value stands for Cancel, a record for Accept.
    // Every record passed in is kept in shown.
    ScriptedSoundProperties dialog(world.app->editorLinks());
    frmEditSounds& editor = Editor(world);

    // Nothing selected, the empty sound, numbers outside the table: no dialog.
    ASSERT_TRUE(SelectedRows(world).empty());
    PressEnter(world);
    // Unlike Enter with no selection, this does select row 0. The next Enter thus meets a selected
    // row that still must not open anything.
    DoubleClickRow(world, 0);
    EXPECT_EQ(std::vector<int>{0}, SelectedRows(world));
    PressEnter(world);
    // A click cannot produce these numbers, so the editor is called directly. -1 and 109 lie just
    // outside the table on either side, and the two limits would upset any careless index
    // arithmetic.
    for (int32_t sound : {-1, 109, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()})
        editor.startEditSound(sound);
    EXPECT_FALSE(SaveEnabled(world));

    // Cancelled: nothing changes.
    ClickRow(world, kDoorOpen);
    dialog.expect("Sound 5 (dbopn)", std::nullopt);
    PressEnter(world);
    // The count runs from the start of the test, so exactly one entry also proves that none of the
    // attempts above opened the dialog.
    ASSERT_EQ(1u, dialog.shown.size());
    EXPECT_TRUE(DefaultSound(world, kDoorOpen) == dialog.shown[0]);
    EXPECT_FALSE(SaveEnabled(world));

    // Accepted unchanged: the values stay, the patch counts as changed.
    dialog.expect("Sound 5 (dbopn)", DefaultSound(world, kDoorOpen));
    PressEnter(world);
    EXPECT_TRUE(DefaultSound(world, kDoorOpen) == PatchSound(world, kDoorOpen));
    EXPECT_TRUE(SaveEnabled(world));

    // A priority of -1 is a priority like any other, not a cancel.
    SoundRecord answer = DefaultSound(world, kDoorOpen);
    answer.priority = -1;
    dialog.expect("Sound 5 (dbopn)", answer);
    DoubleClickRow(world, kDoorOpen);
    EXPECT_EQ(-1, PatchSound(world, kDoorOpen).priority);
    EXPECT_EQ("-1", RowTexts(world, kDoorOpen)[4]);

    // Enter on several selected rows edits the current one; the caption shows the name
    // without its padding.
    world.program().patchTables.soundNames[kShotgun] = std::string("\0sg\0 \0", 6);
    ClickRow(world, kPistol);
    // A click with Control adds the row to the selection and makes it the current one. Two rows
    // are then selected, and Enter has to take the shotgun although the pistol comes first.
    ClickRow(world, kShotgun, Qt::ControlModifier);
    ASSERT_EQ((std::vector<int>{kPistol, kShotgun}), SelectedRows(world));
    dialog.expect("Sound 2 (sg)", std::nullopt);
    PressEnter(world);
    EXPECT_EQ("sg", RowTexts(world, kShotgun)[1]);
}

// Works on a patch with four changed sounds, of which three get selected. Each of the three
// differs in another field, so restoring them shows that the whole record goes back and not just
// one value, and sound 5 shows that unselected rows are left alone.
TEST(SoundEditor, RestoreAsksOnceAndPutsBackEverySelectedSound) {
    ShellWorld world(true);
    world.writeSettings({world.iwadPath + ";Test IWAD"});
    ASSERT_TRUE(world.start());
    const std::string path = world.writePatch("sounds.deh", kHeader + "Sound 1\r\nValue = 10\r\n\r\n"
                                                                      "Sound 2\r\nZero/One = 1\r\n\r\n"
                                                                      "Sound 3\r\nNeg. One 1 = 7\r\n\r\n"
                                                                      "Sound 5\r\nValue = 50\r\n\r\n");
    OpenPatch(world, path, kDoomRow);
    ShowEditor(world);
    // Copied after the file was read, so that answering No is measured against the opened patch
    // and not against the engine's defaults.
    const EngineTables opened = world.program().patchTables;

    ClickRow(world, 1);
    ClickRow(world, 3, Qt::ShiftModifier);
    ASSERT_EQ((std::vector<int>{1, 2, 3}), SelectedRows(world));
    // The expected message must be registered before the click, because the question is asked and
    // answered inside it.
    world.ui.expectMessage("Are you sure you want to restore these sounds?", Icon::Question, Buttons::YesNo,
                           Answer::No);
    QTest::mouseClick(Find<QPushButton>(&Editor(world), "cmdRestore"), Qt::LeftButton);
    EXPECT_TRUE(opened == world.program().patchTables);
    EXPECT_FALSE(SaveEnabled(world));

    world.ui.expectMessage("Are you sure you want to restore these sounds?", Icon::Question, Buttons::YesNo,
                           Answer::Yes);
    QTest::mouseClick(Find<QPushButton>(&Editor(world), "cmdRestore"), Qt::LeftButton);
    for (int sound : {1, 2, 3}) EXPECT_TRUE(DefaultSound(world, sound) == PatchSound(world, sound)) << sound;
    EXPECT_EQ(50, PatchSound(world, kDoorOpen).priority);
    // The rows are read as well as the records, one changed column for each sound: the priority of
    // 1, the singularity of 2 and the pitch of 3. This shows that the list was refreshed along
    // with the table.
    EXPECT_EQ("64", RowTexts(world, 1)[4]);
    EXPECT_EQ("No", RowTexts(world, 2)[3]);
    EXPECT_EQ("-1", RowTexts(world, 3)[6]);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), SelectedRows(world));
    EXPECT_TRUE(SaveEnabled(world));
    // Restored sounds equal the engine's and so vanish from the file; only the block of sound 5
    // remains.
    EXPECT_EQ((std::vector<std::string>{"Sound 5\r\nValue = 50\r\n\r\n"}),
              SoundBlocks(SaveAs(world, world.dir.file("restored.deh"))));

    // One row asks about one sound; with none selected there is nothing to put back,
    // but the answer still counts as a change.
    ClickRow(world, kDoorOpen);
    world.ui.expectMessage("Are you sure you want to restore this sound?", Icon::Question, Buttons::YesNo,
                           Answer::Yes);
    QTest::mouseClick(Find<QPushButton>(&Editor(world), "cmdRestore"), Qt::LeftButton);
    EXPECT_TRUE(world.program().patchTables.sounds == world.program().defaultTables.sounds);
    // The flag is cleared by hand, and the commands are brought in line with it, because the
    // restores above had already enabled saving. Otherwise the last check would pass whatever the
    // final click did.
    world.program().patch.patchChanged = false;
    world.main().UpdateSaveCommands();
    List(world)->clearSelection();
    world.ui.expectMessage("Are you sure you want to restore these sounds?", Icon::Question, Buttons::YesNo,
                           Answer::Yes);
    QTest::mouseClick(Find<QPushButton>(&Editor(world), "cmdRestore"), Qt::LeftButton);
    EXPECT_TRUE(SaveEnabled(world));
}

// The properties dialog, with its controls, in a program started with a new patch.
struct SoundPropertiesDialog : ::testing::Test {
    // As a member it is built anew for each test, so no record, focus or chosen sound carries over
    // from one test to the next. The pointers below belong to its windows and are never deleted
    // here.
    ShellWorld world{true};
    frmPropSound* dialog = nullptr;
    QScrollBar* bar = nullptr;
    QLabel* number = nullptr;
    QCheckBox* singular = nullptr;

    void SetUp() override {
        // The start has to come first, since the dialog is created by the running program and
        // could not be found before.
        StartWithNewPatch(world, kDoomRow);
        dialog = &Dialog(world);
        bar = Find<QScrollBar>(dialog, "scrlPriority");
        number = Find<QLabel>(dialog, "lblPriorityN");
        singular = Find<QCheckBox>(dialog, "chkSingularity");
    }
};

TEST_F(SoundPropertiesDialog, AnUntouchedDialogGivesBackWhatItCannotShow) {

    // Pairs a record with what the controls can make of it. A singularity other than 0 or 1
    // appears as a half-checked box, and a priority outside 0 to 127 puts the thumb at the nearer
    // end: 200 gives 127, -1 gives 0. The label still shows the true number.
    struct Case {
        int32_t singularity, priority;
        Qt::CheckState box;
        int thumb;
    };
    for (const Case c : {Case{0, 64, Qt::Unchecked, 64}, Case{1, 127, Qt::Checked, 127},
                         Case{2, 200, Qt::PartiallyChecked, 127}, Case{-1, -1, Qt::PartiallyChecked, 0},
                         Case{std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(),
                              Qt::PartiallyChecked, 0}}) {
        SCOPED_TRACE(std::to_string(c.singularity) + "/" + std::to_string(c.priority));
        SoundRecord sound = DefaultSound(world, kPistol);
        sound.singularity = c.singularity;
        sound.priority = c.priority;
        // Accepted by its button and by Enter.
        for (const bool enter : {false, true}) {
            dialog->SetupData("Sound 1 (pistol)", sound);
            // open() returns at once although the dialog is modal, so the test can go on and work
            // the controls itself.
            dialog->open();
            EXPECT_EQ("Sound 1 (pistol)", dialog->windowTitle().toStdString());
            EXPECT_EQ(c.box, singular->checkState());
            EXPECT_EQ(c.thumb, bar->value());
            EXPECT_EQ(std::to_string(c.priority), number->text().toStdString());
            // From the second round on, an earlier answer has been given already, so this also
            // checks that filling and opening the dialog again discards it.
            EXPECT_FALSE(dialog->chosenSound()) << "nothing is chosen before the dialog closes";
            if (enter)
                QTest::keyClick(dialog, Qt::Key_Return);
            else
                Find<QPushButton>(dialog, "cmdAccept")->click();
            ASSERT_TRUE(dialog->chosenSound());
            // The whole record is compared. For 2/200 this means that neither the half-checked box
            // nor the thumb at 127 finds its way into the result.
            EXPECT_TRUE(sound == *dialog->chosenSound());
        }
        // Cancelled by its button and by Escape.
        for (const bool escape : {false, true}) {
            dialog->SetupData("Sound 1 (pistol)", sound);
            dialog->open();
            if (escape)
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                Find<QPushButton>(dialog, "cmdCancel")->click();
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_FALSE(dialog->chosenSound());
        }
    }
    // The dialog only offers its result and does not store it. Marking the patch as changed is up
    // to the editor that opened it, and none did here.
    EXPECT_FALSE(SaveEnabled(world));
}

// The bar takes neither typing nor Tab; the number box beside it does, in step with it.
TEST_F(SoundPropertiesDialog, ThePriorityNumberBoxIsReachedWithTabAndKeepsInStepWithTheBar) {
    auto* box = Find<QSpinBox>(dialog, "udPriority");
    // The label's buddy is the control that receives the focus when the label's shortcut is used.
    EXPECT_EQ(box, Find<QLabel>(dialog, "lblPriority")->buddy());
    SoundRecord sound = DefaultSound(world, kPistol);
    dialog->SetupData("Sound 1 (pistol)", sound);
    dialog->open();
    EXPECT_EQ(64, box->value());
    singular->setFocus();
    QTest::keyClick(singular, Qt::Key_Tab);
    // The dialog's own focus widget is asked for, which does not depend on the window being the
    // active one on the desktop.
    EXPECT_EQ(box, dialog->focusWidget());

    // Selecting the old text makes the typed digits replace it instead of being added to 64.
    box->selectAll();
    QTest::keyClicks(box, "100");
    EXPECT_EQ(100, bar->value());
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(101, bar->value());
    QTest::keyClick(bar, Qt::Key_Home);
    EXPECT_EQ(0, box->value());
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(1, box->value());
    box->selectAll();
    QTest::keyClicks(box, "900"); // more than a priority can be
    // The digits arrive one at a time: 9, then 90 are accepted, and the last 0 would make 900 and
    // is refused. The box keeps 90, and that is what Accept returns.
    EXPECT_EQ(90, box->value());
    Find<QPushButton>(dialog, "cmdAccept")->click();
    ASSERT_TRUE(dialog->chosenSound());
    EXPECT_EQ(90, dialog->chosenSound()->priority);

    // A priority the bar cannot show stands in the box as it is, and stays untouched.
    sound.priority = 200;
    dialog->SetupData("Sound 1 (pistol)", sound);
    // The two controls disagree on purpose here. Keeping them in step must not carry the bar's 127
    // over into the box, or accepting would silently change the record.
    EXPECT_EQ(200, box->value());
    EXPECT_EQ(127, bar->value());
    Find<QPushButton>(dialog, "cmdAccept")->click();
    EXPECT_EQ(200, dialog->chosenSound()->priority);
    EXPECT_FALSE(SaveEnabled(world));
}

TEST_F(SoundPropertiesDialog, OnlyTheUsersOwnMovesAndClicksChangeTheRecord) {
    // Accepts the dialog and hands back its record. If nothing was chosen, the expectation fails
    // and an empty record is returned, so the test goes on to its next case instead of reading a
    // missing value.
    auto accepted = [&] {
        Find<QPushButton>(dialog, "cmdAccept")->click();
        EXPECT_TRUE(dialog->chosenSound());
        return dialog->chosenSound().value_or(SoundRecord{});
    };
    SoundRecord sound = DefaultSound(world, kPistol);
    // Both fields start with values their controls cannot show, so changing one of them also tests
    // that the other comes through untouched.
    sound.singularity = 2;
    sound.priority = 200;

    // An undecided singularity becomes a plain box at the first click: on, then off.
    dialog->SetupData("Sound 1 (pistol)", sound);
    QTest::mouseClick(singular, Qt::LeftButton);
    EXPECT_EQ(Qt::Checked, singular->checkState());
    SoundRecord expected = sound;
    expected.singularity = 1;
    EXPECT_TRUE(expected == accepted());
    dialog->SetupData("Sound 1 (pistol)", sound);
    QTest::mouseClick(singular, Qt::LeftButton);
    QTest::keyClick(singular, Qt::Key_Space);
    EXPECT_EQ(Qt::Unchecked, singular->checkState());
    // This is the check that tells a plain box from one with three states: the latter also goes
    // from half to on to off, but its next click would lead back to the half state.
    EXPECT_FALSE(singular->isTristate());
    expected.singularity = 0;
    EXPECT_TRUE(expected == accepted());

    // The bar stores where the user puts it; a priority it could not show is then gone.
    struct Move {
        Qt::Key key;
        int priority;
    };
    for (const Move m : {Move{Qt::Key_Left, 126}, Move{Qt::Key_Home, 0}, Move{Qt::Key_End, 127},
                         Move{Qt::Key_Right, 127}, Move{Qt::Key_PageDown, 119}}) {
        // Filled afresh for every key, so each one starts from the thumb at 127 and not from where
        // the last key left it.
        dialog->SetupData("Sound 1 (pistol)", sound);
        QTest::keyClick(bar, m.key);
        EXPECT_EQ(std::to_string(m.priority), number->text().toStdString());
        expected = sound;
        expected.priority = m.priority;
        EXPECT_TRUE(expected == accepted()) << m.priority;
    }
    // Filling the dialog again after a move shows the new record, not the old move.
    sound.priority = 5;
    dialog->SetupData("Sound 1 (pistol)", sound);
    EXPECT_EQ("5", number->text().toStdString());
    EXPECT_TRUE(sound == accepted());
}

// A reference is an address in the engine's sound table, where each entry takes 36 bytes. The
// chaingun's link gives the address of sound 1, and the cases step from there.
TEST_F(SoundPropertiesDialog, TheReferenceSoundIsTheLinkedSoundsNameOrTheNumberItself) {
    Program& p = world.program();
    auto* reference = Find<QLabel>(dialog, "lblRefSound");
    const int32_t pistolAddress = DefaultSound(world, kChaingun).link;
    // The name is changed in the patch only, so seeing "sg" below shows that the dialog takes
    // names from the patch and strips their zero bytes and spaces.
    p.patchTables.soundNames[kShotgun] = std::string("sg\0\0  ", 6);

    struct Case {
        int32_t link;
        std::string shown;
    };
    // Steps of 36 move by one sound: +36 is sound 2, and +36 + 17 lies inside the same entry and
    // still gives it. -36 is the empty sound, shown as "-" just like a link of 0. +107 * 36
    // reaches sound 108, the last one; +108 * 36 and -72 would be sounds 109 and -1, so the number
    // itself is shown.
    for (const Case& c : {Case{0, "-"}, Case{pistolAddress, "pistol"}, Case{pistolAddress + 36, "sg"},
                          Case{pistolAddress + 36 + 17, "sg"}, Case{pistolAddress - 36, "-"},
                          Case{pistolAddress + 106 * 36, "skeatk"}, Case{pistolAddress + 107 * 36, "radio"},
                          Case{pistolAddress + 108 * 36, std::to_string(pistolAddress + 108 * 36)},
                          Case{pistolAddress - 72, std::to_string(pistolAddress - 72)},
                          Case{1234567, "1234567"}, Case{std::numeric_limits<int32_t>::max(), "2147483647"},
                          Case{std::numeric_limits<int32_t>::min(), "-2147483648"}}) {
        SoundRecord sound = DefaultSound(world, kPistol);
        sound.link = c.link;
        dialog->SetupData("Sound 1 (pistol)", sound);
        EXPECT_EQ(c.shown, reference->text().toStdString()) << c.link;
    }
}

TEST(SoundEditor, TheRightButtonPlaysTheRowWithoutTouchingTheSelection) {
    ShellWorld world(true);
    WritePistolIwad(world);
    // The program takes ownership through the unique_ptr made below; the bare pointer is kept only
    // to read the counts while the program runs. The function can hand it out just once, and it
    // has to be set before the start, when the audio layer is made.
    auto* audio = new CountingAudio;
    world.makeAudio = [audio] { return std::unique_ptr<BassApi>(audio); };
    StartWithNewPatch(world, kDoomRow);
    ShowEditor(world);
    ScriptedSoundProperties dialog(world.app->editorLinks()); // and no dialog expected

    // A different row is selected first, so that a right click that moved the selection or the
    // current row to the pistol would be noticed.
    ClickRow(world, kDoorOpen);
    RightClickRow(world, kPistol);
    EXPECT_EQ(std::vector<uint32_t>{4}, audio->created);
    EXPECT_EQ(std::vector<int>{kDoorOpen}, SelectedRows(world));
    EXPECT_EQ(kDoorOpen, List(world)->currentIndex().row());
    const std::vector<std::string> log = LoggedLines(world.settingsFolder + "zembrak3.log");
    EXPECT_NE(log.end(), std::find(log.begin(), log.end(), "Playing sound lump 1 (DSpistol)"));

    // A double click with the right button plays on each release and opens nothing.
    DoubleClick(List(world)->viewport(), Qt::RightButton, RowPoint(world, kPistol));
    // Two entries more than before, one for each of the two releases in a double click.
    EXPECT_EQ((std::vector<uint32_t>{4, 4, 4}), audio->created);
    EXPECT_EQ(std::vector<int>{kDoorOpen}, SelectedRows(world));
    // The empty sound, a linked sound, a sound without a lump, and the empty space
    // beside a row play nothing.
    List(world)->clearSelection();
    for (int row : {0, kChaingun, kShotgun}) RightClickRow(world, row);
    QTableView* list = List(world);
    // The header's length is the width of all columns together, so 5 pixels further lies right of
    // the last column, level with the pistol's row.
    const QPoint beside(list->horizontalHeader()->length() + 5, RowPoint(world, kPistol).y());
    // Outside the viewport the click would hit nothing at all and the check below would pass
    // without having tested the empty space.
    ASSERT_LT(beside.x(), list->viewport()->width());
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, beside);
    EXPECT_EQ((std::vector<uint32_t>{4, 4, 4}), audio->created);
    EXPECT_TRUE(SelectedRows(world).empty());
    EXPECT_FALSE(SaveEnabled(world));
}

// Plays a real lump to SDL's disk driver, which writes the samples to a file instead of a sound
// card, and then looks for sound in that file. Both ways of starting it must lead to the same log
// lines and an audible result.
TEST(SoundEditor, RightClickAndPlayButtonPlayFreedoomsLumpThroughTheAudioLayer) {
    const std::string iwad = kFreedoomFolder + "freedoom2.wad";
    if (!fileio::FileExists(iwad)) GTEST_SKIP() << "freedoom is not installed";
    const std::vector<std::pair<const char*, std::function<void(ShellWorld&)>>> ways{
        {"right-click", [](ShellWorld& world) { RightClickRow(world, kPistol); }},
        {"Play button",
         [](ShellWorld& world) {
             ClickRow(world, kPistol);
             auto* play = Find<QPushButton>(&Editor(world), "cmdPlay");
             // A failed assertion leaves only this function, not the test around it.
             ASSERT_TRUE(play->isVisible());
             QTest::mouseClick(play, Qt::LeftButton);
         }},
    };
    for (const auto& [way, play] : ways) {
        SCOPED_TRACE(way);
        ShellWorld world(true);
        const std::string out = world.dir.file("played.raw");
        // SDL reads these variables when its audio is opened, so they must be set before the
        // program starts. The final 1 overwrites the values of the previous round, which gives
        // each round a file of its own.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
        StartWithNewPatch(world, kDoomRow, {iwad + ";Freedoom: Phase 2"});
        ShowEditor(world);
        // Confirms that the program runs with its real SDL layer, which is also the type that can
        // tell how much is still queued.
        auto* audio = dynamic_cast<SdlBass*>(world.program().audio);
        ASSERT_NE(nullptr, audio);

        play(world);
        const std::vector<std::string> log = LoggedLines(world.settingsFolder + "zembrak3.log");
        ASSERT_GE(log.size(), 2u);
        // Searching backwards from position 0 is a test for the beginning of the line. The lump's
        // number is left open because it depends on the installed file.
        EXPECT_EQ(0u, log[log.size() - 2].rfind("Playing sound lump ", 0)) << log[log.size() - 2];
        EXPECT_NE(std::string::npos, log[log.size() - 2].find("(DSpistol)"));
        EXPECT_EQ("22050 Hz, 11026 bytes", log.back());
        // Waits until the queue is empty, but for no more than 500 times 10 ms, so a stalled
        // device costs about five seconds and not the whole run.
        for (int i = 0; i < 500 && audio->queuedBytes() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(150)); // the driver's last buffer
        world.trigger("FileExit");                                   // frees the audio layer

        // Read only after the exit, when the audio layer is gone and its output is complete. The
        // audio pointer must not be used from here on.
        const std::string bytes = ReadAll(out);
        // Two bytes make one sample. They are copied into properly aligned numbers, and a leftover
        // odd byte is dropped by the division.
        std::vector<int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        const auto loud =
            std::count_if(samples.begin(), samples.end(), [](int16_t s) { return s > 4000 || s < -4000; });
        // A file of silence would also have the right size. More than 1000 samples beyond 4000 in
        // either direction show that the sound itself was written.
        EXPECT_GT(loud, 1000) << samples.size() << " samples written";
    }
}

TEST(SoundEditor, TheThingEditorsSoundFieldsSelectAndTakeOverSoundsHere) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    ShowEditor(world);
    frmEditThings& things = *world.app->thingEditor();
    things.findChild<QComboBox*>("cmbThingNames")->setCurrentIndex(kImp);
    // A reference into the live patch, so the value read after the click on cmdPainSoundA is the
    // newly stored one.
    const ThingRecord& imp = world.program().patchTables.things[kImp];
    auto click = [&](const char* name) { QTest::mouseClick(Find<QWidget>(&things, name), Qt::LeftButton); };

    ClickRow(world, kPistol);
    // Two rows are selected beforehand, so the jump has to replace the selection and not add to
    // it.
    ClickRow(world, kShotgun, Qt::ControlModifier);
    click("lblDeathSoundS");
    EXPECT_EQ(std::vector<int>{imp.deathSound}, SelectedRows(world));
    EXPECT_EQ(imp.deathSound, List(world)->currentIndex().row());
    click("lblAlertSoundS");
    EXPECT_EQ(std::vector<int>{imp.alertSound}, SelectedRows(world));
    EXPECT_FALSE(SaveEnabled(world));

    // The sound selected here becomes the field's number.
    ClickRow(world, kDoorOpen);
    click("cmdPainSoundA");
    EXPECT_EQ(kDoorOpen, imp.painSound);
    EXPECT_EQ("5", things.findChild<QLineEdit*>("txtPainSoundN")->text().toStdString());
    EXPECT_EQ("dbopn", things.findChild<QLabel*>("lblPainSoundS")->text().toStdString());
    EXPECT_TRUE(SaveEnabled(world));

    // Numbers a patch may hold outside the table select nothing, the largest included.
    for (const int32_t sound : {std::numeric_limits<int32_t>::max(), 109, -1}) {
        world.program().patchTables.things[kImp].alertSound = sound;
        // The number was written directly into the record, and the form has to read it again
        // before the click can use it.
        things.updateForm();
        click("lblAlertSoundS");
        // The selection made by hand must still be there: a jump to a number outside the table
        // leaves it alone and does not clear it.
        EXPECT_EQ(std::vector<int>{kDoorOpen}, SelectedRows(world)) << sound;
    }

    // A jump to the hidden editor selects there without showing it.
    world.trigger("tlbEditors3");
    ASSERT_FALSE(Editor(world).isVisible());
    world.program().patchTables.things[kImp].alertSound = kShotgun;
    things.updateForm();
    click("lblAlertSoundS");
    EXPECT_EQ(std::vector<int>{kShotgun}, SelectedRows(world));
    EXPECT_FALSE(Editor(world).isVisible());
}

TEST(SoundEditor, LivesInTheMainWindowFromStartUpToShutdown) {
    ShellWorld world(true);
    world.writeSettings({world.iwadPath + ";Test IWAD"});
    ASSERT_TRUE(world.start());
    const std::vector<std::string> log = LoggedLines(world.settingsFolder + "zembrak3.log");
    const auto things = std::find(log.begin(), log.end(), "  Loaded frmEditThings");
    // Each search starts at the previous hit, which is what checks the order. If one line is
    // missing, its search ends at the end of the log and so do all later ones, so testing the last
    // result is enough.
    const auto sounds = std::find(things, log.end(), "  Loaded frmEditSounds");
    const auto properties = std::find(sounds, log.end(), "  Loaded frmPropSound");
    EXPECT_NE(log.end(), properties) << "windows missing or out of order";
    // The first window is not loaded again after the last, so the set was created once.
    EXPECT_EQ(log.end(), std::find(properties, log.end(), "  Loaded frmEditThings"));

    frmEditSounds* editor = &Editor(world);
    ExpectEditorCommandsAndFrame(world, editor, "tlbEditors3", "ViewSoundEditor");
    EXPECT_EQ(editor, world.app->soundEditor()); // hidden, not destroyed
    EXPECT_EQ(109, List(world)->model()->rowCount());
    // The editor is hidden at this point, and the clicks further down need it visible.
    world.trigger("tlbEditors3");

    // Another editor's store shows in its row without marking anything here.
    world.program().patchTables.sounds[kShotgun].priority = 99;
    // The event makes the list read the row again. It carries no record of its own, so the value
    // must be in the table before it is sent.
    world.app->editorLinks().events.stored(PatchTable::Sounds, kShotgun, nullptr);
    EXPECT_EQ("99", RowTexts(world, kShotgun)[4]);
    world.program().patchTables.sounds[kPistol].priority = 98;
    // With -1 no single sound is named, and the pistol's row must be brought up to date all the
    // same.
    world.app->editorLinks().events.stored(PatchTable::Sounds, -1, nullptr);
    EXPECT_EQ("98", RowTexts(world, kPistol)[4]);
    EXPECT_FALSE(SaveEnabled(world));

    // A refresh rebuilds the list for the new engine and keeps the rows still there
    // selected.
    ClickRow(world, 20);
    // 108 is the last row of this engine's list, so it would be the first to be lost if the
    // rebuild counted one row too few.
    ClickRow(world, 108, Qt::ControlModifier);
    world.app->ApplyProgramSettings();
    EXPECT_EQ((std::vector<int>{20, 108}), SelectedRows(world));
    world.answerNewFile(kMbfRow, 0);
    world.trigger("FileNew");
    ASSERT_EQ(114, List(world)->model()->rowCount());
    EXPECT_EQ("dgpain", RowTexts(world, 113)[1]);
    // The new patch starts from the engine's values, so the 98 written above is gone.
    EXPECT_EQ("64", RowTexts(world, kPistol)[4]);
    // Adds a row that exists only in the longer list. Going back to the 109 rows must drop this
    // one and keep 20 and 108, which also shows that those two survived the change to 114 rows.
    ClickRow(world, 113, Qt::ControlModifier);
    world.answerNewFile(kDoomRow, 0);
    world.trigger("FileNew");
    EXPECT_EQ(109, List(world)->model()->rowCount());
    EXPECT_EQ((std::vector<int>{20, 108}), SelectedRows(world));

    world.trigger("FileExit");
    EXPECT_EQ(nullptr, world.app->soundEditor());
    EXPECT_EQ(nullptr, world.app->soundPropertiesDialog());
    // The links are cleared together with the windows, so an editor that follows one after
    // shutdown finds null and not a destroyed window.
    EXPECT_EQ(nullptr, world.app->editorLinks().sounds);
    EXPECT_EQ(nullptr, world.app->editorLinks().soundProperties);
}

} // namespace
