/*
 * Drives the options dialog through its real Qt widgets and checks what it shows, what it changes
 * in the live settings and what reaches the configuration file on disk. Tests call open() to load
 * settings text and build a new dialog on it, then click buttons by name and compare the tree rows
 * with the stored IWADs map. File choices and message boxes are scripted, so an answer has to be
 * queued before the click that asks for it. The configuration file lies in a temporary folder and
 * does not exist until the dialog saves it.
 */
#include "program/Program.h"
#include "shell/frmOptions.h"
#include "support/QtTestApplication.h"
#include "support/ScriptedFileDialog.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// A WAD with an empty directory: header only.
std::string EmptyWad(const char* tag) {
    // The length 8 is given because the text holds NUL bytes, at which a conversion from a plain
    // char pointer would stop. Four tag bytes plus these eight make the 12-byte header, so the
    // directory offset 0x0c points just past it. The tag needs at least four characters.
    return std::string(tag, 4) + std::string("\0\0\0\0\x0c\0\0\0", 8);
}

std::string Text(const SettingsValue& v) {
    return v.text();
}

// googletest builds a new fixture for each test, so the folder, settings and counters start fresh
// there. Within one test, repeated calls of open() replace the settings and the dialog but leave
// the counters and files on disk as they are.
class OptionsDialogTest : public ::testing::Test {
protected:
    // Qt needs its application object before the first widget exists. The dialog is built later,
    // in open(), so creating the application here is early enough.
    OptionsDialogTest() {
        TestApplication();
        program.programFolder = dir.folder();
        program.programConfigFile = dir.file("zembrak3.cfg");
        // The one entry that AddsAnIwadUnderTheNameTheUserConfirms relies on for the name it
        // expects to be offered.
        program.iwadDetectConfig.InputConfiguration(
            "type = \"Zembrak3 IWAD detect configuration file\";\ndoom2 = \"Doom II: Hell on Earth\";\n");
        program.programLog.StartLog(dir.file("zembrak3.log"), false);
    }

    // Settings as the file on disk would hold them, then the dialog built on them.
    frmOptions& open(const std::string& settings) {
        // Settings go in before the dialog is built, because its controls are expected to be
        // filled right after construction. The assignment builds the new dialog first and then
        // destroys the old one, so widget pointers taken before a second open() no longer hold.
        program.programConfig.InputConfiguration(settings);
        dialog = std::make_unique<frmOptions>(program, files);
        // The callbacks only count, which lets a test see the dialog end the program without the
        // test run ending.
        dialog->endProgram = [this] { ++programEnded; };
        dialog->applySettings = [this] { ++settingsApplied; };
        return *dialog;
    }

    // Looks a widget up by both its type and its Qt object name. A miss records a failure and
    // still returns null, since ASSERT macros cannot be used in a function that returns a value.
    template <class T> T* control(const char* name) {
        T* c = dialog->findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Sends press and release events directly, so the button's handler, with the scripted
    // questions it asks, has run by the time this returns.
    void click(const char* name) { QTest::mouseClick(control<QPushButton>(name), Qt::LeftButton); }
    QTreeWidget* list() { return control<QTreeWidget>("lvwIWADs"); }
    // Pairs of path (column 0) and name (column 1) in the order the tree shows them.
    std::vector<std::pair<std::string, std::string>> rows() {
        std::vector<std::pair<std::string, std::string>> r;
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            r.emplace_back(list()->topLevelItem(i)->text(0).toStdString(),
                           list()->topLevelItem(i)->text(1).toStdString());
        return r;
    }
    // A reference into the live configuration, not a copy: removing an entry through it changes
    // what the dialog reads at its next initConfig().
    SettingsMap& iwads() { return *(*program.programConfig.Root(true))["IWADs"].map(); }
    std::vector<std::pair<std::string, std::string>> storedIwads() {
        std::vector<std::pair<std::string, std::string>> r;
        for (const auto& [key, value] : iwads()) r.emplace_back(key, value.text());
        return r;
    }

    // The order of these members matters. The program takes the scripted interface, the file
    // dialog takes the program, and the options dialog takes both. Destruction runs the other way
    // round, so the dialog goes before the objects it refers to and the folder goes last.
    TempDir dir;
    ScriptedUserInterface ui;
    Program program{ui};
    ScriptedFileDialog files{program};
    std::unique_ptr<frmOptions> dialog;
    int programEnded = 0;
    int settingsApplied = 0;
};

// The keys run from wad0 to wad2 without a gap, so the next one added is wad3. With firstRun at 0,
// Accept also applies the settings.
const char* const kThreeIwads =
    "Type = \"Zembrak3 Program Configuration file\";\n"
    "IWADs\n{\n wad0 = \"/games/doom.wad;Doom\";\n wad1 = \"/games/tnt.wad;TNT\";\n"
    " wad2 = \"/games/plutonia.wad;Plutonia\";\n}\n"
    "createBackup = 1;\nstateActivate = 0;\nframeCharacter = 0;\nfirstRun = 0;\n";

// stateActivate serves as the combo box index as it stands, while the check boxes treat the
// nonzero values tried here as ticked: 1.0 sets the backup box and 5 sets the frame characters
// box.
TEST_F(OptionsDialogTest, ControlsShowTheStoredSettings) {
    struct Case {
        const char* settings;
        bool backup;
        int stateActivate;
        bool frameCharacters;
    } cases[] = {
        {"createBackup = 1; stateActivate = 2; frameCharacter = 1;", true, 2, true},
        {"createBackup = 0; stateActivate = 1; frameCharacter = 0;", false, 1, false},
        {"createBackup = 1.0; stateActivate = 0; frameCharacter = 5;", true, 0, true},
        {"", false, 0, false}, // keys missing from an older file read as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        open(std::string("IWADs { wad0 = \"/w/doom2.wad;Doom;II\"; wad1 = \"/w/bare.wad\"; }\n") +
             c.settings);
        EXPECT_EQ(c.backup, control<QCheckBox>("chkMakeBackup")->isChecked());
        EXPECT_EQ(c.stateActivate, control<QComboBox>("cmbStateActivate")->currentIndex());
        EXPECT_EQ(c.frameCharacters, control<QCheckBox>("chkFrameCharacters")->isChecked());
        // Path before the first ";", the name after it.
        EXPECT_EQ(rows(), (decltype(rows()){{"/w/doom2.wad", "Doom;II"}, {"/w/bare.wad", ""}}));
    }
}

// The settings are changed behind the dialog's back. Two rows afterwards show that initConfig()
// replaces the list: appending to the old three would give five.
TEST_F(OptionsDialogTest, InitConfigRefillsFromChangedSettings) {
    open(kThreeIwads);
    (*program.programConfig.Root(true))["stateActivate"] = SettingsValue::Int16(2);
    iwads().remove("wad2");
    dialog->initConfig();
    EXPECT_EQ(2, control<QComboBox>("cmbStateActivate")->currentIndex());
    EXPECT_EQ(2, list()->topLevelItemCount());
}

TEST_F(OptionsDialogTest, AddsAnIwadUnderTheNameTheUserConfirms) {
    open(kThreeIwads);
    const std::string wad = dir.write("DOOM2.WAD", EmptyWad("IWAD"));
    files.answer(wad);
    // The detect configuration knows the file by its lower-case name without extension.
    ui.expectInput("Enter a name for " + wad + ".", std::string("My;Doom;;2"), "Enter name",
                   "Doom II: Hell on Earth");
    click("cmdAddIWAD");

    // Fatal, because the next lines index the first entry.
    ASSERT_EQ(1u, files.shown().size());
    EXPECT_EQ("Select a WAD file", files.shown()[0].title);
    EXPECT_EQ("WAD files (*.wad)|*.wad|All files (*.*)|*.*", files.shown()[0].filter);
    EXPECT_FALSE(files.shown()[0].save);
    ASSERT_EQ(4u, storedIwads().size());
    // The semicolons typed into the name are dropped, since the first ";" in a stored value
    // separates path from name. "My;Doom;;2" is therefore kept as "MyDoom2" behind the path.
    EXPECT_EQ(std::make_pair(std::string("wad3"), wad + ";MyDoom2"), storedIwads()[3]);
    EXPECT_EQ(std::make_pair(wad, std::string("MyDoom2")), rows().back());
    // Adding changes the live settings only; the file is written on Accept.
    EXPECT_FALSE(std::filesystem::exists(program.programConfigFile));
}

// The cases leave the add sequence at each of its steps: the file dialog, the IWAD check and the
// name box. In all of them the list and the settings must keep their three entries.
TEST_F(OptionsDialogTest, AddsNothingWhenRefusedOrCancelled) {
    struct Case {
        const char* what;
        std::string chosen;              // file dialog answer; empty cancels it
        bool notAnIwad;                  // the refusal message is expected
        std::optional<std::string> name; // name box answer when it is shown
    };
    const std::string iwad = dir.write("doom2.wad", EmptyWad("IWAD"));
    // The cut file has the right tag, but it announces one lump with the directory at offset 12
    // and is itself only 12 bytes long. The tag alone must not be enough.
    const Case cases[] = {
        {"file dialog cancelled", "", false, std::nullopt},
        {"a PWAD", dir.write("mod.wad", EmptyWad("PWAD")), true, std::nullopt},
        {"a file that is no WAD", dir.write("notes.wad", "hello"), true, std::nullopt},
        {"an IWAD whose directory lies past its end",
         dir.write("cut.wad", std::string("IWAD\x01\0\0\0\x0c\0\0\0", 12)), true, std::nullopt},
        {"a file that does not exist", dir.file("gone.wad"), true, std::nullopt},
        {"name box cancelled", iwad, false, std::nullopt},
        {"empty name", iwad, false, std::string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(kThreeIwads);
        files.answer(c.chosen);
        if (c.notAnIwad) ui.expectMessage("Selected WAD file is not an IWAD.", Icon::Exclamation);
        // The name box is expected only for a chosen file that passes the check. For it, nullopt
        // means cancelled and an empty string means confirmed without text.
        if (!c.chosen.empty() && !c.notAnIwad) ui.expectInput("Enter a name for " + c.chosen + ".", c.name);
        click("cmdAddIWAD");
        // Checked inside the loop so that a question that was never asked is reported under the
        // case it belongs to.
        ui.verify();
        EXPECT_EQ(3, list()->topLevelItemCount());
        EXPECT_EQ(3u, iwads().size());
    }
}

TEST_F(OptionsDialogTest, RemovingRenumbersTheRemainingIwads) {
    open(kThreeIwads);
    // Row 1 is TNT. It stays selected after the answer No, so the second click asks about the same
    // entry.
    list()->setCurrentItem(list()->topLevelItem(1));
    ui.expectMessage("Are you sure you want to remove this IWAD?", Icon::Question, Buttons::YesNo,
                     Answer::No);
    click("cmdRemoveIWAD");
    EXPECT_EQ(3u, iwads().size());

    ui.expectMessage("Are you sure you want to remove this IWAD?", Icon::Question, Buttons::YesNo,
                     Answer::Yes);
    click("cmdRemoveIWAD");
    // With TNT gone, Plutonia moves from wad2 to wad1, which keeps the keys free of gaps.
    EXPECT_EQ(storedIwads(), (decltype(storedIwads()){{"wad0", "/games/doom.wad;Doom"},
                                                      {"wad1", "/games/plutonia.wad;Plutonia"}}));
    EXPECT_EQ(rows(), (decltype(rows()){{"/games/doom.wad", "Doom"}, {"/games/plutonia.wad", "Plutonia"}}));

    // clearSelection() leaves Qt's current item alone, so the dialog has to go by the selection to
    // do nothing here.
    list()->clearSelection();
    click("cmdRemoveIWAD"); // nothing selected: no question, nothing removed
    EXPECT_EQ(2u, iwads().size());
}

TEST_F(OptionsDialogTest, AcceptWritesTheSettingsAndAppliesThemOutsideTheFirstRun) {
    for (const char* firstRun : {"0", "1"}) {
        SCOPED_TRACE(std::string("firstRun = ") + firstRun);
        // Both passes share one fixture, so the count from the first would otherwise carry into
        // the second.
        settingsApplied = 0;
        // Gaps in the stored numbering are closed when the list is written back.
        open(std::string("Type = \"Zembrak3 Program Configuration file\";\n"
                         "IWADs { wad0 = \"/games/doom.wad;Doom\"; wad5 = \"/games/tnt.wad;TNT\"; }\n"
                         "createBackup = 1; stateActivate = 0; frameCharacter = 0; firstRun = ") +
             firstRun + ";");
        // Shown first, as the later check that the dialog is hidden would otherwise prove nothing.
        dialog->show();
        control<QCheckBox>("chkMakeBackup")->setChecked(false);
        control<QComboBox>("cmbStateActivate")->setCurrentIndex(2);
        control<QCheckBox>("chkFrameCharacters")->setChecked(true);
        click("cmdAccept");

        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(QDialog::Accepted, dialog->result());
        EXPECT_EQ(firstRun == std::string("0") ? 1 : 0, settingsApplied);
        clsConfiguration saved;
        // Loaded into a separate configuration so that the checks read the file and not the live
        // settings.
        ASSERT_TRUE(saved.LoadConfiguration(program.programConfigFile));
        const SettingsMapPtr root = saved.Root(false);
        EXPECT_EQ(0, root->get("createBackup").number());
        EXPECT_EQ(2, root->get("stateActivate").number());
        EXPECT_EQ(1, root->get("frameCharacter").number());
        EXPECT_EQ("/games/doom.wad;Doom", Text(root->get("IWADs").map()->get("wad0")));
        // This entry was wad5 in the settings and is written as wad1.
        EXPECT_EQ("/games/tnt.wad;TNT", Text(root->get("IWADs").map()->get("wad1")));
        EXPECT_EQ(2u, root->get("IWADs").map()->size());
        EXPECT_NE(std::string::npos, ReadAll(program.programConfigFile).find("\r\n"));
        // Without this, the second pass could succeed on the file left by the first.
        std::filesystem::remove(program.programConfigFile);
    }
}

TEST_F(OptionsDialogTest, AcceptSavesEvenWhenNothingChanged) {
    open(kThreeIwads);
    click("cmdAccept");
    clsConfiguration saved;
    ASSERT_TRUE(saved.LoadConfiguration(program.programConfigFile));
    // Both sides are written out in the same format, so the whole content is compared and not just
    // single keys.
    EXPECT_EQ(program.programConfig.OutputConfiguration("\r\n", true),
              saved.OutputConfiguration("\r\n", true));
}

TEST_F(OptionsDialogTest, AcceptWithoutIwadsInsistsOrEndsTheProgram) {
    const std::string message = "At least one valid IWAD has to be added to the IWAD list.";
    open("Type = \"Zembrak3 Program Configuration file\"; IWADs { } firstRun = 0;");
    dialog->show();
    // OK keeps the dialog open for another try, while Cancel, further down, ends the program
    // through the callback.
    ui.expectMessage(message, Icon::Exclamation, Buttons::OKCancel, Answer::OK);
    click("cmdAccept");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(0, programEnded);

    ui.expectMessage(message, Icon::Exclamation, Buttons::OKCancel, Answer::Cancel);
    click("cmdAccept");
    EXPECT_EQ(1, programEnded);
    EXPECT_EQ(0, settingsApplied);
    // Ends at once: nothing is saved.
    EXPECT_FALSE(std::filesystem::exists(program.programConfigFile));
    // The log is closed before it is read, so that its text is complete on disk.
    program.programLog.CloseLog();
    EXPECT_NE(std::string::npos,
              ReadAll(dir.file("zembrak3.log")).find("]  User ended because he didnt add an IWAD."));
}

TEST_F(OptionsDialogTest, AFailedSaveIsReported) {
    open(kThreeIwads);
    // Changed after open(), so only saving meets the bad path. Its parent folder does not exist,
    // and the save is expected to fail without creating it.
    program.programConfigFile = dir.file("missing-folder/zembrak3.cfg");
    ui.expectMessage("Unable to save the program configuration file " + program.programConfigFile + ".",
                     Icon::Exclamation);
    EXPECT_FALSE(dialog->updateConfiguration());
    EXPECT_FALSE(std::filesystem::exists(program.programConfigFile));
}

TEST_F(OptionsDialogTest, LogsItsCreation) {
    open(kThreeIwads);
    program.programLog.CloseLog();
    // The search begins at the bracket that closes the line's prefix, so whatever stands before it
    // may vary.
    EXPECT_NE(std::string::npos, ReadAll(dir.file("zembrak3.log")).find("]    Loaded frmOptions\r\n"));
}

} // namespace
