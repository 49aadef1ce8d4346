// The patch's file changed by another program (a text editor, a version-control
// checkout) while the patch is open: noticed when the editor gets the focus back and
// before Save writes over it, and never overwritten unasked.
#include "core/FileIO.h"
#include "patch/modPatchFiles.h"
#include "program/Program.h"
#include "shell/Latin1.h"
#include "shell/PatchSetup.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QTimer>

void frmMain::stampPatchFile() {
    diskStamp_.reset();
    lastLook_ = {};
    if (program_.patchOrigin.holder != patchsource::Holder::Plain || !program_.patch.patchNamed) return;
    if (const auto bytes = fileio::ReadFile(program_.patch.patchFileName))
        diskStamp_ = wadfile::StampOf(*bytes);
}

void frmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    // Asked once the activation is over, and not while a dialog of a command is up.
    QTimer::singleShot(0, this, [this] {
        if (isActiveWindow() && !QApplication::activeModalWidget()) checkFileOnDisk(false);
    });
}

frmMain::DiskCheck frmMain::checkFileOnDisk(bool beforeSave) {
    if (askingAboutDisk_ || !patchLoaded) return DiskCheck::Unchanged;
    patchsource::PatchOrigin& origin = program_.patchOrigin;
    wadfile::FileStamp* expected = nullptr;
    std::string path;
    if (origin.holder == patchsource::Holder::Wad) {
        // Writing into a WAD asks itself, about the whole WAD.
        if (beforeSave) return DiskCheck::Unchanged;
        expected = &origin.stamp;
        path = origin.path;
    } else if (origin.holder == patchsource::Holder::Plain && program_.patch.patchNamed && diskStamp_) {
        expected = &*diskStamp_;
        path = program_.patch.patchFileName;
    } else {
        return DiskCheck::Unchanged;
    }
    // A file whose size and time are as at the last look is not read again: a WAD
    // may be large, and the focus comes back often.
    const QFileInfo info(QString::fromStdString(path));
    const DiskLook look{path, info.size(), info.lastModified()};
    if (look == lastLook_) return DiskCheck::Unchanged;
    // A file that is gone is written anew by Save; there is nothing to reload.
    const std::optional<std::string> bytes = fileio::ReadFile(path);
    if (!bytes) return DiskCheck::Unchanged;
    const wadfile::FileStamp now = wadfile::StampOf(*bytes);
    if (now == *expected) {
        lastLook_ = look;
        return DiskCheck::Unchanged;
    }

    recordStep();
    const std::string loss = program_.patch.patchChanged ? " and lose the changes made here" : "";
    const std::string question =
        "The file " + path + " was changed by another program since Zembrak3 read or saved it.\n\n" +
        (beforeSave ? "Reload it" + loss + ", or keep this version and save it over the file?"
                    : "Reload it" + loss + ", or keep this version?");
    askingAboutDisk_ = true;
    const Answer answer = program_.ui->message(question, Icon::Question,
                                               beforeSave ? Buttons::ReloadKeepCancel : Buttons::ReloadKeep);
    askingAboutDisk_ = false;
    if (answer == Answer::Yes) return reloadFromDisk() ? DiskCheck::Reloaded : DiskCheck::Cancelled;
    if (beforeSave && answer == Answer::Cancel) return DiskCheck::Cancelled;
    *expected = now;
    lastLook_ = look;
    return DiskCheck::Kept;
}

bool frmMain::reloadFromDisk() {
    PatchInput input;
    if (!readPatchInput(program_.patch.patchFileName, input)) return false;
    const PatchSetup before = PatchSetup::Take(program_);
    std::vector<modPatchFiles::PatchDiagnostic> diagnostics;
    if (!modPatchFiles::ReadPatchBytes(program_, input.bytes, input.name, &diagnostics,
                                       modPatchFiles::ReadMode::Open, false)) {
        before.restore(program_);
        return false;
    }
    program_.patchOrigin = input.origin;
    if (input.origin.holder == patchsource::Holder::Archive) program_.patch.patchNamed = false;
    if (hooks.refreshStaticData) hooks.refreshStaticData();
    startHistory(true);
    showLoadedPatch();
    showReadReport(input.name, diagnostics);
    showStatus("Reloaded " + latin1::toQt(fileio::FileNamePart(input.name)));
    return true;
}
