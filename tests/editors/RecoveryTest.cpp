// Unsaved changes survive a crash: an editor process killed with SIGKILL leaves its
// recovery copy, and the next start offers it and restores the same changed patch.
#include "EditorTesting.h"

#include "editors/frmEditThings.h"
#include "shell/RecoveryCopy.h"

#include <QProcess>
#include <QStatusBar>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

constexpr int kImp = 11;
constexpr int32_t kEditedHitPoints = 4321;
const char* const kFolderVariable = "Z3_RECOVERY_FOLDER";

// The editor that is killed: started by the test below in a process of its own, it
// edits a new patch, waits until the recovery copy is on disk, says so and waits to die.
TEST(Recovery, DISABLED_EditorThatIsKilled) {
    const char* folder = std::getenv(kFolderVariable);
    ASSERT_NE(nullptr, folder);
    ShellWorld world(true);
    world.settingsFolder = std::string(folder) + "/settings/";
    std::ofstream(std::string(folder) + "/child-folder.txt") << world.dir.folder();
    world.writeSettings({world.iwadPath + ";Test IWAD"});
    ASSERT_TRUE(world.start());
    world.answerNewFile(kDoomRow, 0);
    world.trigger("FileNew");
    world.main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&world.main()));
    world.main().recovery().setDelay(50);
    world.trigger("ViewThingEditor");
    Find<QComboBox>(world.app->thingEditor(), "cmbThingNames")->setCurrentIndex(kImp);
    QLineEdit* field = Find<QLineEdit>(world.app->thingEditor(), "txtHitPoints");
    TypeInto(field, QString::number(kEditedHitPoints));
    QTest::keyClick(field, Qt::Key_Return);
    const std::string copy = RecoveryCopy::PathIn(world.settingsFolder);
    for (int i = 0; i < 400 && !fileio::FileExists(copy); ++i) QTest::qWait(25);
    ASSERT_TRUE(fileio::FileExists(copy));
    std::ofstream(std::string(folder) + "/ready") << "ready";
    QTest::qWait(60000); // killed long before
}

TEST(Recovery, AKilledEditorsChangesAreOfferedAndRestoredAtTheNextStart) {
    TempDir shared;
    const std::string folder = shared.folder();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kFolderVariable, QString::fromStdString(folder));
    child.setProcessEnvironment(environment);
    child.start(QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string()),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=Recovery.DISABLED_EditorThatIsKilled"});
    ASSERT_TRUE(child.waitForStarted(10000));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fileio::FileExists(folder + "ready") && child.state() == QProcess::Running &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const bool ready = fileio::FileExists(folder + "ready");
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    child.waitForFinished(10000);
    // The killed process leaves its own folder behind.
    std::string childFolder;
    std::getline(std::ifstream(folder + "child-folder.txt"), childFolder);
    struct Cleanup {
        std::string path;
        ~Cleanup() {
            std::error_code ec;
            if (!path.empty()) std::filesystem::remove_all(path, ec);
        }
    } cleanup{childFolder};
    ASSERT_TRUE(ready) << child.readAllStandardOutput().toStdString();
    EXPECT_EQ(QProcess::CrashExit, child.exitStatus());

    const std::string settings = folder + "settings/";
    std::string unreadable;
    const std::optional<RecoveryCopy::Contents> copy = RecoveryCopy::Find(settings, &unreadable);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(unreadable.empty());

    ShellWorld world(true);
    world.settingsFolder = settings;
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
    ThingRecord edited = p.defaultTables.things[kImp];
    edited.hitPoints = kEditedHitPoints;
    EXPECT_TRUE(p.patchTables.things == [&] {
        std::vector<ThingRecord> things = p.defaultTables.things;
        things[kImp] = edited;
        return things;
    }());
    EXPECT_TRUE(p.patch.patchChanged);
    EXPECT_FALSE(p.patch.patchNamed);
    EXPECT_EQ(copy->name, p.patch.patchFileName);
    EXPECT_TRUE(SaveEnabled(world));
    EXPECT_TRUE(world.main().isWindowModified());

    // Saved, the copy goes.
    world.files().answer(world.dir.file("restored.deh"));
    world.trigger("FileSaveAs");
    EXPECT_FALSE(fileio::FileExists(RecoveryCopy::PathIn(settings)));
}

TEST(Recovery, ACopyThatCannotBeReadIsSetAsideNotDeleted) {
    TempDir dir;
    const std::string copy = RecoveryCopy::PathIn(dir.folder());
    std::filesystem::create_directories(std::filesystem::path(copy).parent_path());
    for (const char* bytes : {"not a recovery copy", "Zembrak3 recovery copy\nName = x.deh\n"}) {
        SCOPED_TRACE(bytes);
        std::ofstream(copy, std::ios::binary) << bytes;
        std::string aside;
        EXPECT_FALSE(RecoveryCopy::Find(dir.folder(), &aside));
        EXPECT_FALSE(fileio::FileExists(copy));
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(std::optional<std::string>(bytes), fileio::ReadFile(aside));
        std::filesystem::remove(aside);
    }
    const RecoveryCopy::Contents written{"/home/m/my patch.deh", true, "2026-12-18 22:00:00",
                                         "Patch File\r\n"};
    const std::optional<RecoveryCopy::Contents> read = RecoveryCopy::Parse(RecoveryCopy::Serialize(written));
    ASSERT_TRUE(read);
    EXPECT_EQ(written.name, read->name);
    EXPECT_TRUE(read->named);
    EXPECT_EQ(written.time, read->time);
    EXPECT_EQ(written.patch, read->patch);
}

} // namespace
