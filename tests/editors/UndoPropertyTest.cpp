// Random edits through the controls of every editor, on a real classic and a real
// extended patch, all undone and then all redone: undone, the tables are the opened
// ones and Save is off; redone, they are those before the undo. The seed is fixed so
// that runs repeat; Z3_UNDO_SEED sets another, and a failure prints it.
#include "EditorTesting.h"

#include "editors/frmEditAmmo.h"
#include "editors/frmEditCheats.h"
#include "editors/frmEditMisc.h"
#include "editors/frmEditPars.h"
#include "editors/frmEditThings.h"
#include "editors/frmEditWeapons.h"
#include "patch/modPatchFiles.h"

#include <QTreeView>
#include <QTreeWidget>

#include <cstdlib>
#include <functional>
#include <random>

namespace {

constexpr int kEditsPerPatch = 60;

// An unset or empty variable gives the fixed seed. Text with no leading digits makes strtoul
// return 0, so it runs as seed 0 and not as the fixed one.
unsigned Seed() {
    const char* text = std::getenv("Z3_UNDO_SEED");
    return text && *text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : 20261218u;
}

// Plays single user actions on the editors of one opened patch and returns a line of text for
// each. Every choice comes from one generator, so the sequence depends on the seed, on the sizes
// of the lists drawn from and on the order of the pick calls: adding, removing or moving one pick
// changes the edits that follow it for the same seed.
class RandomEdits {
public:
    RandomEdits(ShellWorld& world, unsigned seed, bool extended)
        : world_(world), random_(seed), extended_(extended) {}

    // One user action in one of the editors; its description for the failure report.
    std::string next() {
        // pick includes both ends, so with 8 kinds it draws 0 to 7 and never reaches the default
        // case; only an extended patch draws 8 and edits pars.
        const int kinds = extended_ ? 9 : 8;
        switch (pick(0, kinds - 1)) {
        case 0:
            return thingNumber();
        case 1:
            return thingFlag();
        case 2:
            return states();
        case 3:
            return weapon();
        case 4:
            return ammo();
        case 5:
            return misc();
        case 6:
            return cheat();
        case 7:
            return thingRestore();
        default:
            return par();
        }
    }

private:
    // Both ends are included and low must not be above high, so a call such as pick(0, count - 1)
    // needs a list that isn't empty. How the distribution maps the generator's values is left to
    // the standard library, so a seed need not give the same edits with another library.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    QString number(int low, int high) { return QString::number(pick(low, high)); }
    void commit(QLineEdit* field, const QString& text) {
        TypeInto(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        Settle();
    }
    void choose(QComboBox* combo, int row) { combo->setCurrentIndex(row); }

    std::string thingNumber() {
        frmEditThings* editor = world_.app->thingEditor();
        auto* things = Find<QComboBox>(editor, "cmbThingNames");
        const int thing = pick(0, things->count() - 1);
        choose(things, thing);
        static const char* const kFields[] = {"txtHitPoints",    "txtSpeed",      "txtMass",
                                              "txtReactionTime", "txtPainChance", "txtSpawnStateN",
                                              "txtDeathSoundN"};
        const char* name = kFields[pick(0, 6)];
        // One draw in five types text that is not a plain number. Such an entry still counts as an
        // edit in the log, whether or not it leaves anything to undo.
        const QString text = pick(0, 4) == 0 ? QStringLiteral("12abc") : number(-100, 5000);
        commit(Find<QLineEdit>(editor, name), text);
        return "thing " + std::to_string(thing) + " " + name + " <- " + text.toStdString();
    }
    std::string thingFlag() {
        frmEditThings* editor = world_.app->thingEditor();
        auto* things = Find<QComboBox>(editor, "cmbThingNames");
        const int thing = pick(0, things->count() - 1);
        choose(things, thing);
        auto* tree = Find<QTreeWidget>(editor, "trvFlags");
        const int bit = pick(0, tree->topLevelItemCount() - 1);
        // Space acts on the tree's current item, so focus and current item are set before the key
        // is sent.
        tree->setFocus();
        tree->setCurrentItem(tree->topLevelItem(bit));
        QTest::keyClick(tree->viewport(), Qt::Key_Space);
        Settle();
        return "thing " + std::to_string(thing) + " flag " + std::to_string(bit);
    }
    std::string thingRestore() {
        frmEditThings* editor = world_.app->thingEditor();
        auto* things = Find<QComboBox>(editor, "cmbThingNames");
        const int thing = pick(0, things->count() - 1);
        choose(things, thing);
        // The answer is registered before the click because the question comes up in response to
        // it. The test later requires that all of these were used.
        world_.ui.expectMessage("Are you sure you want to restore this thing?", Icon::Question,
                                Buttons::YesNo, Answer::Yes);
        Find<QPushButton>(editor, "cmdRestore")->click();
        Settle();
        return "thing " + std::to_string(thing) + " restored";
    }
    std::string states() {
        auto* editor = world_.app->stateEditor();
        auto* list = Find<QTreeView>(editor, "lvwStates");
        const int rows = list->model()->rowCount();
        // Row 0 is never picked, so the list needs at least two rows.
        const int first = pick(1, rows - 1);
        // The range is cut at the last row: with 100 rows, first 90 and a draw of 30, last is 99.
        // At most 41 rows are selected.
        const int last = std::min(rows - 1, first + pick(0, 40));
        ClickListRow(list, first);
        // The plain click sets the anchor and the Shift click extends the selection from it. The
        // field edit that follows is one entry in the log however many rows it covers.
        if (last != first) ClickListRow(list, last, Qt::ShiftModifier);
        static const char* const kFields[] = {"txtDuration", "txtNextState", "txtParameter1", "txtSprite"};
        const char* name = kFields[pick(0, 3)];
        const QString text = number(-5, 300);
        commit(Find<QLineEdit>(editor, name), text);
        return "rows " + std::to_string(first) + "-" + std::to_string(last) + " " + name + " <- " +
               text.toStdString();
    }
    std::string weapon() {
        auto* editor = world_.app->weaponEditor();
        auto* list = Find<QListWidget>(editor, "lstWeapons");
        const int row = pick(0, list->count() - 1);
        list->setCurrentRow(row);
        const QString text = number(0, 900);
        commit(Find<QLineEdit>(editor, "txtShootStateN"), text);
        return "weapon " + std::to_string(row) + " shoot state <- " + text.toStdString();
    }
    std::string ammo() {
        auto* editor = world_.app->ammoEditor();
        auto* list = Find<QListWidget>(editor, "lstAmmo");
        const int row = pick(0, list->count() - 1);
        list->setCurrentRow(row);
        const char* name = pick(0, 1) ? "txtMaxAmmo" : "txtPickupAmmo";
        const QString text = number(0, 2000);
        commit(Find<QLineEdit>(editor, name), text);
        return "ammo " + std::to_string(row) + " " + name + " <- " + text.toStdString();
    }
    std::string misc() {
        static const char* const kFields[] = {"txtIH", "txtMaxH", "txtMaxSP", "txtSPHealth", "txtBFGShot"};
        const char* name = kFields[pick(0, 4)];
        const QString text = pick(0, 4) == 0 ? QStringLiteral("abc") : number(-50, 20000);
        commit(Find<QLineEdit>(world_.app->miscEditor(), name), text);
        return std::string("misc ") + name + " <- " + text.toStdString();
    }
    std::string cheat() {
        static const char* const kFields[] = {"txtGodMode", "txtChainsaw", "txtAmmokeys"};
        const char* name = kFields[pick(0, 2)];
        const QString text = QString("id%1").arg(pick(0, 99));
        commit(Find<QLineEdit>(world_.app->cheatEditor(), name), text);
        return std::string("cheat ") + name + " <- " + text.toStdString();
    }
    std::string par() {
        auto* editor = world_.app->parEditor();
        // The draw comes first, so it is made even when there are no pars. An empty table always
        // leads to an add, which gives later time edits a par to work on; otherwise one call in
        // three adds.
        if (pick(0, 2) == 0 || world_.program().patch.parCount == 0) {
            Find<QPushButton>(editor, "cmdAdd")->click();
            Settle();
            return "par added";
        }
        const QString text = number(0, 600);
        commit(Find<QLineEdit>(editor, "txtTime"), text);
        return "par time <- " + text.toStdString();
    }

    ShellWorld& world_;
    std::mt19937 random_;
    bool extended_;
};

TEST(UndoProperty, RandomEditsUndoneGiveTheOpenedTablesAndRedoneTheEditedOnes) {
    if (!fileio::FileExists(kFreedoomFolder + "freedoom2.wad")) GTEST_SKIP() << "freedoom is not installed";
    const unsigned seed = Seed();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (set Z3_UNDO_SEED to repeat it)");
    struct Case {
        const char* file;
        int row;
        bool passesOver;
    };
    // Each case gets its own ShellWorld, but both start from the same seed. A failed ASSERT leaves
    // the whole test, so the second patch is then not tried.
    for (const Case c : {Case{"batman.deh", kDoomRow, false}, Case{"freedoom2.bex", kBoomRow, true}}) {
        SCOPED_TRACE(c.file);
        ShellWorld world(true);
        world.writeSettings({kFreedoomFolder + "freedoom2.wad;Freedoom: Phase 2"});
        ASSERT_TRUE(world.start());
        // The file name and the new-file answer are set up before FileOpen is triggered, since
        // opening asks for them.
        world.files().answer(kCorpusFolder + c.file);
        world.answerNewFile(c.row, 0);
        world.trigger("FileOpen");
        ASSERT_EQ(kCorpusFolder + c.file, world.program().patch.patchFileName);
        EXPECT_EQ(c.passesOver, world.passedOverReported());
        // Focus and typed keys depend on an active window, so the test stops here if the window
        // does not become active.
        world.main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&world.main()));
        for (const char* view : {"ViewThingEditor", "ViewStateEditor", "ViewWeaponEditor", "ViewAmmoEditor",
                                 "ViewCheatEditor", "ViewMiscEditor", "ViewParEditor"})
            world.trigger(view);
        // The baseline is taken with the editors already open and before the first edit, so the
        // comparison after undo covers the edits alone.
        const EditedTables opened = TablesNow(world);

        RandomEdits edits(world, seed, c.row == kBoomRow);
        std::vector<std::string> done;
        for (int i = 0; i < kEditsPerPatch; ++i) done.push_back(edits.next());
        ASSERT_TRUE(world.ui.allUsed());
        Settle();
        const EditedTables edited = TablesNow(world);
        // Without this check, edits that had no effect would let both table comparisons below pass
        // without testing anything.
        ASSERT_FALSE(edited == opened) << "the edits changed nothing";
        std::string log;
        for (const std::string& d : done) log += "\n  " + d;
        // Only failures from here on print the list of edits; earlier ones show just the seed and
        // the file.
        SCOPED_TRACE("edits:" + log);

        QAction* undo = world.main().findChild<QAction*>("EditUndo");
        QAction* redo = world.main().findChild<QAction*>("EditRedo");
        int steps = 0;
        while (undo->isEnabled()) {
            undo->trigger();
            ++steps;
            // An edit may leave no step, for instance when it changes nothing, so fewer steps than
            // edits is fine. More would mean that one action was split into several steps; the
            // limit also ends the loop if undo never becomes disabled.
            ASSERT_LE(steps, kEditsPerPatch) << "more steps than edits";
        }
        EXPECT_TRUE(TablesNow(world) == opened);
        EXPECT_FALSE(SaveEnabled(world));
        // Redo runs exactly as often as undo did and must then be disabled, so a step left over
        // shows up here and a missing one in the table comparison.
        for (int i = 0; i < steps; ++i) redo->trigger();
        EXPECT_FALSE(redo->isEnabled());
        EXPECT_TRUE(TablesNow(world) == edited);
        EXPECT_TRUE(SaveEnabled(world));
    }
}

} // namespace
