// A patch file changed by another program while it is open is never overwritten
// unasked: Save and the editor's getting the focus back ask whether to reload it or to
// keep the version being edited.
#include "EditorTesting.h"

#include "editors/frmEditAmmo.h"

#include <QStatusBar>

namespace {

// The user's own value, saved, and the value another program then puts in the file.
constexpr int32_t kSaved = 11, kMine = 12, kTheirs = 99;

std::string Question(const std::string& path, bool beforeSave) {
    return "The file " + path +
           " was changed by another program since Zembrak3 read or saved it.\n\nReload it and lose the "
           "changes made here, or keep this version" +
           (beforeSave ? " and save it over the file?" : "?");
}

struct Session {
    ShellWorld world{true};
    std::string path;
    QLineEdit* amount = nullptr;

    // A saved patch with a first ammo amount of kSaved, then changed here to kMine and
    // in the file to kTheirs.
    void start() {
        StartWithNewPatch(world, kDoomRow);
        world.main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&world.main()));
        world.trigger("ViewAmmoEditor");
        amount = Find<QLineEdit>(world.app->ammoEditor(), "txtMaxAmmo");
        commit(kSaved);
        path = world.dir.file("ammo.deh");
        world.files().answer(path);
        world.trigger("FileSaveAs");
        ASSERT_FALSE(world.program().patch.patchChanged);
        commit(kMine);
        std::string bytes = *fileio::ReadFile(path);
        const std::string line = "Max ammo = " + std::to_string(kSaved);
        const size_t at = bytes.find(line);
        ASSERT_NE(std::string::npos, at) << bytes;
        bytes.replace(at, line.size(), "Max ammo = " + std::to_string(kTheirs));
        ASSERT_TRUE(fileio::WriteFileAtomic(path, bytes));
    }
    void commit(int32_t value) {
        TypeInto(amount, QString::number(value));
        QTest::keyClick(amount, Qt::Key_Return);
        Settle();
    }
    int32_t amountOnDisk() {
        const std::string bytes = *fileio::ReadFile(path);
        const size_t at = bytes.find("Max ammo = ");
        return at == std::string::npos ? -1 : std::stoi(bytes.substr(at + 11));
    }
    int32_t amountHere() { return world.program().patchTables.ammo[0].maxAmmo; }
};

TEST(ChangedOnDisk, SaveAsksToReloadToKeepMineOrToCancel) {
    struct Case {
        Answer answer;
        int32_t here, onDisk; // the amounts afterwards
        bool changed;         // the patch still has unsaved changes
    };
    const Case cases[] = {
        {Answer::Cancel, kMine, kTheirs, true},
        {Answer::No, kMine, kMine, false},
        {Answer::Yes, kTheirs, kTheirs, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        Session s;
        ASSERT_NO_FATAL_FAILURE(s.start());
        s.world.ui.expectMessage(Question(s.path, true), Icon::Question, Buttons::ReloadKeepCancel, c.answer);
        s.world.trigger("FileSave");
        EXPECT_TRUE(s.world.ui.allUsed());
        EXPECT_EQ(c.here, s.amountHere());
        EXPECT_EQ(c.onDisk, s.amountOnDisk());
        EXPECT_EQ(c.changed, s.world.program().patch.patchChanged);
        EXPECT_EQ(c.changed, SaveEnabled(s.world));
        EXPECT_EQ(std::to_string(c.here), s.amount->text().toStdString()) << "the editor shows it";
        if (c.answer == Answer::Yes) {
            EXPECT_FALSE(s.world.main().history().canUndo()) << "a reload starts an empty history";
            EXPECT_EQ("Reloaded ammo.deh", s.world.main().statusBar()->currentMessage().toStdString());
        }
        if (c.answer == Answer::Cancel) continue;
        // Answered, the same state of the file is not asked about again.
        s.commit(kMine + 1);
        s.world.trigger("FileSave");
        EXPECT_EQ(kMine + 1, s.amountOnDisk());
    }
}

TEST(ChangedOnDisk, GettingTheFocusBackAsksOnceAndReloadsWhenTold) {
    Session s;
    ASSERT_NO_FATAL_FAILURE(s.start());
    QWidget elsewhere; // another program's window, as far as the editor knows
    const auto comeBack = [&] {
        elsewhere.show();
        elsewhere.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
        s.world.main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&s.world.main()));
        Settle();
    };
    s.world.ui.expectMessage(Question(s.path, false), Icon::Question, Buttons::ReloadKeep, Answer::No);
    comeBack();
    EXPECT_TRUE(s.world.ui.allUsed());
    EXPECT_EQ(kMine, s.amountHere());
    comeBack(); // kept: not asked again
    EXPECT_TRUE(s.world.ui.allUsed());

    // Changed once more, and this time reloaded.
    ASSERT_TRUE(fileio::WriteFileAtomic(s.path, *fileio::ReadFile(s.path) + "\r\n"));
    s.world.ui.expectMessage(Question(s.path, false), Icon::Question, Buttons::ReloadKeep, Answer::Yes);
    comeBack();
    EXPECT_TRUE(s.world.ui.allUsed());
    EXPECT_EQ(kTheirs, s.amountHere());
    EXPECT_EQ(std::to_string(kTheirs), s.amount->text().toStdString());
    EXPECT_FALSE(s.world.program().patch.patchChanged);
    EXPECT_FALSE(SaveEnabled(s.world));
    comeBack(); // the file as reloaded is what was read
    EXPECT_TRUE(s.world.ui.allUsed());
}

} // namespace
