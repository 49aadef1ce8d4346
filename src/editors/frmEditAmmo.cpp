/*
 * Edits the name and the two amounts of each ammo type in the patch tables. Selecting a list row
 * sets currentAmmo_, and the form is then filled from the record at that index. Typing goes the
 * other way: the amount is clamped, written straight into the patch table and reported through
 * stored(). Changes made by renaming, restoring, pasting or elsewhere in the program are shown by
 * reading the tables again, so the widgets are a view and the tables hold the data.
 */
#include "editors/frmEditAmmo.h"

#include "editors/ClipboardKeys.h"
#include "editors/EditorFields.h"
#include "editors/SearchBox.h"
#include "program/Program.h"
#include "shell/Latin1.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

// Entry i here belongs to amountFields_[i] and amountLabels_[i], so the order also decides which
// field takes the caret on a click. The member pointer lets the same code fill, store and compare
// either amount.
const std::array<frmEditAmmo::AmountField, 2> frmEditAmmo::kAmountFields{{
    {"txtMaxAmmo", "Maximum ammo", "The most of this ammunition a player can carry (0-999999)",
     &AmmoRecord::maxAmmo},
    {"txtPickupAmmo", "Pickup ammo", "The amount of this ammunition a pickup gives (0-999999)",
     &AmmoRecord::perAmmo},
}};

frmEditAmmo::frmEditAmmo(Program& program, frmMain& main, EditorLinks& links)
    : EditorWindow(program, main, links, EditorSlot::Ammo, "frmEditAmmo", "Ammo editor") {
    lstAmmo = new QListWidget(this);
    lstAmmo->setObjectName("lstAmmo");
    lstAmmo->setToolTip("Double-click an ammo type to rename it");
    // Several can be chosen to copy and paste at once; the panel shows the current one.
    lstAmmo->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The row is -1 when the list has no current item; record() then returns null and the form is
    // left alone.
    connect(lstAmmo, &QListWidget::currentRowChanged, this, [this](int row) {
        currentAmmo_ = row;
        updateForm();
    });
    // Only a mouse click takes the caret to the maximum, so the arrow keys still browse.
    connect(lstAmmo, &QListWidget::itemClicked, this, [this] {
        if (isVisible()) amountFields_[0]->setFocus(Qt::MouseFocusReason);
    });
    connect(lstAmmo, &QListWidget::itemDoubleClicked, this, [this] { rename(); });

    for (size_t i = 0; i < kAmountFields.size(); ++i) {
        const AmountField& f = kAmountFields[i];
        // The callback keeps a reference to f, which stays valid because kAmountFields is static
        // and outlives the window.
        amountFields_[i] =
            makeNumberField(f.name, f.toolTip, [this, &f](QLineEdit* edited) { amountEdited(f, edited); });
        amountLabels_[i] = new QLabel(f.label, this);
        amountLabels_[i]->setBuddy(amountFields_[i]);
    }

    cmdRename = makeButton("cmdRename", "Re&name", "Rename the current ammo item", [this] { rename(); });
    cmdRestore = makeButton("cmdRestore", "&Restore", "Restore the current ammo item", [this] { restore(); });

    buildLayout();
    // The final 0 is the number of the first row, so the numbers match the table indexes.
    editors::AddListGoTo(this, program_, "ammo", nullptr, lstAmmo, 0);
    editors::AddCopyPaste(
        this, program_, modPatchFiles::EntryKind::Ammo, [this] { return editors::SelectedRows(lstAmmo); },
        [this] {
            // A paste can fill several rows, so each selected one is reported, while the form
            // needs refreshing just once.
            for (const int32_t ammo : editors::SelectedRows(lstAmmo)) stored(ammo);
            updateForm();
        });
    loaded(lstAmmo);
}

void frmEditAmmo::buildLayout() {
    const QFontMetrics metrics(font());
    // As wide as the names need, not the list views' usual quarter of a screen.
    lstAmmo->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    lstAmmo->setMinimumWidth(metrics.horizontalAdvance("Rockets") + 80);
    lstAmmo->setMinimumHeight(metrics.height() * 6);

    auto* properties = new QGroupBox("Properties", this);
    auto* grid = new QGridLayout(properties);
    for (size_t i = 0; i < amountFields_.size(); ++i) {
        const int row = static_cast<int>(i);
        // The sample has seven digits, one more than the largest amount, 999999, needs.
        amountFields_[i]->setFixedWidth(metrics.horizontalAdvance("9999999") + 16);
        grid->addWidget(amountLabels_[i], row, 0);
        grid->addWidget(amountFields_[i], row, 1);
    }
    grid->setColumnStretch(0, 1);
    // The empty row under the fields takes the spare height, which keeps the fields together at
    // the top.
    grid->setRowStretch(static_cast<int>(amountFields_.size()), 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdRename);
    buttons->addWidget(cmdRestore);

    auto* right = new QVBoxLayout;
    right->addWidget(properties, 1);
    right->addLayout(buttons);

    auto* root = new QHBoxLayout(this);
    root->addWidget(lstAmmo, 1);
    root->addLayout(right);

    setTabOrder(lstAmmo, amountFields_[0]);
    setTabOrder(amountFields_[0], amountFields_[1]);
    setTabOrder(amountFields_[1], cmdRename);
    setTabOrder(cmdRename, cmdRestore);
}

// Points into the patch table itself, so a write through the result changes the patch. It is null
// for row -1 and for a row past the end of the table, and callers must test for that. It is looked
// up for each use rather than kept, so it follows currentAmmo_.
AmmoRecord* frmEditAmmo::record() {
    auto& ammo = program_.patchTables.ammo;
    if (currentAmmo_ < 0 || static_cast<size_t>(currentAmmo_) >= ammo.size()) return nullptr;
    return &ammo[static_cast<size_t>(currentAmmo_)];
}

void frmEditAmmo::amountEdited(const AmountField& f, QLineEdit* field) {
    AmmoRecord* ammo = record();
    if (!ammo) return;
    // Out of range, the text becomes the nearest end; a fraction inside the range stays
    // as typed and is stored rounded.
    const int32_t typed = editors::RoundedTextValue(field);
    // Typing 1000000 turns the text into 999999, and -5 turns it into 0. The blocker keeps the
    // replacement from being signalled as another edit.
    if (typed < 0 || typed > kMaximumAmount) {
        const QSignalBlocker blocker(field);
        field->setText(QString::number(typed < 0 ? 0 : kMaximumAmount));
        field->setCursorPosition(static_cast<int>(field->text().size()));
    }
    // The field is read a second time because the text may just have been replaced.
    ammo->*f.member = editors::RoundedTextValue(field);
    stored(currentAmmo_);
}

void frmEditAmmo::fillStaticData() {
    const Filling filling(*this);
    {
        // Clearing and refilling would otherwise emit currentRowChanged for rows of a half-built
        // list. With the signal held back, currentAmmo_ has to be set by hand below, before
        // updateForm() reads it.
        const QSignalBlocker blocker(lstAmmo);
        lstAmmo->clear();
        for (const std::string& name : program_.patchTables.ammoNames) lstAmmo->addItem(latin1::toQt(name));
        lstAmmo->setCurrentRow(lstAmmo->count() > 0 ? 0 : -1);
    }
    markChangedEntries();
    currentAmmo_ = lstAmmo->currentRow();
    updateForm();
}

void frmEditAmmo::updateForm() {
    const Filling filling(*this);
    const AmmoRecord* ammo = record();
    if (!ammo) return;
    for (size_t i = 0; i < kAmountFields.size(); ++i)
        amountFields_[i]->setText(QString::number(ammo->*kAmountFields[i].member));
    markChangedFields();
}

void frmEditAmmo::markChangedFields() {
    const AmmoRecord* ammo = record();
    const auto& defaults = program_.defaultTables.ammo;
    // Without a default at the same index there is nothing to compare with, so the fields keep
    // their marking.
    if (!ammo || static_cast<size_t>(currentAmmo_) >= defaults.size()) return;
    const AmmoRecord& original = defaults[static_cast<size_t>(currentAmmo_)];
    for (size_t i = 0; i < kAmountFields.size(); ++i)
        showFieldDefault(amountFields_[i], ammo->*kAmountFields[i].member, original.*kAmountFields[i].member);
}

void frmEditAmmo::rename() {
    // A false result means that no new name was stored, so neither the list nor the stored state
    // is touched. For row 2 the last argument is "Ammo 2".
    if (!renameEntry(&EngineTables::ammoNames, currentAmmo_, "Enter a new name",
                     "Ammo " + std::to_string(currentAmmo_)))
        return;
    editors::ShowEntryNames(lstAmmo, program_.patchTables.ammoNames, currentAmmo_);
    stored(currentAmmo_);
}

void frmEditAmmo::restore() {
    // Works on the record and the name together, which is why both the list and the form are
    // refreshed afterwards.
    if (!restoreEntry(&EngineTables::ammo, &EngineTables::ammoNames, currentAmmo_,
                      "Are you sure you want to restore this ammo entry?"))
        return;
    editors::ShowEntryNames(lstAmmo, program_.patchTables.ammoNames, currentAmmo_);
    updateForm();
    stored(currentAmmo_);
}

void frmEditAmmo::markChangedEntries() {
    editors::MarkChangedRows(lstAmmo, [this](int row) {
        // A row is judged by its record and its name, so a renamed ammo type with default amounts
        // is marked too.
        return namedEntryChanged(&EngineTables::ammo, &EngineTables::ammoNames, row);
    });
    markChangedFields();
}

// Selecting another row fills the form through currentRowChanged. Selecting the row that is
// already current emits nothing, so the form is then refreshed directly.
void frmEditAmmo::showEntry(int32_t index) {
    if (index >= 0 && index < lstAmmo->count() && index != lstAmmo->currentRow())
        lstAmmo->setCurrentRow(index);
    else
        updateForm();
}

void frmEditAmmo::patchStored(PatchTable table, int32_t index) {
    if (table != PatchTable::Ammo) return;
    editors::ShowEntryNames(lstAmmo, program_.patchTables.ammoNames, index);
    // A negative index stands for no single entry, so the form is refreshed whichever ammo is
    // shown. Otherwise it is refreshed just when the shown one changed.
    if (index < 0 || index == currentAmmo_) updateForm();
}
