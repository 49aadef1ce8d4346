// The main window's file commands driven through its own menu items, toolbar buttons
// and dialogs.
#include "ShellWorld.h"
#include "support/RecordingUserInterface.h"

#include "core/FileIO.h"
#include "core/modUtil.h"
#include "patch/PatchDump.h"
#include "patch/modPatchFiles.h"
#include "program/ProgramFiles.h"
#include "program/modConfig.h"
#include "shell/PatchSetup.h"
#include "shell/frmAbout.h"
#include "shell/frmMain.h"
#include "shell/frmNewFile.h"
#include "shell/frmOptions.h"
#include "shell/frmReadReport.h"
#include "shell/frmStartup.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>

#include <gtest/gtest.h>

namespace {

const char* const kHeader = "Patch File for DeHackEd v3.0\r\nDoom version = 21\r\nPatch format = 6\r\n";

// The name must be that of an existing QAction in the main window: findChild returns null for an
// unknown one, and the result is dereferenced at once.
bool Enabled(ShellWorld& w, const char* action) {
    return w.main().findChild<QAction*>(action)->isEnabled();
}
// Qt returns the title as it was set, with the "[*]" placeholder still in it. The expected
// captions therefore contain "[*]" whether or not the patch has changes; the changed state has to
// be checked through the patch itself.
std::string Caption(ShellWorld& w) {
    return w.main().windowTitle().toStdString();
}
// Ends with the separator, so a file name can be appended directly.
std::string Documents() {
    return modUtil::GetSpecialFolder(1) + fileio::kSeparator;
}

// What Exit, Open and Import ask about a patch with unsaved changes.
std::string ChangedQuestion(ShellWorld& world) {
    // Uses the file name of the patch loaded at the moment of the call, so build the question
    // before the command that may replace that patch.
    return "The file " + world.program().patch.patchFileName + " has been changed. Do you want to save it?";
}

// Starts with the test IWAD listed and creates a patch with engine `row`.
void StartWithNewPatch(ShellWorld& world, int row) {
    // Two entries, the second for a file that these tests do not create. Both stay listed, which
    // is why the options dialog is later expected to show 2 rows.
    world.writeSettings({world.iwadPath + ";Test IWAD", world.dir.file("missing.wad") + ";Gone"});
    // Inside a helper an ASSERT leaves only the helper. The calling test goes on, so a failure
    // here can bring further failures after it.
    ASSERT_TRUE(world.start());
    // The answer is queued before the command, because the dialog opens and has to be answered
    // while trigger() is still running.
    world.answerNewFile(row, 0);
    world.trigger("FileNew");
    ASSERT_TRUE(world.main().patchLoaded);
}

// Everything a failed command must leave as it was.
void ExpectSameSetup(const PatchSetup& before, const Program& p) {
    // Compares a snapshot with the live program field by field. A command that replaced the
    // engine, tables, patch name or WADs and then failed must have put them back for this to pass.
    EXPECT_EQ(before.engine.engineName, p.engine.engineName);
    EXPECT_EQ(before.engine.engineVersion, p.engine.engineVersion);
    EXPECT_EQ(before.engine.extendedMode, p.engine.extendedMode);
    EXPECT_EQ(before.engine.engineConfigFile, p.engine.engineConfigFile);
    EXPECT_TRUE(before.defaultTables == p.defaultTables);
    EXPECT_TRUE(before.patchTables == p.patchTables);
    EXPECT_EQ(before.patch.patchFileName, p.patch.patchFileName);
    EXPECT_EQ(before.patch.patchNamed, p.patch.patchNamed);
    EXPECT_EQ(before.patch.patchChanged, p.patch.patchChanged);
    // The addresses are compared, not the contents: the program must still hold the very same WAD
    // object, and an equal one loaded again would not pass.
    EXPECT_EQ(before.wads.iwadFile.get(), p.wads.iwadFile.get());
    EXPECT_EQ(before.wads.dataWadFile.get(), p.wads.dataWadFile.get());
    EXPECT_EQ(before.wads.wadRegistry.size(), p.wads.wadRegistry.size());
    EXPECT_EQ(before.wads.playpalData, p.wads.playpalData);
}

// A patch with an unsaved change, remembered as a refused command must leave it: its
// setup, its change, the caption and an enabled Save.
struct ChangedPatch {
    PatchSetup setup;
    std::string caption;

    // Ordering matters: the table is edited, then marked as changed, and the snapshot and caption
    // are taken last, so that both describe the changed patch and not the fresh one.
    static ChangedPatch Start(ShellWorld& world, int row) {
        StartWithNewPatch(world, row);
        // 33 is a marker: a kept patch must still have it, and a patch saved before another is
        // opened must contain "Hit points = 33".
        world.program().patchTables.things[1].hitPoints = 33;
        // The test writes straight into the table, so it reports the change itself; this is what
        // enables Save and makes later commands ask.
        world.main().SetPatchChanged();
        return {PatchSetup::Take(world.program()), Caption(world)};
    }
    void expectKept(ShellWorld& world) const {
        ExpectSameSetup(setup, world.program());
        // Checked as a plain number too, so that the result does not rest on the snapshot
        // comparison alone.
        EXPECT_EQ(33, world.program().patchTables.things[1].hitPoints);
        EXPECT_EQ(caption, Caption(world));
        EXPECT_TRUE(Enabled(world, "FileSave"));
    }
};

TEST(FileCommands, NewWithEachEngineNamesThePatchAndShowsItsMode) {
    // A new world for each engine, so that a name, table or log line left by the previous row
    // cannot satisfy the checks.
    for (size_t row = 0; row < kTestEngines.size(); ++row) {
        const TestEngine& engine = kTestEngines[row];
        SCOPED_TRACE(engine.name);
        ShellWorld world;
        StartWithNewPatch(world, static_cast<int>(row));
        const Program& p = world.program();
        EXPECT_EQ(engine.name, p.engine.engineName);
        EXPECT_EQ(engine.extended, p.engine.extendedMode);
        EXPECT_FALSE(p.patch.patchNamed);
        EXPECT_FALSE(p.patch.patchChanged);
        // The mode decides the extension of the placeholder name: an extended engine gives
        // "unnamed.bex", another one "unnamed.deh".
        const std::string file = Documents() + (engine.extended ? "unnamed.bex" : "unnamed.deh");
        EXPECT_EQ(file, p.patch.patchFileName);
        EXPECT_EQ("Zembrak3 - [" + file + "][*] - " + (engine.extended ? "Extended mode" : "Normal mode"),
                  Caption(world));
        // A new patch starts out equal to the engine's default tables, so it contains no
        // differences yet and counts as unchanged.
        EXPECT_TRUE(p.patchTables.things == p.defaultTables.things);
        EXPECT_EQ(100, p.patchTables.things[0].hitPoints);
        EXPECT_FALSE(p.wads.playpalData.empty());
        EXPECT_FALSE(Enabled(world, "FileSave"));
        EXPECT_FALSE(Enabled(world, "tlbProgramSave"));
        // Save has nothing to write for an unchanged patch, but Save As must still be able to give
        // it a file.
        EXPECT_TRUE(Enabled(world, "FileSaveAs"));
        EXPECT_NE(std::string::npos,
                  world.readLog().find("  Using '" + engine.name + "' as the current engine"));
    }
}

TEST(FileCommands, ChangesWarningNoKeepsThePatchAndAsksNothingWithoutChanges) {
    ShellWorld world;
    StartWithNewPatch(world, 0);
    world.program().patchTables.things[1].hitPoints = 5;
    world.main().SetPatchChanged();
    EXPECT_TRUE(Enabled(world, "FileSave"));
    EXPECT_TRUE(Enabled(world, "tlbProgramSave"));
    for (const char* command : {"FileNew", "FileLoadTable"}) {
        // One message is scripted per command. Answering No must stop the command before it
        // touches the tables, so the value 5 set above has to survive both.
        world.ui.expectMessage("All changes will be lost. Are you sure?", Icon::Question, Buttons::YesNo,
                               Answer::No);
        world.trigger(command);
        EXPECT_EQ(5, world.program().patchTables.things[1].hitPoints) << command;
    }
    // Load Table asks about the changes before it shows its file dialog. This differs from Open
    // and Import, which ask after a file has been chosen.
    EXPECT_TRUE(world.files().shown().empty());
}

TEST(FileCommands, SaveAsThenSaveWritesTheSameFileAndListsItOnce) {
    ShellWorld world;
    StartWithNewPatch(world, 0);
    world.program().patchTables.things[1].hitPoints = 75;
    world.main().SetPatchChanged();

    // A patch from New has no file of its own yet: Save asks for one.
    const std::string path = world.dir.file("first");
    world.files().answer(path);
    world.trigger("tlbProgramSave");
    // An assertion, because the next line takes the first entry of the list.
    ASSERT_EQ(1u, world.files().shown().size());
    const auto& shown = world.files().shown()[0];
    EXPECT_TRUE(shown.save);
    EXPECT_EQ("Save patch file", shown.title);
    EXPECT_EQ("Dehacked files (*.deh)|*.deh|WAD files (*.wad)|*.wad|All files (*.*)|*.*", shown.filter);
    EXPECT_TRUE(shown.overwritePrompt);
    ASSERT_TRUE(fileio::FileExists(path)); // typed without extension, written as typed
    EXPECT_EQ("Zembrak3 - [" + path + "][*] - Normal mode", Caption(world));
    EXPECT_TRUE(world.program().patch.patchNamed);
    EXPECT_FALSE(world.program().patch.patchChanged);
    EXPECT_FALSE(Enabled(world, "FileSave"));

    // Differs from the 75 already written, so the second save must change the file's content; with
    // the same value the comparison below could not tell whether anything was written.
    world.program().patchTables.things[1].hitPoints = 80;
    world.main().SetPatchChanged();
    const std::string firstContent = ReadAll(path);
    world.trigger("FileSave");
    // The patch got its name from the first save, so this one goes to the same path and the count
    // of dialogs stays at 1.
    EXPECT_EQ(1u, world.files().shown().size()); // no second dialog
    EXPECT_NE(firstContent, ReadAll(path));
    EXPECT_FALSE(world.program().patch.patchChanged);
    const SettingsMapPtr recent = modConfig::RecentFiles(world.program());
    // The path was saved twice but may appear once: saving again must not add a second entry.
    ASSERT_EQ(1u, recent->size());
    EXPECT_EQ(path, recent->valueAt(0).text());
}

TEST(FileCommands, FailedSaveLeavesNameChangedFlagAndRecentListAlone) {
    ShellWorld world;
    StartWithNewPatch(world, 0);
    Program& p = world.program();
    // The file gets a folder of its own, so the folder can be deleted later to make Save fail
    // without touching the rest of the test directory.
    const std::string folder = world.dir.folder() + "kept/";
    std::filesystem::create_directories(folder);
    const std::string good = folder + "good.deh";
    world.files().answer(good);
    world.trigger("FileSaveAs");
    ASSERT_TRUE(fileio::FileExists(good));
    p.patchTables.things[1].hitPoints = 2;
    world.main().SetPatchChanged();
    const std::string caption = Caption(world);

    // Collects the messages instead of matching them against a script, so the test can check just
    // how they begin. The rest of the text after the path is left open.
    RecordingUserInterface recorder;
    UserInterface* scripted = p.ui;
    p.ui = &recorder;
    // The parent folders do not exist, so the write fails. The new name must not be taken over, or
    // the Save below would go to the wrong file.
    world.files().answer(world.dir.folder() + "no/such/folder/new.deh");
    world.trigger("FileSaveAs");
    std::filesystem::remove_all(folder); // the named file's folder is gone: Save cannot write
    world.trigger("FileSave");
    // Put back before the recorder goes out of scope; it is destroyed earlier than the world,
    // which would otherwise keep a dangling pointer. Avoid an ASSERT between the swap and this
    // line, as it would skip the restoring.
    p.ui = scripted;

    ASSERT_EQ(2u, recorder.messages.size());
    // rfind with position 0 can match at the start only, so a result of 0 means that the message
    // begins with this text.
    EXPECT_EQ(0u,
              recorder.messages[0].rfind("Could not write the patch file " + world.dir.folder() + "no/", 0));
    // The second message names the old file, which shows that the failed Save As left the patch's
    // name alone.
    EXPECT_EQ(0u, recorder.messages[1].rfind("Could not write the patch file " + good, 0));
    EXPECT_EQ(good, p.patch.patchFileName);
    EXPECT_TRUE(p.patch.patchNamed);
    EXPECT_TRUE(p.patch.patchChanged);
    EXPECT_TRUE(Enabled(world, "FileSave"));
    EXPECT_EQ(caption, Caption(world));
    const SettingsMapPtr recent = modConfig::RecentFiles(p);
    // Only the save that worked is listed; neither failed write may add or reorder an entry.
    ASSERT_EQ(1u, recent->size());
    EXPECT_EQ(good, recent->valueAt(0).text());
}

TEST(FileCommands, SaveAsOfAnExtendedPatchOffersTheExtendedFilter) {
    ShellWorld world;
    StartWithNewPatch(world, 1);
    // An empty path stands for a cancelled dialog. The patch must remain unnamed, while the filter
    // offered can still be inspected.
    world.files().answer(""); // cancelled
    world.trigger("FileSaveAs");
    ASSERT_EQ(1u, world.files().shown().size());
    EXPECT_EQ("Extended Dehacked files (*.bex)|*.bex|WAD files (*.wad)|*.wad|All files (*.*)|*.*",
              world.files().shown()[0].filter);
    EXPECT_FALSE(world.program().patch.patchNamed);
}

TEST(FileCommands, OpenOfAWrittenPatchRestoresItsTablesAndMode) {
    for (int row : {0, 1}) {
        SCOPED_TRACE(kTestEngines[static_cast<size_t>(row)].name);
        ShellWorld world;
        StartWithNewPatch(world, row);
        Program& p = world.program();
        p.patchTables.things[1].hitPoints = 75;
        p.patchTables.misc.initialHealth = 150;
        world.main().SetPatchChanged();
        const std::string path = world.dir.file(row == 0 ? "saved.deh" : "saved.bex");
        world.files().answer(path);
        world.trigger("FileSaveAs");
        // A copy by value, taken before another engine replaces the program's tables; it is the
        // reference for what Open has to restore.
        const EngineTables written = p.patchTables;

        // Another engine in between, so the Open has to switch back.
        world.answerNewFile(2, 0);
        // The patch has just been saved, so New has no changes to ask about and no question is
        // scripted.
        world.trigger("FileNew");
        ASSERT_EQ("Test Old", p.engine.engineName);

        world.files().answer(path);
        world.modals.on<frmNewFile>([&](frmNewFile* d) {
            auto* configs = d->findChild<QComboBox*>("cmbEngineConfig");
            auto* iwads = d->findChild<QComboBox*>("cmbIWADs");
            // The dialog must already have the file's engine selected, although "Test Old" in row
            // 2 was the last one used. Accepting without a choice then switches back to the right
            // engine.
            EXPECT_EQ(row, configs->currentIndex());
            EXPECT_EQ(kTestEngines[static_cast<size_t>(row)].name + " (recommended)",
                      configs->currentText().toStdString());
            EXPECT_EQ("Test IWAD (recommended)", iwads->currentText().toStdString());
            EXPECT_EQ("File settings of " + fileio::FileNamePart(path), d->windowTitle().toStdString());
            d->findChild<QPushButton*>("cmdAccept")->click();
        });
        world.trigger("FileOpen");
        EXPECT_EQ(kTestEngines[static_cast<size_t>(row)].name, p.engine.engineName);
        // Compares complete tables, so besides the two edited values nothing else may have been
        // altered by the writing and reading.
        EXPECT_TRUE(written == p.patchTables);
        EXPECT_EQ(path, p.patch.patchFileName);
        EXPECT_TRUE(p.patch.patchNamed);
        EXPECT_FALSE(p.patch.patchChanged);
        EXPECT_EQ("Zembrak3 - [" + path + "][*] - " + (row == 1 ? "Extended mode" : "Normal mode"),
                  Caption(world));
        // Opening puts the file at the top of the recent menu; "&1" makes the digit the item's
        // shortcut key.
        EXPECT_EQ("&1 " + path, world.main().findChild<QAction*>("Recent0")->text().toStdString());
    }
}

TEST(FileCommands, SaveAsKeepsAnOpenedPatchsLinesUnlessTheEditorsOwnLayoutIsChosen) {
    ShellWorld world;
    StartWithNewPatch(world, 0);
    Program& p = world.program();
    // A new patch has no lines of its own to keep.
    world.files().answer(world.dir.file("new.deh"));
    world.trigger("FileSaveAs");
    // The option is offered for a patch that was read from a file. With no lines to keep, the
    // dialog shows no option at all.
    EXPECT_EQ("", world.files().shown().back().option);

    const std::string path = world.writePatch(
        "mine.deh", std::string(kHeader) + "# mine\r\nThing 2\r\nHit points = 75  # tougher\r\n");
    world.files().answer(path);
    world.answerNewFile(0, 0);
    world.trigger("FileOpen");
    // The file says 75, so the saved copy has one number to replace: the line must become "Hit
    // points = 81  # tougher", with its comment and the "# mine" line above it untouched.
    p.patchTables.things[1].hitPoints = 81;
    world.main().SetPatchChanged();
    const std::string kept = world.dir.file("kept.deh"), rewritten = world.dir.file("rewritten.deh");
    world.files().answer(kept); // the option as it is offered: unchecked
    world.trigger("FileSaveAs");
    EXPECT_EQ("Write in the editor's own layout", world.files().shown().back().option);
    EXPECT_NE(std::string::npos,
              ReadAll(kept).find("\r\n# mine\r\nThing 2\r\nHit points = 81  # tougher\r\n"))
        << ReadAll(kept);
    // The second argument ticks the option. The same patch is now written from the tables alone,
    // and the result must equal what PatchFileText() produces.
    world.files().answer(rewritten, true);
    world.trigger("FileSaveAs");
    EXPECT_EQ(modPatchFiles::PatchFileText(p, modPatchFiles::InfoLinesOf(p.wads)), ReadAll(rewritten));
}

TEST(FileCommands, RefusedOpenLeavesThePreviousPatchIntact) {
    struct Case {
        const char* name;
        std::string content;
        const char* message; // shown by the main window before the new-file dialog
        // The special value is -2 because -1 is itself used as an argument to answerNewFile() in
        // another test.
        int chooseConfig;    // row chosen in the dialog; -2: the dialog is not reached
        int chooseIwad;
        std::vector<const char*> dialogMessages; // shown once the dialog was accepted
    };
    // The first three are turned down by the main window before the dialog is reached; the last
    // two pass that stage and fail after a choice was accepted, when more of the setup may already
    // have been replaced.
    const std::vector<Case> cases = {
        {"wrong format",
         "Patch File for DeHackEd v3.0\r\nDoom version = 21\r\nPatch format = 5\r\n",
         "Invalid file or unsupported patch version.",
         -2,
         0,
         {}},
        {"format not a number",
         "Patch File for DeHackEd v3.0\r\nDoom version = 21\r\nPatch format = six\r\n",
         "Invalid file or unsupported patch version.",
         -2,
         0,
         {}},
        {"no engine",
         "Patch File for DeHackEd v3.0\r\nDoom version = 99\r\nPatch format = 6\r\n",
         "There were no engine configuration files found that match the patch file's target engine.",
         -2,
         0,
         {}},
        {"not a patch", "Doom version = 21\r\nPatch format = 6\r\n", nullptr, 0, 0, {"Invalid patch file."}},
        {"IWAD without palette", kHeader, nullptr, 0, 1, {"Could not load PLAYPAL lump."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellWorld world;
        // Starts with the engine of row 1, while the cases that reach the dialog choose row 0. An
        // Open that failed halfway without going back would show up as a changed engine.
        const ChangedPatch before = ChangedPatch::Start(world, 1);

        const std::string path = world.writePatch("refused.deh", c.content);
        // Messages are scripted in the order they must appear: first the question about the
        // current patch, then the refusal of the new file.
        world.ui.expectMessage(ChangedQuestion(world), Icon::Question, Buttons::SaveDiscardCancel, Answer::No);
        if (c.message) world.ui.expectMessage(c.message, Icon::Exclamation);
        for (const char* m : c.dialogMessages) world.ui.expectMessage(m, Icon::Exclamation);
        if (c.chooseConfig != -2) world.answerNewFile(c.chooseConfig, c.chooseIwad);
        // Calls openFile() directly, so no file dialog has to be answered.
        world.main().openFile(path);

        before.expectKept(world);
        // The current patch was never saved and the file was refused, so neither may be listed.
        EXPECT_TRUE(modConfig::RecentFiles(world.program())->empty());
    }
}

// Save, Discard or Cancel, asked once the file is known, as Exit asks.
TEST(FileCommands, OpenAndImportAskAboutChangesOnceTheFileIsChosen) {
    struct Case {
        const char* name;
        const char* command;
        Answer answer;
        const char* saveAs; // null: no save dialog; "": cancelled; "?": a write that fails
        bool opens;
    };
    // The list covers the ways out of the question. Cancel, a cancelled save dialog and a failed
    // write must all stop the command, since going on would lose the changes; Discard and a
    // completed save let it continue.
    for (const Case& c : {
             Case{"Open, Cancel", "FileOpen", Answer::Cancel, nullptr, false},
             Case{"Open, Save, the save dialog cancelled", "FileOpen", Answer::Yes, "", false},
             Case{"Open, Save that fails", "FileOpen", Answer::Yes, "?", false},
             Case{"Open, Discard", "FileOpen", Answer::No, nullptr, true},
             Case{"Open, Save", "FileOpen", Answer::Yes, "saved.bex", true},
             Case{"Import, Cancel", "FileImport", Answer::Cancel, nullptr, false},
             Case{"Import, Save", "FileImport", Answer::Yes, "saved.bex", true},
         }) {
        SCOPED_TRACE(c.name);
        ShellWorld world;
        const ChangedPatch before = ChangedPatch::Start(world, 1);
        const std::string other =
            world.writePatch("other.deh", std::string(kHeader) + "Thing 1\r\nHit points = 77\r\n");
        // Queued before the save dialog's answer, because the file to open is asked for first and
        // the answers are used in that order.
        world.files().answer(other);
        world.ui.expectMessage(ChangedQuestion(world), Icon::Question, Buttons::SaveDiscardCancel, c.answer);
        std::string saved;
        if (c.saveAs) {
            const std::string name = c.saveAs;
            // "?" becomes a path in folders that do not exist, so that the write fails; an empty
            // name is passed on as it is and cancels the dialog.
            saved = name.empty() ? "" : world.dir.file(name == "?" ? "no/such/folder/p.bex" : name);
            world.files().answer(saved);
            if (name == "?")
                world.ui.expectMessageStartingWith("Could not write the patch file " + saved + ".\n",
                                                   Icon::Exclamation);
        }
        // Scripted just for the cases that get this far; when the command stops earlier, no
        // new-file dialog may appear.
        if (c.opens) world.answerNewFile(0, 0);
        world.trigger(c.command);
        ASSERT_TRUE(world.modals.done());
        ASSERT_FALSE(world.files().shown().empty());
        // The first dialog shown must be the one for choosing the file, not the save dialog, which
        // fixes the order of the two.
        EXPECT_EQ(std::string(c.command) == "FileOpen" ? "Load patch file" : "Import patch file",
                  world.files().shown()[0].title);
        if (c.opens) {
            // Things are numbered from 1 in the patch text and from 0 in the tables, so "Thing 1"
            // is things[0]. Its value 77 proves that the other file was read.
            EXPECT_EQ(77, world.program().patchTables.things[0].hitPoints);
        } else {
            before.expectKept(world);
        }
        // The saved file must hold the old patch with its 33, not the one opened afterwards, so
        // the save has to be complete before the tables are replaced.
        if (c.opens && c.saveAs) {
            EXPECT_NE(std::string::npos, ReadAll(saved).find("Hit points = 33")) << ReadAll(saved);
        }
    }

    // Nothing is asked when no file is chosen.
    ShellWorld world;
    const ChangedPatch before = ChangedPatch::Start(world, 1);
    for (const char* command : {"FileOpen", "FileImport"}) {
        world.files().answer("");
        world.trigger(command);
    }
    // No message was scripted for either command, and the patch must still carry its change after
    // both were cancelled.
    before.expectKept(world);
}

TEST(FileCommands, OpenOffersToImportATextWithoutThePatchHeader) {
    const std::string question = " lacks the patch header and version lines, as a DEHACKED lump or a "
                                 "hand-written patch does. Do you want to import it?";
    for (const Answer answer : {Answer::Yes, Answer::No}) {
        SCOPED_TRACE(answer == Answer::Yes ? "imported" : "declined");
        ShellWorld world;
        StartWithNewPatch(world, 0);
        const std::string lump = world.writePatch("DEHACKED.lmp", "Thing 1\r\nHit points = 77\r\n");
        world.ui.expectMessage("The file " + lump + question, Icon::Question, Buttons::YesNo, answer);
        if (answer == Answer::Yes) world.answerNewFile(0, 0);
        world.main().openFile(lump);
        ASSERT_TRUE(world.modals.done());
        // Declining must leave the value of the engine's default tables, while importing brings
        // the 77 of the lump.
        EXPECT_EQ(answer == Answer::Yes ? 77 : world.program().defaultTables.things[0].hitPoints,
                  world.program().patchTables.things[0].hitPoints);
        // An imported patch has no file of its own yet.
        EXPECT_EQ(answer == Answer::Yes, world.program().patch.patchChanged);
        // False in both cases: declining keeps the new patch, which has no file, and an import
        // does not adopt the lump as its file.
        EXPECT_FALSE(world.program().patch.patchNamed);
    }

    // What is not text, or not a patch even without its header, is refused as before.
    for (const std::string& content : {std::string("PWAD\0\0\0\0\x01\x02", 10), std::string("Hello.\r\n")}) {
        ShellWorld world;
        StartWithNewPatch(world, 0);
        world.ui.expectMessage("Invalid file or unsupported patch version.", Icon::Exclamation);
        world.main().openFile(world.writePatch("x.wad", content));
        EXPECT_FALSE(world.program().patch.patchChanged);
    }
}

TEST(FileCommands, IncompatibleEngineIsRefusedInTheDialogAndCancelKeepsThePatch) {
    ShellWorld world;
    StartWithNewPatch(world, 1);
    Program& p = world.program();
    const PatchSetup before = PatchSetup::Take(p);
    const std::string path = world.writePatch("v21.deh", kHeader);
    world.ui.expectMessage("The patch file is not compatible with the selected engine configuration.",
                           Icon::Exclamation);
    world.modals.on<frmNewFile>([](frmNewFile* d) {
        // The file asks for version 21, so accepting this engine must be refused. Three things are
        // then checked in a row: the message, the dialog staying open, and Cancel leaving the
        // current patch alone.
        d->findChild<QComboBox*>("cmbEngineConfig")->setCurrentIndex(2); // "Test Old", version 17
        d->findChild<QPushButton*>("cmdAccept")->click();
        EXPECT_TRUE(d->isVisible()); // the dialog stays open for another choice
        d->findChild<QPushButton*>("cmdCancel")->click();
    });
    world.main().openFile(path);
    // The patch has no changes, so Open asks nothing first. After the cancel the setup must be the
    // one from before, including the extended engine.
    ExpectSameSetup(before, p);
    EXPECT_EQ("Test Extended", p.engine.engineName);
}

TEST(FileCommands, PatchOfAReadVersionOpensWithTheEngineThatReadsIt) {
    ShellWorld world;
    world.writeSettings({world.iwadPath + ";Test IWAD"}, 2);
    ASSERT_TRUE(world.start());
    const std::string path = world.writePatch(
        "old.deh", "Patch File for DeHackEd v3.0\r\nDoom version = 19\r\nPatch format = 6\r\n");
    // The handler is registered before openFile(), which runs the dialog and returns after it has
    // closed.
    world.modals.on<frmNewFile>([](frmNewFile* d) {
        // Last used was "Test Old", which does not read 19: the first that does is chosen.
        EXPECT_EQ(0, d->findChild<QComboBox*>("cmbEngineConfig")->currentIndex());
        d->findChild<QPushButton*>("cmdAccept")->click();
    });
    world.main().openFile(path);
    EXPECT_TRUE(world.main().patchLoaded);
    EXPECT_EQ("Test Classic", world.program().engine.engineName);
}

TEST(FileCommands, ExitAsksAboutUnsavedChanges) {
    const std::string question =
        "The file " + Documents() + "unnamed.deh has been changed. Do you want to save it?";
    struct Case {
        const char* name;
        Answer answer;
        const char* saveAsAnswer; // null: no save dialog
        bool ends;
    };
    // A cancelled save dialog counts like Cancel: the program must go on running, as the changes
    // are still not in a file.
    for (const Case& c : {Case{"Cancel", Answer::Cancel, nullptr, false},
                          Case{"Save, then the save dialog cancelled", Answer::Yes, "", false},
                          Case{"Discard", Answer::No, nullptr, true}}) {
        SCOPED_TRACE(c.name);
        ShellWorld world;
        StartWithNewPatch(world, 0);
        world.program().patchTables.things[1].hitPoints = 1;
        world.main().SetPatchChanged();
        world.ui.expectMessage(question, Icon::Question, Buttons::SaveDiscardCancel, c.answer);
        if (c.saveAsAnswer) world.files().answer(c.saveAsAnswer);
        world.trigger("FileExit");
        // endCode is expected to be -1 as long as the program has not ended and 0 once it has
        // ended normally.
        EXPECT_EQ(c.ends ? 0 : -1, world.endCode);
        if (!c.ends) {
            EXPECT_TRUE(world.main().isVisible());
            EXPECT_TRUE(world.program().patch.patchChanged);
            EXPECT_EQ(1, world.program().patchTables.things[1].hitPoints);
        }
    }
}

TEST(FileCommands, ExitWithSaveSavesBeforeEnding) {
    ShellWorld world;
    StartWithNewPatch(world, 0);
    world.main().SetPatchChanged();
    world.ui.expectMessage("The file " + Documents() +
                               "unnamed.deh has been changed. Do you want to save it?",
                           Icon::Question, Buttons::SaveDiscardCancel, Answer::Yes);
    const std::string path = world.dir.file("atexit.deh");
    world.files().answer(path);
    // Closes the window itself instead of using the menu's Exit. The question and the save must
    // happen on this path too, and the file must exist once the program has ended.
    world.main().close();
    EXPECT_EQ(0, world.endCode);
    EXPECT_TRUE(fileio::FileExists(path));
}

// The options dialog ends the program when the user will not list an IWAD; an unsaved
// patch is asked about first, as on Exit.
TEST(FileCommands, EndingFromTheOptionsDialogAsksAboutUnsavedChanges) {
    const std::string question =
        "The file " + Documents() + "unnamed.deh has been changed. Do you want to save it?";
    for (const Answer answer : {Answer::Cancel, Answer::No}) {
        SCOPED_TRACE(answer == Answer::Cancel ? "Cancel" : "No");
        ShellWorld world;
        StartWithNewPatch(world, 0);
        world.main().SetPatchChanged();
        // Answering Cancel here is the refusal to list an IWAD, which asks to end the program. The
        // question about the patch follows and has the last word.
        world.ui.expectMessage("At least one valid IWAD has to be added to the IWAD list.", Icon::Exclamation,
                               Buttons::OKCancel, Answer::Cancel);
        world.ui.expectMessage(question, Icon::Question, Buttons::SaveDiscardCancel, answer);
        world.modals.on<frmOptions>([](frmOptions* d) {
            // An empty list makes Accept show the message scripted above.
            d->findChild<QTreeWidget*>("lvwIWADs")->clear();
            d->findChild<QPushButton*>("cmdAccept")->click();
            // Closes the dialog when the program is not ending; its modal run has to finish before
            // trigger() can return.
            d->reject();
        });
        world.trigger("ViewOptions");
        // No discards the changes and lets the program end; Cancel keeps it running although the
        // IWAD list was refused.
        EXPECT_EQ(answer == Answer::No ? 0 : -1, world.endCode);
        EXPECT_TRUE(world.program().patch.patchChanged);
    }
}

TEST(FileCommands, RecentFilesShowNewestFirstAndOpenFromTheMenu) {
    ShellWorld world;
    world.writeSettings({world.iwadPath + ";Test IWAD"});
    ASSERT_TRUE(world.start());
    std::vector<std::string> paths;
    for (int i = 1; i <= 8; ++i) {
        paths.push_back(world.writePatch("p" + std::to_string(i) + " & co.deh", kHeader));
        // Added oldest first, so paths[7] is the newest and must come first. The menu is checked
        // for six entries and the startup list for all eight.
        modConfig::AddRecentFile(world.program(), paths.back());
    }
    for (int i = 0; i < 6; ++i) {
        QAction* item = world.main().findChild<QAction*>(QString("Recent%1").arg(i));
        EXPECT_TRUE(item->isVisible());
        // "&" in a path is doubled so the menu shows it.
        QString expected = QString::fromStdString("&" + std::to_string(i + 1) + " " + paths[7 - i]);
        expected.replace(" & co", " && co");
        EXPECT_EQ(expected.toStdString(), item->text().toStdString());
    }

    frmStartup* startup = world.app->startupDialog();
    startup->show();
    auto* list = startup->findChild<QListWidget*>("lstRecent");
    ASSERT_EQ(8, list->count());
    // The list shows the plain paths: a list item does not treat "&" as a shortcut mark, so
    // nothing is doubled here.
    for (int r = 0; r < 8; ++r) EXPECT_EQ(paths[7 - r], list->item(r)->text().toStdString());
    startup->hide();

    world.answerNewFile(0, 0);
    world.trigger("Recent2");
    // Recent2 is the third newest, 7 - 2 = 5, so paths[5]. Opening it must also move it to the
    // top, which the last check reads from Recent0.
    EXPECT_EQ(paths[5], world.program().patch.patchFileName);
    QString newest = QString::fromStdString("&1 " + paths[5]);
    newest.replace(" & co", " && co");
    EXPECT_EQ(newest.toStdString(), world.main().findChild<QAction*>("Recent0")->text().toStdString());
}

TEST(FileCommands, StartupDialogHandsNewAndOpenToTheMainWindow) {
    ShellWorld world;
    world.writeSettings({world.iwadPath + ";Test IWAD"});
    // Uses make() and calls Main() itself, because the notice and the startup dialog's handler
    // have to be in place before Main() runs.
    world.make();
    world.ui.expectMessage("This is a beta release of Zembrak3 -- use it at your own risk!",
                           Icon::Exclamation);
    world.modals.on<frmStartup>([](frmStartup* d) { d->findChild<QPushButton*>("cmdNew")->click(); });
    world.modals.on<frmNewFile>([&](frmNewFile* d) {
        // The startup dialog must be out of the way by the time the new-file dialog opens.
        EXPECT_FALSE(world.app->startupDialog()->isVisible());
        EXPECT_EQ("New file", d->windowTitle().toStdString());
        d->findChild<QPushButton*>("cmdAccept")->click();
    });
    ASSERT_TRUE(world.app->Main({}));
    EXPECT_TRUE(world.main().patchLoaded);

    ShellWorld other;
    other.writeSettings({other.iwadPath + ";Test IWAD"});
    other.make();
    other.ui.expectMessage("This is a beta release of Zembrak3 -- use it at your own risk!",
                           Icon::Exclamation);
    other.modals.on<frmStartup>([](frmStartup* d) { d->findChild<QPushButton*>("cmdOpen")->click(); });
    // Cancels the file dialog; here it matters only that the Open button leads to it, with the
    // right title and filter.
    other.files().answer("");
    ASSERT_TRUE(other.app->Main({}));
    ASSERT_EQ(1u, other.files().shown().size());
    EXPECT_EQ("Load patch file", other.files().shown()[0].title);
    EXPECT_EQ("All known file types|*.deh;*.bex;*.wad;*.pk3;*.zip|Dehacked files (*.deh)|*.deh|Extended "
              "Dehacked files "
              "(*.bex)|*.bex|WAD files (*.wad)|*.wad|Archives (*.pk3;*.zip)|*.pk3;*.zip|All files (*.*)|*.*",
              other.files().shown()[0].filter);

    // A double-click on a recent file hides the dialog and opens that file.
    ShellWorld third;
    third.writeSettings({third.iwadPath + ";Test IWAD"});
    ASSERT_TRUE(third.start());
    const std::string older = third.writePatch("older.deh", kHeader);
    modConfig::AddRecentFile(third.program(), older);
    modConfig::AddRecentFile(third.program(), third.writePatch("newer.deh", kHeader));
    third.modals.on<frmStartup>([](frmStartup* d) {
        auto* list = d->findChild<QListWidget*>("lstRecent");
        ASSERT_EQ(2, list->count());
        // Row 1 is the older file, as the newest comes first. The rectangle is in viewport
        // coordinates, so the mouse events below go to the viewport and not to the list.
        const QPoint row = list->visualItemRect(list->item(1)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row);
    });
    third.modals.on<frmNewFile>([&](frmNewFile* d) {
        EXPECT_FALSE(third.app->startupDialog()->isVisible());
        EXPECT_EQ("File settings of older.deh", d->windowTitle().toStdString());
        d->findChild<QPushButton*>("cmdAccept")->click();
    });
    third.app->startupDialog()->exec();
    EXPECT_EQ(older, third.program().patch.patchFileName);
    EXPECT_TRUE(third.program().patch.patchNamed);
}

TEST(FileCommands, LoadTableBeforeAnyPatchLoadsItWithoutRefreshingEditors) {
    ShellWorld world;
    world.writeSettings({world.iwadPath + ";Test IWAD"});
    ASSERT_TRUE(world.start());
    int refreshed = 0;
    // Replaces the thing editor's step with a counter, which makes it visible whether a command
    // ran the refresh.
    world.app->setRefreshStep(modMain::RefreshStep::ThingEditor, [&] { ++refreshed; });
    world.files().answer(world.programFolder + "tables/a_classic.tbl");
    world.trigger("FileLoadTable");
    ASSERT_EQ(1u, world.files().shown().size());
    EXPECT_EQ("Load table", world.files().shown()[0].title);
    EXPECT_EQ("Zembrak3 table files (*.tbl)|*.tbl|All files (*.*)|*.*", world.files().shown()[0].filter);
    ASSERT_EQ(3u, world.program().defaultTables.things.size());
    EXPECT_EQ(60, world.program().defaultTables.things[1].hitPoints);
    // No patch is loaded yet, so there is nothing for the editors to show, and the caption stays
    // without file and mode.
    EXPECT_EQ(0, refreshed);
    EXPECT_FALSE(world.main().patchLoaded);
    EXPECT_EQ("Zembrak3", Caption(world));
    const std::string log = world.readLog();
    // The second line is searched from where the first was found, so this checks their order as
    // well. If the first is missing, the search starts at npos and fails too.
    EXPECT_NE(std::string::npos, log.find("Applying program settings...", log.find("  Loading tables from")));

    // Once a patch exists, the same command refreshes the editors.
    world.answerNewFile(0, 0);
    world.trigger("FileNew");
    world.files().answer(world.dir.file("named.deh"));
    world.trigger("FileSaveAs");
    ASSERT_TRUE(world.program().patch.patchNamed);
    // Set back to zero so that refreshes made by New or Save As do not count; exactly one must
    // come from the table load.
    refreshed = 0;
    world.files().answer(world.programFolder + "tables/a_classic.tbl");
    world.trigger("FileLoadTable");
    EXPECT_EQ(1, refreshed);
    // The table load starts an unnamed patch; the caption says so.
    EXPECT_FALSE(world.program().patch.patchNamed);
    EXPECT_EQ("Zembrak3 - [" + Documents() + "unnamed.deh][*] - Normal mode", Caption(world));
}

TEST(FileCommands, SaveTableWritesThePatchTables) {
    ShellWorld world;
    StartWithNewPatch(world, 0);
    // The change is deliberately not reported with SetPatchChanged(): the patch counts as
    // unchanged, so Load Table below asks no question.
    world.program().patchTables.things[1].hitPoints = 61;
    const std::string path = world.dir.file("mine.tbl");
    world.files().answer(path);
    world.trigger("FileSaveTable");
    ASSERT_EQ(1u, world.files().shown().size());
    EXPECT_EQ("Save table", world.files().shown()[0].title);
    EXPECT_TRUE(world.files().shown()[0].overwritePrompt);
    world.files().answer(path);
    world.trigger("FileLoadTable");
    // A round trip: Save Table writes the patch tables, Load Table reads the file into the default
    // tables, and the 61 must arrive there.
    ASSERT_EQ(3u, world.program().defaultTables.things.size());
    EXPECT_EQ(61, world.program().defaultTables.things[1].hitPoints);
}

TEST(FileCommands, OptionsAndAboutOpenFromMenuAndToolbar) {
    ShellWorld world;
    StartWithNewPatch(world, 0);
    int refreshed = 0;
    world.app->setRefreshStep(modMain::RefreshStep::ParEditor, [&] { ++refreshed; });
    for (const char* command : {"ViewOptions", "tlbProgramOptions"}) {
        SCOPED_TRACE(command);
        world.modals.on<frmOptions>([](frmOptions* d) {
            // Both IWADs from the settings are listed, the missing one included, so Accept works
            // without the message about an empty list.
            EXPECT_EQ(2, d->findChild<QTreeWidget*>("lvwIWADs")->topLevelItemCount());
            d->findChild<QPushButton*>("cmdAccept")->click();
        });
        // Counted anew for each command, so both the menu item and the toolbar button must cause
        // exactly one refresh.
        refreshed = 0;
        world.trigger(command);
        EXPECT_EQ(1, refreshed); // accepted settings refill the editors of a loaded patch
    }
    for (const char* command : {"HelpAbout", "tlbProgramAbout"}) {
        SCOPED_TRACE(command);
        // A click anywhere on the window closes it, which also ends its modal run so that
        // trigger() can return.
        world.modals.on<frmAbout>([](frmAbout* d) { QTest::mouseClick(d, Qt::LeftButton); });
        world.trigger(command);
        EXPECT_FALSE(world.app->aboutWindow()->isVisible());
    }
}

} // namespace

namespace {

// Gives an empty string when there is no report or it is hidden. A comparison with a report's text
// therefore also proves that the window is showing.
std::string ReportText(ShellWorld& w) {
    frmReadReport* report = w.main().readReport();
    if (!report || !report->isVisible()) return "";
    return report->findChild<QPlainTextEdit*>("txtReport")->toPlainText().toStdString();
}

// A [STRINGS] lump without header or version lines, as engines carry them in WADs.
const char* const kStringsLump = "[STRINGS]\nGOTARMOR = Armor!\nNOSUCH = passed over\n";

TEST(FileCommands, ImportTakesAHeaderlessLumpIntoTheRecommendedEngineAsANewPatch) {
    ShellWorld world;
    StartWithNewPatch(world, 0);
    Program& p = world.program();
    // A leftover marker: if the import worked on top of the current tables, this 5 would remain
    // and the later comparison of things with the defaults would fail.
    p.patchTables.things[1].hitPoints = 5;
    world.main().SetPatchChanged();
    const std::string lump = world.writePatch("DEHACKED.lmp", kStringsLump);

    world.files().answer(lump);
    world.ui.expectMessage(ChangedQuestion(world), Icon::Question, Buttons::SaveDiscardCancel, Answer::No);
    world.modals.on<frmNewFile>([](frmNewFile* d) {
        // Only the extended engine knows the mnemonic; last used was the classic one.
        auto* configs = d->findChild<QComboBox*>("cmbEngineConfig");
        EXPECT_EQ(1, configs->currentIndex());
        EXPECT_EQ("Test Extended (recommended)", configs->currentText().toStdString());
        EXPECT_EQ(-1, d->requiredEngineVersion) << "any engine can take an import";
        EXPECT_EQ("File settings of DEHACKED.lmp", d->windowTitle().toStdString());
        d->findChild<QPushButton*>("cmdAccept")->click();
    });
    world.trigger("FileImport");
    // One notice, not a message and then the report: the report says what the message said.
    EXPECT_TRUE(world.passedOverReported());
    EXPECT_EQ(std::string(modPatchFiles::kUnsupportedEntries) +
                  "\n\nZembrak3 passed over 1 entry of DEHACKED.lmp; saving keeps its line as it is.",
              world.main().readReport()->findChild<QLabel*>("lblReport")->text().toStdString());

    // A reference to the live list and not a copy; it is read again after the second dialog, when
    // it must have grown to 2 entries.
    const auto& shown = world.files().shown();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ("Import patch file", shown[0].title);
    EXPECT_EQ(
        "Patch files (*.deh;*.bex;*.txt;*.lmp;*.wad;*.pk3;*.zip)|*.deh;*.bex;*.txt;*.lmp;*.wad;*.pk3;*.zip|"
        "Dehacked files (*.deh)|*.deh|Extended Dehacked files (*.bex)|*.bex|Text files (*.txt)|*.txt|"
        "Lumps (*.lmp)|*.lmp|WAD files (*.wad)|*.wad|Archives (*.pk3;*.zip)|*.pk3;*.zip|All files (*.*)|*.*",
        shown[0].filter);
    EXPECT_EQ("Test Extended", p.engine.engineName);
    EXPECT_EQ("Armor!", p.patchTables.strings[0].text);
    EXPECT_EQ(p.defaultTables.things, p.patchTables.things) << "nothing of the former patch is left";
    EXPECT_EQ("line 3: unknown string mnemonic \"NOSUCH\"\n", ReportText(world));

    // An unnamed, changed patch: the original is never the file Save writes to.
    EXPECT_FALSE(p.patch.patchNamed);
    EXPECT_TRUE(p.patch.patchChanged);
    EXPECT_TRUE(Enabled(world, "FileSave"));
    EXPECT_EQ(Documents() + "unnamed.bex", p.patch.patchFileName);
    EXPECT_EQ("Zembrak3 - [" + Documents() + "unnamed.bex][*] - Extended mode", Caption(world));
    EXPECT_TRUE(modConfig::RecentFiles(p)->empty());

    const std::string saved = world.dir.file("imported.bex");
    world.files().answer(saved);
    // The patch is unnamed, so Save must behave like Save As and ask for a file, and the lump
    // checked below stays byte for byte the same.
    world.trigger("FileSave");
    ASSERT_EQ(2u, shown.size());
    EXPECT_TRUE(shown[1].save);
    EXPECT_EQ("Save patch file", shown[1].title);
    EXPECT_EQ(kStringsLump, ReadAll(lump));
    EXPECT_EQ(saved, p.patch.patchFileName);
    EXPECT_FALSE(p.patch.patchChanged);

    // What was imported opens again as it was, the line passed over kept below the
    // header and version lines the import added.
    const auto imported = modPatchFiles::PatchDifferences(p);
    world.files().answer(saved);
    world.answerNewFile(-1, -1);
    world.trigger("FileOpen");
    EXPECT_TRUE(world.passedOverReported());
    EXPECT_EQ(imported, modPatchFiles::PatchDifferences(p));
    EXPECT_EQ("line 8: unknown string mnemonic \"NOSUCH\"\n", ReportText(world));
}

TEST(FileCommands, AFailedImportLeavesTheCurrentPatchAsItWas) {
    struct Case {
        const char* name;
        std::string bytes; // null-free text or junk; "<folder>" imports a folder
        const char* message;
        bool reachesDialog;
    };
    // Three imports are refused because of what the path holds, and the last is a readable lump
    // whose dialog is cancelled. In each case the changes were already given up with No, yet the
    // patch must survive, since nothing replaces it until the import succeeds.
    const std::vector<Case> cases = {
        {"binary junk", std::string("PWAD\x02\0\0\0\x0c\0\0\0\xff\xfe", 14),
         "is not a text file, so it cannot be a patch.", false},
        {"empty file", "", "is empty, so there is no patch to import.", false},
        {"folder", "<folder>", "is a folder, not a patch file.", false},
        {"dialog cancelled", kStringsLump, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellWorld world;
        const ChangedPatch before = ChangedPatch::Start(world, 0);

        const std::string path =
            c.bytes == "<folder>" ? world.dir.folder() + "wads" : world.writePatch("import.lmp", c.bytes);
        // Asked in every case: the question comes before the file is judged, so even a folder or
        // an empty file gets it first.
        world.ui.expectMessage(ChangedQuestion(world), Icon::Question, Buttons::SaveDiscardCancel, Answer::No);
        if (c.message) {
            // The message for a folder starts with the path itself, the others with "The file ".
            const std::string text =
                c.bytes == "<folder>" ? path + " " + c.message : "The file " + path + " " + c.message;
            world.ui.expectMessage(text, Icon::Exclamation);
        }
        if (c.reachesDialog)
            world.modals.on<frmNewFile>(
                [](frmNewFile* d) { d->findChild<QPushButton*>("cmdCancel")->click(); });
        world.files().answer(path);
        world.trigger("FileImport");
        before.expectKept(world);
    }
}

TEST(FileCommands, OpenRecommendsTheEngineThatPassesOverLeastAndReportsWhatItPassedOver) {
    ShellWorld world;
    // The classic engine is set as the last used, so the recommendation of the extended one must
    // come from the file's content.
    world.writeSettings({world.iwadPath + ";Test IWAD"}, 0);
    ASSERT_TRUE(world.start());
    Program& p = world.program();
    // Both engines read the version; only the extended one knows [STRINGS], whatever
    // the extension says.
    const std::string path = world.writePatch(
        "mixed.deh",
        std::string(kHeader) + "Thing 1\nHit points = 7\nBlood color = 3\n\n[STRINGS]\nGOTARMOR = Armor!\n");
    world.files().answer(path);
    world.modals.on<frmNewFile>([](frmNewFile* d) {
        EXPECT_EQ("Test Extended (recommended)",
                  d->findChild<QComboBox*>("cmbEngineConfig")->currentText().toStdString());
        // Open binds the choice to the version named in the file, here 21, whereas an import
        // leaves it at -1.
        EXPECT_EQ(21, d->requiredEngineVersion);
        d->findChild<QPushButton*>("cmdAccept")->click();
    });
    world.trigger("FileOpen");
    EXPECT_TRUE(world.passedOverReported());
    EXPECT_EQ("Test Extended", p.engine.engineName);
    EXPECT_EQ(7, p.patchTables.things[0].hitPoints);
    EXPECT_EQ("line 6: unknown key \"BLOOD COLOR\"\n", ReportText(world));
    // Open keeps its own rules: the patch is the named file, unchanged.
    EXPECT_TRUE(p.patch.patchNamed);
    EXPECT_FALSE(p.patch.patchChanged);
    EXPECT_EQ(path, p.patch.patchFileName);

    frmReadReport* report = world.main().readReport();
    report->findChild<QPushButton*>("cmdCopy")->click();
    // The copy must equal the report's text exactly, with its final line break.
    EXPECT_EQ("line 6: unknown key \"BLOOD COLOR\"\n", QApplication::clipboard()->text().toStdString());
    report->findChild<QPushButton*>("cmdClose")->click();
    EXPECT_FALSE(report->isVisible());
}

TEST(FileCommands, TextsTheStringsSectionCannotHoldAreNamedBeforeSaving) {
    ShellWorld world;
    // Row 1 is the extended engine, whose patches can have a [STRINGS] section.
    StartWithNewPatch(world, 1);
    Program& p = world.program();
    // One text that the section cannot hold and one that it can, so the test shows that the second
    // is still written when the first is left out.
    p.patchTables.strings[0].text = "two\r\nlines";
    p.patchTables.strings[1].text = "Mega!";
    world.main().SetPatchChanged();
    const std::string path = world.dir.file("texts.bex");
    const std::string question = "These texts cannot be written to the [STRINGS] section as they "
                                 "are:\n\nGOTARMOR: it holds a carriage "
                                 "return\n\nSave the patch without them?";

    world.ui.expectMessage(question, Icon::Question, Buttons::YesNo, Answer::No);
    world.files().answer(path);
    world.trigger("FileSaveAs");
    // No must stop the save before anything is written or named. The queued path was used up, so
    // it is queued again for the second attempt.
    EXPECT_FALSE(fileio::FileExists(path));
    EXPECT_FALSE(p.patch.patchNamed);

    world.ui.expectMessage(question, Icon::Question, Buttons::YesNo, Answer::Yes);
    world.files().answer(path);
    world.trigger("FileSaveAs");
    const std::string written = ReadAll(path);
    EXPECT_NE(std::string::npos, written.find("GOTMEGA = Mega!"));
    // The refused text is left out as a whole, mnemonic included, instead of being written in a
    // shortened form.
    EXPECT_EQ(std::string::npos, written.find("GOTARMOR"));
    EXPECT_EQ(path, p.patch.patchFileName);
    // The patch takes the file's name but stays changed, so Save remains available and leaving the
    // program would still ask.
    EXPECT_TRUE(p.patch.patchChanged) << "the file does not hold the whole patch";
    EXPECT_TRUE(Enabled(world, "FileSave"));
}

} // namespace
