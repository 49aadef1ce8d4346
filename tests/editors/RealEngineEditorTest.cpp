// Patches made through the editors' own controls, loaded into real engines.
#include "EditorTesting.h"

#include "core/FileIO.h"
#include "support/RealEngines.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

// Makes patches by typing into the cheat, misc and par editors, saves them, and has Chocolate Doom
// and Woof load the files. The engines' logs are then the judge: there must be no complaints, and
// the entries must be named as applied. Each test is skipped when an engine it needs is not
// installed.
void Type(QWidget* editor, const char* field, const QString& text) {
    TypeInto(Find<QLineEdit>(editor, field), text);
}

TEST(EditorsInRealEngines, ChocolateDoomTakesCheatsAndMiscValuesFromTheEditors) {
    // Checked before anything is built, and both engines are needed: GTEST_SKIP returns from the
    // whole test if either is absent.
    for (const std::string& engine : {kChocolate, kWoof})
        if (!fileio::FileExists(engine)) GTEST_SKIP() << engine << " is not installed";
    ShellWorld world(true);
    StartWithNewPatch(world, kDoomRow);
    QWidget* cheats = world.app->cheatEditor();
    Type(cheats, "txtGodMode", "abc");
    Type(cheats, "txtAmmo", "gimme"); // room for four
    Type(cheats, "txtChangeMus", "tune");
    QWidget* misc = world.app->miscEditor();
    Type(misc, "txtIH", "150");
    Type(misc, "txtMaxH", "99999");
    Type(misc, "txtSPHealth", "300");
    Type(misc, "txtBFGShot", "-1");
    // The box has to be switched for the patch to differ here, so that Woof has a Monsters Infight
    // item to report.
    QTest::mouseClick(Find<QCheckBox>(misc, "chkMonstersInfight"), Qt::LeftButton);

    EngineRunner runner;
    const std::string patch = runner.dir.file("cheats.deh");
    const std::string text = SaveAs(world, patch);
    // Both blocks must be in the file before an engine runs, or a fault in saving would look like
    // one in loading.
    ASSERT_NE(std::string::npos, text.find("Cheat 0\r\n")) << text;
    ASSERT_NE(std::string::npos, text.find("Misc 0\r\n")) << text;

    const EngineRun chocolate = runner.Chocolate(patch);
    EXPECT_TRUE(chocolate.timed) << chocolate.log;
    EXPECT_TRUE(chocolate.complaints.empty()) << ::testing::PrintToString(chocolate.complaints);
    // An engine that never loaded the patch would have no complaints either, so the log has to
    // name the file.
    EXPECT_NE(std::string::npos, chocolate.log.find("loading " + patch)) << chocolate.log;
    // Woof says what it did with each entry.
    const EngineRun woof = runner.Woof(patch);
    EXPECT_TRUE(woof.complaints.empty()) << ::testing::PrintToString(woof.complaints);
    // The cheat typed as "gimme" is expected as 'gimm', its first four letters.
    for (const char* applied :
         {"Assigned new cheat 'abc'", "Assigned new cheat 'gimm'", "Assigned new cheat 'tune'",
          "Processing Misc item 'Initial Health'", "Processing Misc item 'Max Health'",
          "Processing Misc item 'Soulsphere Health'", "Processing Misc item 'BFG Cells/Shot'",
          "Processing Misc item 'Monsters Infight'"})
        EXPECT_NE(std::string::npos, woof.log.find(applied)) << applied << "\n" << woof.log;
}

TEST(EditorsInRealEngines, WoofTakesParTimesFromTheParEditor) {
    if (!fileio::FileExists(kWoof)) GTEST_SKIP() << kWoof << " is not installed";
    ShellWorld world(true);
    StartWithNewPatch(world, kBoomRow);
    QWidget* pars = world.app->parEditor();
    Find<QPushButton>(pars, "cmdAdd")->click();
    // Just the time is changed, so the row keeps episode 0 and map 1 and is saved in the short
    // form.
    Type(pars, "txtTime", "45");
    // Add selects the new row, so the typing that follows leaves the first one alone.
    Find<QPushButton>(pars, "cmdAdd")->click();
    Type(pars, "txtEpisode", "2");
    Type(pars, "txtMap", "3");
    Type(pars, "txtTime", "125");

    EngineRunner runner;
    const std::string patch = runner.dir.file("pars.bex");
    EXPECT_EQ("[PARS]\r\npar 1 45\r\npar 2 3 125\r\n", BlockOf(SaveAs(world, patch), "[PARS]"));
    const EngineRun woof = runner.Woof(patch);
    EXPECT_TRUE(woof.timed);
    EXPECT_TRUE(woof.complaints.empty()) << ::testing::PrintToString(woof.complaints);
    // The short line must reach MAP01 and the long one E2M3. The old values in the log are the
    // engine's own times, and both differ from the new ones, so a line that had no effect would
    // show.
    for (const char* applied :
         {"Changed par time for MAP01 from 30 to 45", "Changed par time for E2M3 from 90 to 125"})
        EXPECT_NE(std::string::npos, woof.log.find(applied)) << applied << "\n" << woof.log;
}

} // namespace
