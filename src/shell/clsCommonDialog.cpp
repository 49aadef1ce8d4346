/*
 * Shows the open and save dialogs, taking filters in the "description|patterns" form and turning
 * them into Qt's. The public calls go through run, which fills in the starting folder, calls
 * showDialog, cleans the chosen name and remembers its folder in the lastDir setting. An empty
 * name means the user cancelled. A save can also carry one checkbox, passed to showDialog through
 * option_ for the length of that call.
 */
#include "shell/clsCommonDialog.h"

#include "core/modUtil.h"
#include "program/Program.h"
#include "shell/Latin1.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>

#include <filesystem>
#include <vector>

namespace {
// The one bit of flags that run looks at; it matters for saving only.
constexpr int kOverwritePrompt = 0x2;

// Empty parts are kept, so "a||b" gives three parts and an empty string gives one. QtFilters
// relies on this to pair descriptions with patterns by position.
std::vector<std::string> SplitBars(const std::string& s) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t bar = s.find('|', start);
        parts.push_back(s.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return parts;
}
} // namespace

// Turns "Patches (*.deh)|*.deh;*.bex" into "Patches (*.deh *.bex)" and joins the entries with
// ";;". A description left without patterns at the end is dropped.
std::string clsCommonDialog::QtFilters(const std::string& filter, int filterIndex, std::string* selected) {
    const std::vector<std::string> parts = SplitBars(filter);
    std::string out;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string description = parts[i];
        std::string patterns = parts[i + 1];
        for (char& c : patterns)
            if (c == ';') c = ' ';
        // Qt reads the patterns from the last parentheses, so replace any the description has.
        if (!description.empty() && description.back() == ')') {
            const size_t open = description.rfind('(');
            if (open != std::string::npos) description = modUtil::TrimSpaces(description.substr(0, open));
        }
        const std::string entry = description + " (" + patterns + ")";
        if (!out.empty()) out += ";;";
        out += entry;
        // filterIndex counts from 1: the pair at i = 2 is filter 2. If no filter has that number,
        // selected is left as it was.
        if (selected && static_cast<int>(i / 2) + 1 == filterIndex) *selected = entry;
    }
    return out;
}

std::string clsCommonDialog::showDialog(bool save, QWidget* owner, const std::string& title,
                                        const std::string& filter, int filterIndex,
                                        const std::string& initDir, const std::string& initFilename,
                                        bool overwritePrompt) {
    std::string selected;
    const QString filters = latin1::toQt(QtFilters(filter, filterIndex, &selected));
    QString selectedFilter = latin1::toQt(selected);
    QString start = latin1::pathToQt(initDir);
    // With a file name the dialog opens with that name filled in. An absolute initFilename
    // replaces initDir, as the path operator / does.
    if (!initFilename.empty())
        start = latin1::pathToQt((std::filesystem::path(initDir) / initFilename).string());
    QString chosen;
    if (save && option_) {
        // The platform dialogs take no widgets of ours.
        QFileDialog dialog(owner, latin1::toQt(title), start, filters);
        // Set before the layout is used below, as the added checkbox needs Qt's own dialog.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        if (!overwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.selectNameFilter(selectedFilter);
        auto* box = new QCheckBox(latin1::toQt(option_->label), &dialog);
        box->setObjectName(latin1::toQt(option_->objectName));
        box->setChecked(option_->checked);
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
            grid->addWidget(box, grid->rowCount(), 0, 1, grid->columnCount());
        // Cancelling returns before the checkbox is read back, so the caller's option changes only
        // when a file was accepted.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
        option_->checked = box->isChecked();
        return latin1::pathFromQt(dialog.selectedFiles().front());
    }
    if (save) {
        chosen = QFileDialog::getSaveFileName(owner, latin1::toQt(title), start, filters, &selectedFilter,
                                              overwritePrompt ? QFileDialog::Options()
                                                              : QFileDialog::DontConfirmOverwrite);
    } else {
        chosen = QFileDialog::getOpenFileName(owner, latin1::toQt(title), start, filters, &selectedFilter);
    }
    return latin1::pathFromQt(chosen);
}

std::string clsCommonDialog::run(bool save, QWidget* owner, const std::string& title,
                                 const std::string& filter, std::string initDir,
                                 const std::string& initFilename, int flags, int filterIndex) {
    // The remembered folder is only a fallback; a folder given by the caller wins. After a
    // successful choice lastDir is updated in either case, while a cancelled dialog leaves it
    // alone.
    if (initDir.empty()) initDir = program_.programConfig.Root(false)->get("lastDir").text();
    const std::string chosen = modUtil::TrimSpaces(modUtil::CleanName(showDialog(
        save, owner, title, filter, filterIndex, initDir, initFilename, (flags & kOverwritePrompt) != 0)));
    if (chosen.empty()) return chosen;
    std::string parent = std::filesystem::path(chosen).parent_path().string();
    if (parent.empty()) parent = chosen;
    (*program_.programConfig.Root(true))["lastDir"] = SettingsValue::Text(parent);
    return chosen;
}

std::map<int, std::string> clsCommonDialog::openFile(QWidget* owner, const std::string& dialogTitle,
                                                     const std::string& filter, const std::string& initDir,
                                                     const std::string& initFilename, int flags,
                                                     int filterIndex) {
    // The result holds the chosen file under key 0, or nothing at all after a cancel, so callers
    // should test for empty before reading it.
    std::map<int, std::string> result;
    const std::string chosen =
        run(false, owner, dialogTitle, filter, initDir, initFilename, flags, filterIndex);
    if (!chosen.empty()) result[0] = chosen;
    return result;
}

std::string clsCommonDialog::saveFile(QWidget* owner, const std::string& dialogTitle,
                                      const std::string& filter, const std::string& initDir,
                                      const std::string& initFilename, int flags, int filterIndex) {
    return run(true, owner, dialogTitle, filter, initDir, initFilename, flags, filterIndex);
}

std::string clsCommonDialog::saveFile(QWidget* owner, const std::string& dialogTitle,
                                      const std::string& filter, Option& option) {
    // option_ borrows the caller's object for this one call. It must be cleared afterwards, or the
    // next plain save would show the checkbox again and write to an object that may be gone.
    option_ = &option;
    const std::string chosen = saveFile(owner, dialogTitle, filter);
    option_ = nullptr;
    return chosen;
}
