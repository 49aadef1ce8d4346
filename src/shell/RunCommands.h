#pragma once
// The Run menu: the current tables tried in an installed engine, while the editor goes
// on, and checked headless in every installed engine.
#include "program/EngineRuns.h"
#include "program/PatchLineEntry.h"
#include "shell/frmRunEngine.h"

#include <QObject>
#include <QPointer>
#include <QProcess>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QTemporaryDir;
class QWidget;
struct Program;

class RunCommands : public QObject {
    Q_OBJECT
public:
    RunCommands(Program& program, QWidget* window);
    ~RunCommands() override;

    QMenu* menu() const { return mnuRun_; }
    void setEnabled(bool patchLoaded);

    // Asks for engine, map and skill, then starts the engine on the tables as they are.
    void runInEngine();
    void checkInEngines();
    void showOutput();

    // Lists the headless runs' complaints (the main window's report window), each with
    // the entry of the patch it is about, if any.
    std::function<void(const std::string& patchName, const std::vector<std::string>& lines,
                       const std::vector<std::optional<patchsource::LineEntry>>& entries)>
        showReport;

    // What the last engine started printed, and whether it still runs.
    const std::string& output() const { return output_; }
    bool running() const;
    QProcess* process() const { return process_; }
    // The patch file the last run was given.
    const std::string& runPatch() const { return runPatch_; }

private:
    std::vector<engineruns::InstalledEngine> installedEngines() const;
    // The patch as Save would write it, in a file of its own; "" after a message.
    std::string writeRunPatch();
    engineruns::RunRequest requestFor(const engineruns::InstalledEngine& engine) const;

    Program& program_;
    QWidget* window_;
    QMenu* mnuRun_;
    QAction* RunInEngine_;
    QAction* RunCheckEngines_;
    QAction* RunEngineOutput_;
    QPointer<QProcess> process_;
    std::unique_ptr<QTemporaryDir> runFolder_;
    std::string runPatch_;
    std::string output_;
    frmRunEngine::Choice last_;
    std::string lastEngineId_;
};
