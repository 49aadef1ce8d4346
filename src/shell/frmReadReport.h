#pragma once
// The report of a read that passed entries over: one line per such line of the patch,
// as copyable text, so that nothing a save will not write again goes unnoticed.
#include "patch/modPatchFiles.h"
#include "program/PatchLineEntry.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class frmReadReport : public QDialog {
    Q_OBJECT
public:
    explicit frmReadReport(QWidget* parent = nullptr);

    // Fills the window for the read of `path`, whose bytes are `patch`, and shows it (not
    // modal).
    void showReport(const std::string& path, const std::vector<modPatchFiles::PatchDiagnostic>& diagnostics,
                    std::string_view patch);
    // Fills the window with what the engines said about the patch `path` and shows it;
    // `entries` holds, per line, the entry the complaint is about, if any.
    void showEngineReport(const std::string& path, const std::vector<std::string>& lines,
                          const std::vector<std::optional<patchsource::LineEntry>>& entries);
    // "line N: reason" per diagnostic, one a line.
    static std::string ReportText(const std::vector<modPatchFiles::PatchDiagnostic>& diagnostics);

    // A click on a line of the report, or Enter on it, chose the entry it is about.
    std::function<void(const patchsource::LineEntry& entry)> entryChosen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when report line `line` (0-based) names an entry, which is then chosen.
    bool chooseEntryOfLine(int line);

    QLabel* lblReport;
    QPlainTextEdit* txtReport;
    QPushButton* cmdCopy;
    QPushButton* cmdClose;
    std::vector<std::optional<patchsource::LineEntry>> entries_;
};
