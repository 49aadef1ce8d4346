#pragma once
// A program folder, a settings folder and an editor built in a temporary folder, with
// scripted message boxes, file dialogs and modal dialogs.
#include "app/modMain.h"
#include "support/QtTestApplication.h"
#include "support/ScriptedFileDialog.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"

#include <QDialog>
#include <QMdiSubWindow>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTimer;

// Answers modal dialogs in the order they appear: each step waits for a modal dialog of
// its kind and then acts on it (usually by clicking one of its buttons). A step left
// over when the script is destroyed fails the test.
class ModalScript {
public:
    ModalScript();
    ~ModalScript();
    template <typename Dialog> ModalScript& on(std::function<void(Dialog*)> act) {
        steps_.push_back(
            {Dialog::staticMetaObject.className(), [act](QWidget* w) { act(static_cast<Dialog*>(w)); }});
        return *this;
    }
    bool done() const { return steps_.empty(); }

private:
    struct Step {
        std::string className;
        std::function<void(QWidget*)> act;
    };
    void poll();
    std::deque<Step> steps_;
    QTimer* timer_;
};

// A small engine of the tests' own.
struct TestEngine {
    std::string file; // in the "config" folder
    std::string name;
    int version;
    bool extended;
    std::vector<int> readVersions;
};

// Fixture engines: row 0 "Test Classic" (21, reads 19), row 1 "Test Extended" (21),
// row 2 "Test Old" (17), in file-name order.
extern const std::vector<TestEngine> kTestEngines;

struct ShellWorld {
    // With `shippedData` the program folder is the build's own, with the bundled engines.
    explicit ShellWorld(bool shippedData = false);
    ~ShellWorld();

    TempDir dir;
    std::string programFolder; // ends in the separator
    std::string settingsFolder;
    std::string iwadPath; // a small IWAD with a PLAYPAL lump
    ScriptedUserInterface ui;
    ModalScript modals;
    std::unique_ptr<modMain::Application> app;
    int endCode = -1;                     // the code the program ended with, -1 while running
    std::vector<std::string> iwadFolders; // searched on a first run; the test's own wads folder by default
    std::function<std::unique_ptr<BassApi>()> makeAudio; // the SDL layer when empty

    // Writes zembrak3.cfg: past the first run, the test IWAD listed.
    void writeSettings(const std::vector<std::string>& iwadEntries, int lastConfig = 0, int lastIWAD = 0);
    // Creates the application (not started).
    modMain::Application& make();
    // Runs Main with these arguments, expecting the beta notice; when `cancelStartup`,
    // the startup dialog is answered with Cancel.
    bool start(const std::vector<std::string>& arguments = {}, bool cancelStartup = true);

    Program& program() { return app->program(); }
    frmMain& main() { return *app->mainWindow(); }
    ScriptedFileDialog& files() { return static_cast<ScriptedFileDialog&>(app->commonDialog()); }
    void trigger(const char* actionName);
    // Chooses rows in the new-file dialog (-1 keeps the preselection) and accepts it.
    void answerNewFile(int configRow, int iwadRow, const std::string& dataWad = "keep");
    // A patch file with the given header lines.
    std::string writePatch(const std::string& name, const std::string& content);
    std::string readLog() const;
    // The last read passed entries over: its report is shown, headed by the message
    // about unsupported entries.
    bool passedOverReported();
};

// The main window's frame around an editor (the editor sits in a scroll area inside it).
inline QMdiSubWindow* FrameOf(QWidget* editor) {
    for (QWidget* w = editor; w; w = w->parentWidget())
        if (auto* frame = qobject_cast<QMdiSubWindow*>(w)) return frame;
    return nullptr;
}

// The bytes of a WAD with the given type tag and lumps (name, data).
std::string BuildWad(const std::string& tag, const std::vector<std::pair<std::string, std::string>>& lumps);
