// The cheat, misc and par editors as windows of the main window, from start-up to
// shutdown.
#include "EditorTesting.h"

#include "support/LogLines.h"

#include <QMdiSubWindow>

namespace {

// Follows three editor windows through one program run: their creation is read back from the log,
// each is then shown and hidden through its View menu item, its frame and its toolbar button, and
// FileExit ends the run. The steps build on each other, since the log must show the windows loaded
// before they are looked up and the exit comes last.
TEST(CheatMiscParWindows, LiveInTheMainWindowFromStartUpToShutdown) {
    ShellWorld world(true);
    StartWithNewPatch(world, kBoomRow);
    modMain::Application& app = *world.app;

    // Created hidden in the window order, each with its log line.
    const std::vector<std::string> log = LoggedLines(world.settingsFolder + "zembrak3.log");
    auto at = std::find(log.begin(), log.end(), "  Loaded frmEditThings");
    for (const char* name : {"  Loaded frmEditCheats", "  Loaded frmEditMisc", "  Loaded frmEditPars"}) {
        // Each search starts at the previous hit, so the log lines must come in this order. After
        // a miss, at is the log's end and the later searches fail too.
        const auto next = std::find(at, log.end(), name);
        EXPECT_NE(log.end(), next) << name;
        at = next;
    }
    EXPECT_NE(log.end(), std::find(at, log.end(), "  Loaded frmOptions"));

    struct Window {
        QWidget* editor;
        const char* viewItem;
        const char* button;
    };
    for (const Window& w : {Window{app.cheatEditor(), "ViewCheatEditor", "tlbEditors7"},
                            Window{app.miscEditor(), "ViewMiscEditor", "tlbEditors8"},
                            Window{app.parEditor(), "ViewParEditor", "tlbEditors9"}}) {
        SCOPED_TRACE(w.viewItem);
        auto* frame = FrameOf(w.editor);
        ASSERT_NE(nullptr, frame);
        QAction* button = world.main().findChild<QAction*>(w.button);
        EXPECT_TRUE(frame->isHidden());
        world.trigger(w.viewItem);
        EXPECT_TRUE(w.editor->isVisible());
        EXPECT_TRUE(button->isChecked());
        frame->close(); // hidden, not destroyed
        EXPECT_TRUE(frame->isHidden());
        EXPECT_FALSE(button->isChecked());
        world.trigger(w.button);
        EXPECT_TRUE(w.editor->isVisible());
    }

    world.trigger("FileExit");
    // The editors are asked for again here because the pointers in the table above date from
    // before the exit.
    EXPECT_EQ(nullptr, app.cheatEditor());
    EXPECT_EQ(nullptr, app.miscEditor());
    EXPECT_EQ(nullptr, app.parEditor());
}

} // namespace
