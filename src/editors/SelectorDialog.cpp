/*
 * Builds the shared frame of a modal selector. The constructor makes the two buttons but places
 * nothing: the derived constructor lays them out with buttonRow and ends by calling loaded, which
 * hands over the list that showEvent scrolls.
 */
#include "editors/SelectorDialog.h"

#include "program/Program.h"
#include "shell/DialogButtons.h"
#include "shell/Latin1.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QPushButton>

SelectorDialog::SelectorDialog(const QString& name, const QString& caption, QWidget* parent)
    : QDialog(parent) {
    setObjectName(name);
    setWindowTitle(caption);
    setWindowModality(Qt::ApplicationModal);
    const dialogbuttons::AcceptCancel buttons = dialogbuttons::MakeAcceptCancel(this);
    cmdAccept = buttons.accept;
    cmdCancel = buttons.cancel;
    connect(cmdAccept, &QPushButton::clicked, this, [this] { accept(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void SelectorDialog::loaded(Program& program, QAbstractItemView* list) {
    list_ = list;
    program.programLog.Add("  Loaded " + latin1::fromQt(objectName()));
}

QHBoxLayout* SelectorDialog::buttonRow() {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdAccept);
    buttons->addWidget(cmdCancel);
    return buttons;
}

void SelectorDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Null until loaded has run; the dialog then shows without scrolling.
    if (!list_) return;
    const QModelIndex current = list_->currentIndex();
    // An invalid index means that no row is chosen, and the list stays where it is.
    if (current.isValid()) list_->scrollTo(current, QAbstractItemView::PositionAtCenter);
}
