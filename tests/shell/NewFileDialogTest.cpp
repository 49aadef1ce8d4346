// The new-file dialog: its lists and preselection, and what Accept sets up.
#include "ShellWorld.h"

#include "core/FileIO.h"
#include "resources/clsWad.h"
#include "shell/frmMain.h"
#include "shell/frmNewFile.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Drives the new-file dialog inside a started program and checks what it preselects, what it shows
// and what accepting it changes. Each test writes the settings before starting the program,
// because the lists and the stored rows come from them. Some tests then call SetNewFile or
// SelectConfig on the dialog directly; others trigger FileNew and answer the dialog while it is
// open. The widgets are looked up by object name, so renaming one in the dialog breaks these
// tests.
QComboBox* Configs(frmNewFile* d) {
    return d->findChild<QComboBox*>("cmbEngineConfig");
}
QComboBox* Iwads(frmNewFile* d) {
    return d->findChild<QComboBox*>("cmbIWADs");
}

TEST(NewFileDialog, StoredRowsPreselectOnlyWhenTheyExist) {
    struct Case {
        int lastConfig, lastIWAD;
        int configRow, iwadRow;
    };
    // There are three configurations and two IWADs, so the valid rows are 0 to 2 and 0 to 1. The
    // second case stores 5 and 2, both past the end, and gets no selection in either list. The
    // third shows that the rows are judged separately: -1 leaves the configuration open while IWAD
    // row 0 is still selected.
    for (const Case c : {Case{2, 1, 2, 1}, Case{5, 2, -1, -1}, Case{-1, 0, -1, 0}}) {
        SCOPED_TRACE(c.lastConfig);
        ShellWorld world;
        world.writeSettings({world.iwadPath + ";Test IWAD", "/elsewhere/b.wad;Second"}, c.lastConfig,
                            c.lastIWAD);
        ASSERT_TRUE(world.start());
        frmNewFile* d = world.app->newFileDialog();
        d->SetNewFile();
        EXPECT_EQ("New file", d->windowTitle().toStdString());
        ASSERT_EQ(3, Configs(d)->count());
        EXPECT_EQ("Test Classic", Configs(d)->itemText(0).toStdString());
        EXPECT_EQ(c.configRow, Configs(d)->currentIndex());
        EXPECT_EQ(c.iwadRow, Iwads(d)->currentIndex());
        // The paths stand in the same order as the rows of the list, which shows only the part
        // after the semicolon.
        EXPECT_EQ((std::vector<std::string>{world.iwadPath, "/elsewhere/b.wad"}), d->iwadPaths);
        EXPECT_EQ("Second", Iwads(d)->itemText(1).toStdString());
        // A new patch asks for no particular engine version, and -1 says so.
        EXPECT_EQ(-1, d->requiredEngineVersion);
    }
}

TEST(NewFileDialog, SelectConfigRecommendsTheProbedSetup) {
    // The probe holds what was read from a patch. The row fields give the expected selection, and
    // the flags tell whether that row carries the recommended mark or is merely a fallback.
    struct Case {
        const char* name;
        std::map<std::string, std::string> probe;
        int lastConfig;
        int configRow;
        bool configRecommended;
        int iwadRow;
        bool iwadRecommended;
    };
    const std::string upperIwad = "/WADS/Second.WAD";
    // The expected rows show which configuration reads which version: rows 0 and 1 read 21, row 0
    // also reads 19, and 17 is left to row 2. A named configuration wins only if it reads the
    // patch. Otherwise the last used one is kept if it can, and failing that the first that can is
    // taken: version 19 with last used row 1 ends at row 0. Only a match with a name in the patch
    // earns the mark.
    const std::vector<Case> cases = {
        {"named configuration, IWAD in other case",
         {{"engineversion", "21"}, {"engineconfig", "b_extended.cfg"}, {"iwad", "/wads/second.wad"}},
         0,
         1,
         true,
         1,
         true},
        {"named configuration that does not read the patch",
         {{"engineversion", "21"}, {"engineconfig", "c_old.cfg"}},
         2,
         0,
         false,
         0,
         false},
        {"IWAD by its file name alone",
         {{"engineversion", "21"}, {"iwad", "SECOND.wad"}},
         0,
         0,
         false,
         1,
         true},
        {"IWAD by the file name of an old Windows path",
         {{"engineversion", "21"}, {"iwad", "C:\\DOOM2\\second.wad"}},
         0,
         0,
         false,
         1,
         true},
        {"IWAD name that no listed IWAD has",
         {{"engineversion", "21"}, {"iwad", "tnt.wad"}},
         0,
         0,
         false,
         0,
         false},
        {"last used reads the patch", {{"engineversion", "21"}}, 1, 1, false, 0, false},
        {"last used does not: first that does", {{"engineversion", "19"}}, 1, 0, false, 0, false},
        {"unknown file name",
         {{"engineversion", "17"}, {"engineconfig", "nothing.cfg"}},
         0,
         2,
         false,
         0,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellWorld world;
        world.writeSettings({world.iwadPath + ";Test IWAD", upperIwad + ";Second"}, c.lastConfig, 0);
        ASSERT_TRUE(world.start());
        frmNewFile* d = world.app->newFileDialog();
        // A copy, since the cases are const and each needs the file name and data WAD added.
        auto probe = c.probe;
        probe["filename"] = world.dir.file("test.deh");
        probe["datawad"] = "/some/data.wad";
        d->SelectConfig(probe);
        EXPECT_EQ("File settings of test.deh", d->windowTitle().toStdString());
        EXPECT_EQ(c.configRow, Configs(d)->currentIndex());
        // The mark is part of the item's text, so code that compares these texts has to allow for
        // the suffix.
        EXPECT_EQ(c.configRecommended, Configs(d)->currentText().endsWith(" (recommended)"));
        EXPECT_EQ(c.iwadRow, Iwads(d)->currentIndex());
        EXPECT_EQ(c.iwadRecommended, Iwads(d)->currentText().endsWith(" (recommended)"));
        EXPECT_EQ("/some/data.wad", d->findChild<QLineEdit*>("txtDataWad")->text().toStdString());
        EXPECT_EQ(std::stoi(c.probe.at("engineversion")), d->requiredEngineVersion);
        // Preparing for a new patch again drops the marks and the data WAD.
        d->SetNewFile();
        // Row 1 is the one marked in the first case, so a mark left behind would show here.
        EXPECT_FALSE(Configs(d)->itemText(1).endsWith(" (recommended)"));
        EXPECT_TRUE(d->findChild<QLineEdit*>("txtDataWad")->text().isEmpty());
    }
}

// Written patches name their data WAD without its folder; older ones hold a path.
TEST(NewFileDialog, SelectConfigFindsTheDataWadThePatchNames) {
    ShellWorld world;
    world.writeSettings({world.iwadPath + ";Test IWAD"});
    ASSERT_TRUE(world.start());
    // The file on disk is Mod.WAD while the cases ask for mod.wad and MOD.WAD, so the search
    // beside the patch has to ignore case and return the name as stored on disk.
    const std::string beside = world.dir.write("mods/Mod.WAD", "PWAD");
    const std::string elsewhere = world.dir.write("old/place/old.wad", "PWAD");
    const struct {
        const char* dataWad;
        std::string shown;
    } cases[] = {
        {"mod.wad", beside},
        {"C:\\MODS\\MOD.WAD", beside},
        {"", ""},
        {"missing.wad", "missing.wad"},
    };
    frmNewFile* d = world.app->newFileDialog();
    // One dialog serves all cases, so each call must replace the text the previous one left. A
    // name that is not found beside the patch is shown unchanged, as with missing.wad.
    for (const auto& c : cases) {
        d->SelectConfig(
            {{"engineversion", "21"}, {"filename", world.dir.file("mods/p.deh")}, {"datawad", c.dataWad}});
        EXPECT_EQ(c.shown, d->findChild<QLineEdit*>("txtDataWad")->text().toStdString()) << c.dataWad;
    }
    // A path to an existing file is kept, although that file is not in the patch's folder.
    d->SelectConfig(
        {{"engineversion", "21"}, {"filename", world.dir.file("mods/p.deh")}, {"datawad", elsewhere}});
    EXPECT_EQ(elsewhere, d->findChild<QLineEdit*>("txtDataWad")->text().toStdString());
}

TEST(NewFileDialog, AcceptWithoutChoicesExplainsAndStaysOpen) {
    ShellWorld world;
    world.writeSettings({}, 7, 0); // no IWAD listed, stored configuration row out of range
    ASSERT_TRUE(world.start());
    // The configuration is checked before the IWAD, and each click reports only the first thing
    // that is missing.
    world.ui.expectMessage("Please select an engine configuration.", Icon::Exclamation)
        .expectMessage("Please select an IWAD. IWADs are added in the options dialog.", Icon::Exclamation);
    // The handler has to be in place before FileNew is triggered, because it acts while the dialog
    // is open.
    world.modals.on<frmNewFile>([](frmNewFile* d) {
        d->findChild<QPushButton*>("cmdAccept")->click();
        EXPECT_TRUE(d->isVisible());
        Configs(d)->setCurrentIndex(0);
        d->findChild<QPushButton*>("cmdAccept")->click();
        EXPECT_TRUE(d->isVisible());
        d->close(); // the window frame counts as Cancel
    });
    world.trigger("FileNew");
    EXPECT_TRUE(world.app->newFileDialog()->cancelled);
    EXPECT_FALSE(world.main().patchLoaded);
}

TEST(NewFileDialog, DataWadIsRegisteredAfterTheIwadOrSkippedWhenMissing) {
    ShellWorld world;
    world.writeSettings({world.iwadPath + ";Test IWAD"});
    ASSERT_TRUE(world.start());
    // Filled with a value that sets it apart from the IWAD's palette, so the loaded data tells
    // which WAD it came from.
    std::string palette(768, '\x07');
    const std::string dataWad = world.dir.write("data.wad", BuildWad("PWAD", {{"PLAYPAL", palette}}));

    world.answerNewFile(0, 0, dataWad);
    world.trigger("FileNew");
    const Program& p = world.program();
    ASSERT_NE(nullptr, p.wads.dataWadFile);
    ASSERT_EQ(2u, p.wads.wadRegistry.size());
    // The IWAD takes the first place in the registry and the data WAD follows, yet the later one
    // supplies the palette.
    EXPECT_EQ(p.wads.iwadFile, p.wads.wadRegistry[0].second);
    EXPECT_EQ(palette, p.wads.playpalData); // the data WAD's lump wins

    // The second setup must drop the data WAD of the first. The missing file only causes a warning
    // in the log, and the setup goes on with the IWAD's own palette.
    world.answerNewFile(0, 0, world.dir.file("gone.wad"));
    world.trigger("FileNew");
    EXPECT_EQ(nullptr, p.wads.dataWadFile);
    EXPECT_EQ(1u, p.wads.wadRegistry.size());
    EXPECT_NE(palette, p.wads.playpalData);
    EXPECT_NE(std::string::npos,
              world.readLog().find("WARNING: Unable to load data WAD, file does not exist"));
}

TEST(NewFileDialog, BrowseFillsTheDataWadAndCancelChangesNothing) {
    ShellWorld world;
    world.writeSettings({world.iwadPath + ";Test IWAD"});
    ASSERT_TRUE(world.start());
    frmNewFile* d = world.app->newFileDialog();
    d->SetNewFile();
    auto* text = d->findChild<QLineEdit*>("txtDataWad");
    // The answers are used up in order, one for each click; the second is the cancelled choice,
    // which must leave the first path standing.
    world.files().answer("/chosen/mod.wad").answer("");
    d->findChild<QPushButton*>("cmdBrowseDataWAD")->click();
    EXPECT_EQ("/chosen/mod.wad", text->text().toStdString());
    d->findChild<QPushButton*>("cmdBrowseDataWAD")->click();
    EXPECT_EQ("/chosen/mod.wad", text->text().toStdString());
    ASSERT_EQ(2u, world.files().shown().size());
    EXPECT_EQ("Select a WAD file", world.files().shown()[0].title);
    EXPECT_EQ("WAD files (*.wad)|*.wad|All files (*.*)|*.*", world.files().shown()[0].filter);
}

TEST(NewFileDialog, FailedSetupLeavesTheCurrentPatchAndItsChoicesStored) {
    ShellWorld world;
    world.writeSettings({world.iwadPath + ";Test IWAD", world.dir.file("nothing.wad") + ";Broken"});
    ASSERT_TRUE(world.start());
    // A working setup with configuration row 1 comes first, so that there is a state to lose. The
    // next attempt picks row 0 with an IWAD whose file was never written, and it fails at the
    // palette.
    world.answerNewFile(1, 0);
    world.trigger("FileNew");
    const std::string caption = world.main().windowTitle().toStdString();
    world.ui.expectMessage("Could not load PLAYPAL lump.", Icon::Exclamation);
    world.answerNewFile(0, 1);
    world.trigger("FileNew");
    // A failed setup ends like a cancelled dialog, with the engine, caption and palette of the
    // first setup still in place.
    EXPECT_TRUE(world.app->newFileDialog()->cancelled);
    EXPECT_EQ("Test Extended", world.program().engine.engineName);
    EXPECT_EQ(caption, world.main().windowTitle().toStdString());
    EXPECT_FALSE(world.program().wads.playpalData.empty());
    // The failed choice is not remembered for the next dialog.
    EXPECT_EQ(1, world.program().programConfig.Root(false)->get("lastConfig").number());
}

} // namespace
