// The main window's Run menu, between View and Window.
#include "shell/RunCommands.h"
#include "shell/frmMain.h"
#include "shell/frmReadReport.h"

#include <QMenuBar>

void frmMain::createRunMenu() {
    runCommands_ = new RunCommands(program_, this);
    menuBar()->addMenu(runCommands_->menu());
    runCommands_->showReport = [this](const std::string& path, const std::vector<std::string>& lines) {
        if (!readReport_) readReport_ = new frmReadReport(this);
        readReport_->showEngineReport(path, lines);
    };
}
