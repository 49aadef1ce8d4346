// The Run menu: the current tables tried in an engine (a stand-in that records how it
// was started, and real woof-doom on a short demo), and checked in the engines headless.
#include "ShellWorld.h"

#include "core/FileIO.h"
#include "editors/frmEditStates.h"
#include "editors/frmEditThings.h"
#include "program/ProgramFiles.h"
#include "shell/RunCommands.h"
#include "shell/frmMain.h"
#include "shell/frmReadReport.h"
#include "shell/frmRunEngine.h"
#include "support/RealEngines.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

namespace {

const std::string kHeader = "Patch File for DeHackEd v3.0\r\nDoom version = 21\r\nPatch format = 6\r\n";

// PATH (and other variables) changed for one test.
class ScopedVariable {
public:
    // The old value is copied because setenv() may invalidate the pointer getenv() returned. The
    // name is kept as a bare pointer, so it has to outlive the object, as a string literal does.
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    // A variable that did not exist before is removed again and not left behind empty, since
    // programs can tell the two apart.
    ~ScopedVariable() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Puts a shell script named like an engine into the folder's bin directory. The caller still has
// to put that directory on PATH, and the script needs its execute permission to be started by
// name.
std::string StandIn(const TempDir& dir, const std::string& name, const std::string& body) {
    std::filesystem::create_directories(dir.path() / "bin");
    const std::string path = dir.write("bin/" + name, "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

// Records its arguments, one a line, and a copy of the patch it was given.
const char* const kRecorder =
    "printf '%s\\n' \"$@\" > \"$Z3_RECORD\"\n"
    "prev=\nfor a; do [ \"$prev\" = -deh ] && cp \"$a\" \"$Z3_RECORD.patch\"; prev=$a; done";

// The engine may already have finished, so waiting happens only while it runs, and for at most 60
// seconds. Events are processed afterwards to let pending signal handlers run before the caller
// looks at the results. A failed ASSERT leaves only this helper, not the test that called it.
void WaitForEngine(RunCommands& run) {
    ASSERT_TRUE(run.process());
    if (run.running()) run.process()->waitForFinished(60000);
    QCoreApplication::processEvents();
}

// A final newline adds no empty line: "a\nb\n" gives two entries, and an empty text gives none.
// When no newline is left, the huge count passed to substr() is cut to the rest of the text.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t pos = 0; pos < text.size();) {
        const size_t end = text.find('\n', pos);
        lines.push_back(text.substr(pos, end - pos));
        pos = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

TEST(RunMenu, RunInEngineStartsTheChosenEngineOnTheUnsavedTables) {
    ShellWorld world;
    world.writeSettings({world.iwadPath + ";Test IWAD"}, 0);
    ASSERT_TRUE(world.start());
    // The recorder writes its arguments to the file named by Z3_RECORD and copies the file that
    // follows -deh to the same name with ".patch" added. Both are read back after the engine ends.
    StandIn(world.dir, "woof", kRecorder);
    // These have to be named locals, because an unnamed temporary would restore the variable at
    // the end of its own statement. The system folders stay on PATH since the script calls cp.
    const ScopedVariable path("PATH", world.dir.file("bin") + ":/usr/bin:/bin");
    const ScopedVariable record("Z3_RECORD", world.dir.file("args.txt"));
    // The lump holds 7 hit points and the edited table will hold 33, so the recorded patch shows
    // which of the two reached the engine.
    const std::string wad = world.dir.write(
        "mod.wad",
        BuildWad("PWAD", {{"MAP07", ""}, {"DEHACKED", kHeader + "Thing 1\r\nHit points = 7\r\n"}}));

    const struct {
        const char* what;
        std::string opened; // "" a new patch
        // For a lump the WAD is loaded as well, with -nodehlump to keep the engine from also
        // applying the lump stored in it, which lacks the unsaved change.
        std::vector<std::string> files;
    } cases[] = {{"a new patch", "", {}}, {"a lump of a WAD", wad, {"-file", wad, "-nodehlump"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        world.answerNewFile(0, 0);
        if (c.opened.empty()) {
            world.trigger("FileNew");
        } else {
            world.files().answer(c.opened);
            world.trigger("FileOpen");
        }
        Program& p = world.program();
        // Written straight into the table, which is why the patch has to be marked as changed by
        // hand.
        p.patchTables.things[0].hitPoints = 33;
        world.main().SetPatchChanged();
        const std::string before = ReadAll(c.opened);

        // Registered before the command is triggered, because a modal dialog holds up the trigger
        // until something closes it.
        world.modals.on<frmRunEngine>([](frmRunEngine* d) {
            auto* engines = d->findChild<QComboBox*>("cmbEngine");
            EXPECT_EQ("woof", engines->currentText().toStdString())
                << "the first engine that takes the patch";
            d->findChild<QLineEdit*>("txtMap")->setText("MAP07");
            d->findChild<QComboBox*>("cmbSkill")->setCurrentIndex(4);
            d->findChild<QLineEdit*>("txtArguments")->setText("-fast \"-config\" x.cfg");
            d->findChild<QPushButton*>("cmdAccept")->click();
        });
        world.trigger("RunInEngine");
        RunCommands& run = *world.main().runCommands();
        WaitForEngine(run);
        std::vector<std::string> expected = {"-iwad", world.iwadPath};
        expected.insert(expected.end(), c.files.begin(), c.files.end());
        // MAP07 turns into -warp 7 and skill index 4 into -skill 4. The typed arguments come last,
        // split into three with the quotes around -config removed.
        const std::vector<std::string> rest = {"-deh", run.runPatch(), "-warp",   "7",    "-skill",
                                               "4",    "-fast",        "-config", "x.cfg"};
        expected.insert(expected.end(), rest.begin(), rest.end());
        EXPECT_EQ(expected, Lines(ReadAll(world.dir.file("args.txt"))));
        // The engine gets exactly the bytes that saving would write.
        EXPECT_EQ(modPatchFiles::SavedPatchBytes(p), ReadAll(world.dir.file("args.txt.patch")));
        EXPECT_NE(std::string::npos, ReadAll(world.dir.file("args.txt.patch")).find("Hit points = 33"));
        // The user's file is left alone and the changes stay unsaved.
        EXPECT_EQ(before, ReadAll(c.opened));
        EXPECT_TRUE(p.patch.patchChanged);
        EXPECT_NE(run.runPatch(), p.patch.patchFileName);
        p.patch.patchChanged = false; // the next case opens without the changes question
    }
}

TEST(RunMenu, RunInEnginePlaysADemoInRealWoof) {
    ShellWorld world(true);
    const std::string iwad = "/usr/share/games/doom/freedoom2.wad";
    world.writeSettings({iwad + ";Freedoom"}, 0);
    ASSERT_TRUE(world.start());
    world.answerNewFile(-1, 0);
    world.trigger("FileNew");
    ASSERT_TRUE(world.main().patchLoaded);
    // Lives until the end of the test, as the handler below captures it by reference and the
    // engine reads its demo file while running.
    EngineRunner runner;
    // SDL's dummy driver lets the engine run without a display.
    const ScopedVariable video("SDL_VIDEODRIVER", "dummy");
    world.modals.on<frmRunEngine>([&](frmRunEngine* d) {
        auto* engines = d->findChild<QComboBox*>("cmbEngine");
        // Chosen by its text, so the test does not depend on which engines are installed or on
        // their order.
        engines->setCurrentIndex(engines->findText("woof"));
        d->findChild<QLineEdit*>("txtArguments")
            ->setText(QString::fromStdString("-timedemo " + runner.demo + " -nodraw -nosound -nomusic"));
        d->findChild<QPushButton*>("cmdAccept")->click();
    });
    world.trigger("RunInEngine");
    RunCommands& run = *world.main().runCommands();
    WaitForEngine(run);
    // This line comes at the end of a timed demo, so finding it shows that the demo was played
    // through and the engine did not merely start. The full output is printed if it is missing.
    EXPECT_NE(std::string::npos, run.output().find("Timed 5 gametics")) << run.output();
    EXPECT_NE(
        std::string::npos,
        world.readLog().find("Running " + engineruns::FindOnPath("woof", engineruns::EngineSearchPath())));
}

TEST(RunMenu, CheckInEnginesListsTheirComplaintsInTheReport) {
    ShellWorld world;
    world.writeSettings({world.iwadPath + ";Test IWAD"}, 0);
    ASSERT_TRUE(world.start());
    world.answerNewFile(0, 0);
    world.trigger("FileNew");
    StandIn(world.dir, "chocolate-doom",
            "echo \"unnamed.deh:5: warning: Invalid thing number: 999\"; echo \"timed 5 gametics in 7 "
            "realtics\"");
    // A limit of two seconds lets the sleeping script below run into the timeout without holding
    // up the test for a minute.
    world.program().programConfig.WriteSetting("engineCheckSeconds", SettingsValue::Int32(2), true);
    StandIn(world.dir, "woof", "sleep 60");
    // The script exits normally after its echo, so the failure has to be recognised from the
    // output: there is no line about a timed demo, and the report quotes what was printed.
    StandIn(world.dir, "dsda-doom", "echo 'I_SignalHandler: Exit on Segmentation fault (Signal 11)'");
    const ScopedVariable path("PATH", world.dir.file("bin") + ":/usr/bin:/bin");
    world.trigger("RunCheckEngines");
    frmReadReport* report = world.main().readReport();
    ASSERT_TRUE(report && report->isVisible());
    const std::string text = report->findChild<QPlainTextEdit*>("txtReport")->toPlainText().toStdString();
    // The report has its own engine order, which is not the order in which the scripts were
    // created above.
    EXPECT_EQ("woof: did not finish in time\n"
              "dsda-doom: stopped before the end of its demo: I_SignalHandler: Exit on Segmentation fault "
              "(Signal 11)\n"
              "chocolate-doom: line 5: warning: Invalid thing number: 999\n",
              text);
}

TEST(RunMenu, ChoosingAComplaintShowsItsEntryInItsEditor) {
    ShellWorld world;
    world.writeSettings({world.iwadPath + ";Test IWAD"}, 0);
    ASSERT_TRUE(world.start());
    const std::string patch = world.writePatch(
        "mod.deh", kHeader + "\r\nThing 3\r\nHit points = 7\r\nBogus = 1\r\n\r\nFrame 3\r\nDuration = 4\r\n");
    world.files().answer(patch);
    world.answerNewFile(0, 0);
    world.trigger("FileOpen");
    ASSERT_TRUE(world.main().patchLoaded);
    auto* states = static_cast<frmEditStates*>(world.main().editorWindow(EditorSlot::States));
    auto* things = static_cast<frmEditThings*>(world.main().editorWindow(EditorSlot::Things));
    // Opening the patch already shows the report, because the read passed over a line it did not
    // know.
    frmReadReport* report = world.main().readReport();
    ASSERT_TRUE(report && report->isVisible());
    auto* text = report->findChild<QPlainTextEdit*>("txtReport");
    // Returns a cursor at the start of the first line that holds the text. If nothing is found the
    // block is invalid, and the failure message includes the whole report.
    const auto lineWith = [&](const char* word) {
        const QTextBlock block = text->document()->find(word).block();
        EXPECT_TRUE(block.isValid()) << word << " in " << text->toPlainText().toStdString();
        return QTextCursor(block);
    };
    // The line the read passed over belongs to the thing.
    ASSERT_EQ("line 7: unknown key \"BOGUS\"\n", text->toPlainText().toStdString());
    text->setTextCursor(lineWith("BOGUS"));
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_TRUE(things->isVisible());
    // Things are numbered from 1 in the patch and from 0 in the editor, so Thing 3 is index 2.
    EXPECT_EQ(2, things->currentThing());
    // Moved away on purpose, so that a later return to index 2 can only come from choosing a
    // complaint.
    things->findChild<QComboBox*>("cmbThingNames")->setCurrentIndex(0);
    ASSERT_EQ(0, things->currentThing());
    // Complains about the lines of its patch file that hold these words.
    StandIn(world.dir, "chocolate-doom",
            "for a; do [ \"$prev\" = -deh ] && deh=$a; prev=$a; done\n"
            "for w in Duration 'Hit points' 'Patch format'; do\n"
            "  echo \"$(basename \"$deh\"):$(grep -n \"$w\" \"$deh\" | cut -d: -f1): warning: bad $w\"\n"
            "done\necho 'timed 5 gametics in 7 realtics'");
    // These two finish their demo without complaining, which gives their "no complaints" lines in
    // the report.
    for (const char* quiet : {"woof", "dsda-doom"}) StandIn(world.dir, quiet, "echo 'timed 5 gametics'");
    const ScopedVariable path("PATH", world.dir.file("bin") + ":/usr/bin:/bin");
    world.trigger("RunCheckEngines");
    ASSERT_TRUE(report->isVisible());
    // The engines read the patch with the info lines Save adds; the lines told are the file's.
    ASSERT_EQ(std::string::npos, Lines(modPatchFiles::SavedPatchBytes(world.program()))[9].find("Duration"))
        << "Save adds lines";
    EXPECT_EQ("woof: no complaints\n"
              "dsda-doom: no complaints\n"
              "chocolate-doom: line 10: warning: bad Duration\n"
              "chocolate-doom: line 6: warning: bad Hit points\n"
              "chocolate-doom: line 3: warning: bad Patch format\n",
              text->toPlainText().toStdString());

    // Enter on the complaint about the frame's duration.
    text->setTextCursor(lineWith("bad Duration"));
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_TRUE(states->isVisible());
    // Unlike things, frames count from 0 in the patch too, so Frame 3 is state 3.
    EXPECT_EQ(3, states->currentState());
    EXPECT_TRUE(report->isVisible());

    // A click on the one about the thing's hit points.
    QTest::mouseClick(text->viewport(), Qt::LeftButton, {},
                      text->cursorRect(lineWith("bad Hit points")).center());
    // cursorRect() gives viewport coordinates, which is why the click is sent to the viewport and
    // not to the text box itself.
    EXPECT_TRUE(things->isVisible());
    EXPECT_EQ(2, things->currentThing());

    // A header line sets no entry: the editors stay as they are.
    QTest::mouseClick(text->viewport(), Qt::LeftButton, {},
                      text->cursorRect(lineWith("bad Patch format")).center());
    // Both indexes are still those set by the two complaints chosen before.
    EXPECT_EQ(2, things->currentThing());
    EXPECT_EQ(3, states->currentState());
}

} // namespace
