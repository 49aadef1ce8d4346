// One edit made through each editor's own controls and saved over a real commented patch
// changes only the lines of that value; every other line stays byte for byte.
#include "EditorTesting.h"

#include "editors/frmEditAmmo.h"
#include "editors/frmEditCheats.h"
#include "editors/frmEditMisc.h"
#include "editors/frmEditPars.h"
#include "editors/frmEditSounds.h"
#include "editors/frmEditStates.h"
#include "editors/frmEditStrings.h"
#include "editors/frmEditThings.h"
#include "editors/frmEditWeapons.h"
#include "editors/frmPropSound.h"
#include "editors/frmPropString.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTreeView>
#include <QTreeWidget>

#include <functional>

namespace {

// The lines of `text`, each with whatever ends it but the line feed, so a changed CR
// shows as a changed line.
std::vector<std::string> Lines(const std::string& text) {
    // A last line without a line feed is kept, because a failed search is clamped to the text's
    // size; pos then passes the end and the loop stops. A final line feed starts no extra empty
    // line: "a\nb" and "a\nb\n" give the same two lines, while "# x\n\n" gives "# x" and one empty
    // line.
    std::vector<std::string> out;
    for (size_t pos = 0; pos < text.size();) {
        const size_t lf = std::min(text.find('\n', pos), text.size());
        out.push_back(text.substr(pos, lf - pos));
        pos = lf + 1;
    }
    return out;
}

// With position 0, rfind() can match at the very start and nowhere later, which makes this a
// prefix test: "IWAD = x" is an info line, "# IWAD = x" is not.
bool IsInfoLine(const std::string& line) {
    for (const char* label : {"Engine config =", "IWAD =", "Data WAD ="})
        if (line.rfind(label, 0) == 0) return true;
    return false;
}

// What saving changed, in file order over a longest common subsequence of the two: each
// run of changes between the kept lines around it ("=" prefixed, empty at either end of
// the file), the original's lines that are gone ("-") and the saved file's new ones ("+").
// The editor's own info lines are left out on both sides.
std::vector<std::string> ChangedLines(const std::string& original, const std::string& saved) {
    // Info lines are dropped before the comparison, so the lines on either side of one become
    // neighbours and its coming or going leaves no trace in the result.
    std::vector<std::string> a, b;
    for (std::string& l : Lines(original))
        if (!IsInfoLine(l)) a.push_back(std::move(l));
    for (std::string& l : Lines(saved))
        if (!IsInfoLine(l)) b.push_back(std::move(l));
    // The shared start is taken as far as it goes before the shared end is measured. This settles
    // how a block inserted between blank lines is shown: the blank line before it counts as kept,
    // so its own blank line comes last, as in "=", "+Sound 1", "+Zero/One = 1", "+".
    size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
    size_t tail = 0;
    // Both bounds leave out the head, so no line is counted at both ends. For a, a against a, head
    // is 1 and nothing of b remains, so tail stays 0; counting that line again would make the
    // unsigned m below wrap around.
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    // The table spans just the part from the first change to the last, so its size does not grow
    // with the unchanged lines before and after.
    const size_t n = a.size() - head - tail, m = b.size() - head - tail;
    // lcs[i][j]: the common length of a's middle from i and b's middle from j.
    std::vector<std::vector<size_t>> lcs(n + 1, std::vector<size_t>(m + 1, 0));
    // Filled backwards, since a cell needs its neighbours at i + 1 and j + 1. Row n and column m
    // stay 0, the length shared with an empty rest.
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            lcs[i][j] =
                a[head + i] == b[head + j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    std::vector<std::string> changed;
    size_t i = 0, j = 0;
    bool inRun = false;
    // Walks both middles from the front. Equal lines are passed together; otherwise the line is
    // dropped whose loss leaves the longer common rest. For b, c, d against x, b, c that rest is 1
    // without b and 2 without x, so "+x" comes out, b and c are kept and "-d" follows.
    while (i < n || j < m) {
        const bool same = i < n && j < m && a[head + i] == b[head + j];
        // The line before a new run was kept, in the head or by the previous step. One kept line
        // between two runs is therefore given twice, closing the first and opening the second.
        if (!same && !inRun) changed.push_back("=" + (head + i > 0 ? a[head + i - 1] : std::string()));
        if (same && inRun) changed.push_back("=" + a[head + i]);
        inRun = !same;
        if (same) {
            ++i, ++j;
        } else if (i < n && (j == m || lcs[i + 1][j] >= lcs[i][j + 1])) {
            // A tie goes to the original's line, so a replaced line reads "-" and then "+". The j
            // == m test has to come before the table lookup, as there is no column m + 1.
            changed.push_back("-" + a[head + i++]);
        } else {
            changed.push_back("+" + b[head + j++]);
        }
    }
    // A run still open here touches the tail, whose first line is a[head + n]; without a tail it
    // reached the end of the file.
    if (inRun) changed.push_back("=" + (tail > 0 ? a[head + n] : std::string()));
    return changed;
}

// A bare "=" has two meanings, and the fourth pair shows both: the first is the start of the file,
// the last is the blank line that was kept.
TEST(SaveInPlaceEditorsDiff, GivesEachRunOfChangesBetweenTheKeptLinesAroundIt) {
    using Changes = std::vector<std::string>;
    EXPECT_EQ(Changes{}, ChangedLines("a\nb\n", "a\nIWAD = x\nb\n"));
    EXPECT_EQ((Changes{"=a", "-b", "+B", "+c", "=d"}), ChangedLines("a\nb\nd\n", "a\nB\nc\nd\n"));
    EXPECT_EQ((Changes{"=a", "-b\r", "+b", "="}), ChangedLines("a\nb\r\n", "a\nb\n"));
    EXPECT_EQ((Changes{"=", "-# x", "="}), ChangedLines("# x\n\n", "\n"));
    EXPECT_EQ((Changes{"=a", "+x", "=b", "=c", "-d", "=e"}), ChangedLines("a\nb\nc\nd\ne", "a\nx\nb\nc\ne"));
}

// Shows the editor with its View menu item.
template <typename Editor>
Editor& Shown(ShellWorld& world, Editor* (modMain::Application::*get)() const, const char* viewItem) {
    world.trigger(viewItem);
    // Editor is deduced from the accessor passed in, so the caller gets the editor back as its own
    // type without naming it in the template arguments.
    Editor* editor = (world.app.get()->*get)();
    EXPECT_NE(nullptr, editor);
    return *editor;
}

// A failed ASSERT returns from this helper alone and the caller goes on, so callers that need the
// edit to have happened must check for it themselves, as the test below does through Save.
void TypeAndEnter(QWidget* editor, const char* field, const QString& text) {
    auto* box = Find<QLineEdit>(editor, field);
    ASSERT_NE(nullptr, box);
    TypeInto(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

// Steps a list's current row to `row` with the arrow keys.
void StepToRow(QAbstractItemView* list, int row) {
    list->setFocus();
    // Home gives a known start, so `row` presses of Down end on `row` whatever was current before.
    // In a list that is too short Down stops at the last row, which the check then reports.
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < row; ++i) QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(row, list->currentIndex().row());
}

// Shows thing `thing` and types `value` into `field`.
std::function<void(ShellWorld&)> EditThing(int thing, const char* field, const char* value) {
    // The closure runs after this call has returned, so it captures by copy. `field` and `value`
    // are copied as pointers and must outlive it, as string literals do.
    return [=](ShellWorld& w) {
        frmEditThings& e = Shown(w, &modMain::Application::thingEditor, "ViewThingEditor");
        // The box counts from 0 and the patch from 1: index 3 is written as "Thing 4 (Arch-Vile)".
        Find<QComboBox>(&e, "cmbThingNames")->setCurrentIndex(thing);
        // Without this check the value could be typed into whichever thing was shown before.
        ASSERT_EQ(thing, e.currentThing());
        TypeAndEnter(&e, field, value);
    };
}

// Clicks state `state`'s row; types `value` into `field`, or clicks the lit box when null.
std::function<void(ShellWorld&)> EditState(int state, const char* field, const char* value) {
    return [=](ShellWorld& w) {
        frmEditStates& e = Shown(w, &modMain::Application::stateEditor, "ViewStateEditor");
        auto* list = Find<QTreeView>(&e, "lvwStates");
        QAbstractItemModel* model = list->model();
        // The row is searched for by the number in column 0, so the state number need not equal
        // the row. For an unlisted state the loop ends at rowCount(), and the check stops the edit
        // before that row is used.
        int row = 0;
        while (row < model->rowCount() && model->index(row, 0).data().toInt() != state) ++row;
        ASSERT_LT(row, model->rowCount()) << "state " << state << " is not listed";
        const QModelIndex index = model->index(row, 1);
        // visualRect() is relative to the viewport and lies outside it for a row scrolled out of
        // view, so the scrolling has to come before the click position is worked out.
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        if (field) {
            TypeAndEnter(&e, field, value);
        } else {
            // The click lands near the left edge because QCheckBox takes clicks on its indicator
            // and label, and the centre of a wide box can lie past both. For state 185, 32773 is
            // 32768 + 5; without the lit bit the default 5 is left, so the value's line goes and
            // its header with it.
            auto* lit = Find<QCheckBox>(&e, "chkLit");
            QTest::mouseClick(lit, Qt::LeftButton, {}, QPoint(6, lit->height() / 2));
        }
    };
}

// Opens sound `sound`'s properties with a double click, ticks its singularity box and
// accepts.
std::function<void(ShellWorld&)> ToggleSoundSingularity(int sound) {
    return [=](ShellWorld& w) {
        frmEditSounds& e = Shown(w, &modMain::Application::soundEditor, "ViewSoundEditor");
        auto* list = Find<QTableView>(&e, "lvwSounds");
        // The sound number is used as the row: row 1 is written as "Sound 1".
        const QModelIndex index = list->model()->index(sound, 1);
        list->scrollTo(index);
        const QPoint at = list->visualRect(index).center();
        // The handler has to be set before the double click that opens the dialog; done() is
        // checked afterwards so that a double click which opens nothing fails.
        w.modals.on<frmPropSound>([](frmPropSound* d) {
            QTest::mouseClick(d->findChild<QCheckBox*>("chkSingularity"), Qt::LeftButton);
            d->findChild<QPushButton*>("cmdAccept")->click();
        });
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
        EXPECT_TRUE(w.modals.done());
    };
}

// Opens the string whose text starts with `now` with Enter, types `text` over it and accepts.
std::function<void(ShellWorld&)> EditString(std::string now, const char* text) {
    return [=](ShellWorld& w) {
        frmEditStrings& e = Shown(w, &modMain::Application::stringEditor, "ViewStringEditor");
        // The string's position in the program's table is used as its row in the list. A prefix is
        // enough to find it, which suits the skill text that runs over several lines; the first
        // match is taken.
        const auto& strings = w.program().patchTables.strings;
        const auto found = std::find_if(strings.begin(), strings.end(),
                                        [&](const auto& s) { return s.text.starts_with(now); });
        ASSERT_NE(strings.end(), found) << now;
        auto* list = Find<QTreeView>(&e, "lvwStrings");
        list->selectionModel()->setCurrentIndex(
            list->model()->index(static_cast<int>(found - strings.begin()), 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        w.modals.on<frmPropString>([text](frmPropString* d) {
            auto* box = d->findChild<QPlainTextEdit*>("txtNewString");
            // The box is emptied first, so what is accepted is exactly `text`. In batman.deh this
            // gives "Text 17 7", the lengths of "Picked up a clip." and "A clip!", with both texts
            // run together below it; freedoom2.bex gets a new value after the string's name
            // instead.
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, text);
            d->findChild<QPushButton*>("cmdAccept")->click();
        });
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_TRUE(w.modals.done());
    };
}

// `weapon` is both the list row and the patch's number, from 0: row 2 is written as "Weapon 2
// (Shotgun)".
std::function<void(ShellWorld&)> EditWeapon(int weapon, const char* field, const char* value) {
    return [=](ShellWorld& w) {
        frmEditWeapons& e = Shown(w, &modMain::Application::weaponEditor, "ViewWeaponEditor");
        StepToRow(Find<QListWidget>(&e, "lstWeapons"), weapon);
        TypeAndEnter(&e, field, value);
    };
}

// Rows match the patch's numbers here too: 0 is Bullets, 1 Shells and 2 Cells.
std::function<void(ShellWorld&)> EditAmmo(int ammo, const char* field, const char* value) {
    return [=](ShellWorld& w) {
        frmEditAmmo& e = Shown(w, &modMain::Application::ammoEditor, "ViewAmmoEditor");
        StepToRow(Find<QListWidget>(&e, "lstAmmo"), ammo);
        TypeAndEnter(&e, field, value);
    };
}

// There is nothing to select first; the field alone says which cheat is changed.
std::function<void(ShellWorld&)> EditCheat(const char* field, const char* value) {
    return [=](ShellWorld& w) {
        TypeAndEnter(&Shown(w, &modMain::Application::cheatEditor, "ViewCheatEditor"), field, value);
    };
}

// Types `value` into `field`, or clicks the infighting box when null.
std::function<void(ShellWorld&)> EditMisc(const char* field, const char* value) {
    return [=](ShellWorld& w) {
        frmEditMisc& e = Shown(w, &modMain::Application::miscEditor, "ViewMiscEditor");
        // The box stands for a number in the patch, not 0 or 1: one click gives "Monsters Infight
        // = 221".
        if (field)
            TypeAndEnter(&e, field, value);
        else
            QTest::mouseClick(Find<QCheckBox>(&e, "chkMonstersInfight"), Qt::LeftButton);
    };
}

// Clicks par row `row` (none when negative), then the button `button` when it is set, and
// types `value` into `field` when that is set.
std::function<void(ShellWorld&)> EditPar(int row, const char* button, const char* field, const char* value) {
    return [=](ShellWorld& w) {
        frmEditPars& e = Shown(w, &modMain::Application::parEditor, "ViewParEditor");
        // Rows count from 0 in list order, so row 1 is "par 1 2" in freedoom2.bex. The selection
        // is checked because Remove and the typed value act on the selected par.
        if (row >= 0) {
            auto* list = Find<QTreeWidget>(&e, "lvwPars");
            QTreeWidgetItem* item = list->topLevelItem(row);
            ASSERT_NE(nullptr, item) << row;
            list->scrollToItem(item);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
            ASSERT_EQ(row, e.selectedRow());
        }
        // The button comes before the field, since Add has to make the par whose time is then
        // typed: 75 gives "par 1 75" after the last par line.
        if (button) QTest::mouseClick(Find<QPushButton>(&e, button), Qt::LeftButton);
        if (field) TypeAndEnter(&e, field, value);
    };
}

struct Case {
    const char* name;
    const char* patch; // in the corpus
    // Built along with the table but run later, against the world made for its case.
    std::function<void(ShellWorld&)> edit;
    std::vector<std::string> changed; // as ChangedLines gives them
};

TEST(SaveInPlaceEditors, OneEditInEachEditorChangesOnlyItsLines) {
    if (!fileio::FileExists(kFreedoomFolder + "freedoom2.wad")) GTEST_SKIP() << "freedoom is not installed";
    // The expected lists show where a value lands. One already in the patch has its line replaced,
    // a missing one goes at the end of its block, and a missing block is made with its header. In
    // the CRLF patch new lines end in CR as well, and a last line that had no line end gains one,
    // so it shows as changed. A changed par line is rewritten with single spaces, but the comment
    // after it stays.
    const std::vector<Case> cases = {
        {"thing value set",
         "batman.deh",
         EditThing(1, "txtHitPoints", "801"),
         {"=Mass = 1000", "-Hit points = 800", "+Hit points = 801", "=Initial frame = 406"}},
        {"thing value added",
         "batman.deh",
         EditThing(0, "txtHitPoints", "99"),
         {"=Exploding frame = 0", "+Hit points = 99", "="}},
        {"state value set",
         "batman.deh",
         EditState(16, "txtDuration", "4"),
         {"=Frame 16", "-Duration = 3", "+Duration = 4", "=Sprite number = 3"}},
        {"state value added",
         "batman.deh",
         EditState(13, "txtSprite", "5"),
         {"=Duration = 3", "+Sprite number = 5", "="}},
        {"sound",
         "batman.deh",
         ToggleSoundSingularity(1),
         {"=", "+Sound 1", "+Zero/One = 1", "+", "=Ammo 0 (Bullets)"}},
        {"string",
         "batman.deh",
         EditString("Picked up a clip.", "A clip!"),
         {"=Codep Frame = 176", "+", "+Text 17 7", "+Picked up a clip.A clip!", "="}},
        {"weapon value set",
         "batman.deh",
         EditWeapon(6, "txtSelectStateN", "601"),
         {"=Weapon 6", "-Select frame = 600", "+Select frame = 601", "="}},
        {"weapon value added",
         "batman.deh",
         EditWeapon(4, "txtBobbingStateN", "2"),
         {"=Firing frame = 0", "+Bobbing frame = 2", "="}},
        {"ammo value set",
         "batman.deh",
         EditAmmo(1, "txtPickupAmmo", "7"),
         {"=Ammo 1 (Shells)", "-Per ammo = 6", "+Per ammo = 7", "="}},
        {"ammo value added",
         "batman.deh",
         EditAmmo(0, "txtMaxAmmo", "300"),
         {"=Per ammo = 12", "+Max ammo = 300", "="}},
        {"cheat",
         "batman.deh",
         EditCheat("txtGodMode", "iddqe"),
         {"=Codep Frame = 176", "+", "+Cheat 0", "+God mode = iddqe", "="}},
        {"misc",
         "batman.deh",
         EditMisc("txtMaxH", "150"),
         {"=Codep Frame = 176", "+", "+Misc 0", "+Max Health = 150", "="}},
        {"ammo value set",
         "brutal_ammo_crlf.deh",
         EditAmmo(1, "txtMaxAmmo", "150"),
         {"=Ammo 1 (Shells)\r", "-Max ammo = 100\r", "+Max ammo = 150\r", "=\r"}},
        {"misc value added after the last line",
         "brutal_ammo_crlf.deh",
         EditMisc("txtMaxH", "150"),
         {"=Misc 0\r", "-Monsters Ignore Each Other = 1", "+Monsters Ignore Each Other = 1\r",
          "+Max Health = 150\r", "="}},
        {"thing",
         "freedoom2.bex",
         EditThing(3, "txtMass", "120"),
         {"=", "+Thing 4 (Arch-Vile)", "+Mass = 120", "+", "=# Zombie"}},
        {"state value set",
         "freedoom2.bex",
         EditState(185, "txtFrame", "6"),
         {"=Frame 185", "-Sprite subnumber = 32773", "+Sprite subnumber = 32774", "="}},
        {"state value back to its default",
         "freedoom2.bex",
         EditState(185, nullptr, nullptr),
         {"=# Zombie", "-Frame 185", "-Sprite subnumber = 32773", "="}},
        {"state value added",
         "freedoom2.bex",
         EditState(419, "txtDuration", "9"),
         {"=Sprite subnumber = 32773", "+Duration = 9", "="}},
        {"sound",
         "freedoom2.bex",
         ToggleSoundSingularity(2),
         {"=", "+Sound 2", "+Zero/One = 1", "+", "=[PARS]"}},
        {"string",
         "freedoom2.bex",
         EditString("Picked up a heavy armor vest.", "Heavy armor!"),
         {"=GOTARMOR = Picked up a light armor vest.", "-GOTMEGA = Picked up a heavy armor vest.",
          "+GOTMEGA = Heavy armor!", "=GOTHTHBONUS = Got a 1% health bonus."}},
        {"continued string",
         "freedoom2.bex",
         EditString("This is the highest skill level.", "Too hard."),
         {"=STSTR_BEHOLD = v=invuln, s=steroids, i=invis, r=hazard, a=map, l=night vision",
          "-NIGHTMARE = This is the highest skill level.\\n\\",
          "-            Not recommended unless you're experienced.\\n\\n\\",
          "-            (Press Y to confirm)", "+NIGHTMARE = Too hard.",
          "=# End-of-chapter texts, now with a consistent story. Feel free to edit them."}},
        {"weapon",
         "freedoom2.bex",
         EditWeapon(2, "txtShootStateN", "3"),
         {"=", "+Weapon 2 (Shotgun)", "+Shooting frame = 3", "+", "=[PARS]"}},
        {"ammo",
         "freedoom2.bex",
         EditAmmo(2, "txtMaxAmmo", "250"),
         {"=", "+Ammo 2 (Cells)", "+Max ammo = 250", "+", "=[PARS]"}},
        {"cheat",
         "freedoom2.bex",
         EditCheat("txtGodMode", "iddqe"),
         {"=", "+Cheat 0", "+God mode = iddqe", "+", "=[PARS]"}},
        {"misc",
         "freedoom2.bex",
         EditMisc(nullptr, nullptr),
         {"=", "+Misc 0", "+Monsters Infight = 221", "+", "=[PARS]"}},
        {"par value set",
         "freedoom2.bex",
         EditPar(1, nullptr, "txtTime", "125"),
         {"=par  1 1   30  # 00:30 - Voros for v0.12 - 2017/03",
          "-par  1 2  120  # 02:00 - Voros for v0.12 - 2017/03",
          "+par 1 2 125  # 02:00 - Voros for v0.12 - 2017/03",
          "=par  1 3  150  # 02:30 - Voros for v0.12 - 2017/03"}},
        {"par added",
         "freedoom2.bex",
         EditPar(-1, "cmdAdd", "txtTime", "75"),
         {"=par 32  210  # 03:30  - Voros for v0.11 - 2017/02", "+par 1 75", "="}},
        {"par removed",
         "freedoom2.bex",
         EditPar(2, "cmdRemove", nullptr, nullptr),
         {"=par  1 2  120  # 02:00 - Voros for v0.12 - 2017/03",
          "-par  1 3  150  # 02:30 - Voros for v0.12 - 2017/03",
          "=par  1 4  180  # 03:00 - Voros for v0.12 - 2017/03"}},
    };
    for (const Case& c : cases) {
        // Some names occur under more than one patch, so the trace gives both.
        SCOPED_TRACE(std::string(c.patch) + ": " + c.name);
        // A new world for each case keeps one edit from reaching the next. The IWAD setting is
        // written before start() so that it is there when the program comes up.
        ShellWorld world(true);
        world.writeSettings({kFreedoomFolder + "freedoom2.wad;Freedoom: Phase 2"});
        ASSERT_TRUE(world.start());
        const std::string original = ReadAll(kCorpusFolder + c.patch);
        // Save writes over the file that was opened, so a copy is edited; the corpus file stays as
        // it is and `original` remains the text to compare with.
        const std::string path = world.dir.write(c.patch, original);
        OpenPatch(world, path, std::string(c.patch).ends_with(".bex") ? kBoomRow : kDoomRow);
        // Save has to be off after loading, or finding it on after the edit would prove nothing.
        ASSERT_FALSE(SaveEnabled(world));
        c.edit(world);
        ASSERT_TRUE(SaveEnabled(world)) << "the edit changed nothing";
        world.trigger("FileSave");
        EXPECT_FALSE(SaveEnabled(world)) << "not saved";
        // Read back from disk, so the comparison covers what was written and not what the program
        // holds in memory.
        const std::vector<std::string> changed = ChangedLines(original, ReadAll(path));
        std::string shown;
        // Builds the failure text, with a CR spelled out as \r because it would be invisible when
        // printed raw.
        for (const std::string& l : changed) {
            shown += "\n  \"";
            for (const char ch : l) shown += ch == '\r' ? std::string("\\r") : std::string(1, ch);
            shown += "\"";
        }
        EXPECT_EQ(c.changed, changed) << shown;
    }
}

} // namespace
