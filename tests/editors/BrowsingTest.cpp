// Looking is not editing: a real patch opened, every editor's lists walked with the
// arrow keys, the state filters switched, the focus taken through every control with
// Tab and the selectors opened, walked and cancelled, leaves the patch unchanged and
// Save disabled.
#include "EditorTesting.h"

#include "core/FileIO.h"
#include "editors/frmEditStates.h"
#include "editors/frmSelectAction.h"
#include "editors/frmSelectSprite.h"
#include "editors/frmSelectState.h"
#include "patch/modPatchFiles.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTreeView>
#include <QTreeWidget>

namespace {

// One corpus patch with what the test needs to open it: the row passed to OpenPatch as its engine,
// the game file it is run against, and whether opening it should report mnemonics passed over.
struct RealPatch {
    const char* file;
    int engineRow;
    const char* iwad;
    bool passesOver; // string mnemonics of other engines
};

// GoogleTest finds this overload by argument-dependent lookup, so a failing case is reported by
// its patch file instead of as raw bytes.
void PrintTo(const RealPatch& patch, std::ostream* out) {
    *out << patch.file;
}

void BrowseTheStateEditor(ShellWorld& world) {
    frmEditStates& states = *world.app->stateEditor();
    WalkRows(&states, "lvwStates");
    // The state list is walked after the option is chosen and its combo box has been run through,
    // so browsing covers the list as the filter leaves it.
    for (const auto& [option, list] : {std::pair{"optFilterThings", "cmbFilterThings"},
                                       std::pair{"optFilterWeapons", "cmbFilterWeapons"}}) {
        Find<QRadioButton>(&states, option)->click();
        WalkRows(&states, list);
        WalkRows(&states, "lvwStates");
    }
    Find<QRadioButton>(&states, "optFilterUnused")->click();
    WalkRows(&states, "lvwStates");
    // This filter stays chosen when the function returns, so the later Tab and selector steps run
    // with it.
    Find<QRadioButton>(&states, "optFilterDisabled")->click();
}

// The three selectors, each opened from the state editor, walked and cancelled.
void BrowseTheSelectors(ShellWorld& world) {
    frmEditStates& states = *world.app->stateEditor();
    const int32_t shown = states.currentState();
    // A state must be shown beforehand, or finding the same number after the cancels would prove
    // little.
    ASSERT_GT(shown, 0);
    OpenAndCancelTheSelectors(world, true);
    EXPECT_EQ(shown, states.currentState());
}

class Browsing : public ::testing::TestWithParam<RealPatch> {};

TEST_P(Browsing, EveryListWalkedAndEveryControlVisitedLeavesThePatchAsItWasRead) {
    const RealPatch& patch = GetParam();
    const std::string iwad = kFreedoomFolder + patch.iwad;
    if (!fileio::FileExists(iwad)) GTEST_SKIP() << "freedoom is not installed";
    ShellWorld world(true);
    world.writeSettings({iwad + ";Freedoom"});
    ASSERT_TRUE(world.start());
    OpenPatch(world, kCorpusFolder + patch.file, patch.engineRow);
    EXPECT_EQ(patch.passesOver, world.passedOverReported());
    // Both are copies by value, taken before any editor is touched, so later changes to the
    // program's tables cannot reach them.
    const EngineTables read = world.program().patchTables;
    const PatchValues values = world.program().patch;
    // Save has to start out disabled, otherwise the checks below could not tell browsing from
    // opening.
    ASSERT_FALSE(SaveEnabled(world));

    // Buttons disabled for the opened patch are passed over, so an editor may stay hidden; the
    // isVisible tests below allow for that.
    for (const char* button : {"tlbEditors1", "tlbEditors2", "tlbEditors3", "tlbEditors4", "tlbEditors5",
                               "tlbEditors6", "tlbEditors7", "tlbEditors8", "tlbEditors9"})
        if (world.main().findChild<QAction*>(button)->isEnabled()) world.trigger(button);
    world.main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&world.main()));

    WalkRows(world.app->thingEditor(), "cmbThingNames");
    WalkRows(world.app->thingEditor(), "trvFlags");
    BrowseTheStateEditor(world);
    WalkRows(world.app->soundEditor(), "lvwSounds");
    WalkRows(world.app->stringEditor(), "lvwStrings");
    WalkRows(world.app->weaponEditor(), "lstWeapons");
    WalkRows(world.app->ammoEditor(), "lstAmmo");
    if (world.app->parEditor()->isVisible()) WalkRows(world.app->parEditor(), "lvwPars");
    // Checked here and again at the end, so a failure shows whether walking the lists or the later
    // focus and selector steps caused it.
    EXPECT_FALSE(SaveEnabled(world));

    // The element type is spelled out because the editors are pointers to different classes, from
    // which a braced list cannot deduce one type.
    for (QWidget* editor : std::initializer_list<QWidget*>{
             world.app->thingEditor(), world.app->stateEditor(), world.app->soundEditor(),
             world.app->stringEditor(), world.app->weaponEditor(), world.app->ammoEditor(),
             world.app->cheatEditor(), world.app->miscEditor(), world.app->parEditor()})
        if (editor->isVisible()) TabThrough(editor);
    BrowseTheSelectors(world);

    EXPECT_FALSE(SaveEnabled(world));
    EXPECT_TRUE(read == world.program().patchTables);
    EXPECT_EQ(values.parCount, world.program().patch.parCount);
    EXPECT_EQ(values.parTimes, world.program().patch.parTimes);
}

INSTANTIATE_TEST_SUITE_P(RealPatches, Browsing,
                         ::testing::Values(RealPatch{"batman.deh", kDoomRow, "freedoom2.wad", false},
                                           RealPatch{"freedoom2.bex", kBoomRow, "freedoom2.wad", true}),
                         [](const ::testing::TestParamInfo<RealPatch>& info) {
                             // The name depends on the order above: index 0, batman.deh, is
                             // Classic. A third patch would also become Extended, and GoogleTest
                             // rejects duplicate names.
                             return info.index == 0 ? "Classic" : "Extended";
                         });

} // namespace
