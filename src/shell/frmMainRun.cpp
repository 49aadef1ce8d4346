// The main window's Run menu, between View and Window.
#include "shell/RunCommands.h"
#include "shell/frmMain.h"
#include "shell/frmReadReport.h"

#include <QMenuBar>

namespace {
// Block headers number things from 1, the other tables from 0.
std::pair<PatchTable, int32_t> TableEntryOf(const patchsource::LineEntry& entry) {
    using patchsource::EntryKind;
    switch (entry.kind) {
    case EntryKind::Thing:
        // The index counts from 0, so thing 1 in a block header becomes entry 0, while frame 1
        // stays entry 1.
        return {PatchTable::Things, entry.number - 1};
    case EntryKind::Frame:
        return {PatchTable::States, entry.number};
    case EntryKind::Sound:
        return {PatchTable::Sounds, entry.number};
    case EntryKind::Weapon:
        return {PatchTable::Weapons, entry.number};
    case EntryKind::Ammo:
        break;
    }
    // Ammo leaves the switch to return here, which gives the function a return on every path.
    return {PatchTable::Ammo, entry.number};
}
} // namespace

// The menu bar appends menus in the order they are added, so this must run after the View menu is
// added and before the Window menu.
void frmMain::createRunMenu() {
    runCommands_ = new RunCommands(program_, this);
    menuBar()->addMenu(runCommands_->menu());
    runCommands_->showReport = [this](const std::string& path, const std::vector<std::string>& lines,
                                      const std::vector<std::optional<patchsource::LineEntry>>& entries) {
        // Fetched when a report arrives, so the window is not created before one is needed.
        reportWindow()->showEngineReport(path, lines, entries);
    };
}

frmReadReport* frmMain::reportWindow() {
    if (readReport_) return readReport_;
    readReport_ = new frmReadReport(this);
    readReport_->entryChosen = [this](const patchsource::LineEntry& entry) {
        // The hook is looked up at each choice, not when the window is made, so it may be set
        // later; while empty, choosing an entry does nothing.
        if (!hooks.showEntry) return;
        const auto [table, index] = TableEntryOf(entry);
        hooks.showEntry(table, index);
    };
    return readReport_;
}
