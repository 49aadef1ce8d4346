/*
 * Lets the user pick a state from a table view over a shared StateListModel, where the row number
 * is the state number. A call runs begin, then the modal loop, and accept or reject settles
 * choice_. lastRow_ remembers the last accepted row, and updateStateList returns to it after the
 * tables change. While the tables grow, a new state can be added without leaving the dialog.
 */
#include "editors/frmSelectState.h"

#include "editors/SearchBox.h"
#include "editors/StateListModel.h"
#include "editors/StateListView.h"
#include "engine/TableGrowth.h"
#include "program/Program.h"
#include "shell/Latin1.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

frmSelectState::frmSelectState(Program& program, StateListModel& states, QWidget* parent)
    : SelectorDialog("frmSelectState", "State Selector", parent), program_(program), states_(states) {

    lvwSelectStates = new StateListView(this);
    lvwSelectStates->setObjectName("lvwSelectStates");
    lvwSelectStates->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwSelectStates->setModel(&states);
    lvwSelectStates->fitColumns();
    connect(lvwSelectStates, &QAbstractItemView::doubleClicked, this, [this] { accept(); });

    QHBoxLayout* buttons = buttonRow();
    // Must be set before updateStateList runs below, as that may insert the "New" button into this
    // row.
    buttons_ = buttons;
    auto* root = new QVBoxLayout(this);
    txtSearch = editors::AddListSearch(this, program, "state", lvwSelectStates);
    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(txtSearch);
    listColumn->addWidget(lvwSelectStates, 1);
    root->addLayout(listColumn, 1);
    root->addLayout(buttons);
    resize(720, 520);

    updateStateList();
    loaded(program, lvwSelectStates);
}

std::optional<int32_t> frmSelectState::selectState(int32_t preselect) {
    begin(preselect);
    exec();
    return choice_;
}

void frmSelectState::begin(int32_t preselect) {
    choice_.reset();
    selectRow(preselect);
    lvwSelectStates->setFocus();
}

void frmSelectState::selectRow(int row) {
    QAbstractItemModel* model = lvwSelectStates->model();
    const QModelIndex index = model->index(row, 0);
    // The model gives an invalid index for -1 and for rows past its end, so both clear the
    // selection.
    if (!index.isValid()) {
        // A state outside the table: nothing is chosen.
        lvwSelectStates->selectionModel()->clear();
        return;
    }
    lvwSelectStates->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                  QItemSelectionModel::Rows);
    lvwSelectStates->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

std::optional<int32_t> frmSelectState::selectedRow() const {
    const QModelIndexList rows = lvwSelectStates->selectionModel()->selectedRows();
    if (rows.isEmpty()) return std::nullopt;
    return rows.front().row();
}

void frmSelectState::updateStateList() {
    const bool grows = program_.engine.growingTables;
    // The pointer itself records whether the button exists, which makes repeated calls harmless.
    if (grows && !cmdNewState) {
        cmdNewState = new QPushButton("&New", this);
        cmdNewState->setObjectName("cmdNewState");
        cmdNewState->setToolTip("Add a new state");
        cmdNewState->setAutoDefault(false); // Enter stays Accept
        connect(cmdNewState, &QPushButton::clicked, this, [this] { newState(); });
        buttons_->insertWidget(0, cmdNewState);
    } else if (!grows && cmdNewState) {
        delete cmdNewState;
        cmdNewState = nullptr;
    }
    // Goes back to the last accepted row, not to one merely highlighted. Before any Accept this is
    // -1, which selects nothing.
    selectRow(lastRow_);
}

void frmSelectState::newState() {
    const std::optional<size_t> added = modTables::AddEntry(program_, Refers::State);
    if (!added) {
        program_.ui->message("No further state can be added: the table holds as many as it can.",
                             Icon::Exclamation, Buttons::OK);
        return;
    }
    const auto state = static_cast<int32_t>(*added);
    // The callback comes first so that its owner can update the lists; the row count is checked
    // only afterwards. State 4000 needs 4001 rows, so a count still at 4000 means a reload here.
    if (stateAdded) stateAdded(state);
    // Without an editor to tell, the list is this selector's alone.
    if (states_.rowCount() <= state) states_.reload();
    txtSearch->clear(); // a search would hide the new state
    selectRow(state);
    lvwSelectStates->setFocus();
}

void frmSelectState::accept() {
    // Accept with nothing selected is Cancel.
    choice_ = selectedRow();
    // An Accept without a selection leaves the remembered row alone.
    if (choice_) lastRow_ = *choice_;
    QDialog::accept();
}

void frmSelectState::reject() {
    // Drops the choice only; a state added with "New" stays in the table.
    choice_.reset();
    QDialog::reject();
}
