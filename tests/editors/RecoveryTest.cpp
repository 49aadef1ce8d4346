// Unsaved changes survive a crash: an editor process killed with SIGKILL leaves its
// recovery copy, and the next start offers it and restores the same changed patch.
#include "EditorTesting.h"

#include "editors/frmEditThings.h"
#include "program/ProgramFiles.h"
#include "shell/RecoveryCopy.h"

#include <QProcess>
#include <QStatusBar>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// Follows unsaved edits from the Things editor into the recovery copy in the settings folder, and
// from there into the next start of the program. One test runs this same executable as a child
// process and kills it, another carries the copy's bytes from one ShellWorld to the next, and the
// last uses RecoveryCopy alone. In each restore the copy must be on disk before the program
// starts, and the expected messages must be lined up before Main asks them.
constexpr int kImp = 11;
// Typed into the hit points field and looked for again after the restore.
constexpr int32_t kEditedHitPoints = 4321;
// The parent tells the child through the environment which folder they share.
const char* const kFolderVariable = "Z3_RECOVERY_FOLDER";

// The editor that is killed: started by the test below in a process of its own, it
// edits a new patch, waits until the recovery copy is on disk, says so and waits to die.
TEST(Recovery, DISABLED_EditorThatIsKilled) {
    const char* folder = std::getenv(kFolderVariable);
    // Stops here when run without the parent, as a std::string must not be built from a null
    // pointer.
    ASSERT_NE(nullptr, folder);
    ShellWorld world(true);
    // The settings lie in the parent's folder and not in this world's own, so the recovery copy is
    // still within reach once this process is dead.
    world.settingsFolder = std::string(folder) + "/settings/";
    // A killed process runs no destructors, so the parent is told which folder it has to remove.
    // This is written before the steps that could fail.
    std::ofstream(std::string(folder) + "/child-folder.txt") << world.dir.folder();
    world.writeSettings({world.iwadPath + ";Test IWAD"});
    ASSERT_TRUE(world.start());
    world.answerNewFile(kDoomRow, 0);
    world.trigger("FileNew");
    world.main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&world.main()));
    // Shortens the wait between an edit and the writing of the copy.
    world.main().recovery().setDelay(50);
    world.trigger("ViewThingEditor");
    Find<QComboBox>(world.app->thingEditor(), "cmbThingNames")->setCurrentIndex(kImp);
    QLineEdit* field = Find<QLineEdit>(world.app->thingEditor(), "txtHitPoints");
    TypeInto(field, QString::number(kEditedHitPoints));
    QTest::keyClick(field, Qt::Key_Return);
    const std::string copy = RecoveryCopy::PathIn(world.settingsFolder);
    // Waits at most 400 * 25 ms, or 10 seconds. qWait keeps the event loop running, which a plain
    // sleep would block along with any timer in it.
    for (int i = 0; i < 400 && !fileio::FileExists(copy); ++i) QTest::qWait(25);
    ASSERT_TRUE(fileio::FileExists(copy));
    // Written after the copy was seen on disk, since the parent kills as soon as this file
    // appears.
    std::ofstream(std::string(folder) + "/ready") << "ready";
    QTest::qWait(60000); // killed long before
}

TEST(Recovery, AKilledEditorsChangesAreOfferedAndRestoredAtTheNextStart) {
    TempDir shared;
    const std::string folder = shared.folder();
    QProcess child;
    // Starts from the system's environment, because the set given to the child replaces the one it
    // would inherit.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kFolderVariable, QString::fromStdString(folder));
    child.setProcessEnvironment(environment);
    // /proc/self/exe is a link to the running test program on Linux. The DISABLED_ prefix keeps
    // the child's test out of ordinary runs, so it takes the extra flag as well as the filter to
    // run it.
    child.start(QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string()),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=Recovery.DISABLED_EditorThatIsKilled"});
    ASSERT_TRUE(child.waitForStarted(10000));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Ends when the child is ready, has exited by itself, or 60 seconds are over. The child writes
    // "/ready" after the folder name; a doubled slash counts as one in a path, so both mean the
    // same file.
    while (!fileio::FileExists(folder + "ready") && child.state() == QProcess::Running &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Kept for later: the child must be killed and its folder taken care of before a failed check
    // may leave the test.
    const bool ready = fileio::FileExists(folder + "ready");
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    child.waitForFinished(10000);
    // The killed process leaves its own folder behind.
    std::string childFolder;
    std::getline(std::ifstream(folder + "child-folder.txt"), childFolder);
    // Declared ahead of the first ASSERT that follows the kill, so the folder goes on every way
    // out of the test.
    struct Cleanup {
        std::string path;
        ~Cleanup() {
            std::error_code ec;
            // The path is empty when the child never got as far as writing it. The error code form
            // is used because a destructor must not throw.
            if (!path.empty()) std::filesystem::remove_all(path, ec);
        }
    } cleanup{childFolder};
    ASSERT_TRUE(ready) << child.readAllStandardOutput().toStdString();
    // Shows that the signal ended the child and that it did not close down normally.
    EXPECT_EQ(QProcess::CrashExit, child.exitStatus());

    const std::string settings = folder + "settings/";
    std::string unreadable;
    // Looks at the copy without using it up, as the start below still has to offer it. Its name
    // and time are needed for the expected message.
    const std::optional<RecoveryCopy::Contents> copy = RecoveryCopy::Find(settings, &unreadable);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(unreadable.empty());

    ShellWorld world(true);
    world.settingsFolder = settings;
    // make() comes apart from Main() so that the messages can be lined up in between.
    world.make();
    world.ui.expectMessage("This is a beta release of Zembrak3 -- use it at your own risk!",
                           Icon::Exclamation);
    world.ui.expectMessage("Zembrak3 did not end normally. A recovery copy of " + copy->name + " from " +
                               copy->time + " holds its unsaved changes.\n\nRestore them?",
                           Icon::Question, Buttons::RestoreDiscard, Answer::Yes);
    world.answerNewFile(-1, -1); // as the copy names them
    ASSERT_TRUE(world.app->Main({}));
    Program& p = world.program();
    ASSERT_TRUE(world.main().patchLoaded);
    EXPECT_EQ(kEditedHitPoints, p.patchTables.things[kImp].hitPoints);
    // The expected table is the default one with this single value changed, so the comparison also
    // shows that no other thing was altered.
    ThingRecord edited = p.defaultTables.things[kImp];
    edited.hitPoints = kEditedHitPoints;
    EXPECT_TRUE(p.patchTables.things == [&] {
        std::vector<ThingRecord> things = p.defaultTables.things;
        things[kImp] = edited;
        return things;
    }());
    // Restoring is not saving: the patch still counts as changed, and as it never had a file it
    // stays unnamed.
    EXPECT_TRUE(p.patch.patchChanged);
    EXPECT_FALSE(p.patch.patchNamed);
    EXPECT_EQ(copy->name, p.patch.patchFileName);
    EXPECT_TRUE(SaveEnabled(world));
    EXPECT_TRUE(world.main().isWindowModified());

    // Saved, the copy goes.
    world.files().answer(world.dir.file("restored.deh"));
    world.trigger("FileSaveAs");
    // Left behind, the copy would be offered again at the next start.
    EXPECT_FALSE(fileio::FileExists(RecoveryCopy::PathIn(settings)));
}

// Restored, a patch read from a file of its own saves over that file in place, as it
// would have before the crash: its comments and layout kept, the edit made.
TEST(Recovery, ARestoredPatchSavesInPlaceOverItsOwnFile) {
    TempDir files;
    // The comments and the uneven spacing are there to be lost if saving wrote the patch out
    // afresh. "Thing 12" counts from 1, so it is index 11, kImp.
    const std::string original =
        "Patch File for DeHackEd v3.0\r\n# Licence: share alike\r\nDoom version = 21\r\nPatch format = 6\r\n"
        "\r\nThing 12 (Imp)\r\nMass   =  50   # heavy\r\n\r\n";
    const std::string path = files.write("mine.deh", original);
    // Both outlive the first world: the copy to be put into the second one's settings folder, the
    // expected bytes for the final comparison.
    std::string copy, expected;
    {
        ShellWorld world(true);
        world.writeSettings({world.iwadPath + ";Test IWAD"});
        ASSERT_TRUE(world.start());
        OpenPatch(world, path, kDoomRow);
        world.trigger("ViewThingEditor");
        Find<QComboBox>(world.app->thingEditor(), "cmbThingNames")->setCurrentIndex(kImp);
        QLineEdit* field = Find<QLineEdit>(world.app->thingEditor(), "txtHitPoints");
        TypeInto(field, QString::number(kEditedHitPoints));
        QTest::keyClick(field, Qt::Key_Return);
        // What Save would write at this moment, taken before the restore as the measure for it.
        expected = modPatchFiles::SavedPatchBytes(world.program());
        ASSERT_NE(std::string::npos, expected.find("# Licence: share alike"));
        // Writes the copy at once, with no waiting for the delay.
        ASSERT_TRUE(world.main().recovery().writeNow());
        copy = *fileio::ReadFile(RecoveryCopy::PathIn(world.settingsFolder));
    }
    const std::optional<RecoveryCopy::Contents> contents = RecoveryCopy::Parse(copy);
    ASSERT_TRUE(contents);

    ShellWorld world(true);
    world.writeSettings({world.iwadPath + ";Test IWAD"});
    // The copy's folder may not exist yet, as this world has not been started.
    std::filesystem::create_directories(
        std::filesystem::path(RecoveryCopy::PathIn(world.settingsFolder)).parent_path());
    ASSERT_TRUE(fileio::WriteFileAtomic(RecoveryCopy::PathIn(world.settingsFolder), copy));
    world.make();
    world.ui.expectMessage("This is a beta release of Zembrak3 -- use it at your own risk!",
                           Icon::Exclamation);
    world.ui.expectMessage("Zembrak3 did not end normally. A recovery copy of " + path + " from " +
                               contents->time + " holds its unsaved changes.\n\nRestore them?",
                           Icon::Question, Buttons::RestoreDiscard, Answer::Yes);
    world.answerNewFile(-1, -1);
    ASSERT_TRUE(world.app->Main({}));
    Program& p = world.program();
    EXPECT_EQ(kEditedHitPoints, p.patchTables.things[kImp].hitPoints);
    // Unlike the new patch above, this one came from a file, so it is named and FileSave needs no
    // file dialog.
    EXPECT_TRUE(p.patch.patchNamed);
    EXPECT_TRUE(p.patch.patchChanged);
    world.trigger("FileSave");
    // Both messages must really have been shown, not merely allowed.
    EXPECT_TRUE(world.ui.allUsed());
    EXPECT_EQ(expected, *fileio::ReadFile(path));
    EXPECT_FALSE(p.patch.patchChanged);
}

TEST(Recovery, ACopyThatCannotBeReadIsSetAsideNotDeleted) {
    TempDir dir;
    const std::string copy = RecoveryCopy::PathIn(dir.folder());
    std::filesystem::create_directories(std::filesystem::path(copy).parent_path());
    // The first text is no copy at all; the second has a copy's first line and a name but ends
    // there.
    for (const char* bytes : {"not a recovery copy", "Zembrak3 recovery copy\nName = x.deh\n"}) {
        SCOPED_TRACE(bytes);
        std::ofstream(copy, std::ios::binary) << bytes;
        std::string aside;
        // Find gives nothing back, moves the file away from its usual place and reports the new
        // path through aside.
        EXPECT_FALSE(RecoveryCopy::Find(dir.folder(), &aside));
        EXPECT_FALSE(fileio::FileExists(copy));
        ASSERT_FALSE(aside.empty());
        // The bytes must be untouched, so that whatever can be saved from them is still there.
        EXPECT_EQ(std::optional<std::string>(bytes), fileio::ReadFile(aside));
        std::filesystem::remove(aside);
    }
    // Read back as written: a new patch, and one in a WAD with the source Save edits.
    RecoveryCopy::Contents plain;
    plain.name = "/home/m/my patch.deh";
    plain.named = true;
    plain.time = "2026-12-18 22:00:00";
    plain.patch = "Patch File\r\n";
    RecoveryCopy::Contents inWad = plain;
    inWad.name = "/home/m/mod.wad:DEHACKED";
    // The second line imitates one of the copy's own, so the source must not be ended by searching
    // for such a line.
    inWad.source = "# kept\nPatch: a line that looks like the copy's own\n";
    inWad.inWad = true;
    inWad.wad = "/home/m/mod.wad";
    inWad.lump = 3;
    inWad.wadSize = 1234;
    // The largest unsigned 64-bit value, which would not fit a signed type on the way through the
    // text.
    inWad.wadHash = 18446744073709551615u;
    for (const RecoveryCopy::Contents& written : {plain, inWad}) {
        SCOPED_TRACE(written.name);
        const std::optional<RecoveryCopy::Contents> read =
            RecoveryCopy::Parse(RecoveryCopy::Serialize(written));
        ASSERT_TRUE(read);
        EXPECT_EQ(written.name, read->name);
        EXPECT_TRUE(read->named);
        EXPECT_EQ(written.time, read->time);
        EXPECT_EQ(written.patch, read->patch);
        EXPECT_EQ(written.source, read->source);
        EXPECT_EQ(written.inWad, read->inWad);
        EXPECT_EQ(written.wad, read->wad);
        EXPECT_EQ(written.lump, read->lump);
        EXPECT_EQ(written.wadSize, read->wadSize);
        EXPECT_EQ(written.wadHash, read->wadHash);
    }
    // A source longer than what follows is no copy.
    std::string cut = RecoveryCopy::Serialize(inWad);
    // Takes 14 bytes off the end, the 12 of the patch's length and two more, so the copy is too
    // short for what it announces.
    cut.resize(cut.size() - inWad.patch.size() - 2);
    EXPECT_FALSE(RecoveryCopy::Parse(cut));
}

} // namespace
