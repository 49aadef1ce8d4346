// Editor windows in the main window: availability of their commands, toggling from
// the toolbar and the View menu, and the toolbar following the windows.
#include "ShellWorld.h"

#include "shell/frmMain.h"

#include <QAction>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

namespace {

QAction* Action(frmMain& m, const QString& name) {
    return m.findChild<QAction*>(name);
}
QAction* Button(frmMain& m, int index) {
    return Action(m, QString("tlbEditors%1").arg(index + 1));
}

const char* const kViewItems[kEditorCount] = {"ViewThingEditor",  "ViewStateEditor",  "ViewSoundEditor",
                                              "ViewStringEditor", "ViewWeaponEditor", "ViewAmmoEditor",
                                              "ViewCheatEditor",  "ViewMiscEditor",   "ViewParEditor"};

// Registers stand-in windows for the things, weapons and par editors.
std::vector<QWidget*> RegisterEditors(frmMain& m) {
    std::vector<QWidget*> editors;
    for (auto [slot, name] :
         {std::pair{EditorSlot::Things, "frmEditThings"}, std::pair{EditorSlot::Weapons, "frmEditWeapons"},
          std::pair{EditorSlot::Pars, "frmEditPars"}}) {
        auto* w = new QWidget;
        w->setObjectName(name);
        w->setWindowTitle(name);
        m.registerEditor(slot, w);
        editors.push_back(w);
    }
    return editors;
}

TEST(EditorSlots, CommandsFollowPatchStateModeAndRegistration) {
    struct Expect {
        int row; // engine row used for New; -1: no patch yet
        bool things, weapons, pars;
    };
    for (const Expect e :
         {Expect{-1, false, false, false}, Expect{0, true, true, false}, Expect{1, true, true, true}}) {
        SCOPED_TRACE(e.row);
        ShellWorld world;
        world.writeSettings({world.iwadPath + ";Test IWAD"});
        ASSERT_TRUE(world.start());
        frmMain& m = world.main();
        RegisterEditors(m);
        if (e.row >= 0) {
            world.answerNewFile(e.row, 0);
            world.trigger("FileNew");
        }
        // Editors the program has not built yet stay unavailable; the ones it has built
        // are available like the stand-ins.
        for (int i = 0; i < kEditorCount; ++i) {
            const EditorSlot slot = static_cast<EditorSlot>(i);
            const bool registered = m.editorWindow(slot) != nullptr;
            const bool expected = slot == EditorSlot::Things    ? e.things
                                  : slot == EditorSlot::Weapons ? e.weapons
                                  : slot == EditorSlot::Pars    ? e.pars
                                                                : registered && e.row >= 0;
            EXPECT_EQ(expected, Button(m, i)->isEnabled()) << i;
            EXPECT_EQ(expected, Action(m, kViewItems[i])->isEnabled()) << kViewItems[i];
        }
        EXPECT_EQ(e.row >= 0, Action(m, "FileSaveAs")->isEnabled());
        for (const char* always : {"FileNew", "FileOpen", "FileImport", "FileLoadTable", "FileSaveTable",
                                   "FileExit", "ViewOptions", "HelpAbout", "tlbProgramNew", "tlbProgramOpen",
                                   "tlbProgramOptions", "tlbProgramAbout"})
            EXPECT_TRUE(Action(m, always)->isEnabled()) << always;
    }
}

TEST(EditorSlots, ToggleShowsAndHidesAndTheButtonsFollowTheWindows) {
    ShellWorld world;
    world.writeSettings({world.iwadPath + ";Test IWAD"});
    ASSERT_TRUE(world.start());
    frmMain& m = world.main();
    const std::vector<QWidget*> editors = RegisterEditors(m);
    world.answerNewFile(1, 0);
    world.trigger("FileNew");
    QWidget* things = editors[0];
    QWidget* weapons = editors[1];
    auto* weaponsFrame = FrameOf(weapons);
    ASSERT_NE(nullptr, weaponsFrame);

    world.trigger("tlbEditors1");
    EXPECT_FALSE(things->isHidden() || FrameOf(things)->isHidden());
    EXPECT_TRUE(Button(m, 0)->isChecked());
    world.trigger("ViewWeaponEditor");
    EXPECT_FALSE(weaponsFrame->isHidden());
    EXPECT_TRUE(Button(m, 4)->isChecked());

    // Closing an editor's frame hides it and releases its button only.
    weaponsFrame->close();
    EXPECT_TRUE(weaponsFrame->isHidden());
    EXPECT_FALSE(Button(m, 4)->isChecked());
    EXPECT_TRUE(Button(m, 0)->isChecked());
    EXPECT_EQ(weapons, m.editorWindow(EditorSlot::Weapons)); // hidden, not destroyed

    // A second click on a pressed button hides the window; a click on a button whose
    // window is hidden shows it again, however Qt toggled the check mark.
    world.trigger("tlbEditors1");
    EXPECT_TRUE(FrameOf(things)->isHidden());
    EXPECT_FALSE(Button(m, 0)->isChecked());
    m.ToggleEditForm(weapons);
    EXPECT_FALSE(weaponsFrame->isHidden());
    EXPECT_TRUE(Button(m, 4)->isChecked());
    // Every other button stays released.
    for (int i : {1, 2, 3, 5, 6, 7, 8}) EXPECT_FALSE(Button(m, i)->isChecked()) << i;
}

} // namespace
