#pragma once
// The report of a read that passed entries over: one line per such line of the patch,
// as copyable text, so that nothing a save will not write again goes unnoticed.
#include "patch/modPatchFiles.h"

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class frmReadReport : public QDialog {
    Q_OBJECT
public:
    explicit frmReadReport(QWidget* parent = nullptr);

    // Fills the window for the read of `path` and shows it (not modal).
    void showReport(const std::string& path, const std::vector<modPatchFiles::PatchDiagnostic>& diagnostics);
    // Fills the window with what the engines said about the patch `path` and shows it.
    void showEngineReport(const std::string& path, const std::vector<std::string>& lines);
    // "line N: reason" per diagnostic, one a line.
    static std::string ReportText(const std::vector<modPatchFiles::PatchDiagnostic>& diagnostics);

private:
    QLabel* lblReport;
    QPlainTextEdit* txtReport;
    QPushButton* cmdCopy;
    QPushButton* cmdClose;
};
