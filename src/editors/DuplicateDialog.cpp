/*
 * Shows what duplicating will do and lets the user agree or cancel. Describe turns the plan into
 * text, using Ranges for the state lists, and the constructor puts that text beside the two
 * buttons. The dialog itself copies nothing: the caller learns the choice from the dialog's
 * result, accepted or rejected.
 */
#include "editors/DuplicateDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DuplicateDialog::DuplicateDialog(QWidget* parent, const QString& source, const QString& what,
                                 const stateChain::ChainCopy& states)
    : QDialog(parent) {
    setObjectName("frmDuplicate");
    setWindowTitle("Duplicate");
    setModal(true);
    lblPlan = new QLabel(Describe(source, what, states), this);
    lblPlan->setObjectName("lblPlan");
    lblPlan->setWordWrap(true);
    lblPlan->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cmdDuplicate = new QPushButton("&Duplicate", this);
    cmdDuplicate->setObjectName("cmdDuplicate");
    // These are the same two conditions under which Describe returns a refusal. They must change
    // together, or the button would contradict the text.
    cmdDuplicate->setEnabled(!what.isEmpty() && states.enough());
    // A disabled button is not made the default.
    cmdDuplicate->setDefault(cmdDuplicate->isEnabled());
    cmdCancel = new QPushButton("&Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    connect(cmdDuplicate, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdDuplicate);
    buttons->addWidget(cmdCancel);
    auto* root = new QVBoxLayout(this);
    root->addWidget(lblPlan, 1);
    root->addLayout(buttons);
    setMinimumWidth(420);
}

// Joins neighbours into runs and expects ascending input: for 1076, 1077, 1078, 1200 end moves
// from 0 to 2, giving "1076-1078", then n is 3 and "1200" follows. A repeated number starts a new
// part, and an empty list gives an empty text.
QString DuplicateDialog::Ranges(const std::vector<int32_t>& states) {
    QStringList parts;
    for (size_t n = 0; n < states.size();) {
        size_t end = n;
        while (end + 1 < states.size() && states[end + 1] == states[end] + 1) ++end;
        parts << (end == n ? QString::number(states[n]) : QString("%1-%2").arg(states[n]).arg(states[end]));
        n = end + 1;
    }
    return parts.join(", ");
}

QString DuplicateDialog::Describe(const QString& source, const QString& what,
                                  const stateChain::ChainCopy& states) {
    const qsizetype needed = static_cast<qsizetype>(states.originals.size());
    // The missing slot is tested first, so it is the reason given when states are short as well.
    if (what.isEmpty())
        return QString("%1 cannot be duplicated: there is no free slot for the copy in this engine's table.")
            .arg(source);
    if (!states.enough())
        return QString("%1 cannot be duplicated: its %2 states need %2 free states, and there are only %3. "
                       "Nothing was changed.")
            .arg(source)
            .arg(needed)
            .arg(states.available);
    // Both names go in by one arg call, so a percent marker inside the first is not replaced by
    // the second.
    QString text = QString("%1 will be copied to %2.").arg(source, what);
    // The plural ending stands at both places marked %2 and is empty for a single state. The two
    // range texts then fill %3 and %4 in one call.
    if (needed == 0)
        text += "\n\nIt has no states of its own to copy.";
    else
        text += QString("\n\n%1 state%2 (%3) will be copied to the free state%2 %4, with every link inside "
                        "the copy pointing at the copy.")
                    .arg(needed)
                    .arg(needed == 1 ? "" : "s")
                    .arg(Ranges(states.originals), Ranges(states.copies));
    if (states.added > 0) text += QString(" %1 of them are new states after the last.").arg(states.added);
    if (!states.kept.empty())
        text += QString("\n\nShared with other things or weapons, and kept pointing at the original: %1.")
                    .arg(Ranges(states.kept));
    return text;
}
