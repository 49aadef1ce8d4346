/*
 * Shows a report as read-only text in a window that stays open beside the others. Both show
 * functions fill the text and entries_ side by side, so that the row number in the text is also
 * the index of the entry it is about. The event filter turns a click or Enter into such a row
 * number, and chooseEntryOfLine passes the entry on through entryChosen. Closing only hides the
 * window, and the next report refills it.
 */
#include "shell/frmReadReport.h"

#include "core/FileIO.h"
#include "shell/Latin1.h"
#include "shell/ShellFonts.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

frmReadReport::frmReadReport(QWidget* parent) : QDialog(parent) {
    setObjectName("frmReadReport");
    setWindowTitle("Passed-over entries");
    setModal(false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    lblReport = new QLabel(this);
    lblReport->setObjectName("lblReport");
    lblReport->setWordWrap(true);
    txtReport = new QPlainTextEdit(this);
    txtReport->setObjectName("txtReport");
    txtReport->setReadOnly(true);
    txtReport->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Columns of line numbers read best in a fixed-width face.
    txtReport->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    modUtil::KeepDesignedFont(txtReport);
    // Both objects need the filter: key presses arrive at the text edit itself, mouse events at
    // its viewport.
    txtReport->installEventFilter(this);
    txtReport->viewport()->installEventFilter(this);
    cmdCopy = new QPushButton("&Copy", this);
    cmdCopy->setObjectName("cmdCopy");
    // Keeps Enter for Close, the default button, even when Copy has the focus.
    cmdCopy->setAutoDefault(false);
    cmdClose = new QPushButton("&Close", this);
    cmdClose->setObjectName("cmdClose");
    cmdClose->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdCopy);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 10);
    layout->addWidget(lblReport);
    layout->addWidget(txtReport, 1);
    layout->addLayout(buttons);
    resize(720, 420);

    connect(cmdCopy, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(txtReport->toPlainText()); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { hide(); });
}

// Writes the diagnostics in the order given and one row each, which showReport relies on when it
// pairs rows with entries. A line break inside a reason would shift all later rows against their
// entries.
std::string frmReadReport::ReportText(const std::vector<modPatchFiles::PatchDiagnostic>& diagnostics) {
    std::string text;
    for (const auto& d : diagnostics) text += "line " + std::to_string(d.line) + ": " + d.reason + "\n";
    return text;
}

// The text ends with a line break, so it has one empty row more than the report: with three
// entries, a click below the last line gives row 3, which the size test turns away. The sign is
// tested before the cast, which would make a negative row huge.
bool frmReadReport::chooseEntryOfLine(int line) {
    if (line < 0 || static_cast<size_t>(line) >= entries_.size() || !entries_[static_cast<size_t>(line)])
        return false;
    // A row with an entry counts as chosen even when no callback is set, so Enter is then
    // swallowed all the same.
    if (entryChosen) entryChosen(*entries_[static_cast<size_t>(line)]);
    return true;
}

bool frmReadReport::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtReport && event->type() == QEvent::KeyPress) {
        // Returning true below stops the key here; otherwise it would go on to the dialog and
        // press Close.
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter on a line without an entry still closes the window, as the default button.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            chooseEntryOfLine(txtReport->textCursor().blockNumber()))
            return true;
    }
    // The release is used, not the press, because only then is it known whether the mouse selected
    // text. The event still goes on to the text edit, which needs it to finish its own handling.
    if (watched == txtReport->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // A drag that selected text is for copying, not for jumping.
        const QTextCursor at =
            txtReport->cursorForPosition(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (!txtReport->textCursor().hasSelection()) chooseEntryOfLine(at.blockNumber());
    }
    return QDialog::eventFilter(watched, event);
}

void frmReadReport::showEngineReport(const std::string& path, const std::vector<std::string>& lines,
                                     const std::vector<std::optional<patchsource::LineEntry>>& entries) {
    // Kept as a copy, because clicks arrive long after this call has returned. The entries must
    // match the lines one to one.
    entries_ = entries;
    setWindowTitle("Engine complaints");
    lblReport->setText(latin1::toQt("What the installed engines said about " + fileio::FileNamePart(path) +
                                    ", saved as it is now:"));
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    txtReport->setPlainText(latin1::toQt(text));
    show();
    // show() does nothing for a window already visible, so these two calls bring a report that
    // lies behind other windows to the front.
    raise();
    activateWindow();
}

void frmReadReport::showReport(const std::string& path,
                               const std::vector<modPatchFiles::PatchDiagnostic>& diagnostics,
                               std::string_view patch) {
    const auto passedOver =
        std::count_if(diagnostics.begin(), diagnostics.end(), [](const auto& d) { return d.passedOver; });
    // True when at least one diagnostic is a mere remark: with five diagnostics, three of them
    // passed over, the label gets its extra sentence.
    const bool remarks = static_cast<size_t>(passedOver) < diagnostics.size();
    std::vector<int> lines;
    // Every diagnostic gives a line number, remarks included, in the same order as ReportText
    // writes them; leaving some out would break the pairing with the rows.
    for (const auto& d : diagnostics) lines.push_back(d.line);
    entries_ = patchsource::EntriesAtLines(patch, lines);
    setWindowTitle("Passed-over entries");
    const bool one = passedOver == 1;
    lblReport->setText(latin1::toQt(
        std::string(modPatchFiles::kUnsupportedEntries) + "\n\nZembrak3 passed over " +
        std::to_string(passedOver) + (one ? " entry" : " entries") + " of " + fileio::FileNamePart(path) +
        "; saving keeps " + (one ? "its line as it is." : "their lines as they are.") +
        (remarks ? " Lines it read otherwise than some engines do are listed too." : "")));
    txtReport->setPlainText(latin1::toQt(ReportText(diagnostics)));
    show();
    raise();
    activateWindow();
}
