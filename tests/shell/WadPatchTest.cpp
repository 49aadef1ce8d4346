// Patches kept inside WADs and archives, opened, imported and saved through the main
// window's file commands.
#include "ShellWorld.h"

#include "core/FileIO.h"
#include "patch/modPatchFiles.h"
#include "program/ProgramFiles.h"
#include "resources/WadWriter.h"
#include "shell/frmMain.h"
#include "shell/frmNewFile.h"
#include "shell/frmSelectLump.h"
#include "support/ZipBuilder.h"

#include <QAction>
#include <QPushButton>
#include <QTreeWidget>

#include <filesystem>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// A lump that starts with these lines opens as a named patch. The bare lump further down leaves
// them out and is read the way Import reads a patch.
const std::string kHeader = "Patch File for DeHackEd v3.0\r\nDoom version = 21\r\nPatch format = 6\r\n";
// The two patches change different things to different values, so one hit points check tells which
// lump was read. The text counts things from one and the table from zero: "Thing 1" lands in
// things[0] and "Thing 2" in things[1].
const std::string kFirst = kHeader + "\r\nThing 1\r\nHit points = 7\r\n";
const std::string kSecond = kHeader + "\r\nThing 2\r\nHit points = 9\r\n";

// A failed ASSERT leaves this helper but not the test that called it, so the test runs on and
// reports further failures of its own.
void Start(ShellWorld& world) {
    world.writeSettings({world.iwadPath + ";Test IWAD"}, 0);
    ASSERT_TRUE(world.start());
}

// Gives the bytes of one lump, counted from zero in the WAD's directory. A WAD that does not parse
// or an index past the end yields the marker "(no lump)", so a missing lump can't pass for an
// empty one.
std::string LumpData(const std::string& wad, size_t lump) {
    const auto image = wadfile::ParseWad(wad);
    if (!image || lump >= image->lumps.size()) return "(no lump)";
    const LumpEntry& e = image->lumps[lump];
    // An empty lump is answered without using its offset, since substr throws when the offset lies
    // past the end of the WAD.
    return e.size == 0 ? std::string()
                       : wad.substr(static_cast<size_t>(e.offset), static_cast<size_t>(e.size));
}

// Every lump but `changed` as it was: name, bytes and place.
void ExpectOthersKept(const std::string& before, const std::string& after, size_t changed) {
    // An index past the end of `before` is allowed as `changed`: when a patch is added as lump 2
    // to a WAD of two lumps, lumps 0 and 1 are both compared in full.
    const auto a = wadfile::ParseWad(before), b = wadfile::ParseWad(after);
    ASSERT_TRUE(a && b);
    // The new WAD may have grown but not shrunk. The loop indexes both lists by the old count, so
    // this has to stop the helper on a shorter one.
    ASSERT_GE(b->lumps.size(), a->lumps.size());
    for (size_t i = 0; i < a->lumps.size(); ++i) {
        // The name is compared for the changed lump too, as a save replaces its bytes and not its
        // name.
        EXPECT_EQ(a->lumps[i].name, b->lumps[i].name) << i;
        if (i != changed) {
            EXPECT_EQ(LumpData(before, i), LumpData(after, i)) << i;
        }
    }
}

// Both answers are queued before the command is triggered, because the dialogs that take them come
// up while the command runs.
void OpenWith(ShellWorld& world, const std::string& path, int engineRow = 0) {
    world.files().answer(path);
    world.answerNewFile(engineRow, 0);
    world.trigger("FileOpen");
}

TEST(WadPatches, OpenTakesAWadsOnlyDehackedLumpAndNamesThePatchAfterIt) {
    ShellWorld world;
    Start(world);
    // The map marker comes first, so the patch is lump 1 and a lump number wrongly left at 0 would
    // show.
    const std::string wad =
        world.dir.write("mod.wad", BuildWad("PWAD", {{"MAP01", ""}, {"DEHACKED", kFirst}}));
    OpenWith(world, wad);
    Program& p = world.program();
    EXPECT_EQ(7, p.patchTables.things[0].hitPoints);
    EXPECT_EQ(wad + ":DEHACKED", p.patch.patchFileName);
    EXPECT_TRUE(p.patch.patchNamed);
    EXPECT_FALSE(p.patch.patchChanged);
    // The title still carries Qt's "[*]" mark, which windowTitle() returns as it was set. Qt turns
    // it into a star or nothing only on display, so the text is the same for a changed patch.
    EXPECT_EQ("Zembrak3 - [" + wad + ":DEHACKED][*] - Normal mode", world.main().windowTitle().toStdString());
    EXPECT_EQ(patchsource::Holder::Wad, p.patchOrigin.holder);
    EXPECT_EQ(1, p.patchOrigin.lump);
}

TEST(WadPatches, OpenListsSeveralLumpsWithTheirPlaceAndSize) {
    ShellWorld world;
    Start(world);
    // Two lumps share the name DEHACKED, so the name alone can't tell them apart and the user has
    // to choose.
    const std::string wad = world.dir.write(
        "two.wad", BuildWad("PWAD", {{"DEHACKED", kFirst}, {"MAP01", ""}, {"DEHACKED", kSecond}}));
    world.files().answer(wad);
    world.modals.on<frmSelectLump>([&](frmSelectLump* d) {
        auto* list = d->findChild<QTreeWidget*>("lvwLumps");
        // The WAD has three lumps but the list has two rows: MAP01 is not offered.
        ASSERT_EQ(2, list->topLevelItemCount());
        // The position column shows the place in the WAD's directory, not the row, hence 0 and 2
        // with the map marker between them.
        const struct {
            const char* position;
            std::string size;
        } rows[] = {{"0", std::to_string(kFirst.size()) + " bytes"},
                    {"2", std::to_string(kSecond.size()) + " bytes"}};
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ("DEHACKED", list->topLevelItem(i)->text(0).toStdString());
            EXPECT_EQ(rows[i].position, list->topLevelItem(i)->text(1).toStdString());
            EXPECT_EQ(rows[i].size, list->topLevelItem(i)->text(2).toStdString());
        }
        list->setCurrentItem(list->topLevelItem(1));
        d->findChild<QPushButton*>("cmdAccept")->click();
    });
    world.answerNewFile(0, 0);
    world.trigger("FileOpen");
    Program& p = world.program();
    EXPECT_EQ(9, p.patchTables.things[1].hitPoints);
    // The number after the colon counts the DEHACKED lumps from one, while patchOrigin.lump counts
    // every lump from zero. They agree here by chance: the second DEHACKED lump is also lump 2.
    EXPECT_EQ(wad + ":2", p.patch.patchFileName);
    EXPECT_EQ(2, p.patchOrigin.lump);

    // Cancelling the choice opens nothing.
    const std::string before = p.patch.patchFileName;
    // No answer is queued for the new file dialog, as a cancelled choice ends the command before
    // it.
    world.files().answer(wad);
    world.modals.on<frmSelectLump>(
        [](frmSelectLump* d) { d->findChild<QPushButton*>("cmdCancel")->click(); });
    world.trigger("FileOpen");
    EXPECT_EQ(before, p.patch.patchFileName);
    // A recent entry names its lump.
    world.answerNewFile(0, 0);
    // This tells the two ways of counting apart: lump 1 of the directory is MAP01, yet ":1" opens
    // the first DEHACKED lump, which sits at 0 and sets things[0] to 7.
    world.main().openFile(wad + ":1");
    EXPECT_EQ(7, p.patchTables.things[0].hitPoints);
}

TEST(WadPatches, TheCommandLineOpensTheLumpItNames) {
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> lumps;
        // What follows the colon on the command line: the lump's name when there is just one, or
        // its number among the DEHACKED lumps, from one, when there are several.
        const char* selector;
        size_t thing;
        int32_t hitPoints;
        // The place in the directory, from zero. In the first case the selector is a name and the
        // lump is 1.
        int32_t lump;
    } cases[] = {
        {"the only lump", {{"MAP01", ""}, {"DEHACKED", kFirst}}, "DEHACKED", 0, 7, 1},
        {"the second of two", {{"DEHACKED", kFirst}, {"MAP01", ""}, {"DEHACKED", kSecond}}, "2", 1, 9, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh world for each case keeps the first patch's tables from satisfying the checks of
        // the second.
        ShellWorld world;
        world.writeSettings({world.iwadPath + ";Test IWAD"}, 0);
        const std::string name = world.dir.write("mod.wad", BuildWad("PWAD", c.lumps)) + ":" + c.selector;
        // The patch is loaded during start(), so the answer must be waiting before it. That is
        // also why Start(), which passes no arguments, is not used here.
        world.answerNewFile(0, 0);
        ASSERT_TRUE(world.start({"-load", name}, false));
        Program& p = world.program();
        EXPECT_TRUE(world.main().patchLoaded);
        EXPECT_EQ(name, p.patch.patchFileName);
        EXPECT_EQ(c.hitPoints, p.patchTables.things[c.thing].hitPoints);
        EXPECT_EQ(c.lump, p.patchOrigin.lump);
    }
}

TEST(WadPatches, AWadWithoutLumpSaysSoAndAHeaderlessLumpIsImported) {
    ShellWorld world;
    Start(world);
    const std::string none = world.dir.write("none.wad", BuildWad("PWAD", {{"MAP01", "x"}}));
    // Open and Import must refuse the WAD with the same message. No patch was loaded earlier in
    // this world, so patchLoaded shows whether either command let one in.
    for (const char* command : {"FileOpen", "FileImport"}) {
        world.files().answer(none);
        world.ui.expectMessage("The WAD file " + none + " holds no DEHACKED lump.", Icon::Exclamation);
        world.trigger(command);
        EXPECT_FALSE(world.main().patchLoaded) << command;
    }

    const std::string bare =
        world.dir.write("bare.wad", BuildWad("PWAD", {{"DEHACKED", "Thing 1\nHit points = 5\n"}}));
    world.files().answer(bare);
    // A handler stands here in place of answerNewFile() because the dialog's state has to be
    // looked at before it is accepted.
    world.modals.on<frmNewFile>([](frmNewFile* d) {
        EXPECT_EQ(-1, d->requiredEngineVersion) << "read as Import reads it";
        d->findChild<QPushButton*>("cmdAccept")->click();
    });
    world.trigger("FileOpen");
    Program& p = world.program();
    EXPECT_EQ(5, p.patchTables.things[0].hitPoints);
    EXPECT_FALSE(p.patch.patchNamed) << "Save asks where to write an imported lump";
    // An imported lump starts out unnamed and changed, the reverse of the lump with a header in
    // the first test, which is named and unchanged.
    EXPECT_TRUE(p.patch.patchChanged);
}

TEST(WadPatches, SaveWritesOnlyThatLumpBackIntoTheWad) {
    ShellWorld world;
    Start(world);
    // The patch has lumps on both sides, one of them empty. Its length changes when "7" becomes
    // "42", so SIDEDEFS shows whether the data after the patch is still found.
    const std::string original = BuildWad(
        "PWAD",
        {{"MAP01", ""}, {"THINGS", std::string(30, 't')}, {"DEHACKED", kFirst}, {"SIDEDEFS", "sides"}});
    const std::string wad = world.dir.write("mod.wad", original);
    OpenWith(world, wad);
    Program& p = world.program();
    p.patchTables.things[0].hitPoints = 42;
    // The table was written directly and not through an editor, so the window has to be told that
    // there is something to save.
    world.main().SetPatchChanged();
    world.trigger("FileSave");
    const std::string saved = ReadAll(wad);
    ExpectOthersKept(original, saved, 2);
    EXPECT_FALSE(p.patch.patchChanged);
    EXPECT_EQ(wad + ":DEHACKED", p.patch.patchFileName);

    // The lump holds what a patch file saved from the same tables holds.
    const std::string deh = world.dir.file("same.deh");
    world.files().answer(deh);
    world.trigger("FileSaveAs");
    EXPECT_EQ(ReadAll(deh), LumpData(saved, 2));
    // Save As moves the patch to its new home: its origin is now the plain file and no longer the
    // WAD.
    EXPECT_EQ(patchsource::Holder::Plain, p.patchOrigin.holder);
}

TEST(WadPatches, AWadChangedOnDiskIsNotOverwrittenUnasked) {
    ShellWorld world;
    Start(world);
    const std::string wad = world.dir.write("mod.wad", BuildWad("PWAD", {{"DEHACKED", kFirst}}));
    OpenWith(world, wad);
    world.program().patchTables.things[0].hitPoints = 42;
    world.main().SetPatchChanged();
    // The DEHACKED lump is the same as when it was read and just a map was added, so the question
    // has to come from a change anywhere in the WAD, not in the patch's own lump.
    const std::string elsewhere = BuildWad("PWAD", {{"DEHACKED", kFirst}, {"MAP01", "new map"}});
    world.dir.write("mod.wad", elsewhere);
    const std::string question =
        "The WAD file " + wad +
        " was changed by another program since the patch was read from it. Write the "
        "patch into it anyway?";
    world.ui.expectMessage(question, Icon::Question, Buttons::YesNo, Answer::No);
    world.trigger("FileSave");
    // After No the other program's WAD stands untouched and the patch still counts as changed, so
    // nothing of the user's work is taken as saved.
    EXPECT_EQ(elsewhere, ReadAll(wad));
    EXPECT_TRUE(world.program().patch.patchChanged);

    // The refusal did not settle the matter: the next Save asks the same question again.
    world.ui.expectMessage(question, Icon::Question, Buttons::YesNo, Answer::Yes);
    world.trigger("FileSave");
    // The comparison is with the WAD now on disk, not the one first opened. The patch goes into
    // the newer content, and the map added meanwhile survives.
    ExpectOthersKept(elsewhere, ReadAll(wad), 0);
    EXPECT_FALSE(world.program().patch.patchChanged);
    EXPECT_EQ("new map", LumpData(ReadAll(wad), 1));
}

TEST(WadPatches, AFailedWriteLeavesTheWadIntactAndThePatchChanged) {
    ShellWorld world;
    Start(world);
    const std::string original = BuildWad("PWAD", {{"DEHACKED", kFirst}, {"MAP01", "map"}});
    // The WAD gets a folder of its own, so that taking away write permission does not touch the
    // rest of the test's files.
    std::filesystem::create_directories(world.dir.path() / "locked");
    const std::string wad = world.dir.write("locked/mod.wad", original);
    OpenWith(world, wad);
    world.program().patchTables.things[0].hitPoints = 42;
    world.main().SetPatchChanged();
    // The super-user writes into read-only folders; a read-only WAD stops everyone.
    const std::string locked = geteuid() == 0 ? wad : world.dir.file("locked");
    // Reading stays allowed, and so does entering the folder, so that writing is what fails and
    // not finding or reading the WAD.
    std::filesystem::permissions(locked,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    world.ui.expectMessageStartingWith("Could not write the patch into the WAD file " + wad + ".\n",
                                       Icon::Exclamation);
    world.trigger("FileSave");
    // Permissions come back before the checks below. The checks in between don't end the test on
    // failure, so this line is reached and the folder can be removed later.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
    EXPECT_EQ(original, ReadAll(wad));
    EXPECT_TRUE(world.program().patch.patchChanged);
    // Save stays enabled, so the user can try again once the cause is gone.
    EXPECT_TRUE(world.main().findChild<QAction*>("FileSave")->isEnabled());
    for (const auto& entry : std::filesystem::directory_iterator(world.dir.path() / "locked"))
        EXPECT_EQ(std::string::npos, entry.path().string().find(".z3tmp"))
            << "no temporary file is left behind";
}

TEST(WadPatches, SaveAsPutsThePatchIntoAnotherWad) {
    ShellWorld world;
    Start(world);
    const std::string wad = world.dir.write("mod.wad", BuildWad("PWAD", {{"DEHACKED", kFirst}}));
    OpenWith(world, wad);
    Program& p = world.program();
    const struct {
        const char* what;
        std::string before; // empty: the WAD does not exist yet
        // Where the patch is expected afterwards: in place of the old lump, after the last one, or
        // alone in a new WAD.
        size_t lump;
    } cases[] = {{"replaces its lump", BuildWad("PWAD", {{"MAP01", "m"}, {"DEHACKED", kSecond}}), 1},
                 {"adds one", BuildWad("PWAD", {{"MAP01", "m"}, {"THINGS", "t"}}), 2},
                 {"a new WAD", "", 0}};
    // The cases share one world, so each Save As starts from the target of the one before and the
    // origin has to move every time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string target =
            c.before.empty() ? world.dir.file("new.wad") : world.dir.write("other.wad", c.before);
        world.files().answer(target);
        world.trigger("FileSaveAs");
        const std::string after = ReadAll(target);
        // For "adds one" the index 2 is past the end of the old WAD, so both of its lumps must
        // come through with their bytes intact.
        if (!c.before.empty()) ExpectOthersKept(c.before, after, c.lump);
        EXPECT_EQ(modPatchFiles::SavedPatchBytes(p), LumpData(after, c.lump));
        EXPECT_EQ(target + ":DEHACKED", p.patch.patchFileName);
        EXPECT_EQ(static_cast<int32_t>(c.lump), p.patchOrigin.lump);
    }
    EXPECT_EQ("Dehacked files (*.deh)|*.deh|WAD files (*.wad)|*.wad|All files (*.*)|*.*",
              world.files().shown().back().filter);
}

TEST(WadPatches, APatchInAnArchiveOpensForReadingOnly) {
    ShellWorld world;
    Start(world);
    const std::string pk3 = world.dir.file("mod.pk3");
    ASSERT_TRUE(WriteZip(pk3, {{"dehacked.deh", kFirst}, {"sprites/readme.txt", "x"}}));
    // Taken before the archive is opened, so the later comparison covers opening as well as
    // saving.
    const std::string bytes = ReadAll(pk3);
    OpenWith(world, pk3);
    Program& p = world.program();
    EXPECT_EQ(7, p.patchTables.things[0].hitPoints);
    EXPECT_EQ(pk3 + ":dehacked.deh", p.patch.patchFileName);
    EXPECT_FALSE(p.patch.patchNamed) << "Save asks where to write";

    p.patchTables.things[0].hitPoints = 50;
    world.main().SetPatchChanged();
    const std::string out = world.dir.file("out.deh");
    // Plain Save is triggered next, but the patch has no name to write to, so it brings up the
    // file dialog and needs this answer.
    world.files().answer(out);
    world.trigger("FileSave");
    // The last dialog shown was one for saving, which proves that Save asked and did not write
    // back into the archive.
    EXPECT_TRUE(world.files().shown().back().save);
    EXPECT_EQ(bytes, ReadAll(pk3));
    EXPECT_EQ(out, p.patch.patchFileName);
}

} // namespace
