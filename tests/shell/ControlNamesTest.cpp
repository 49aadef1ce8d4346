// Every window's controls by name and kind, and the main window's commands with their
// captions and shortcuts: renaming or retyping one by accident fails here.
#include "ShellWorld.h"

#include "shell/frmMain.h"
#include "shell/frmNewFile.h"
#include "shell/frmStartup.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// One expected widget. The name is the Qt object name by which it is looked up, so it has to match
// what the window's code sets.
struct Control {
    const char* name;
    const char* kind; // the Qt class
    const char* text; // caption, or tool tip for lists; null when not checked
};

// Looks through the window's whole widget tree and wants exactly one match, which catches a
// missing name as well as one used twice. A failed ASSERT leaves only this helper: the remaining
// controls of that window go unchecked, but the calling test goes on. A class derived from the
// given kind passes too.
void ExpectControls(QWidget* window, const std::vector<Control>& controls) {
    for (const Control& c : controls) {
        const QList<QWidget*> found = window->findChildren<QWidget*>(c.name);
        ASSERT_EQ(1, found.size()) << window->objectName().toStdString() << "." << c.name;
        QWidget* w = found.front();
        EXPECT_TRUE(w->inherits(c.kind)) << c.name << " is a " << w->metaObject()->className();
        // Must come before the comparison, because a null pointer cannot be compared with a
        // string.
        if (!c.text) continue;
        QString text;
        // Labels and push buttons are compared by caption and everything else by tool tip, as with
        // lstRecent. Another kind of widget with a caption, such as a check box, needs its own
        // branch here.
        if (auto* l = qobject_cast<QLabel*>(w))
            text = l->text();
        else if (auto* b = qobject_cast<QPushButton*>(w))
            text = b->text();
        else
            text = w->toolTip();
        EXPECT_EQ(c.text, text.toStdString()) << c.name;
    }
}

TEST(ControlNames, NewFileAndStartupDialogs) {
    ShellWorld world;
    // The settings are written before start, so that the program finds them when it comes up. The
    // entry joins the path of the IWAD and its title with a semicolon.
    world.writeSettings({world.iwadPath + ";Test IWAD"});
    world.start();
    frmNewFile* newFile = world.app->newFileDialog();
    EXPECT_EQ("frmNewFile", newFile->objectName().toStdString());
    // Captions are compared with their ampersands, which mark the letter used with Alt; moving one
    // to another letter counts as a change.
    ExpectControls(newFile, {
                                {"lblEngineConfig", "QLabel", "Engine configuration"},
                                {"cmbEngineConfig", "QComboBox", nullptr},
                                {"lblIWAD", "QLabel", "IWAD"},
                                {"cmbIWADs", "QComboBox", nullptr},
                                {"lblDataWAD", "QLabel", "Data WAD"},
                                {"txtDataWad", "QLineEdit", nullptr},
                                {"cmdBrowseDataWAD", "QPushButton", "..."},
                                {"cmdAccept", "QPushButton", "&Accept"},
                                {"cmdCancel", "QPushButton", "&Cancel"},
                            });
    // In a combo box that is not editable the user can pick a listed entry but not type one of
    // their own.
    EXPECT_FALSE(newFile->findChild<QComboBox*>("cmbEngineConfig")->isEditable());
    EXPECT_FALSE(newFile->findChild<QComboBox*>("cmbIWADs")->isEditable());

    frmStartup* startup = world.app->startupDialog();
    EXPECT_EQ("Select action", startup->windowTitle().toStdString());
    // Cancel has no ampersand here, unlike the button of the same name in the new file dialog.
    ExpectControls(startup, {
                                {"lblNew", "QLabel", "Create a new patch file"},
                                {"cmdNew", "QPushButton", "&New"},
                                {"lblOpen", "QLabel", "Open an existing patch file"},
                                {"cmdOpen", "QPushButton", "&Open"},
                                {"lblRecent", "QLabel", "Recent files"},
                                {"lstRecent", "QListWidget", "A list of recently opened files"},
                                {"cmdCancel", "QPushButton", "Cancel"},
                            });
}

// One expected menu command, looked up by its object name. The shortcut is compared in Qt's
// portable spelling, such as "Ctrl+Shift+Z"; an action without one gives an empty string.
struct Command {
    const char* name;
    const char* text;
    const char* shortcut; // "" for none
};

// First checks each command by itself, then the order in which the menus and toolbars show them. A
// new command therefore needs a row in the table and a place in the list of its menu.
TEST(ControlNames, MainWindowMenusToolbarsAndShortcuts) {
    ShellWorld world;
    world.writeSettings({world.iwadPath + ";Test IWAD"});
    world.start();
    frmMain& main = world.main();
    // The order of the rows does not matter, since each is found by name. The editors' keys run
    // from F2 to F12 but leave out F5 and F10.
    const std::vector<Command> commands = {
        {"FileNew", "&New...", ""},
        {"FileOpen", "&Open...", "Ctrl+O"},
        {"FileImport", "&Import patch...", ""},
        {"FileSave", "&Save", "Ctrl+S"},
        {"FileSaveAs", "Save &as...", ""},
        {"FileLoadTable", "&Load table...", ""},
        {"FileSaveTable", "Save &table...", ""},
        {"FileExit", "E&xit", "Ctrl+Q"},
        {"EditUndo", "&Undo", "Ctrl+Z"},
        {"EditRedo", "&Redo", "Ctrl+Shift+Z"},
        {"ViewOptions", "&Options...", ""},
        {"ViewThingEditor", "Thing editor", "F2"},
        {"ViewStateEditor", "State editor", "F3"},
        {"ViewSoundEditor", "Sound editor", "F4"},
        {"ViewStringEditor", "String editor", "F6"},
        {"ViewWeaponEditor", "Weapon editor", "F7"},
        {"ViewAmmoEditor", "Ammo editor", "F8"},
        {"ViewCheatEditor", "Cheat editor", "F9"},
        {"ViewMiscEditor", "Misc. editor", "F11"},
        {"ViewParEditor", "Par. editor", "F12"},
        {"WindowTile", "&Tile", ""},
        {"WindowCascade", "&Cascade", ""},
        {"WindowClose", "Cl&ose", "Ctrl+F4"},
        {"WindowCloseAll", "Close &all", ""},
        {"HelpWebsite", "Zembrak3 &website...", "F1"},
        {"HelpAbout", "&About...", ""},
    };
    for (const Command& c : commands) {
        // Searches everything below the main window, so a second action with the same name fails
        // the test even if it sits in another menu or toolbar.
        const QList<QAction*> found = main.findChildren<QAction*>(c.name);
        ASSERT_EQ(1, found.size()) << c.name;
        EXPECT_EQ(c.text, found.front()->text().toStdString()) << c.name;
        EXPECT_EQ(c.shortcut, found.front()->shortcut().toString().toStdString()) << c.name;
    }
    // The entries Recent0 to Recent5 exist although none has anything to show here. They are
    // hidden rather than missing, which is why the File menu's list below still names them.
    for (int i = 0; i < 6; ++i) {
        QAction* recent = main.findChild<QAction*>(QString("Recent%1").arg(i));
        ASSERT_NE(nullptr, recent);
        EXPECT_FALSE(recent->isVisible());
    }
    // The command has its caption and F1 shortcut but is greyed out, so the key does nothing.
    EXPECT_FALSE(main.findChild<QAction*>("HelpWebsite")->isEnabled());
    ASSERT_NE(nullptr, main.findChild<QMdiArea*>());

    // Menus in order, separators included ("-").
    const auto menuItems = [&](const char* menu) {
        std::vector<std::string> names;
        // Reads the actions in the order the menu holds them, hidden ones included. Pass only the
        // name of a menu that exists, as its actions are read at once.
        for (QAction* a : main.findChild<QMenu*>(menu)->actions())
            names.push_back(a->isSeparator() ? "-" : a->objectName().toStdString());
        return names;
    };
    EXPECT_EQ(
        (std::vector<std::string>{"FileNew", "-", "FileOpen", "FileImport", "-", "FileSave", "FileSaveAs",
                                  "-", "FileLoadTable", "FileSaveTable", "-", "Recent0", "Recent1", "Recent2",
                                  "Recent3", "Recent4", "Recent5", "-", "FileExit"}),
        menuItems("mnuFile"));
    // The nine editors come in the same order here, in the Window menu and on the editor toolbar,
    // so a new editor belongs at the same place in all three lists.
    EXPECT_EQ(
        (std::vector<std::string>{"ViewOptions", "-", "ViewThingEditor", "ViewStateEditor", "ViewSoundEditor",
                                  "ViewStringEditor", "ViewWeaponEditor", "ViewAmmoEditor", "ViewCheatEditor",
                                  "ViewMiscEditor", "ViewParEditor"}),
        menuItems("mnuView"));
    // The editor entries here are actions of their own, named Window... where the View menu has
    // View..., and so do not clash with the rule of one action per name.
    EXPECT_EQ((std::vector<std::string>{"WindowTile", "WindowCascade", "WindowClose", "WindowCloseAll", "-",
                                        "WindowThingEditor", "WindowStateEditor", "WindowSoundEditor",
                                        "WindowStringEditor", "WindowWeaponEditor", "WindowAmmoEditor",
                                        "WindowCheatEditor", "WindowMiscEditor", "WindowParEditor"}),
              menuItems("mnuWindow"));
    EXPECT_EQ((std::vector<std::string>{"EditUndo", "EditRedo"}), menuItems("mnuEdit"));
    EXPECT_EQ((std::vector<std::string>{"HelpWebsite", "-", "HelpAbout"}), menuItems("mnuHelp"));
    std::vector<std::string> menus;
    // The menu bar is compared by caption, unlike the menus above, which are compared by object
    // name.
    for (QAction* a : main.menuBar()->actions()) menus.push_back(a->text().toStdString());
    EXPECT_EQ((std::vector<std::string>{"&File", "&Edit", "&View", "&Window", "&Help"}), menus);

    // Toolbars: eleven positions with their tool tips, then nine checkable editor buttons.
    std::vector<std::string> program;
    // Compared by tool tip, with separators as "-": seven buttons and four separators make the
    // eleven positions.
    for (QAction* a : main.findChild<QToolBar*>("tlbProgram")->actions())
        program.push_back(a->isSeparator() ? "-" : a->toolTip().toStdString());
    EXPECT_EQ((std::vector<std::string>{"Create a new file", "-", "Open a file", "Save this file", "-",
                                        "Undo", "Redo", "-", "Display the options", "-", "About Zembrak3"}),
              program);
    std::vector<std::string> editors;
    // Separators get no special treatment here: one would fail the checkable test and add an empty
    // caption to the list.
    for (QAction* a : main.findChild<QToolBar*>("tlbEditors")->actions()) {
        EXPECT_TRUE(a->isCheckable());
        EXPECT_FALSE(a->icon().isNull());
        editors.push_back(a->text().toStdString());
    }
    EXPECT_EQ((std::vector<std::string>{"Things", "States", "Sounds", "Strings", "Weapons", "Ammo", "Cheats",
                                        "Misc.", "Par."}),
              editors);
}

} // namespace
