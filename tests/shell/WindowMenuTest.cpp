// The editors' frames in the main window: the Window menu tiles and cascades the open
// editors, lists them and closes them all; an editor given less room than it needs
// scrolls inside its frame; an editor brought up takes the keyboard in its list.
#include "ShellWorld.h"

#include "config/clsConfiguration.h"
#include "shell/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace {

QAction* Action(frmMain& m, const char* name) {
    QAction* a = m.findChild<QAction*>(name);
    // ASSERT can't be used in a function that returns a value, so a missing action is recorded
    // here under its name and the null pointer is handed on.
    EXPECT_NE(nullptr, a) << name;
    return a;
}

// The Window menu's editor items as the menu shows them when opened: "text" for an
// unchecked item, "text *" for the checked one.
std::vector<std::string> ListedEditors(frmMain& m) {
    QMenu* menu = m.findChild<QMenu*>("mnuWindow");
    // The signal is sent by hand so that the window brings its editor items up to date without the
    // menu popping up on screen.
    emit menu->aboutToShow();
    std::vector<std::string> listed;
    // The object name's ending picks out the editors' items and leaves out commands such as
    // WindowTile and WindowCloseAll.
    for (QAction* a : menu->actions())
        if (a->isVisible() && a->objectName().endsWith("Editor"))
            listed.push_back(a->text().toStdString() + (a->isChecked() ? " *" : ""));
    return listed;
}

// A running main window with a new patch and no editor open, the state from which most of these
// tests begin. A constructor can't use ASSERT, so a failed start is recorded and the rest goes on.
struct Started {
    ShellWorld world{true};
    Started() {
        world.writeSettings({world.iwadPath + ";Test IWAD"});
        EXPECT_TRUE(world.start());
        world.answerNewFile(0, 0); // Boom 2.02: all nine editors
        world.trigger("FileNew");
    }
    // The frames come in the order of EditorSlot, not in stacking order. A slot without a frame is
    // passed over, and so is a hidden one, since closing an editor hides its frame.
    std::vector<QMdiSubWindow*> shownFrames() {
        std::vector<QMdiSubWindow*> frames;
        for (int i = 0; i < kEditorCount; ++i)
            if (QMdiSubWindow* f = world.main().editorFrame(static_cast<EditorSlot>(i)); f && !f->isHidden())
                frames.push_back(f);
        return frames;
    }
};

TEST(WindowMenu, ListsTheOpenEditorsAndBringsTheChosenOneToTheFront) {
    Started s;
    frmMain& m = s.world.main();
    // A patch is loaded but no editor is open, so the list is empty and the commands that arrange
    // or close editors are disabled.
    EXPECT_TRUE(ListedEditors(m).empty());
    for (const char* command : {"WindowTile", "WindowCascade", "WindowCloseAll"})
        EXPECT_FALSE(Action(m, command)->isEnabled()) << command;

    // The editors are opened by toolbar button and by View command in turn, as both ways have to
    // put them on the list.
    s.world.trigger("tlbEditors1");
    s.world.trigger("ViewSoundEditor");
    s.world.trigger("tlbEditors8");
    EXPECT_EQ((std::vector<std::string>{"&1 Thing editor", "&2 Sound editor", "&3 Misc. editor *"}),
              ListedEditors(m));
    s.world.trigger("WindowThingEditor");
    auto* area = m.findChild<QMdiArea*>();
    EXPECT_EQ(m.editorFrame(EditorSlot::Things), area->activeSubWindow());
    EXPECT_EQ((std::vector<std::string>{"&1 Thing editor *", "&2 Sound editor", "&3 Misc. editor"}),
              ListedEditors(m));

    // Closing one takes it off the list; Close all hides every editor and releases its button.
    m.editorFrame(EditorSlot::Sounds)->close();
    // The digits follow the place in the list and not the editor: with the sound editor gone,
    // Misc. moves from &3 to &2.
    EXPECT_EQ((std::vector<std::string>{"&1 Thing editor *", "&2 Misc. editor"}), ListedEditors(m));
    s.world.trigger("WindowCloseAll");
    EXPECT_TRUE(s.shownFrames().empty());
    EXPECT_TRUE(ListedEditors(m).empty());
    for (const char* button : {"tlbEditors1", "tlbEditors8"}) EXPECT_FALSE(Action(m, button)->isChecked());
    EXPECT_NE(nullptr, s.world.app->thingEditor()); // hidden, not destroyed
}

TEST(WindowMenu, TileFitsEveryOpenEditorIntoTheMainWindowAndTheCrampedOnesScroll) {
    Started s;
    frmMain& m = s.world.main();
    m.resize(1920, 1080);
    // The buttons are numbered from one and the slots from zero, so tlbEditors1 belongs to the
    // thing editor in slot 0.
    for (int i = 1; i <= kEditorCount; ++i) s.world.trigger(("tlbEditors" + std::to_string(i)).c_str());
    s.world.trigger("WindowTile");
    // Pending layout and resize events are worked off first, or the geometry read below could
    // still be the old one.
    QApplication::processEvents();

    // The main window keeps its size, and the nine frames share its editor area.
    EXPECT_EQ(QSize(1920, 1080), m.size());
    // Frames are placed relative to the area's viewport, so its rectangle, which starts at 0,0,
    // can be compared with their geometry directly.
    const QRect area = m.findChild<QMdiArea*>()->viewport()->rect();
    const std::vector<QMdiSubWindow*> frames = s.shownFrames();
    ASSERT_EQ(static_cast<size_t>(kEditorCount), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_TRUE(area.contains(frames[i]->geometry())) << frames[i]->objectName().toStdString();
        // Starting at i + 1 takes each pair once and no frame against itself: 36 pairs for nine
        // frames.
        for (size_t j = i + 1; j < frames.size(); ++j)
            EXPECT_FALSE(frames[i]->geometry().intersects(frames[j]->geometry()))
                << frames[i]->objectName().toStdString() << " " << frames[j]->objectName().toStdString();
    }
    // The thing editor needs more room than a ninth of the screen: it scrolls both ways.
    auto* things = qobject_cast<QScrollArea*>(m.editorFrame(EditorSlot::Things)->widget());
    ASSERT_NE(nullptr, things);
    EXPECT_TRUE(things->verticalScrollBar()->isVisible());
    EXPECT_TRUE(things->horizontalScrollBar()->isVisible());
    // The editor keeps at least its minimum height. What the frame has no room for is reached by
    // scrolling and not squeezed away.
    EXPECT_GE(s.world.app->thingEditor()->height(), s.world.app->thingEditor()->minimumSizeHint().height());

    // Cascaded, each frame stands a step below and right of the one before.
    s.world.trigger("WindowCascade");
    std::vector<QPoint> corners;
    // Stacking order runs from the backmost frame to the front one, which is the order in which
    // the cascade steps down and right. Another order could make the comparison below fail.
    for (QMdiSubWindow* f : m.findChild<QMdiArea*>()->subWindowList(QMdiArea::StackingOrder))
        if (!f->isHidden()) corners.push_back(f->pos());
    ASSERT_EQ(static_cast<size_t>(kEditorCount), corners.size());
    for (size_t i = 1; i < corners.size(); ++i) {
        EXPECT_GT(corners[i].x(), corners[i - 1].x());
        EXPECT_GT(corners[i].y(), corners[i - 1].y());
    }
}

TEST(WindowMenu, AnEditorBroughtUpTakesTheKeysInItsListOrFirstField) {
    Started s;
    frmMain& m = s.world.main();
    m.activateWindow();
    // Qt reports no focus widget while none of its windows is active, so without this wait the
    // checks below could fail for a reason outside the program.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m));
    // The cheat and misc. editors are expected to put the keyboard in a text field; the others put
    // it in their list.
    const std::vector<std::pair<const char*, const char*>> keys = {
        {"ViewThingEditor", "cmbThingNames"}, {"ViewStateEditor", "lvwStates"},
        {"ViewSoundEditor", "lvwSounds"},     {"ViewStringEditor", "lvwStrings"},
        {"ViewWeaponEditor", "lstWeapons"},   {"ViewAmmoEditor", "lstAmmo"},
        {"ViewCheatEditor", "txtChangeMus"},  {"ViewMiscEditor", "txtIH"},
        {"ViewParEditor", "lvwPars"}};
    for (const auto& [command, control] : keys) {
        s.world.trigger(command);
        ASSERT_NE(nullptr, QApplication::focusWidget()) << command;
        EXPECT_EQ(control, QApplication::focusWidget()->objectName().toStdString()) << command;
    }
    // By now the thing editor is open behind eight others. Coming forward from the Window menu has
    // to move the keyboard as well as the frame.
    s.world.trigger("WindowThingEditor");
    EXPECT_EQ("cmbThingNames", QApplication::focusWidget()->objectName().toStdString());
}

// F2 to F12 and the toolbar bring an editor behind others to the front; only the
// current one closes, as Ctrl+F4 closes it.
TEST(WindowMenu, AnEditorsKeyBringsItForwardAndClosesOnlyTheCurrentOne) {
    Started s;
    frmMain& m = s.world.main();
    auto* area = m.findChild<QMdiArea*>();
    QMdiSubWindow* things = m.editorFrame(EditorSlot::Things);
    QMdiSubWindow* sounds = m.editorFrame(EditorSlot::Sounds);
    s.world.trigger("ViewThingEditor");
    s.world.trigger("ViewSoundEditor");
    ASSERT_EQ(sounds, area->currentSubWindow());
    for (const char* command : {"ViewThingEditor", "tlbEditors1"}) {
        SCOPED_TRACE(command);
        // Each round starts with the sound editor in front, so the command meets a thing editor
        // that is open but not current.
        area->setActiveSubWindow(sounds);
        s.world.trigger(command);
        EXPECT_FALSE(things->isHidden());
        EXPECT_EQ(things, area->currentSubWindow());
        // The button was already checked before it was pressed. It must end up checked again,
        // because the press brought the editor forward and did not close it.
        EXPECT_TRUE(Action(m, "tlbEditors1")->isChecked());
        EXPECT_FALSE(sounds->isHidden());
    }
    // The same button as in the loop, but the thing editor is now the current one, so this time
    // the press closes it.
    s.world.trigger("tlbEditors1"); // the current one
    EXPECT_TRUE(things->isHidden());
    EXPECT_FALSE(Action(m, "tlbEditors1")->isChecked());
    EXPECT_EQ(sounds, area->currentSubWindow()) << "the one left takes its place";

    EXPECT_EQ("Ctrl+F4", Action(m, "WindowClose")->shortcut().toString().toStdString());
    s.world.trigger("ViewThingEditor");
    s.world.trigger("WindowClose");
    EXPECT_TRUE(things->isHidden());
    EXPECT_FALSE(sounds->isHidden());
    // The second Close finds the sound editor, which became current when the thing editor went.
    // After it nothing is left and the command is disabled.
    s.world.trigger("WindowClose");
    EXPECT_TRUE(s.shownFrames().empty());
    EXPECT_FALSE(Action(m, "WindowClose")->isEnabled());
}

// The area is read anew on every call, as it changes with the main window's size. A failure prints
// the frame's place and size next to the area's.
void ExpectInsideTheWorkArea(frmMain& m, const std::vector<QMdiSubWindow*>& frames) {
    const QRect area = m.findChild<QMdiArea*>()->viewport()->rect();
    for (QMdiSubWindow* f : frames)
        EXPECT_TRUE(area.contains(f->geometry()))
            << f->objectName().toStdString() << " at " << f->x() << "," << f->y() << " " << f->width() << "x"
            << f->height() << " in " << area.width() << "x" << area.height();
}

TEST(WindowMenu, NewEditorsCascadeInsideTheWorkArea) {
    Started s;
    frmMain& m = s.world.main();
    m.resize(1280, 800);
    QApplication::processEvents();
    std::set<std::pair<int, int>> corners;
    for (int i = 1; i <= kEditorCount; ++i) {
        s.world.trigger(("tlbEditors" + std::to_string(i)).c_str());
        const QMdiSubWindow* shown = m.editorFrame(static_cast<EditorSlot>(i - 1));
        // The corner is read right after the editor opens. The set drops duplicates, so nine
        // entries mean that no two editors opened at the same spot.
        corners.insert({shown->x(), shown->y()});
    }
    EXPECT_EQ(static_cast<size_t>(kEditorCount), corners.size()) << "no two open on top of each other";
    ExpectInsideTheWorkArea(m, s.shownFrames());
}

TEST(WindowMenu, EditorsStayInsideTheWorkAreaWhenTheEngineChanges) {
    Started s;
    frmMain& m = s.world.main();
    m.resize(1280, 800);
    QApplication::processEvents();
    for (const char* command : {"ViewThingEditor", "ViewStateEditor", "ViewWeaponEditor"})
        s.world.trigger(command);
    // Moved towards the far corner, where a larger editor would reach past it.
    const QRect area = m.findChild<QMdiArea*>()->viewport()->rect();
    // Each frame ends up 2 pixels short of the right and bottom edges: in an area 1200 wide, a
    // frame 500 wide goes to x = 698. An editor that grows must then be moved or shrunk to stay
    // inside.
    for (QMdiSubWindow* f : s.shownFrames())
        f->move(area.width() - f->width() - 2, area.height() - f->height() - 2);
    for (const int row : {3, 1, 0}) { // MBF21, with the larger panels; Doom 1.9; Boom
        SCOPED_TRACE(row);
        s.world.answerNewFile(row, 0);
        s.world.trigger("FileNew");
        ASSERT_TRUE(s.world.modals.done());
        QApplication::processEvents();
        // The three editors opened above have to stay open through each change of engine, or the
        // check for their place would pass with nothing to look at.
        EXPECT_EQ(3u, s.shownFrames().size());
        ExpectInsideTheWorkArea(m, s.shownFrames());
    }
}

TEST(WindowMenu, TheParEditorHiddenForAClassicPatchComesBackWithAnExtendedOne) {
    Started s;
    frmMain& m = s.world.main();
    QMdiSubWindow* pars = m.editorFrame(EditorSlot::Pars);
    s.world.trigger("ViewParEditor");
    ASSERT_FALSE(pars->isHidden());
    // A new patch from the given row of the engine list: 1 has no par times, 0 has them.
    const auto newPatch = [&](int row) {
        s.world.answerNewFile(row, 0);
        s.world.trigger("FileNew");
        ASSERT_TRUE(s.world.modals.done());
    };
    newPatch(1); // Doom 1.9: no par times
    EXPECT_TRUE(pars->isHidden());
    EXPECT_FALSE(Action(m, "tlbEditors9")->isEnabled());
    newPatch(0);
    // The window hid the editor itself and so brings it back unasked, with its button checked.
    EXPECT_FALSE(pars->isHidden());
    EXPECT_TRUE(Action(m, "tlbEditors9")->isChecked());
    // Closed by the user, it stays closed.
    s.world.trigger("tlbEditors9");
    ASSERT_TRUE(pars->isHidden());
    // The same round trip as before, now starting from an editor the user closed. The window has
    // to tell the two kinds of hidden apart and leave this one alone.
    newPatch(1);
    newPatch(0);
    EXPECT_TRUE(pars->isHidden());
}

// What the ended run in `world` left in its settings under `key`.
SettingsValue LeftInSettings(ShellWorld& world, const char* key) {
    clsConfiguration saved;
    EXPECT_TRUE(saved.LoadConfiguration(world.settingsFolder + "zembrak3.cfg"));
    return saved.Root(false)->get(key);
}
// The settings of a second run, with `key` as the first run left it.
bool WriteSecondRunSettings(ShellWorld& world, const char* key, const SettingsValue& value) {
    // The usual settings are written first and then loaded, changed under one key and saved again.
    // The second run thus differs from an ordinary start in that key alone.
    world.writeSettings({world.iwadPath + ";Test IWAD"});
    clsConfiguration settings;
    if (!settings.LoadConfiguration(world.settingsFolder + "zembrak3.cfg")) return false;
    settings.Root(true)->set(key, value);
    return settings.SaveConfiguration(world.settingsFolder + "zembrak3.cfg", "\r\n", true);
}

TEST(WindowMenu, TheEditorsPlacesSizesAndOpenStateAreRememberedBetweenRuns) {
    // Declared outside the block because it has to outlive the first world, which is gone before
    // the second one is built.
    SettingsMapPtr remembered;
    const QRect thingsPlace(30, 40, 520, 380);
    {
        Started s;
        frmMain& m = s.world.main();
        m.resize(1280, 800);
        for (const char* command : {"ViewThingEditor", "ViewSoundEditor", "ViewAmmoEditor"})
            s.world.trigger(command);
        m.editorFrame(EditorSlot::Things)->setGeometry(thingsPlace);
        // Close acts on the current editor, so the ammo editor is brought to the front first.
        s.world.trigger("WindowAmmoEditor");
        s.world.trigger("WindowClose"); // shown once, closed again
        s.world.trigger("FileExit");
        ASSERT_EQ(0, s.world.endCode);
        remembered = LeftInSettings(s.world, "editorWindows").map();
        ASSERT_NE(nullptr, remembered);
    }
    // The entry holds x, y, width, height and a last digit for open or closed: the geometry set
    // above, then 1.
    EXPECT_EQ("30 40 520 380 1", remembered->get("frmEditThings").text());
    // The test did not place the ammo editor, so just the last digit is checked: 0, as it was
    // closed before the exit.
    EXPECT_EQ("0",
              remembered->get("frmEditAmmo").text().substr(remembered->get("frmEditAmmo").text().size() - 1));
    EXPECT_TRUE(remembered->get("frmEditStates").text().empty()) << "never shown, nothing to remember";

    // Started can't be used here: it writes its own settings and makes a patch at once, but the
    // remembered places must be in the file before the start.
    ShellWorld world(true);
    ASSERT_TRUE(WriteSecondRunSettings(world, "editorWindows", SettingsValue::Map(remembered)));
    ASSERT_TRUE(world.start());
    frmMain& m = world.main();
    // The same size as in the first run, so the remembered frame, which reaches to 550 across and
    // 420 down, has room to come back unmoved.
    m.resize(1280, 800);
    EXPECT_TRUE(m.editorFrame(EditorSlot::Things)->isHidden()) << "no editor before a patch exists";
    world.answerNewFile(0, 0);
    // The first patch is what brings the remembered editors up. The thing and sound editors were
    // open at the exit and return; the ammo editor has an entry too but stays hidden.
    world.trigger("FileNew");
    EXPECT_FALSE(m.editorFrame(EditorSlot::Things)->isHidden());
    EXPECT_EQ(thingsPlace, m.editorFrame(EditorSlot::Things)->geometry());
    EXPECT_FALSE(m.editorFrame(EditorSlot::Sounds)->isHidden());
    EXPECT_TRUE(m.editorFrame(EditorSlot::Ammo)->isHidden());
    EXPECT_TRUE(world.main().findChild<QAction*>("tlbEditors1")->isChecked());
}

TEST(WindowMenu, TheMainWindowsPlaceSizeAndMaximisedStateAreRememberedBetweenRuns) {
    const QRect place(60, 50, 900, 640);
    for (const bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "maximised" : "in its place");
        std::string remembered;
        {
            ShellWorld world;
            world.writeSettings({world.iwadPath + ";Test IWAD"});
            ASSERT_TRUE(world.start());
            world.main().setGeometry(place);
            // The place is set before maximising, so it becomes the geometry the window goes back
            // to when restored.
            if (maximised) world.main().showMaximized();
            world.trigger("FileExit");
            ASSERT_EQ(0, world.endCode);
            remembered = LeftInSettings(world, "mainWindow").text();
        }
        // Without this the second run would be given an empty entry, and the checks below would
        // say nothing about remembering.
        ASSERT_FALSE(remembered.empty());
        ShellWorld world;
        ASSERT_TRUE(WriteSecondRunSettings(world, "mainWindow", SettingsValue::Text(remembered)));
        ASSERT_TRUE(world.start());
        EXPECT_EQ(maximised, world.main().isMaximized());
        // Maximised, the window still knows where it goes when restored.
        EXPECT_EQ(place, maximised ? world.main().normalGeometry() : world.main().geometry());
    }
}

} // namespace
