// The string editor inside the running program: its list, editing through the string
// properties port, restore, and texts edited, saved, opened again and loaded into real
// engines.
#include "EditorTesting.h"

#include "core/FileIO.h"
#include "core/TextEscapes.h"
#include "editors/frmEditStrings.h"
#include "editors/frmPropString.h"
#include "engine/modTables.h"
#include "support/RealEngines.h"
#include "support/ScriptedProperties.h"

#include <QFont>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>

#include <algorithm>
#include <deque>
#include <functional>

namespace {

// Follows edits made in the string editor to the cells of its list, the texts in the patch tables
// and the contents of the saved file. Some tests link a scripted properties dialog that records
// what it was asked and returns queued answers; others go through EditInDialog, which works the
// real frmPropString with key presses and clicks. The tests start new patches for a classic or an
// extended engine, because the two number, limit and write their strings differently. Answers and
// expected messages are queued before the action that uses them.
constexpr int kClip = 435, kStory = 29, kMiscInit = 195, kEntryway = 786, kCarriageReturn = 404;
// The extended list has numbers of its own: "Picked up a clip." is string 435 in the classic list
// and 48 here, so a kBex number belongs with an extended row such as kBoomRow.
constexpr int kBexClip = 48, kBexStory = 257, kBexEntryway = 117;

frmEditStrings& Editor(ShellWorld& world) {
    frmEditStrings* editor = world.app->stringEditor();
    EXPECT_NE(nullptr, editor);
    return *editor;
}
QTreeView* List(ShellWorld& world) {
    return Find<QTreeView>(&Editor(world), "lvwStrings");
}
// Reads the model's display text, which is what the user sees. PatchText reads the table behind
// it, and checking both catches a list that was not refreshed after a store.
std::string Cell(ShellWorld& world, int row, int column) {
    QAbstractItemModel* model = List(world)->model();
    return model->data(model->index(row, column)).toString().toStdString();
}
std::string Header(ShellWorld& world, int column) {
    return List(world)->model()->headerData(column, Qt::Horizontal).toString().toStdString();
}
// Makes the row current as well as selected. With the default `how` the earlier selection goes;
// with Select the row is added to it and becomes the current one, which is the row that Enter
// edits.
void SelectRow(ShellWorld& world, int row,
               QItemSelectionModel::SelectionFlags how = QItemSelectionModel::ClearAndSelect) {
    QTreeView* list = List(world);
    list->selectionModel()->setCurrentIndex(list->model()->index(row, 0), how | QItemSelectionModel::Rows);
}
QPushButton* Restore(ShellWorld& world) {
    return Find<QPushButton>(&Editor(world), "cmdRestore");
}
// Returns a reference into the live table, so copy the text where the old one is needed after an
// edit.
const std::string& PatchText(ShellWorld& world, int s) {
    return world.program().patchTables.strings[static_cast<size_t>(s)].text;
}
std::string StartingText(ShellWorld& world, int s) {
    return modTables::StartingString(world.program(), static_cast<size_t>(s)).text;
}
// Compares whole records rather than texts alone, and covers the entire table, so a store to the
// wrong string shows up too.
bool StringsAsTheyStart(ShellWorld& world) {
    const auto& strings = world.program().patchTables.strings;
    for (size_t i = 0; i < strings.size(); ++i)
        if (!(strings[i] == modTables::StartingString(world.program(), i))) return false;
    return true;
}

// Opens string `s` from its selected row with Enter; `act` works the real dialog.
void EditInDialog(ShellWorld& world, int s, std::function<void(frmPropString*)> act) {
    SelectRow(world, s);
    // `act` is registered before the key press that opens the dialog, and has to end by closing it
    // with Accept or Cancel. The check of done() shows that the dialog did open.
    world.modals.on<frmPropString>(std::move(act));
    QTest::keyClick(List(world), Qt::Key_Return);
    EXPECT_TRUE(world.modals.done());
}
// Types over the whole new text as a user does; a line feed in `keys` is the Enter key.
void TypeNewText(frmPropString* dialog, const std::string& keys) {
    auto* box = dialog->findChild<QPlainTextEdit*>("txtNewString");
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    // "Got\nclip" is typed as Got, Enter, clip: the loop takes each part that ends in a line feed
    // and the last call types the rest. When the text ends in a line feed the rest is empty and
    // nothing more is typed. Sending keys lets the box's own length limit apply as it does for a
    // user.
    size_t start = 0;
    for (size_t end; (end = keys.find('\n', start)) != std::string::npos; start = end + 1) {
        QTest::keyClicks(box, QString::fromLatin1(keys.substr(start, end - start)));
        QTest::keyClick(box, Qt::Key_Return);
    }
    QTest::keyClicks(box, QString::fromLatin1(keys.substr(start)));
}
void Click(frmPropString* dialog, const char* button) {
    dialog->findChild<QPushButton*>(button)->click();
}

TEST(StringEditor, ControlsByNameKindAndText) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    struct Control {
        const char* name;
        const char* kind;
        const char* text; // button caption, null when not checked
        bool fixedFont;
    };
    struct Window {
        QWidget* window;
        const char* name;
        std::vector<Control> controls;
    };
    const Window windows[] = {
        {&Editor(world),
         "frmEditStrings",
         {{"lvwStrings", "QTreeView", nullptr, true}, {"cmdRestore", "QPushButton", "&Restore", false}}},
        {world.app->stringPropertiesDialog(),
         "frmPropString",
         {{"txtOldString", "QPlainTextEdit", nullptr, true},
          {"lblLength", "QLabel", nullptr, false},
          {"txtNewString", "QPlainTextEdit", nullptr, true},
          {"lblCharsLeft", "QLabel", nullptr, false},
          {"cmdRestore", "QPushButton", "&Restore", false},
          {"cmdAccept", "QPushButton", "&Accept", false},
          {"cmdCancel", "QPushButton", "&Cancel", false}}},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.name);
        ASSERT_NE(nullptr, w.window);
        EXPECT_EQ(w.name, w.window->objectName().toStdString());
        for (const Control& c : w.controls) {
            SCOPED_TRACE(c.name);
            // There must be exactly one match, since the other tests fetch these controls by name
            // and a second widget of that name would make the result ambiguous.
            const QList<QWidget*> found = w.window->findChildren<QWidget*>(c.name);
            ASSERT_EQ(1, found.size());
            // inherits accepts subclasses, so a control may be of a class derived from the named
            // Qt kind.
            EXPECT_TRUE(found.front()->inherits(c.kind)) << found.front()->metaObject()->className();
            if (c.text) {
                EXPECT_EQ(c.text, qobject_cast<QPushButton*>(found.front())->text().toStdString());
            }
            // QFontInfo describes the font really used after matching, so a fixed font that fell
            // back to a proportional one fails here.
            if (c.fixedFont) {
                EXPECT_TRUE(QFontInfo(found.front()->font()).fixedPitch());
            }
        }
    }
    EXPECT_EQ("String editor", Editor(world).windowTitle().toStdString());
    EXPECT_EQ("Restore the selected string(s)", Restore(world)->toolTip().toStdString());
    EXPECT_EQ(QAbstractItemView::ExtendedSelection, List(world)->selectionMode());

    // The View menu and button 4 of the editor toolbar show it.
    world.trigger("tlbEditors4");
    EXPECT_TRUE(Editor(world).isVisible());
    // The editor is already visible, so this command hides it: the toolbar button and the menu
    // entry act on the same window.
    world.trigger("ViewStringEditor");
    EXPECT_FALSE(Editor(world).isVisible());
}

TEST(StringEditor, ListsEveryStringByNumberLengthOrMnemonicAndEscapedText) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    EXPECT_EQ(world.program().patchTables.strings.size(),
              static_cast<size_t>(List(world)->model()->rowCount()));
    EXPECT_EQ("#", Header(world, 0));
    EXPECT_EQ("Length", Header(world, 1));
    EXPECT_EQ("String", Header(world, 2));
    EXPECT_EQ(60, List(world)->columnWidth(1));
    EXPECT_EQ("0", Cell(world, 0, 0));
    // The line feed counts as one character: 24 before it and 21 after it make 46, although the
    // String column shows it as the two characters \n.
    EXPECT_EQ("46", Cell(world, 0, 1));
    EXPECT_EQ("are you sure you want to\\nquit this great game?", Cell(world, 0, 2));
    EXPECT_EQ("Picked up a clip.", Cell(world, kClip, 2));
    // The carriage return at the end of the text is shown as an escape, so it can be seen in the
    // list.
    EXPECT_EQ("fuck %d \\r", Cell(world, kCarriageReturn, 2));

    // The selected row stays selected through a refresh; another engine rebuilds the list.
    SelectRow(world, kClip);
    world.app->RefreshStaticData();
    EXPECT_EQ(std::optional<int32_t>(kClip), Editor(world).selectedString());
    // No question about lost changes is expected here, as nothing has been edited yet.
    world.answerNewFile(kBoomRow, 0);
    world.trigger("FileNew");
    EXPECT_EQ(309, List(world)->model()->rowCount());
    // Column 1 holds mnemonics for an extended engine where a classic one has lengths, so its
    // heading and width change with the engine. The text itself stays in column 2.
    EXPECT_EQ("String", Header(world, 1));
    EXPECT_EQ(156, List(world)->columnWidth(1));
    EXPECT_EQ("GOTCLIP", Cell(world, kBexClip, 1));
    EXPECT_EQ("Picked up a clip.", Cell(world, kBexClip, 2));
    EXPECT_EQ("are you sure you want to end the game?\\n\\npress y or n.", Cell(world, 17, 2));
}

TEST(StringEditor, EnterOrADoubleClickEditsTheSelectedStringAndNothingOpensWithoutOne) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    world.trigger("tlbEditors4");
    // Linked in place of the real dialog. `asked` records each StringEdit handed over, and
    // `answers` gives the results in order: nullopt for Cancel, a text for Accept.
    ScriptedStringProperties dialog;
    dialog.link(world.app->editorLinks());
    QTreeView* list = List(world);

    // No row selected: Enter opens nothing, and Restore has nothing to restore.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(Restore(world)->isEnabled());
    EXPECT_TRUE(dialog.asked.empty());

    // Cancelled, and accepted as it was: nothing stored, nothing marked.
    dialog.answers = {std::nullopt, "Picked up a clip."};
    SelectRow(world, kClip);
    // Return uses up the nullopt and the keypad's Enter the unchanged text, so both keys are
    // covered as well as both ways of leaving the string alone.
    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(list, Qt::Key_Enter);
    // An ASSERT, because front() on the next line needs an element to refer to.
    ASSERT_EQ(2u, dialog.asked.size());
    const StringEdit& edit = dialog.asked.front();
    EXPECT_EQ(kClip, edit.index);
    EXPECT_EQ("Picked up a clip.", edit.text);
    EXPECT_EQ("Picked up a clip.", edit.defaultText);
    EXPECT_FALSE(edit.extended);
    EXPECT_TRUE(StringsAsTheyStart(world));
    EXPECT_FALSE(SaveEnabled(world));

    // Of several selected rows, the current one is edited; a double-click edits its row.
    dialog.answers = {"Got a clip!", "two\nlines"};
    // Row 3 and kClip end up selected together. kClip was added last and so is current, and the
    // first queued answer has to go to it.
    SelectRow(world, 3);
    SelectRow(world, kClip, QItemSelectionModel::Select);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ("Got a clip!", PatchText(world, kClip));
    // The length is stored beside the text and has to follow it: "Got a clip!" is 11 characters.
    EXPECT_EQ(11, world.program().patchTables.strings[kClip].length);
    EXPECT_EQ("11", Cell(world, kClip, 1));
    EXPECT_EQ("Got a clip!", Cell(world, kClip, 2));
    EXPECT_TRUE(SaveEnabled(world));
    // A changed string stands out in the list.
    const auto bold = [&](int row) {
        return list->model()->data(list->model()->index(row, 2), Qt::FontRole).value<QFont>().bold();
    };
    EXPECT_TRUE(bold(kClip));
    EXPECT_FALSE(bold(kClip - 1));
    // visualRect is in viewport coordinates, so row 7 is scrolled into view before the centre of
    // its cell is taken.
    list->scrollTo(list->model()->index(7, 0));
    const QPoint row7 = list->visualRect(list->model()->index(7, 2)).center();
    // A plain click leaves row 7 as the one selected and current row, so the double-click does not
    // start from the pair selected above.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row7);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row7);
    EXPECT_EQ(7, dialog.asked.back().index);
    EXPECT_EQ("two\nlines", PatchText(world, 7));
    EXPECT_EQ("two\\nlines", Cell(world, 7, 2));

    // An extended engine hands over the mnemonic and its own text as the default.
    world.ui.expectMessage("All changes will be lost. Are you sure?", Icon::Question, Buttons::YesNo,
                           Answer::Yes);
    // Changes are pending now, unlike in the listing test, so FileNew asks before dropping them
    // and the answer had to be queued first.
    world.answerNewFile(kBoomRow, 0);
    world.trigger("FileNew");
    dialog.answers = {std::nullopt};
    SelectRow(world, kBexClip);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ("GOTCLIP", dialog.asked.back().mnemonic);
    EXPECT_EQ("Picked up a clip.", dialog.asked.back().text);
    EXPECT_EQ("Picked up a clip.", dialog.asked.back().defaultText);
    EXPECT_TRUE(dialog.asked.back().extended);
}

TEST(StringEditor, RestoreAsksAndPutsBackTheEnginesOwnText) {
    for (const int row : {kDoomRow, kBoomRow}) {
        SCOPED_TRACE(row);
        ShellWorld world(true);
        StartWithNewPatch(world, row);
        ScriptedStringProperties dialog;
        dialog.link(world.app->editorLinks());
        // String 5 serves as the second one in both lists. Its starting text is looked up through
        // StartingText and not spelled out.
        const int first = row == kDoomRow ? kClip : kBexClip, second = 5;
        dialog.answers = {"changed one", "changed two"};
        SelectRow(world, first);
        QTest::keyClick(List(world), Qt::Key_Return);
        SelectRow(world, second);
        QTest::keyClick(List(world), Qt::Key_Return);

        SelectRow(world, first);
        // With `first` alone selected, the restore is declined once and then confirmed. `second`
        // must keep its change through both, which shows that Restore works on the selection and
        // not on the whole table.
        EXPECT_TRUE(Restore(world)->isEnabled());
        world.ui.expectMessage("Are you sure you want to restore this string?", Icon::Question,
                               Buttons::YesNo, Answer::No);
        Restore(world)->click();
        EXPECT_EQ("changed one", PatchText(world, first));
        world.ui.expectMessage("Are you sure you want to restore this string?", Icon::Question,
                               Buttons::YesNo, Answer::Yes);
        Restore(world)->click();
        EXPECT_EQ("Picked up a clip.", PatchText(world, first));
        EXPECT_EQ("Picked up a clip.", Cell(world, first, 2));
        EXPECT_EQ("changed two", PatchText(world, second));

        // `first` already has its starting text again, yet it counts as selected: two selected
        // rows are enough for the plural question.
        SelectRow(world, second);
        SelectRow(world, first, QItemSelectionModel::Select);
        world.ui.expectMessage("Are you sure you want to restore these strings?", Icon::Question,
                               Buttons::YesNo, Answer::Yes);
        Restore(world)->click();
        EXPECT_TRUE(StringsAsTheyStart(world));
        EXPECT_EQ(StartingText(world, second), PatchText(world, second));
        // Saving stays enabled because something was stored, even though the tables no longer
        // differ from the start.
        EXPECT_TRUE(SaveEnabled(world));
        // The engine's own texts everywhere: nothing to write.
        const std::string text =
            SaveAs(world, world.dir.file(row == kDoomRow ? "restored.deh" : "restored.bex"));
        // Texts equal to the engine's own are left out of a patch, so neither the classic nor the
        // extended kind of section may appear.
        EXPECT_EQ(std::string::npos, text.find("Text ")) << text;
        EXPECT_EQ(std::string::npos, text.find("[STRINGS]")) << text;
    }
}

TEST(StringEditor, AnEditedTextIsSavedAndOpensAgainAsTyped) {
    // A case without `typed` accepts the dialog untouched. Its `stored` is then ignored, and the
    // text read before the dialog opened is expected instead.
    struct Case {
        const char* name;
        int engineRow;
        int string;
        std::optional<std::string> typed; // nullopt: accepted untouched; "\n" is the Enter key
        std::string stored;
        std::string written; // the text section of the file; empty: none
    };
    // The numbers after Text are the old and the new length: 17 for "Picked up a clip." and 11 for
    // "Got a clip!". The classic box takes 19 characters for this string, so of the 20 letters A
    // to T the T is dropped. A line feed counts as one character and goes raw into a classic
    // patch, which gives 3 + 1 + 4 = 8 for the Enter case; an extended patch writes it as the two
    // characters \n.
    const Case cases[] = {
        {"classic", kDoomRow, kClip, "Got a clip!", "Got a clip!",
         "Text 17 11\r\nPicked up a clip.Got a clip!\r\n"},
        {"classic longest", kDoomRow, kClip, "ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNOPQRS",
         "Text 17 19\r\nPicked up a clip.ABCDEFGHIJKLMNOPQRS\r\n"},
        {"classic one more", kDoomRow, kClip, "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRS",
         "Text 17 19\r\nPicked up a clip.ABCDEFGHIJKLMNOPQRS\r\n"},
        {"classic Enter", kDoomRow, kClip, "Got\nclip", "Got\nclip",
         "Text 17 8\r\nPicked up a clip.Got\nclip\r\n"},
        {"classic untouched story", kDoomRow, kStory, std::nullopt, "", ""},
        {"extended", kBoomRow, kBexClip, "Got a clip!", "Got a clip!", "GOTCLIP = Got a clip!\r\n"},
        {"extended Enter", kBoomRow, kBexClip, "Line one\nline two", "Line one\nline two",
         "GOTCLIP = Line one\\nline two\r\n"},
        {"extended untouched story", kBoomRow, kBexStory, std::nullopt, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellWorld world(true);
        StartWithNewPatch(world, c.engineRow);
        // Copied rather than referenced, because the dialog may change the text in the table.
        const std::string before = PatchText(world, c.string);
        if (!c.typed) {
            // Nine line feeds or more, so that an untouched text really does send line breaks
            // through the box and back.
            ASSERT_LT(8, std::count(before.begin(), before.end(), '\n')); // a story screen
        }
        EditInDialog(world, c.string, [&](frmPropString* d) {
            if (c.typed) TypeNewText(d, *c.typed);
            Click(d, "cmdAccept");
        });
        const std::string stored = c.typed ? c.stored : before;
        EXPECT_EQ(stored, PatchText(world, c.string));
        // Accepting without typing must not count as an edit, even when the box has taken in a
        // text of many lines and given it back.
        EXPECT_EQ(c.typed.has_value(), SaveEnabled(world));

        const std::string path = world.dir.file(c.engineRow == kDoomRow ? "texts.deh" : "texts.bex");
        const std::string text = SaveAs(world, path);
        if (c.written.empty()) {
            EXPECT_EQ(std::string::npos, text.find("Text ")) << text;
            EXPECT_EQ(std::string::npos, text.find("[STRINGS]")) << text;
        } else {
            // The classic cases spell out their whole section. The extended ones give a single
            // line, which has to follow the [STRINGS] heading directly.
            const std::string section = c.engineRow == kDoomRow ? c.written : "[STRINGS]\r\n" + c.written;
            EXPECT_NE(std::string::npos, text.find(section)) << text;
        }

        // Starting a new patch first means that the text found after opening came from the saved
        // file and was not left over in the tables. The save left nothing pending, so no question
        // is queued.
        world.answerNewFile(c.engineRow, 0);
        world.trigger("FileNew");
        OpenPatch(world, path, c.engineRow);
        EXPECT_EQ(stored, PatchText(world, c.string));
        EXPECT_EQ(EscapeString(stored), Cell(world, c.string, 2));
        EXPECT_FALSE(SaveEnabled(world));
    }
}

TEST(StringEditor, ATextThePatchCouldNotCarryBackIsRefusedAndNothingIsStored) {
    struct Case {
        int engineRow;
        int string;
        std::string typed; // in the box's escaped form, UTF-8
        std::string message;
    };
    const std::string classicCr =
        "A DeHackEd patch cannot hold a carriage return (\\r) in a text. Use \\n for a line break.";
    const std::string bexPair =
        "A text in a BEX patch cannot hold a backslash followed by \"n\", \"r\", \"t\", a double quote or "
        "another backslash (typed as \\\\n, \\\\r and so on in the box): engines read such a pair as a line "
        "break or another special character.";
    const std::string blanks =
        "A text in a BEX patch cannot begin or end with a blank (a space or a tab): it is "
        "lost when the patch is read. Remove the blanks and accept again.";
    const std::string latin1 =
        "Only the characters of the Latin-1 set can be stored in a patch. Remove the other "
        "characters and accept again.";
    // The texts are in the box's escaped form with C++ escaping on top. "a\\rb" puts a\rb in the
    // box, which stands for a carriage return. "a \\\\n b" puts a \\n b there, which stands for a
    // backslash and an n, the pair that engines read as a line break. The "new" typed for
    // kCarriageReturn is harmless in itself: the refusal comes from the engine's old text, which a
    // classic patch has to write out beside the new one.
    const Case cases[] = {
        {kDoomRow, kClip, "a\\rb", classicCr},
        {kDoomRow, kCarriageReturn, "new",
         "The engine's own text of this string holds a carriage return, which a DeHackEd patch cannot write, "
         "so "
         "this string cannot be changed."},
        {kDoomRow, kClip, "\xe2\x82\xac", latin1}, // UTF-8 of the euro sign
        {kBoomRow, kBexClip, "ends in \\\\",
         "A text in a BEX patch cannot end with a backslash: the patch would continue it onto the next "
         "line."},
        {kBoomRow, kBexClip, "a \\\\n b", bexPair},
        {kBoomRow, kBexClip, "a\\rb",
         "A BEX patch cannot hold a carriage return (\\r) in a text. Use \\n for a line "
         "break."},
        {kBoomRow, kBexClip, " leading", blanks},
        {kBoomRow, kBexClip, "trailing ", blanks},
        {kBoomRow, kBexClip, "\xe2\x82\xac", latin1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ShellWorld world(true);
        StartWithNewPatch(world, c.engineRow);
        EditInDialog(world, c.string, [&](frmPropString* d) {
            // TypeNewText reads its keys as Latin-1 and could not carry the euro sign, so the text
            // is inserted from UTF-8 here.
            auto* box = d->findChild<QPlainTextEdit*>("txtNewString");
            box->selectAll();
            box->insertPlainText(QString::fromUtf8(c.typed)); // pasted over the whole text
            // Queued before Accept is clicked, because the refusal is shown during that click.
            world.ui.expectMessage(c.message, Icon::Exclamation);
            Click(d, "cmdAccept");
            EXPECT_TRUE(d->isVisible()); // still open, to be mended or cancelled
            // A refusal leaves the dialog open, so it has to be cancelled here for EditInDialog to
            // finish.
            Click(d, "cmdCancel");
        });
        EXPECT_TRUE(StringsAsTheyStart(world));
        EXPECT_FALSE(SaveEnabled(world));
    }
}

TEST(StringEditor, ShowsWhatAnotherEditorStored) {
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    PatchEvents& events = world.app->editorLinks().events;
    auto& strings = world.program().patchTables.strings;
    // Text and length are written straight into the table, as another editor would do, and then
    // announced under the string's number. The list has to pick up the change from that
    // announcement.
    strings[kClip].text = "Clip!";
    strings[kClip].length = 5;
    events.stored(PatchTable::Strings, kClip, nullptr);
    EXPECT_EQ("5", Cell(world, kClip, 1));
    EXPECT_EQ("Clip!", Cell(world, kClip, 2));
    strings[0].text = "Bye\tnow";
    strings[1].text = "\"Bye\"";
    // -1 announces the table as a whole: rows 0 and 1 were both changed under this one call, and
    // both must show it.
    events.stored(PatchTable::Strings, -1, nullptr);
    EXPECT_EQ("Bye\\tnow", Cell(world, 0, 2));
    EXPECT_EQ("\\\"Bye\\\"", Cell(world, 1, 2));
    // Redrawing after an announcement does not mark the patch as changed.
    EXPECT_FALSE(SaveEnabled(world));

    // The editor's own stores are announced.
    const HeardStores heard(world.app->editorLinks(), PatchTable::Strings);
    ScriptedStringProperties dialog;
    dialog.link(world.app->editorLinks());
    dialog.answers = {"Clip?"};
    SelectRow(world, kClip);
    QTest::keyClick(List(world), Qt::Key_Return);
    // One edit gives one announcement, with the string's own number and not the -1 for the whole
    // table.
    EXPECT_EQ((std::vector<int32_t>{kClip}), heard.indexes);
}

// Texts edited in the dialog, saved and loaded into the engines: a classic patch into
// Chocolate Doom, which prints its start-up messages from the texts, and an extended
// one into Woof, which logs every text it takes. Neither complains.
TEST(StringEditor, RealEnginesTakeTheEditedTexts) {
    // Both engines are looked for before any editing, so the whole test is skipped when either is
    // absent.
    for (const std::string& engine : {kChocolate, kWoof})
        if (!fileio::FileExists(engine)) GTEST_SKIP() << engine << " is not installed";
    EngineRunner runner;
    {
        // Each block has a world of its own, so the classic edits cannot reach the extended patch.
        ShellWorld world(true);
        StartWithNewPatch(world, kDoomRow);
        EditInDialog(world, kMiscInit, [](frmPropString* d) {
            // The Enter at the end is part of the text: the log is searched below for the message
            // with a line feed after it.
            TypeNewText(d, "M_Init: Zembrak3 was here.\n");
            Click(d, "cmdAccept");
        });
        EditInDialog(world, kEntryway, [](frmPropString* d) {
            TypeNewText(d, "level 1: zembrak3");
            Click(d, "cmdAccept");
        });
        // Checked before the engine runs, so that a text cut short in the dialog is not mistaken
        // for a problem in the saved patch.
        ASSERT_EQ("M_Init: Zembrak3 was here.\n", PatchText(world, kMiscInit));
        const std::string path = world.dir.file("texts.deh");
        SaveAs(world, path);

        const EngineRun chocolate = runner.Chocolate(path);
        EXPECT_TRUE(chocolate.timed) << chocolate.log;
        EXPECT_TRUE(chocolate.complaints.empty()) << ::testing::PrintToString(chocolate.complaints);
        // The line feed in front requires the message to begin a line of the log. The old message
        // must be absent too, which shows that the new text replaced it.
        EXPECT_NE(std::string::npos, chocolate.log.find("\nM_Init: Zembrak3 was here.\n")) << chocolate.log;
        EXPECT_EQ(std::string::npos, chocolate.log.find("M_Init: Init miscellaneous info.")) << chocolate.log;
    }
    {
        ShellWorld world(true);
        StartWithNewPatch(world, kBoomRow);
        // The new name is longer than the old one on purpose: an extended patch writes a key and
        // the new text, with no pair of lengths as in a classic Text entry.
        EditInDialog(world, kBexEntryway, [](frmPropString* d) {
            TypeNewText(d, "level 1: a much longer name than the old one");
            Click(d, "cmdAccept");
        });
        EditInDialog(world, kBexClip, [](frmPropString* d) {
            // The line feed goes into the file as the escape \n, so the text stays on one line
            // there, and the engine has to take both halves as one string.
            TypeNewText(d, "Got a clip,\nand a line more!");
            Click(d, "cmdAccept");
        });
        const std::string path = world.dir.file("texts.bex");
        SaveAs(world, path);

        const EngineRun woof = runner.Woof(path);
        EXPECT_TRUE(woof.timed);
        EXPECT_TRUE(woof.complaints.empty()) << ::testing::PrintToString(woof.complaints);
        // Woof logs a line feed as its escape.
        for (const char* assigned : {"Assigned key HUSTR_1 => 'level 1: a much longer name than the old one'",
                                     "Assigned key GOTCLIP => 'Got a clip,\\nand a line more!'"})
            EXPECT_NE(std::string::npos, woof.log.find(assigned)) << assigned << "\n" << woof.log;
    }
}

} // namespace
