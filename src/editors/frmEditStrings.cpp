/*
 * Shows the engine's replaceable strings as a flat list and writes edited, restored or pasted
 * texts into the patch tables. Row n is string n throughout, so a row number serves as the table
 * index without translation. A double click or Enter leads to the properties dialog, the button to
 * the starting texts; both ways write the table first, then refresh the row, then report through
 * stored. The table is written directly and not through the model, so the model has to be told of
 * each change made here.
 */
#include "editors/frmEditStrings.h"

#include "editors/ClipboardKeys.h"
#include "editors/EditorFields.h"
#include "editors/SearchBox.h"
#include "editors/StringListModel.h"
#include "engine/modTables.h"
#include "program/Program.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kNumberWidth = 56;
constexpr int kLengthWidth = 60, kMnemonicWidth = 156;
// The window's designed outer size, 14955 x 9975 twips, less a frame's edges.
constexpr int kWidth = 997 - 8, kHeight = 665 - 34;
} // namespace

frmEditStrings::frmEditStrings(Program& program, frmMain& main, EditorLinks& links)
    : EditorWindow(program, main, links, EditorSlot::Strings, "frmEditStrings", "String editor") {
    model_ = new StringListModel(program_, this);
    lvwStrings = new QTreeView(this);
    lvwStrings->setObjectName("lvwStrings");
    lvwStrings->setModel(model_);
    lvwStrings->setRootIsDecorated(false);
    lvwStrings->setItemsExpandable(false);
    lvwStrings->setUniformRowHeights(true);
    lvwStrings->setAllColumnsShowFocus(true);
    lvwStrings->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwStrings->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwStrings->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwStrings->setTextElideMode(Qt::ElideRight);
    lvwStrings->header()->setStretchLastSection(true);
    lvwStrings->header()->setSectionsMovable(false);
    editors::UseEditorFont(lvwStrings);
    lvwStrings->installEventFilter(this);
    connect(lvwStrings, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& row) { editString(row.row()); });

    cmdRestore =
        makeButton("cmdRestore", "&Restore", "Restore the selected string(s)", [this] { restore(); });
    cmdRestore->setEnabled(false);
    // setModel is what gives the view this selection model, so the connection has to come after
    // it. A later setModel call would bring a new selection model, and the button would stop
    // following the list.
    connect(lvwStrings->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { cmdRestore->setEnabled(lvwStrings->selectionModel()->hasSelection()); });

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 18, 12);
    buttons->addStretch(1);
    buttons->addWidget(cmdRestore);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(12);
    txtSearch = editors::AddListSearch(this, program_, "string", lvwStrings);
    root->addWidget(txtSearch);
    root->addWidget(lvwStrings, 1);
    root->addLayout(buttons);

    updateStringList();
    editors::AddCopyPaste(
        this, program_, modPatchFiles::EntryKind::Strings,
        [list = lvwStrings] { return editors::SelectedRows(list); },
        [this] {
            // A paste may change several strings, so -1 goes out in place of a single index, as
            // restore does for several rows.
            model_->stringChanged(-1);
            stored(PatchTable::Strings, -1);
        });
    loaded(lvwStrings);
}

QSize frmEditStrings::sizeHint() const {
    return {kWidth, kHeight};
}

void frmEditStrings::updateStringList() {
    const bool extended = program_.engine.extendedMode;
    const QModelIndex current = lvwStrings->currentIndex();
    // A current row that is not selected counts as none, so rebuilding the list never selects a
    // row the user had deselected.
    const int remembered =
        current.isValid() && lvwStrings->selectionModel()->isRowSelected(current.row()) ? current.row() : -1;
    lvwStrings->setUpdatesEnabled(false);
    model_->reload();
    lvwStrings->setColumnWidth(0, kNumberWidth);
    lvwStrings->setColumnWidth(1, extended ? kMnemonicWidth : kLengthWidth);
    // The new engine may have fewer strings: with row 400 remembered and 300 rows now, nothing is
    // selected again.
    if (remembered >= 0 && remembered < model_->rowCount()) {
        const QModelIndex row = model_->index(remembered, 0);
        lvwStrings->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
        lvwStrings->scrollTo(row);
    }
    lvwStrings->setUpdatesEnabled(true);
    // Set directly, because a selection that is dropped by a model reset sends no
    // selectionChanged.
    cmdRestore->setEnabled(lvwStrings->selectionModel()->hasSelection());
}

void frmEditStrings::FillStringRow(int32_t s) {
    model_->stringChanged(s);
}

std::optional<int32_t> frmEditStrings::selectedString() const {
    const QItemSelectionModel* selection = lvwStrings->selectionModel();
    const QModelIndex current = lvwStrings->currentIndex();
    if (current.isValid() && selection->isRowSelected(current.row())) return current.row();
    // selectedRows makes no promise about order, so the smallest row is searched for: with rows 7
    // and 3 selected the result is 3.
    const QModelIndexList rows = selection->selectedRows();
    if (rows.isEmpty()) return std::nullopt;
    return std::min_element(rows.begin(), rows.end(),
                            [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); })
        ->row();
}

void frmEditStrings::editString(int32_t s) {
    auto& strings = program_.patchTables.strings;
    // Double clicks and the Enter key arrive here with plain row numbers, so the range is checked
    // before the table is read.
    if (!links_.stringProperties || s < 0 || static_cast<size_t>(s) >= strings.size()) return;
    const size_t i = static_cast<size_t>(s);
    StringEdit edit;
    edit.index = s;
    edit.text = strings[i].text;
    edit.defaultText = modTables::StartingString(program_, i).text;
    edit.extended = program_.engine.extendedMode;
    const SettingsMapPtr& boom = program_.engine.boomStrings;
    // Mnemonics are matched by position: key i of the map belongs to string i. Without extended
    // mode, or past the map's end, the edit carries none.
    if (edit.extended && boom && i < boom->size()) edit.mnemonic = boom->keyAt(i);

    const std::optional<std::string> text = links_.stringProperties->editString(edit);
    // Accepting the text as it was changes nothing.
    if (!text || *text == strings[i].text) return;
    strings[i].text = *text;
    // The record keeps the length beside the text, counted in bytes of the std::string, so both
    // have to be written together.
    strings[i].length = static_cast<int32_t>(text->size());
    FillStringRow(s);
    stored(s);
}

void frmEditStrings::restore() {
    QModelIndexList rows = lvwStrings->selectionModel()->selectedRows();
    if (rows.isEmpty()) return;
    if (!confirmRestore(rows.size() == 1 ? "Are you sure you want to restore this string?"
                                         : "Are you sure you want to restore these strings?"))
        return;
    auto& strings = program_.patchTables.strings;
    for (const QModelIndex& row : rows) {
        const size_t i = static_cast<size_t>(row.row());
        // A row past the table's end is skipped, and the remaining rows are still restored.
        if (i >= strings.size()) continue;
        // The engine's own text, which in an extended engine comes from its configuration.
        strings[i] = modTables::StartingString(program_, i);
        FillStringRow(row.row());
    }
    // Reported once after the loop: the row itself when one was restored, -1 when there were
    // several.
    stored(rows.size() == 1 ? rows.front().row() : -1);
}

void frmEditStrings::showEntry(int32_t index) {
    if (index < 0 || index >= model_->rowCount()) return;
    const QModelIndex row = model_->index(index, 0);
    // ClearAndSelect with Rows leaves exactly this row selected, so selectedString then returns
    // it.
    lvwStrings->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect |
                                                           QItemSelectionModel::Rows);
    lvwStrings->scrollTo(row);
}

void frmEditStrings::patchStored(PatchTable table, int32_t index) {
    if (table == PatchTable::Strings) FillStringRow(index);
}

bool frmEditStrings::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lvwStrings && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (const std::optional<int32_t> s = selectedString()) editString(*s);
            // The key is consumed even when no row is selected, so neither Enter key reaches the
            // tree view's own handling.
            return true;
        }
    }
    return EditorWindow::eventFilter(watched, event);
}
