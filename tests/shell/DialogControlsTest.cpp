/*
 * Checks the widget trees of the options, about and splash windows by building each one on a
 * Program with a scripted user interface and file dialog, then looking its widgets up by object
 * name. The first test walks a table of windows and compares names, classes and captions. The
 * second goes into the options window for its tab order, the frame that holds a control and the
 * combo box entries. Both call TestApplication() before they construct a widget, because Qt needs
 * an application object first.
 */
#include "program/Program.h"
#include "shell/frmAbout.h"
#include "shell/frmOptions.h"
#include "shell/frmSplash.h"
#include "support/QtTestApplication.h"
#include "support/ScriptedFileDialog.h"
#include "support/ScriptedUserInterface.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>
#include <memory>

namespace {

struct Control {
    const char* name;
    const char* kind; // Qt class the control is or inherits
    const char* text; // caption where the control has one
};

// The window name both labels the case and picks the class to build, so a new row also needs its
// own branch in the loop below. An empty caption is still compared: that window must have no
// title.
struct WindowCase {
    const char* window;
    const char* caption;
    std::vector<Control> controls;
};

// Reads the text through the two Qt bases that have one. For another kind of widget it returns an
// empty string, so a caption given for a combo box, say, would fail the comparison.
QString CaptionOf(QObject* o) {
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
    return {};
}

TEST(DialogControls, EveryControlExistsOnceWithItsKindAndCaption) {
    TestApplication();
    ScriptedUserInterface ui;
    Program program(ui);
    ScriptedFileDialog files(program);
    const WindowCase cases[] = {
        {"frmOptions",
         "Options",
         {{"tabOptions", "QTabWidget", nullptr},
          {"framGeneral", "QFrame", nullptr},
          {"chkMakeBackup", "QCheckBox", "Make backup when saving"},
          {"lblStateActivate", "QLabel", "When double-clicking a state..."},
          {"cmbStateActivate", "QComboBox", nullptr},
          {"chkFrameCharacters", "QCheckBox", "Use characters for sprite frames"},
          {"framIWADs", "QFrame", nullptr},
          {"lvwIWADs", "QTreeWidget", nullptr},
          {"cmdAddIWAD", "QPushButton", "Add IWAD"},
          {"cmdRemoveIWAD", "QPushButton", "Remove IWAD"},
          {"cmdAccept", "QPushButton", "&Accept"}}},
        {"frmAbout", "", {{"lblVersion", "QLabel", nullptr}}},
        {"frmSplash", "", {{"lblVersion", "QLabel", nullptr}}},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.window);
        std::unique_ptr<QWidget> window;
        // Copied into a std::string so that == compares characters; on the raw pointers it would
        // compare addresses.
        const std::string name = c.window;
        if (name == "frmOptions") window = std::make_unique<frmOptions>(program, files);
        if (name == "frmAbout") window = std::make_unique<frmAbout>(program);
        if (name == "frmSplash") window = std::make_unique<frmSplash>(program);
        // A name that matched no branch leaves the pointer null, and the assertion ends the test
        // before it is used.
        ASSERT_TRUE(window);
        EXPECT_EQ(c.window, window->objectName().toStdString());
        EXPECT_EQ(c.caption, window->windowTitle().toStdString());
        for (const Control& control : c.controls) {
            SCOPED_TRACE(control.name);
            const auto found = window->findChildren<QWidget*>(control.name);
            // The search covers nested children too, so a missing control (0) and a doubled name
            // (2) both fail here, and found[0] is only reached when it exists.
            ASSERT_EQ(1, found.size());
            // A subclass passes as well; on a mismatch the message shows the actual class.
            EXPECT_TRUE(found[0]->inherits(control.kind)) << found[0]->metaObject()->className();
            if (control.text) {
                EXPECT_EQ(control.text, CaptionOf(found[0]).toStdString());
            }
        }
    }
}

TEST(DialogControls, OptionsTabsHoldTheirFramesAndTheListsItsItems) {
    TestApplication();
    ScriptedUserInterface ui;
    Program program(ui);
    ScriptedFileDialog files(program);
    frmOptions options(program, files);
    auto* tabs = options.findChild<QTabWidget*>("tabOptions");
    ASSERT_NE(nullptr, tabs);
    // Asserted first because widget(i) returns null for an index past the last tab, and the lines
    // below dereference it.
    ASSERT_EQ(3, tabs->count());
    EXPECT_EQ("General", tabs->tabText(0).toStdString());
    EXPECT_EQ("framGeneral", tabs->widget(0)->objectName().toStdString());
    EXPECT_EQ("IWADs", tabs->tabText(1).toStdString());
    EXPECT_EQ("framIWADs", tabs->widget(1)->objectName().toStdString());
    EXPECT_EQ("Engines", tabs->tabText(2).toStdString());
    EXPECT_EQ("framEngines", tabs->widget(2)->objectName().toStdString());
    // Each tab's controls live in its frame.
    for (auto [frame, control] : {std::pair{"framGeneral", "chkMakeBackup"},
                                  {"framGeneral", "cmbStateActivate"},
                                  {"framGeneral", "chkFrameCharacters"},
                                  {"framIWADs", "lvwIWADs"},
                                  {"framIWADs", "cmdAddIWAD"},
                                  {"framIWADs", "cmdRemoveIWAD"},
                                  {"framEngines", "txtEngine_woof"},
                                  {"framEngines", "txtEngine_chocolate_doom"}}) {
        SCOPED_TRACE(control);
        // Two lookups in a row: the control is searched below its frame, so one that sits on
        // another tab gives null although the window contains it.
        EXPECT_NE(nullptr, options.findChild<QWidget*>(frame)->findChild<QWidget*>(control));
    }

    auto* combo = options.findChild<QComboBox*>("cmbStateActivate");
    ASSERT_EQ(3, combo->count());
    EXPECT_EQ("Open sprite browser", combo->itemText(0).toStdString());
    EXPECT_EQ("Open next state browser", combo->itemText(1).toStdString());
    EXPECT_EQ("Open action browser", combo->itemText(2).toStdString());
    EXPECT_EQ(2, options.findChild<QTreeWidget*>("lvwIWADs")->columnCount());
}

} // namespace
