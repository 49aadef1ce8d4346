/*
 * Creates the two buttons as children of the dialog and then hangs them in a row below the
 * caller's content; no click is connected here, which leaves that to the caller.
 */
#include "shell/DialogButtons.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace dialogbuttons {

AcceptCancel MakeAcceptCancel(QWidget* dialog) {
    auto* accept = new QPushButton("&Accept", dialog);
    accept->setObjectName("cmdAccept");
    accept->setDefault(true);
    auto* cancel = new QPushButton("&Cancel", dialog);
    cancel->setObjectName("cmdCancel");
    // Buttons in a dialog are auto-default, so a focused Cancel would answer Enter.
    cancel->setAutoDefault(false);
    return {accept, cancel};
}

void LayOut(QWidget* dialog, QLayout* content, const AcceptCancel& buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(buttons.accept);
    row->addWidget(buttons.cancel);

    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(14, 14, 14, 12);
    layout->setSpacing(14);
    layout->addLayout(content);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace dialogbuttons
