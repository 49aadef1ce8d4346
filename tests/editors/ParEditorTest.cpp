// The par time editor inside the running program, driven through its own controls.
#include "EditorTesting.h"

#include "editors/frmEditPars.h"
#include "patch/modPatchFiles.h"
#include "support/RealEngines.h"

#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>
#include <sstream>

namespace {

// Works the par editor through its buttons, list and line edits, and checks that the rows, the
// fields, the title and the patch's own par times agree. The helpers look each control up by
// object name on every call and keep nothing; the state sits in the ShellWorld that each test
// builds for itself. Rows reads the list and Pars the patch, both into the same text form, so the
// two compare directly. A patch is started or opened first, then a row is added or selected, and
// that selection decides which par time the fields edit.
frmEditPars& Editor(ShellWorld& world) {
    frmEditPars* editor = world.app->parEditor();
    EXPECT_NE(nullptr, editor);
    return *editor;
}
QLineEdit* Field(ShellWorld& world, const char* name) {
    return Find<QLineEdit>(&Editor(world), name);
}
std::string Shown(ShellWorld& world, const char* name) {
    return Field(world, name)->text().toStdString();
}
QTreeWidget* List(ShellWorld& world) {
    return Find<QTreeWidget>(&Editor(world), "lvwPars");
}
std::string Title(ShellWorld& world) {
    return Find<QLabel>(&Editor(world), "lblMapTitle")->text().toStdString();
}
// QPushButton::click() needs no mouse position, and Qt ignores it on a disabled button.
void Click(ShellWorld& world, const char* button) {
    Find<QPushButton>(&Editor(world), button)->click();
}
// Selects a row as a click on it does.
void ClickRow(ShellWorld& world, int row) {
    QTreeWidget* list = List(world);
    QTreeWidgetItem* item = list->topLevelItem(row);
    ASSERT_NE(nullptr, item) << row;
    // visualItemRect is in viewport coordinates, so a row scrolled out of view has to be brought
    // in first or the click would miss it. Row 58 of the long patch below depends on this.
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    // Later checks read the fields of whichever row is selected, so a click that missed is
    // reported here and not as a wrong value.
    ASSERT_EQ(row, Editor(world).selectedRow());
}
// Every row of the list as "episode map time".
std::vector<std::string> Rows(ShellWorld& world) {
    std::vector<std::string> rows;
    QTreeWidget* list = List(world);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        rows.push_back(item->text(0).toStdString() + " " + item->text(1).toStdString() + " " +
                       item->text(2).toStdString());
    }
    return rows;
}
// Every par time of the patch, in the same form.
std::vector<std::string> Pars(ShellWorld& world) {
    const PatchValues& patch = world.program().patch;
    std::vector<std::string> pars;
    // Goes by parCount and not by the vector's size: an emptied table still holds one slot, which
    // is no par time.
    for (int i = 0; i < patch.parCount; ++i) {
        // at() throws if parCount ever runs past the records, where [] would read beyond them.
        const ParRecord& p = patch.parTimes.at(static_cast<size_t>(i));
        pars.push_back(std::to_string(p.episode) + " " + std::to_string(p.map) + " " +
                       std::to_string(p.seconds));
    }
    return pars;
}
// Takes txtEpisode as the measure and expects the other six controls to match it, so one check of
// the result covers all seven.
bool FieldsEnabled(ShellWorld& world) {
    const bool enabled = Field(world, "txtEpisode")->isEnabled();
    for (const char* name : {"txtMap", "txtTime", "lblEpisode", "lblMap", "lblTime", "lblMapTitle"})
        EXPECT_EQ(enabled, Find<QWidget>(&Editor(world), name)->isEnabled()) << name;
    return enabled;
}
// An extended patch with the par editor shown.
void StartShown(ShellWorld& world) {
    StartWithNewPatch(world, kBoomRow);
    world.main().activateWindow();
    // A widget has keyboard focus only in the active window, and the check that adding moves the
    // focus to txtEpisode relies on that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&world.main()));
    world.trigger("ViewParEditor");
    ASSERT_TRUE(Editor(world).isVisible());
}

TEST(ParEditor, ControlsByNameKindAndText) {
    ShellWorld world(true);
    StartWithNewPatch(world, kBoomRow);
    frmEditPars& editor = Editor(world);
    EXPECT_EQ("frmEditPars", editor.objectName().toStdString());
    EXPECT_EQ("Par. editor", editor.windowTitle().toStdString());
    // The kind is a Qt class name for inherits(), which also accepts subclasses of it.
    struct Control {
        const char* name;
        const char* kind;
        const char* text; // of a label or button
    };
    for (const Control& c : std::vector<Control>{{"lvwPars", "QTreeWidget", nullptr},
                                                 {"lblEpisode", "QLabel", "Episode"},
                                                 {"txtEpisode", "QLineEdit", nullptr},
                                                 {"lblMap", "QLabel", "Map"},
                                                 {"txtMap", "QLineEdit", nullptr},
                                                 {"lblTime", "QLabel", "Time"},
                                                 {"txtTime", "QLineEdit", nullptr},
                                                 {"lblMapTitle", "QLabel", "-"},
                                                 {"cmdAdd", "QPushButton", "&Add"},
                                                 {"cmdRemove", "QPushButton", "R&emove"}}) {
        const QList<QWidget*> found = editor.findChildren<QWidget*>(c.name);
        // Stops the test on a miss, since front() needs a list that is not empty. More than one
        // control of the same name fails too.
        ASSERT_EQ(1, found.size()) << c.name;
        EXPECT_TRUE(found.front()->inherits(c.kind)) << c.name;
        // The list and the line edits have a null text, so just labels and buttons go on to the
        // comparison.
        if (!c.text) continue;
        // qobject_cast gives null for a button asked to be a label, which sends it to the second
        // cast.
        const QString text = qobject_cast<QLabel*>(found.front())
                                 ? qobject_cast<QLabel*>(found.front())->text()
                                 : qobject_cast<QPushButton*>(found.front())->text();
        // text() keeps the ampersand that marks the shortcut letter, hence "&Add" and "R&emove".
        EXPECT_EQ(c.text, text.toStdString()) << c.name;
    }
    QTreeWidgetItem* header = List(world)->headerItem();
    ASSERT_EQ(3, List(world)->columnCount());
    EXPECT_EQ("Episode", header->text(0).toStdString());
    EXPECT_EQ("Map", header->text(1).toStdString());
    EXPECT_EQ("Time", header->text(2).toStdString());
    EXPECT_EQ(0, List(world)->topLevelItemCount());
    EXPECT_FALSE(FieldsEnabled(world));
}

// Each case edits a fresh extended patch, saves it and opens it again.
TEST(ParEditor, EditsAreSavedAsParLines) {
    struct Case {
        const char* name;
        std::function<void(ShellWorld&)> edit;
        std::string pars; // the [PARS] block, empty for none
    };
    const auto type = [](const char* field, const char* text) {
        // Captures by value because the returned lambda outlives this call. It copies two pointers
        // to string literals, which last as long as the program.
        return [=](ShellWorld& w) { TypeInto(Field(w, field), text); };
    };
    const auto add = [](ShellWorld& w) { Click(w, "cmdAdd"); };
    // The block has two line forms. Episode 0 leaves the episode out, so a new row of 0 1 30
    // becomes "par 1 30"; another episode, even -1, is written first, as in "par 2 3 125" and "par
    // -1 1 30".
    const std::vector<Case> cases = {
        {"add", add, "[PARS]\r\npar 1 30\r\n"},
        {"episode 2 map 3 time 125",
         [&](ShellWorld& w) {
             add(w);
             type("txtEpisode", "2")(w);
             type("txtMap", "3")(w);
             type("txtTime", "125")(w);
         },
         "[PARS]\r\npar 2 3 125\r\n"},
        {"removing the last row",
         [&](ShellWorld& w) {
             add(w);
             // The patch is back to no par times, so no block is written, yet it still counts as
             // changed and can be saved.
             Click(w, "cmdRemove");
         },
         ""},
        {"two rows, the first one changed",
         [&](ShellWorld& w) {
             add(w);
             add(w);
             // Adding leaves the newest row selected, so the first one has to be picked before
             // typing into it.
             ClickRow(w, 0);
             type("txtMap", "7")(w);
             // Without this second click the episode would go into row 0 as well.
             ClickRow(w, 1);
             type("txtEpisode", "-1")(w);
         },
         "[PARS]\r\npar 7 30\r\npar -1 1 30\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellWorld world(true);
        StartShown(world);
        c.edit(world);
        EXPECT_TRUE(SaveEnabled(world));
        const std::vector<std::string> rows = Rows(world);
        // List and patch must agree before saving; otherwise the comparison after reopening could
        // not tell an editor error from a file error.
        EXPECT_EQ(Pars(world), rows);

        const std::string path = world.dir.file("pars.bex");
        EXPECT_EQ(c.pars, BlockOf(SaveAs(world, path), "[PARS]"));
        OpenPatch(world, path, kBoomRow);
        // Reading the file back has to give the same rows, so "par 7 30" must come in as episode 0
        // again.
        EXPECT_EQ(rows, Rows(world));
        // Filling the list from an opened file is no edit.
        EXPECT_FALSE(SaveEnabled(world));
    }
}

TEST(ParEditor, AddSelectsTheNewRowAndEditsShowInItsRowAndTitle) {
    ShellWorld world(true);
    StartShown(world);
    Click(world, "cmdAdd");
    // A new par time starts as episode 0, map 1 and 30 seconds.
    EXPECT_EQ((std::vector<std::string>{"0 1 30"}), Rows(world));
    EXPECT_EQ(1, world.program().patch.parCount);
    EXPECT_EQ(0, Editor(world).selectedRow());
    EXPECT_TRUE(FieldsEnabled(world));
    // Typing can go straight on in the first field after Add.
    EXPECT_TRUE(Field(world, "txtEpisode")->hasFocus());
    EXPECT_EQ("0", Shown(world, "txtEpisode"));
    EXPECT_EQ("1", Shown(world, "txtMap"));
    EXPECT_EQ("30", Shown(world, "txtTime"));
    // Episode 0 gives the MAPxx form of the title, any other episode here the ExMy form. The time
    // is shown as minutes and seconds.
    EXPECT_EQ("MAP01 (0:30)", Title(world));

    struct Case {
        const char* field;
        const char* typed;
        std::string row, title;
    };
    // The cases build on each other: each changes one field of the row the case before it left, so
    // their order matters. "2 1 125" still has the episode 2 typed one case earlier.
    for (const Case& c : std::vector<Case>{
             {"txtEpisode", "2", "2 1 30", "E2M1 (0:30)"},
             {"txtTime", "125", "2 1 125", "E2M1 (2:05)"},
             {"txtMap", "10", "2 10 125", "E2M10 (2:05)"},
             {"txtEpisode", "0", "0 10 125", "MAP10 (2:05)"},
             {"txtMap", "7", "0 7 125", "MAP07 (2:05)"},
             {"txtMap", "100", "0 100 125", "MAP100 (2:05)"},
             {"txtTime", "0", "0 100 0", "MAP100 (0:00)"},
             {"txtTime", "-90", "0 100 -90", "MAP100 (-1:30)"},
             {"txtTime", "-30", "0 100 -30", "MAP100 (-0:30)"},
             {"txtTime", "3600", "0 100 3600", "MAP100 (60:00)"},
             // The row shows the number stored, not what else the field holds.
             {"txtMap", "12abc", "0 12 3600", "MAP12 (60:00)"},
             {"txtEpisode", "", "0 12 3600", "MAP12 (60:00)"},
             {"txtTime", "99999999999", "0 12 2147483647", "MAP12 (35791394:07)"},
         }) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.typed);
        TypeInto(Field(world, c.field), c.typed);
        // Comparing with a list of one also shows that typing adds no row.
        EXPECT_EQ(std::vector<std::string>{c.row}, Rows(world));
        EXPECT_EQ(std::vector<std::string>{c.row}, Pars(world));
        // Map numbers are padded to two digits in the MAPxx form alone: MAP07, but E2M1. 125
        // seconds are 2 * 60 + 5, so 2:05. The sign stands apart from the minutes, or -30 would
        // lose it and read 0:30. Minutes do not roll over into hours, so 3600 is 60:00. A number
        // too large is held at 2147483647, which is 35791394 * 60 + 7.
        EXPECT_EQ(c.title, Title(world));
    }
}

TEST(ParEditor, SelectingShowsARowWithoutMarkingAndRemovingShiftsTheRest) {
    ShellWorld world(true);
    // The settings have to be on disk before start().
    world.writeSettings({world.iwadPath + ";Test IWAD"});
    ASSERT_TRUE(world.start());
    // Two of the four lines have the short form without an episode, and these are expected in the
    // list as episode 0.
    const std::string path =
        world.writePatch("pars.bex", "Patch File for DeHackEd v3.0\r\nDoom version = 21\r\n"
                                     "Patch format = 6\r\n\r\n[PARS]\r\npar 3 200\r\n"
                                     "par 1 2 45\r\npar 4 9 -90\r\npar 32 60\r\n");
    OpenPatch(world, path, kBoomRow);
    world.trigger("ViewParEditor");
    EXPECT_EQ((std::vector<std::string>{"0 3 200", "1 2 45", "4 9 -90", "0 32 60"}), Rows(world));
    // Opening a patch fills the list but selects nothing, so there is no par time for the fields
    // to edit.
    EXPECT_FALSE(FieldsEnabled(world));
    EXPECT_EQ("-", Title(world));

    struct Selected {
        int row;
        std::string episode, map, time, title;
    };
    // The order is not that of the list, so each click really moves the selection. It ends on row
    // 1, from where the Down key below must reach row 2.
    for (const Selected& s : std::vector<Selected>{{0, "0", "3", "200", "MAP03 (3:20)"},
                                                   {2, "4", "9", "-90", "E4M9 (-1:30)"},
                                                   {3, "0", "32", "60", "MAP32 (1:00)"},
                                                   {1, "1", "2", "45", "E1M2 (0:45)"}}) {
        ClickRow(world, s.row);
        EXPECT_TRUE(FieldsEnabled(world));
        EXPECT_EQ(s.episode, Shown(world, "txtEpisode"));
        EXPECT_EQ(s.map, Shown(world, "txtMap"));
        EXPECT_EQ(s.time, Shown(world, "txtTime"));
        EXPECT_EQ(s.title, Title(world));
        // Selecting puts text into the fields from code, and this must not be taken for an edit by
        // the user.
        EXPECT_FALSE(SaveEnabled(world)) << s.row;
    }
    // The arrow keys select as clicks do.
    QTest::keyClick(List(world)->viewport(), Qt::Key_Down);
    EXPECT_EQ(2, Editor(world).selectedRow());
    EXPECT_EQ("E4M9 (-1:30)", Title(world));
    EXPECT_FALSE(SaveEnabled(world));

    // Removing a row in the middle: the rest move up in the list and in the patch,
    // and the row that took its place is selected.
    HeardStores heard(world.app->editorLinks(), PatchTable::Pars);
    ClickRow(world, 1);
    Click(world, "cmdRemove");
    // Save was still disabled just before, so it is the removal that enabled it.
    EXPECT_TRUE(SaveEnabled(world));
    EXPECT_EQ((std::vector<std::string>{"0 3 200", "4 9 -90", "0 32 60"}), Rows(world));
    EXPECT_EQ(Rows(world), Pars(world));
    // The index stays 1 but now means the former row 2, so the fields have to be filled again from
    // the record 4 9 -90.
    EXPECT_EQ(1, Editor(world).selectedRow());
    EXPECT_EQ("4", Shown(world, "txtEpisode"));
    // An edit now lands in the par time the row shows.
    TypeInto(Field(world, "txtTime"), "95");
    // Had the editor kept the index from before the removal, 95 would have gone into 0 32 60.
    EXPECT_EQ((std::vector<std::string>{"0 3 200", "4 9 95", "0 32 60"}), Pars(world));
    // Over the removal and the edit, the par table's stores are heard in this order. -1 is no
    // row's index; 1 is the row that was removed and then edited.
    EXPECT_EQ((std::vector<int32_t>{-1, 1, 1}), heard.indexes);

    // Removing the last row selects the new last one; removing the only one empties
    // and disables the fields.
    ClickRow(world, 2);
    Click(world, "cmdRemove");
    // Row 2 was the last of three, so the selection steps back to row 1, where the 95 seconds
    // typed earlier read 1:35.
    EXPECT_EQ(1, Editor(world).selectedRow());
    EXPECT_EQ("E4M9 (1:35)", Title(world));
    Click(world, "cmdRemove");
    // Works without another click on the list because the removal before it selected the one row
    // left.
    Click(world, "cmdRemove");
    EXPECT_EQ(0, world.program().patch.parCount);
    EXPECT_EQ(1u, world.program().patch.parTimes.size()); // the one slot kept
    EXPECT_TRUE(Rows(world).empty());
    EXPECT_FALSE(FieldsEnabled(world));
    EXPECT_EQ("", Shown(world, "txtEpisode"));
    EXPECT_EQ("-", Title(world));
    // Nothing selected: nothing to remove.
    Click(world, "cmdRemove");
    // The count must stay at zero and not drop below it.
    EXPECT_EQ(0, world.program().patch.parCount);
}

TEST(ParEditor, ARealPatchsParTimesAreSavedAsTheyWereRead) {
    ShellWorld world(true);
    world.writeSettings({world.iwadPath + ";Test IWAD"});
    ASSERT_TRUE(world.start());
    const std::string original = kCorpusFolder + "freedoom1.bex";
    OpenPatch(world, original, kBoomRow);
    // The lump holds string mnemonics of other engines, which are passed over.
    EXPECT_TRUE(world.passedOverReported());
    world.trigger("ViewParEditor");
    // Rows count from 0, so the last of the 59 is row 58, selected below.
    EXPECT_EQ(59u, Rows(world).size());
    EXPECT_EQ("1 1 30", Rows(world).front());
    ClickRow(world, 58);
    EXPECT_FALSE(SaveEnabled(world));

    // Each "par" line of the original is saved as it was, in order.
    const auto parLines = [](const std::string& text) {
        std::vector<std::string> lines;
        // rfind with position 0 can match at the start of the line alone, so it serves as a
        // "starts with" test. The space keeps out longer words that begin with "par".
        for (const std::string& line : SplitLines(text))
            if (line.rfind("par ", 0) == 0) lines.push_back(line);
        return lines;
    };
    const auto expected = parLines(ReadAll(original));
    // Saves into the world's own folder, which leaves the file in the corpus as it is for other
    // runs.
    EXPECT_EQ(expected, parLines(SaveAs(world, world.dir.file("freedoom1.bex"))));
}

TEST(ParEditor, ARefreshAndAClassicPatchLeaveNothingSelectedOrShown) {
    ShellWorld world(true);
    StartShown(world);
    Click(world, "cmdAdd");
    Click(world, "cmdAdd");
    ClickRow(world, 0);
    ASSERT_TRUE(FieldsEnabled(world));
    // The refresh fills the list anew from the patch: both rows return, but the selection is
    // dropped, and with it the fields' contents.
    world.app->ApplyProgramSettings();
    EXPECT_EQ((std::vector<std::string>{"0 1 30", "0 1 30"}), Rows(world));
    EXPECT_EQ(-1, Editor(world).selectedRow());
    EXPECT_FALSE(FieldsEnabled(world));
    EXPECT_EQ("", Shown(world, "txtTime"));
    EXPECT_EQ("-", Title(world));

    // A classic patch has no par times to edit: the open editor goes away.
    world.ui.expectMessage("All changes will be lost. Are you sure?", Icon::Question, Buttons::YesNo,
                           Answer::Yes);
    // Answers are lined up before the command, because the questions come up while trigger() runs.
    // The two added rows are unsaved, hence the question about losing changes.
    world.answerNewFile(kDoomRow, 0);
    world.trigger("FileNew");
    auto* frame = FrameOf(&Editor(world));
    ASSERT_NE(nullptr, frame);
    // The frame is hidden, not destroyed, and the same pointer is used again below to see it
    // return.
    EXPECT_TRUE(frame->isHidden());
    QAction* button = world.main().findChild<QAction*>("tlbEditors9");
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(button->isChecked());
    EXPECT_TRUE(Rows(world).empty());
    // Back in an extended patch it is open again, as it was.
    world.answerNewFile(kBoomRow, 0);
    // No question is expected this time, since the classic patch was not changed.
    world.trigger("FileNew");
    EXPECT_FALSE(frame->isHidden());
    EXPECT_TRUE(button->isChecked());
}

} // namespace
