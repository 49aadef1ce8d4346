/*
 * Edits one weapon of the patch tables: its ammo type, its five state numbers and, with an MBF21
 * engine, its ammo per shot and flags. The list's current row sets currentWeapon_, and record()
 * turns that index into the table entry which the handlers here read and write in place. Edits
 * report through stored(), while patchStored() brings in changes by table and refreshes just what
 * depends on them. fillStaticData() loads the lists and the optional panel before updateForm()
 * shows a weapon, because the fields choose from what those lists hold.
 */
#include "editors/frmEditWeapons.h"

#include "core/modParse.h"
#include "editors/ClipboardKeys.h"
#include "editors/DuplicateDialog.h"
#include "editors/EditorFields.h"
#include "editors/FlagTree.h"
#include "editors/NameLabel.h"
#include "editors/SearchBox.h"
#include "engine/Flags.h"
#include "engine/StateChain.h"
#include "program/Program.h"
#include "shell/Latin1.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The ammo type a row of cmbAmmoType stands for.
constexpr int kAmmoValueRole = Qt::UserRole;
} // namespace

// Engines read "Deselect frame" as the state a weapon is raised with and "Select frame"
// as the one it is lowered with; the tool tips say what the state does.
const std::array<frmEditWeapons::StateField, 5> frmEditWeapons::kStateFields{{
    {"DeselectState", "Deselect state", "The state this weapon is raised with", &WeaponRecord::deselectFrame},
    {"SelectState", "Select state", "The state this weapon is lowered with", &WeaponRecord::selectFrame},
    {"BobbingState", "Bob state", "The state this weapon bobs in while it is ready",
     &WeaponRecord::bobbingFrame},
    {"ShootState", "Shoot state", "The first state of firing this weapon", &WeaponRecord::shootingFrame},
    {"MuzzleState", "Muzzle flash state", "The first state of this weapon's muzzle flash",
     &WeaponRecord::firingFrame},
}};

frmEditWeapons::frmEditWeapons(Program& program, frmMain& main, EditorLinks& links)
    : EditorWindow(program, main, links, EditorSlot::Weapons, "frmEditWeapons", "Weapon editor") {
    lstWeapons = new QListWidget(this);
    lstWeapons->setObjectName("lstWeapons");
    lstWeapons->setToolTip("Double-click a weapon to rename it");
    // Several can be chosen to copy and paste at once; the panel shows the current one.
    lstWeapons->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Keeps currentWeapon_ equal to the list row, so it must be set before updateForm() looks up
    // the record. Clearing the list reports row -1, for which record() gives null and the form is
    // left as it is.
    connect(lstWeapons, &QListWidget::currentRowChanged, this, [this](int row) {
        currentWeapon_ = row;
        updateForm();
    });
    connect(lstWeapons, &QListWidget::itemDoubleClicked, this, [this] { rename(); });
    txtSearch = editors::AddListSearch(this, program_, "weapon", lstWeapons);

    cmbAmmoType = new QComboBox(this);
    cmbAmmoType->setObjectName("cmbAmmoType");
    cmbAmmoType->setToolTip("The ammunition this weapon uses");
    cmbAmmoType->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbAmmoType->setMinimumContentsLength(16);
    // Only the user's choice stores: a row selected from code, or none, stores nothing.
    connect(cmbAmmoType, &QComboBox::activated, this, [this](int row) { ammoTypeChosen(row); });
    lblAmmoType = new QLabel("Ammo type", this);
    lblAmmoType->setBuddy(cmbAmmoType);

    for (size_t i = 0; i < kStateFields.size(); ++i) {
        const StateField& f = kStateFields[i];
        // The lambda keeps the member pointer, not the record, and looks the weapon up at each
        // call. One field therefore serves whichever weapon is current, and yields null when there
        // is none.
        stateFields_[i] = makeStateField(f.stem, f.toolTip, [this, member = f.member]() -> int32_t* {
            WeaponRecord* weapon = record();
            return weapon ? &(weapon->*member) : nullptr;
        });
        stateLabels_[i] = new QLabel(f.label, this);
        stateLabels_[i]->setBuddy(stateFields_[i].field);
    }

    cmdRename = makeButton("cmdRename", "Re&name", "Rename this weapon", [this] { rename(); });
    cmdRestore = makeButton("cmdRestore", "&Restore", "Restore the current weapon", [this] { restore(); });
    cmdDuplicate = makeButton("cmdDuplicate", "&Duplicate...",
                              "Copy this weapon and its states onto a weapon, the states into free states",
                              [this] { duplicate(); });

    buildLayout();
    // Both callbacks read the selection when they run, so copy and paste cover all chosen rows,
    // not just the weapon in the panel. After a paste each of those rows is reported as stored
    // before the form is shown again.
    editors::AddCopyPaste(
        this, program_, modPatchFiles::EntryKind::Weapons,
        [this] { return editors::SelectedRows(lstWeapons); },
        [this] {
            for (const int32_t weapon : editors::SelectedRows(lstWeapons)) stored(weapon);
            updateForm();
        });
    loaded(lstWeapons);
}

// Arranges the widgets the constructor made, so it has to run after them. The list with its search
// box takes the spare width on the left; the properties and the buttons stack on the right.
void frmEditWeapons::buildLayout() {
    const QFontMetrics metrics(font());
    const int linkedWidth = metrics.horizontalAdvance("000000") + 16;
    const int nameWidth = QFontMetrics(editors::EditorFont()).horizontalAdvance("MMMMMMM") + 10;
    const int takeOverWidth = metrics.horizontalAdvance("<") + 20;

    // As wide as the names need, not the list views' usual quarter of a screen.
    lstWeapons->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    lstWeapons->setMinimumWidth(metrics.horizontalAdvance("Rocket Launcher") + 40);
    lstWeapons->setMinimumHeight(metrics.height() * 10);

    auto* properties = new QGroupBox("Properties", this);
    auto* grid = new QGridLayout(properties);
    grid->setHorizontalSpacing(6);
    grid->addWidget(lblAmmoType, 0, 0);
    grid->addWidget(cmbAmmoType, 0, 1, 1, 3);
    for (size_t i = 0; i < stateFields_.size(); ++i) {
        // Row 0 holds the ammo type, so state i sits in row i + 1: the five states fill rows 1 to
        // 5.
        const int row = static_cast<int>(i) + 1;
        LinkedField& linked = stateFields_[i];
        linked.field->setFixedWidth(linkedWidth);
        linked.name->setFixedWidth(nameWidth);
        linked.name->setFixedHeight(linked.field->sizeHint().height());
        linked.takeOver->setFixedWidth(takeOverWidth);
        grid->addWidget(stateLabels_[i], row, 0);
        grid->addWidget(linked.field, row, 1);
        grid->addWidget(linked.name, row, 2);
        grid->addWidget(linked.takeOver, row, 3);
    }
    grid->setColumnStretch(0, 1);
    // The empty row after the last state, row 6 with five states, takes the spare height and keeps
    // the fields together at the top.
    grid->setRowStretch(static_cast<int>(stateFields_.size()) + 1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdRename);
    buttons->addWidget(cmdRestore);
    buttons->addWidget(cmdDuplicate);

    auto* right = new QVBoxLayout;
    right->addWidget(properties, 1);
    right->addLayout(buttons);
    // Kept for buildMbf21Panel(), which inserts its frame at index 1, between the properties at 0
    // and the buttons. Adding something above the buttons here means adjusting that index.
    right_ = right;

    // The search box heads the list it narrows.
    auto* left = new QVBoxLayout;
    left->addWidget(txtSearch);
    left->addWidget(lstWeapons, 1);
    auto* root = new QHBoxLayout(this);
    root->addLayout(left, 1);
    root->addLayout(right);

    QWidget* previous = lstWeapons;
    // Qt sets the tab order pair by pair, so each call links a widget to the one before it and
    // then moves on. The calls below must stay in the order the user should tab through.
    const auto next = [&previous](QWidget* w) {
        setTabOrder(previous, w);
        previous = w;
    };
    next(cmbAmmoType);
    for (const LinkedField& linked : stateFields_) {
        next(linked.field);
        next(linked.takeOver);
    }
    next(cmdRename);
    next(cmdRestore);
    next(cmdDuplicate);
}

// Bounds-checked access to the current weapon: null for -1 and for an index beyond the table. The
// pointer leads into the table itself, so writes through it change the patch at once; fetch it
// anew instead of keeping it, since the table may be reloaded.
WeaponRecord* frmEditWeapons::record() {
    auto& weapons = program_.patchTables.weapons;
    if (currentWeapon_ < 0 || static_cast<size_t>(currentWeapon_) >= weapons.size()) return nullptr;
    return &weapons[static_cast<size_t>(currentWeapon_)];
}

// The number that means "No ammo" is one past the first unused number. With four ammo names the
// types are 0 to 3, 4 is skipped, and this returns 5.
int32_t frmEditWeapons::noAmmoValue() const {
    return static_cast<int32_t>(program_.patchTables.ammoNames.size()) + 1;
}

// Gives each row its ammo number as item data, which addItem() stores under Qt::UserRole, the role
// kAmmoValueRole names. Row and number differ for the last entry: with four names "No ammo" is row
// 4 but carries 5.
void frmEditWeapons::fillAmmoTypes() {
    const QSignalBlocker blocker(cmbAmmoType);
    cmbAmmoType->clear();
    const auto& names = program_.patchTables.ammoNames;
    for (size_t i = 0; i < names.size(); ++i)
        cmbAmmoType->addItem(latin1::toQt(names[i]), static_cast<int>(i));
    cmbAmmoType->addItem("No ammo", noAmmoValue());
}

// The count passed is that of the rows fillAmmoTypes() adds, the names plus "No ammo": five for
// four names. It equals noAmmoValue() but means rows here, so a change to the fixed rows has to be
// made in both places.
void frmEditWeapons::showAmmoType(int32_t ammoType) {
    // A number no engine knows as ammunition shows as itself and can be kept.
    editors::ShowListedValue(cmbAmmoType, static_cast<int>(program_.patchTables.ammoNames.size()) + 1,
                             ammoType, "(no such ammo)");
}

// Stores the number held in the row's data, not the row, since the two differ for "No ammo". A row
// without data, or no current weapon, stores nothing.
void frmEditWeapons::ammoTypeChosen(int row) {
    WeaponRecord* weapon = record();
    const QVariant value = cmbAmmoType->itemData(row, kAmmoValueRole);
    if (!weapon || !value.isValid()) return;
    weapon->ammoType = value.toInt();
    stored(currentWeapon_);
}

// Reloads everything that depends on the engine, then selects the first weapon. The ammo list, the
// MBF21 panel and its flag names have to be in place before updateForm() at the end shows values
// in them.
void frmEditWeapons::fillStaticData() {
    const Filling filling(*this);
    {
        // Without the blocker, clearing and refilling would fire currentRowChanged and update the
        // form while the other lists still hold the previous contents.
        const QSignalBlocker blocker(lstWeapons);
        lstWeapons->clear();
        for (const std::string& name : program_.patchTables.weaponNames)
            lstWeapons->addItem(latin1::toQt(name));
    }
    markChangedEntries();
    fillAmmoTypes();
    // The first argument tells whether the panel exists, the second builds it and the third takes
    // it down. Deleting the frame deletes the widgets inside it, so mbf21_ is reset right after to
    // drop its pointers, and the tab order is joined again across the gap.
    followMbf21Fields(
        mbf21_.has_value(), [this] { buildMbf21Panel(); },
        [this] {
            delete mbf21_->frame;
            mbf21_.reset();
            setTabOrder(stateFields_.back().takeOver, cmdRename);
        });
    if (mbf21_)
        mbf21_->trvWeaponFlags->fill(program_.engine.weaponFlags.names, program_.engine.weaponFlags.tooltips);
    const int row = lstWeapons->count() > 0 ? 0 : -1;
    {
        const QSignalBlocker blocker(lstWeapons);
        lstWeapons->setCurrentRow(row);
    }
    // The row was set with signals blocked, so the index is copied by hand; it is -1 for an empty
    // list. The form then updates exactly once, even if row 0 was already current.
    currentWeapon_ = row;
    updateForm();
}

// Copies the current record into the fields and then marks those that differ from the default.
// With no current weapon it returns early, leaving the fields as they were.
void frmEditWeapons::updateForm() {
    const Filling filling(*this);
    const WeaponRecord* weapon = record();
    if (!weapon) return;
    showAmmoType(weapon->ammoType);
    for (size_t i = 0; i < kStateFields.size(); ++i)
        showState(stateFields_[i], weapon->*kStateFields[i].member);
    if (mbf21_) {
        // An unset value shows as an empty field, which lets the "not set" placeholder appear in
        // place of the marker number.
        mbf21_->txtAmmoPerShot->setText(
            weapon->ammoPerShot == kUnsetValue ? QString() : QString::number(weapon->ammoPerShot));
        mbf21_->trvWeaponFlags->showBits(weapon->mbf21Bits);
    }
    markChangedFields();
}

// Compares the shown weapon with the same index in the engine's default tables and hands each
// field its default as text. A weapon beyond the end of the default table has nothing to compare
// with and is skipped.
void frmEditWeapons::markChangedFields() {
    const WeaponRecord* weapon = record();
    const auto& defaults = program_.defaultTables.weapons;
    if (!weapon || static_cast<size_t>(currentWeapon_) >= defaults.size()) return;
    const WeaponRecord& original = defaults[static_cast<size_t>(currentWeapon_)];
    const auto& ammoNames = program_.patchTables.ammoNames;
    // A negative type turns into a huge size_t, so the one comparison below covers both ends of
    // the range. With four names, type 2 shows its name, while 5 and -1 show as plain numbers.
    const auto ammo = static_cast<size_t>(original.ammoType);
    showFieldDefault(cmbAmmoType, weapon->ammoType != original.ammoType,
                     ammo < ammoNames.size() ? latin1::toQt(ammoNames[ammo])
                                             : QString::number(original.ammoType));
    for (size_t i = 0; i < kStateFields.size(); ++i) {
        const int32_t state = original.*kStateFields[i].member;
        showFieldDefault(stateFields_[i].field, weapon->*kStateFields[i].member != state,
                         QString("%1 (%2)").arg(state).arg(stateName(state)));
    }
}

// Asks for a target, plans the copy, shows the plan and writes only once the dialog is accepted
// and the plan is possible. Cancelling, or typing no digit at all, ends it quietly; a number
// outside the table gets a message.
void frmEditWeapons::duplicate() {
    const auto& names = program_.patchTables.weaponNames;
    if (currentWeapon_ < 0 || static_cast<size_t>(currentWeapon_) >= names.size()) return;
    const auto title = [&names](int32_t weapon) {
        return QString("Weapon %1 (%2)").arg(weapon).arg(latin1::toQt(names[static_cast<size_t>(weapon)]));
    };
    const std::optional<std::string> typed = program_.ui->input(
        "Copy " + latin1::fromQt(title(currentWeapon_)) + " and its states onto weapon number:", "Duplicate",
        std::to_string(currentWeapon_));
    if (!typed || typed->find_first_of("0123456789") == std::string::npos) return;
    const int32_t target = modParse::LeadingInt32(*typed);
    // This test has to come before title(target), which indexes the names without a check of its
    // own.
    if (target < 0 || static_cast<size_t>(target) >= names.size()) {
        program_.ui->message("There is no weapon " + std::to_string(target) + ".", Icon::Exclamation,
                             Buttons::OK);
        return;
    }
    const stateChain::Links links(program_.engine);
    const stateChain::WeaponDuplicate plan =
        stateChain::PlanWeaponDuplicate(program_.patchTables, links, currentWeapon_, target);
    DuplicateDialog dialog(this, title(currentWeapon_), title(target), plan.states);
    if (dialog.exec() != QDialog::Accepted || !plan.possible()) return;
    stateChain::ApplyWeaponDuplicate(program_.patchTables, links, plan);
    main_.nameStep("Duplicate of " + latin1::fromQt(title(currentWeapon_)));
    // The copy touches states as well as the weapon, so both tables are reported. The index -1
    // names no single state, as the copy may fill several.
    stored(PatchTable::States, -1);
    stored(PatchTable::Weapons, target);
    // An active search could be hiding the target's row, so it is cleared before that row is
    // selected.
    if (txtSearch->active()) txtSearch->clear();
    lstWeapons->setCurrentRow(target);
    // Needed when the target is already the current row: setCurrentRow() then emits no signal, and
    // the form would keep the old values.
    updateForm();
}

// Leaves the list and the patch alone when renameEntry() reports no change. The text built here
// counts from one, so row 0 gives "Weapon 1", while duplicate() titles the same weapon with its
// index 0.
void frmEditWeapons::rename() {
    if (!renameEntry(&EngineTables::weaponNames, currentWeapon_, "Enter new name",
                     "Weapon " + std::to_string(currentWeapon_ + 1)))
        return;
    editors::ShowEntryNames(lstWeapons, program_.patchTables.weaponNames, currentWeapon_);
    stored(currentWeapon_);
}

// Works on both the record and the name, so after a successful restore the list entry and the form
// are each refreshed before the change is reported.
void frmEditWeapons::restore() {
    if (!restoreEntry(&EngineTables::weapons, &EngineTables::weaponNames, currentWeapon_,
                      "Are you sure you want to restore this weapon?"))
        return;
    editors::ShowEntryNames(lstWeapons, program_.patchTables.weaponNames, currentWeapon_);
    updateForm();
    stored(currentWeapon_);
}

// Checks each row's record and name together, so a weapon that was only renamed counts as changed
// too. The shown weapon's fields are marked in the same pass.
void frmEditWeapons::markChangedEntries() {
    editors::MarkChangedRows(lstWeapons, [this](int row) {
        return namedEntryChanged(&EngineTables::weapons, &EngineTables::weaponNames, row);
    });
    markChangedFields();
}

// Selecting another row updates the form through currentRowChanged. If the row is already current
// or the index is out of range, no such signal comes, so the form is refreshed directly.
void frmEditWeapons::showEntry(int32_t index) {
    if (index >= 0 && index < lstWeapons->count() && index != lstWeapons->currentRow())
        lstWeapons->setCurrentRow(index);
    else
        updateForm();
}

// Refreshes only what the stored table can affect here. For weapons, a negative index stands for
// the whole table and so includes the shown one; a change to some other weapon updates its list
// name but leaves the form alone.
void frmEditWeapons::patchStored(PatchTable table, int32_t index) {
    const Filling filling(*this);
    switch (table) {
    // The index is ignored: all five names are looked up again, whichever state changed. The
    // number fields stay untouched, because the weapon still points at the same states.
    case PatchTable::States:
        // A state's sprite and frame make its name.
        if (const WeaponRecord* weapon = record())
            for (size_t i = 0; i < kStateFields.size(); ++i)
                stateFields_[i].name->setText(stateName(weapon->*kStateFields[i].member));
        break;
    case PatchTable::Ammo:
        // An ammo type's new name shows at once.
        editors::ShowEntryNames(cmbAmmoType, program_.patchTables.ammoNames, index);
        break;
    case PatchTable::Weapons:
        editors::ShowEntryNames(lstWeapons, program_.patchTables.weaponNames, index);
        if (index < 0 || index == currentWeapon_) updateForm();
        break;
    default:
        break;
    }
}

// --- the MBF21 fields -----------------------------------------------------------

void frmEditWeapons::buildMbf21Panel() {
    // The panel is put together in a local and copied into mbf21_ as the last step, so mbf21_
    // holds a value only once all its pointers are set.
    Mbf21Panel panel;
    panel.frame = new QGroupBox("MBF21", this);
    panel.frame->setObjectName("framMbf21");
    auto* grid = new QGridLayout(panel.frame);
    panel.txtAmmoPerShot =
        makeNumberField("txtAmmoPerShot",
                        "The ammunition one shot of this weapon takes; empty: not set, and the weapon's own "
                        "attacks take what they always took",
                        [this](QLineEdit*) { ammoPerShotEdited(); });
    panel.txtAmmoPerShot->setPlaceholderText("not set");
    // Wide enough for the longest 32-bit number, the eleven characters of the lowest negative one.
    panel.txtAmmoPerShot->setFixedWidth(QFontMetrics(font()).horizontalAdvance("-2147483648") + 16);
    auto* label = new QLabel("Ammo per shot", panel.frame);
    label->setBuddy(panel.txtAmmoPerShot);
    grid->addWidget(label, 0, 0);
    // Adding the field to this grid also makes the frame its parent, which is why deleting the
    // frame in fillStaticData() removes the field too.
    grid->addWidget(panel.txtAmmoPerShot, 0, 1, Qt::AlignLeft);
    panel.trvWeaponFlags = makeFlagTree(
        panel.frame, "trvWeaponFlags", "The MBF21 flags of this weapon", 6, [this](int bit, bool set) {
            // Changes the one toggled bit and keeps the rest of the value, so flags set elsewhere
            // in the number survive an edit.
            WeaponRecord* weapon = record();
            if (!weapon) return;
            weapon->mbf21Bits = set ? SetFlag(weapon->mbf21Bits, bit) : RemoveFlag(weapon->mbf21Bits, bit);
            stored(currentWeapon_);
        });
    auto* flagsLabel = new QLabel("MBF21 flags", panel.frame);
    flagsLabel->setBuddy(panel.trvWeaponFlags);
    grid->addWidget(flagsLabel, 1, 0, 1, 2);
    grid->addWidget(panel.trvWeaponFlags, 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    // Below the weapon's properties, above the buttons.
    right_->insertWidget(1, panel.frame);

    // Splices the field and the flag tree between the last take-over button and Rename. The
    // teardown in fillStaticData() links those same two buttons again, so both places must agree
    // on the neighbours.
    setTabOrder(stateFields_.back().takeOver, panel.txtAmmoPerShot);
    setTabOrder(panel.txtAmmoPerShot, panel.trvWeaponFlags);
    setTabOrder(panel.trvWeaponFlags, cmdRename);
    mbf21_ = panel;
}

// Runs only from the panel's own field, which is deleted together with the panel; that is why
// mbf21_ is used here without a test.
void frmEditWeapons::ammoPerShotEdited() {
    WeaponRecord* weapon = record();
    if (!weapon) return;
    weapon->ammoPerShot = editors::ReadOptionalField(mbf21_->txtAmmoPerShot);
    stored(currentWeapon_);
}
