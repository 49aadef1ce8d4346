/*
 * Lets the user pick one engine action from a list and hands back its value. The list rows and
 * actions_ share one index, so a row number leads straight to the entry. A call runs begin, then
 * the modal loop, and accept or reject settles choice_ before the loop ends. The selection, not
 * the current row, drives both the labels and the result.
 */
#include "editors/frmSelectAction.h"

#include "editors/EditorFields.h"
#include "editors/SearchBox.h"
#include "program/Program.h"
#include "shell/Latin1.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

frmSelectAction::frmSelectAction(Program& program, QWidget* parent)
    : SelectorDialog("frmSelectAction", "Actions", parent), program_(program) {

    lstActions = new QListWidget(this);
    lstActions->setObjectName("lstActions");
    lstActions->setUniformItemSizes(true);
    editors::UseEditorFont(lstActions);
    // The labels follow the selection: a focused list may have a current row that is not chosen.
    connect(lstActions, &QListWidget::itemSelectionChanged, this, [this] { showAction(selectedRow()); });
    connect(lstActions, &QListWidget::itemDoubleClicked, this, [this] { accept(); });

    lblActionTitle = new QLabel(this);
    lblActionTitle->setObjectName("lblActionTitle");
    QFont title = lblActionTitle->font();
    title.setBold(true);
    lblActionTitle->setFont(title);
    lblDescription = new QLabel(this);
    lblDescription->setObjectName("lblDescription");
    lblDescription->setWordWrap(true);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDescription->setTextFormat(Qt::PlainText);
    lblDescription->setMinimumWidth(280);

    auto* text = new QVBoxLayout;
    text->addWidget(lblActionTitle);
    text->addWidget(lblDescription, 1);
    auto* columns = new QHBoxLayout;
    txtSearch = new SearchBox("txtSearch", this);
    // An action's number is its value, as the state list and the patch's pointers number it.
    const auto valueOf = [this](int row) -> int64_t {
        // Rows outside actions_ give -1 instead of reading past the end of the vector.
        return row >= 0 && static_cast<size_t>(row) < actions_.size()
                   ? actions_[static_cast<size_t>(row)].value
                   : -1;
    };
    txtSearch->narrows(lstActions, valueOf);
    editors::AddGoTo(this, program, "action", [this](int32_t value) {
        const int row = editors::ActionRow(actions_, value);
        if (row < 0) return;
        // The search is cleared only when it hides the wanted row; otherwise the narrowed list
        // stays as it is.
        if (lstActions->isRowHidden(row)) txtSearch->clear();
        lstActions->setCurrentRow(row);
        lstActions->scrollToItem(lstActions->item(row));
        lstActions->setFocus(Qt::ShortcutFocusReason);
    });
    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(txtSearch);
    listColumn->addWidget(lstActions, 1);
    columns->addLayout(listColumn, 1);
    columns->addLayout(text, 1);
    QHBoxLayout* buttons = buttonRow();
    auto* root = new QVBoxLayout(this);
    root->addLayout(columns, 1);
    root->addLayout(buttons);
    resize(620, 420);

    loaded(program, lstActions);
}

void frmSelectAction::fillStaticData() {
    // The entries are replaced together with the rows, since every later lookup uses the row as an
    // index into actions_.
    actions_ = editors::ActionList(program_);
    lstActions->clear();
    for (const editors::ActionEntry& action : actions_) lstActions->addItem(action.mnemonic);
    showAction(selectedRow());
}

int frmSelectAction::selectedRow() const {
    const QList<QListWidgetItem*> items = lstActions->selectedItems();
    return items.isEmpty() ? -1 : lstActions->row(items.front());
}

std::optional<int32_t> frmSelectAction::selectAction(int32_t preselect) {
    begin(preselect);
    // exec blocks until accept or reject has run, so choice_ is settled when it is returned.
    exec();
    return choice_;
}

void frmSelectAction::begin(int32_t preselect) {
    choice_.reset();
    const int row = preselect < 0 ? -1 : editors::ActionRow(actions_, preselect);
    lstActions->setCurrentRow(row);
    // With no row selected, accept yields no choice, so an unlisted value cannot come back as some
    // other action.
    if (row < 0) lstActions->clearSelection();
    // Set directly because selecting the row that is already selected sends no selection signal.
    showAction(row);
    if (QListWidgetItem* item = lstActions->item(row))
        lstActions->scrollToItem(item, QAbstractItemView::PositionAtCenter);
    lstActions->setFocus();
}

void frmSelectAction::showAction(int row) {
    // Covers both -1 for "no row" and a row beyond the entries; the labels are then emptied.
    if (row < 0 || static_cast<size_t>(row) >= actions_.size()) {
        lblActionTitle->clear();
        lblDescription->clear();
        return;
    }
    const editors::ActionEntry& action = actions_[static_cast<size_t>(row)];
    lblActionTitle->setText(action.mnemonic);
    lblDescription->setText(action.description);
}

void frmSelectAction::accept() {
    const int row = selectedRow();
    // Accept with nothing selected is Cancel.
    if (row >= 0 && static_cast<size_t>(row) < actions_.size())
        choice_ = actions_[static_cast<size_t>(row)].value;
    else
        choice_.reset();
    QDialog::accept();
}

void frmSelectAction::reject() {
    // Qt routes Escape and the close box of a shown dialog here too, so these also leave no
    // choice.
    choice_.reset();
    QDialog::reject();
}
