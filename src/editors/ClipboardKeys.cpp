/*
 * Gives an editor its copy and paste keys, working on whole entries as patch text. Both handlers
 * ask for the selection when the key is pressed and do nothing if it is empty. Copying goes from
 * entries to text to clipboard; pasting goes the other way and reports either a problem or success
 * through the callback.
 */
#include "editors/ClipboardKeys.h"

#include "program/Program.h"
#include "shell/Latin1.h"
#include "shell/frmReadReport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QShortcut>

namespace editors {

// The handlers keep a reference to program, which must outlive the editor, and copies of both
// callbacks. selected is called untested and must hold a function; pasted may be empty.
void AddCopyPaste(QWidget* editor, Program& program, modPatchFiles::EntryKind kind,
                  std::function<std::vector<int32_t>()> selected, std::function<void()> pasted) {
    auto* copy = new QShortcut(QKeySequence::Copy, editor);
    // Limits the key to the time when the editor or a child of it has the focus, so several
    // editors in one window can each have their own.
    copy->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(copy, &QShortcut::activated, editor, [&program, kind, selected] {
        const std::vector<int32_t> entries = selected();
        if (entries.empty()) return;
        const std::string text = modPatchFiles::EntriesText(program, kind, entries);
        // Returns before the clipboard is touched, so its earlier contents survive.
        if (text.empty()) {
            program.ui->message(
                "The selected entries hold the engine's own values: there is nothing to copy.",
                Icon::Exclamation, Buttons::OK);
            return;
        }
        QGuiApplication::clipboard()->setText(latin1::toQt(text));
    });
    auto* paste = new QShortcut(QKeySequence::Paste, editor);
    paste->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(paste, &QShortcut::activated, editor, [&program, kind, selected, pasted] {
        const std::vector<int32_t> entries = selected();
        if (entries.empty()) return;
        const std::string text = latin1::fromQt(QGuiApplication::clipboard()->text());
        const modPatchFiles::PasteResult result = modPatchFiles::PasteEntries(program, kind, entries, text);
        if (!result.problems.empty())
            program.ui->message("Nothing was pasted: these lines of the clipboard cannot be applied.\n" +
                                    frmReadReport::ReportText(result.problems),
                                Icon::Exclamation, Buttons::OK);
        else if (!result.stored)
            program.ui->message("Nothing was pasted. " + result.refusal, Icon::Exclamation, Buttons::OK);
        else if (pasted)
            pasted();
    });
}

} // namespace editors
