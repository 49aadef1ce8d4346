/*
 * Edits one thing at a time, directly in the patch tables. The selected row of the name list is
 * kept in currentThing_, and record() turns it into a pointer to the thing's data each time a
 * handler needs it. Static tables tie controls to ThingRecord members, so that building, filling,
 * storing and comparing run over the same rows. updateForm copies the record into the controls
 * under a Filling guard; the edit handlers go the other way and end with stored. fillStaticData
 * has to run again for another engine, as it also builds or removes the MBF21 panel and the button
 * for new things.
 */
#include "editors/frmEditThings.h"

#include "editors/ClipboardKeys.h"
#include "editors/DuplicateDialog.h"
#include "editors/EditorFields.h"
#include "editors/FlagTree.h"
#include "editors/NameLabel.h"
#include "editors/NumberedComboBox.h"
#include "editors/SearchBox.h"
#include "editors/StatePreview.h"
#include "engine/Flags.h"
#include "engine/StateChain.h"
#include "engine/TableGrowth.h"
#include "program/Program.h"
#include "shell/Latin1.h"
#include "shell/PictureBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// A bit number as GetFlag and SetFlag take it, not a mask. While this bit is set, the members of
// Scale::Speed are held in fixed point.
constexpr int32_t kMissileBit = 16;
constexpr int kFlagBits = FlagTree::kBits;
// Where the pointer's row is looked up, from the tree's left edge: any point of a row
// counts, the check box included.
constexpr int kFlagTipX = 30;
} // namespace

using Scale = frmEditThings::Scale;

// Each row gives the control's object name, label, tooltip, member and unit. The order is also the
// order of the grid rows and of the tab chain, and the ID has to stay first because the
// constructor gives label 0 a tooltip of its own. No row here names a value for an empty field.
const std::array<frmEditThings::NumberField, 9> frmEditThings::kNumberFields{{
    {"txtID", "ID", "The map ID of this thing", &ThingRecord::idNumber, Scale::Plain},
    {"txtHitPoints", "Hit points", "This thing's initial health", &ThingRecord::hitPoints, Scale::Plain},
    {"txtSpeed", "Speed", "This thing's moving speed", &ThingRecord::speed, Scale::Speed},
    {"txtRadius", "Radius", "The radius of this thing", &ThingRecord::width, Scale::Fixed},
    {"txtHeight", "Height", "The height of this thing", &ThingRecord::height, Scale::Fixed},
    {"txtMissileDamage", "Missile damage", "The damage this thing does when it's Projectile flag is set",
     &ThingRecord::missileDamage, Scale::Plain},
    {"txtPainChance", "Pain chance", "The chance of this thing being in pain when hit (0-255)",
     &ThingRecord::painChance, Scale::Plain},
    {"txtMass", "Mass", "The physical mass of this thing", &ThingRecord::mass, Scale::Plain},
    {"txtReactionTime", "Reaction time", "How fast this thing will wake up", &ThingRecord::reactionTime,
     Scale::Plain},
}};

// The order matters beyond the layout: the preview's drop-down is filled from this table, and
// showPreview uses its row as an index here.
const std::array<frmEditThings::LinkedNumber, 8> frmEditThings::kStateFields{{
    {"SpawnState", "Spawn state", "Initial state when placed on a map", &ThingRecord::initialFrame},
    {"MoveState", "Move state", "First moving state", &ThingRecord::firstMovingFrame},
    {"PainState", "Pain state", "State when in pain", &ThingRecord::injuryFrame},
    {"MeleeState", "Melee state", "State for a close range attack", &ThingRecord::closeAttackFrame},
    {"AttackState", "Attack state", "State for a far range attack", &ThingRecord::farAttackFrame},
    {"DeathState", "Death state", "State for when this things dies", &ThingRecord::deathFrame},
    {"ExplodingState", "Exploding state", "State for when this thing explodes", &ThingRecord::explodingFrame},
    {"RespawnState", "Respawn state", "State that is used when this thing respawns",
     &ThingRecord::respawnFrame},
}};

const std::array<frmEditThings::LinkedNumber, 5> frmEditThings::kSoundFields{{
    {"AlertSound", "Alert sound", "Sound played when this thing wakes up", &ThingRecord::alertSound},
    {"AttackSound", "Attack sound", "Sound for when this thing attacks", &ThingRecord::attackSound},
    {"PainSound", "Pain sound", "Sound to be played when this thing is in pain", &ThingRecord::painSound},
    {"DeathSound", "Death sound", "Sound for when this thing dies", &ThingRecord::deathSound},
    {"ActionSound", "Action sound", "This thing's \"roaming\" sound (background snort\\growl)",
     &ThingRecord::actionSound},
}};

// The last value, where there is one, is what the record holds while the field is empty. The three
// groups use kUnsetValue for it, which leaves -1 free as a real projectile group; the fast speed
// uses -1. Melee range has no such value, so an empty field there is read as a number.
const std::array<frmEditThings::NumberField, 5> frmEditThings::kMbf21NumberFields{{
    {"txtInfightingGroup", "Infighting group",
     "Things of one infighting group do not fight each other; empty: not set, the engine's own rule",
     &ThingRecord::infightingGroup, Scale::Plain, kUnsetValue},
    {"txtProjectileGroup", "Projectile group",
     "Projectiles do not hurt things of their shooter's projectile group, and -1 hurts all; empty: not "
     "set, the engine's own rule (things of one kind)",
     &ThingRecord::projectileGroup, Scale::Plain, kUnsetValue},
    {"txtSplashGroup", "Splash group",
     "Explosions do not hurt things of the exploding thing's splash group; empty: not set",
     &ThingRecord::splashGroup, Scale::Plain, kUnsetValue},
    {"txtFastSpeed", "Fast speed",
     "This thing's speed on Nightmare skill or with -fast; empty: its normal speed", &ThingRecord::fastSpeed,
     Scale::Speed, -1},
    {"txtMeleeRange", "Melee range", "How far this thing's close-range attack reaches",
     &ThingRecord::meleeRange, Scale::Fixed},
}};

frmEditThings::frmEditThings(Program& program, frmMain& main, EditorLinks& links)
    : EditorWindow(program, main, links, EditorSlot::Things, "frmEditThings", "Thing editor") {
    // Thing n of a patch is row n - 1.
    cmbThingNames = new NumberedComboBox(1, this);
    cmbThingNames->setObjectName("cmbThingNames");
    cmbThingNames->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbThingNames->setMinimumContentsLength(24);
    // currentThing_ has to be set before updateForm, which finds its record through it.
    connect(cmbThingNames, &QComboBox::currentIndexChanged, this, [this](int row) {
        currentThing_ = row;
        updateForm();
    });

    for (size_t i = 0; i < kNumberFields.size(); ++i) {
        const NumberField& f = kNumberFields[i];
        // The handler keeps a reference to f, which is sound beyond the loop because f lies in a
        // static table.
        QLineEdit* field =
            makeNumberField(f.name, f.toolTip, [this, &f](QLineEdit* edited) { numberEdited(f, edited); });
        numberFields_[i] = field;
        numberLabels_[i] = new QLabel(f.label, this);
        numberLabels_[i]->setBuddy(field);
    }
    numberLabels_[0]->setToolTip("The DoomEd number: the number by which a map places this thing");
    // Makes a function that finds the member anew at each call. A pointer taken once would still
    // aim at the old thing after another is selected, and would dangle once the table grows and
    // moves its records. It yields null while no thing is shown.
    const auto destination = [this](int32_t ThingRecord::*member) {
        return [this, member]() -> int32_t* {
            ThingRecord* thing = record();
            return thing ? &(thing->*member) : nullptr;
        };
    };
    for (size_t i = 0; i < kStateFields.size(); ++i) {
        const LinkedNumber& f = kStateFields[i];
        stateFields_[i] = makeStateField(f.stem, f.toolTip, destination(f.member));
        stateLabels_[i] = new QLabel(f.label, this);
        stateLabels_[i]->setBuddy(stateFields_[i].field);
    }
    for (size_t i = 0; i < kSoundFields.size(); ++i) {
        const LinkedNumber& f = kSoundFields[i];
        soundFields_[i] = makeSoundField(f.stem, f.toolTip, destination(f.member));
        soundLabels_[i] = new QLabel(f.label, this);
        soundLabels_[i]->setBuddy(soundFields_[i].field);
    }

    // The list asks for room to show every bit's row without scrolling.
    trvFlags = new FlagTree(this, kFlagBits);
    trvFlags->setObjectName("trvFlags");
    // Without tracking, move events come only while a button is held. They are delivered to the
    // viewport and not to the tree, so the filter is installed there.
    trvFlags->viewport()->setMouseTracking(true);
    trvFlags->viewport()->installEventFilter(this);
    // itemChanged also fires when code ticks a box, so the changes made while updateForm fills the
    // tree must not be stored.
    connect(trvFlags, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node) {
        if (!updating()) flagChanged(node);
    });

    cmdRename = makeButton("cmdRename", "&Rename", "Rename this thing", [this] { rename(); });
    cmdRestore = makeButton("cmdRestore", "&Restore", "Restore the current thing", [this] { restore(); });
    cmdDuplicate = makeButton("cmdDuplicate", "&Duplicate...",
                              "Copy this thing and its states into a free thing and free states",
                              [this] { duplicate(); });

    picThing = new PictureBox(this);
    picThing->setObjectName("picThing");
    picThing->setMinimumSize(160, 128);
    picThing->setBackground(Qt::black);
    cmbPreviewChain = new QComboBox(this);
    cmbPreviewChain->setObjectName("cmbPreviewChain");
    cmbPreviewChain->setToolTip("The states the preview plays, from this state field on");
    for (const LinkedNumber& f : kStateFields) cmbPreviewChain->addItem(f.label);
    // activated comes from the user's choice only. The first addItem has already put the drop-down
    // on row 0, so the preview starts out with the spawn state.
    connect(cmbPreviewChain, &QComboBox::activated, this, [this] { showPreview(); });
    preview_ = new StatePreview(program_, picThing, this);
    // A typed state field shows in the still preview at once.
    for (const LinkedField& linked : stateFields_)
        connect(linked.field, &QLineEdit::textChanged, this, [this] {
            // Text set by updateForm is passed over, since that method refreshes the preview
            // itself at its end. A running preview is left to play on and not put back to its
            // first state.
            if (!updating() && !preview_->playing()) showPreview();
        });

    // The search narrows the drop-down; things are numbered from 1.
    txtSearch = new SearchBox("txtSearch", this);
    const auto current = [this] { return cmbThingNames->currentIndex(); };
    const auto select = [this](int row) { cmbThingNames->setCurrentIndex(row); };
    // Rows count from 0 and things from 1, so the search knows row 0 as number 1; the go-to below
    // gets the same offset.
    txtSearch->narrows(
        cmbThingNames->view(), [](int row) { return row + 1; }, current, select);
    editors::AddListGoTo(this, program_, "thing", txtSearch, cmbThingNames->view(), 1, select);

    // Copying takes the thing shown, or an empty list when there is none. A paste goes past the
    // controls into the tables, so the form has to be read again afterwards.
    editors::AddCopyPaste(
        this, program_, modPatchFiles::EntryKind::Things,
        [this] { return currentThing_ >= 0 ? std::vector<int32_t>{currentThing_} : std::vector<int32_t>{}; },
        [this] {
            stored(currentThing_);
            updateForm();
        });
    buildLayout();
    loaded(cmbThingNames);
}

// Starts the preview at the state held by the member picked in the drop-down. A start of -1 stands
// for nothing to show.
void frmEditThings::showPreview() {
    const ThingRecord* thing = record();
    const int chain = cmbPreviewChain->currentIndex();
    if (!thing || chain < 0) return preview_->setStart(-1);
    preview_->setStart(thing->*kStateFields[static_cast<size_t>(chain)].member);
}

void frmEditThings::buildLayout() {
    const QFontMetrics metrics(font());
    // Widths are measured from sample texts, so they follow the font. This sample is the lowest
    // 32-bit number with a fraction added, wide enough for plain and fixed-point members alike.
    const int numberWidth = metrics.horizontalAdvance("-2147483648.5") + 16;
    const int linkedWidth = metrics.horizontalAdvance("000000") + 16;
    // State and sound names are measured in the editor font, not in the window's own, unlike the
    // other widths here.
    const int nameWidth = QFontMetrics(editors::EditorFont()).horizontalAdvance("MMMMMMM") + 10;
    const int takeOverWidth = metrics.horizontalAdvance("<") + 20;

    auto* properties = new QGroupBox("Properties", this);
    auto* propertyGrid = new QGridLayout(properties);
    for (size_t i = 0; i < numberFields_.size(); ++i) {
        const int row = static_cast<int>(i);
        numberFields_[i]->setFixedWidth(numberWidth);
        propertyGrid->addWidget(numberLabels_[i], row, 0);
        propertyGrid->addWidget(numberFields_[i], row, 1);
    }
    // The empty row below the last field takes the spare height, which keeps the fields together
    // at the top.
    propertyGrid->setRowStretch(static_cast<int>(numberFields_.size()), 1);

    // Serves both groups; the array parameters are auto because there are eight states but five
    // sounds.
    const auto linkedGroup = [&](const char* title, auto& labels, auto& fields) {
        auto* group = new QGroupBox(title, this);
        auto* grid = new QGridLayout(group);
        grid->setHorizontalSpacing(6);
        for (size_t i = 0; i < fields.size(); ++i) {
            const int row = static_cast<int>(i);
            LinkedField& linked = fields[i];
            linked.field->setFixedWidth(linkedWidth);
            linked.name->setFixedWidth(nameWidth);
            linked.name->setFixedHeight(linked.field->sizeHint().height());
            linked.takeOver->setFixedWidth(takeOverWidth);
            grid->addWidget(labels[i], row, 0);
            grid->addWidget(linked.field, row, 1);
            grid->addWidget(linked.name, row, 2);
            grid->addWidget(linked.takeOver, row, 3);
        }
        grid->setColumnStretch(0, 1);
        return group;
    };
    QGroupBox* states = linkedGroup("States", stateLabels_, stateFields_);
    QGroupBox* sounds = linkedGroup("Sounds", soundLabels_, soundFields_);

    auto* flags = new QGroupBox("Flags", this);
    auto* flagBox = new QVBoxLayout(flags);
    trvFlags->setMinimumWidth(metrics.horizontalAdvance("Counts as an item") + 80);
    flagBox->addWidget(trvFlags);

    auto* left = new QVBoxLayout;
    left->addWidget(properties);
    auto* previewGroup = new QGroupBox("Preview", this);
    auto* previewGrid = new QGridLayout(previewGroup);
    previewGrid->addWidget(picThing, 0, 0, 1, 3);
    previewGrid->addWidget(cmbPreviewChain, 1, 0);
    previewGrid->addWidget(preview_->playButton(), 1, 1);
    previewGrid->addWidget(preview_->stopButton(), 1, 2);
    previewGrid->addWidget(preview_->stateLabel(), 2, 0, 1, 3);
    previewGrid->setRowStretch(0, 1);
    previewGrid->setColumnStretch(0, 1);

    auto* middle = new QVBoxLayout;
    middle->addWidget(states);
    middle->addWidget(sounds);
    middle->addWidget(previewGroup, 1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(middle);
    columns->addWidget(flags, 1);

    auto* top = new QHBoxLayout;
    top->addWidget(txtSearch);
    top->addWidget(cmbThingNames, 1);
    top->addWidget(cmdRename);
    top->addWidget(cmdRestore);
    // Kept so that fillStaticData can put the button for new things into this row, right after the
    // name list.
    selectionRow_ = top;
    top->addWidget(cmdDuplicate);

    auto* root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addLayout(columns, 1);
    // Kept because the MBF21 panel is added as a further column later, when the engine has those
    // fields.
    columns_ = columns;

    // Tab through the fields in table order, each linked field before its button.
    QWidget* previous = cmbThingNames;
    // Links each widget to the one before it, so the order of the calls below is the tab order.
    const auto next = [&previous](QWidget* w) {
        setTabOrder(previous, w);
        previous = w;
    };
    for (QLineEdit* field : numberFields_) next(field);
    for (const LinkedField& linked : stateFields_) {
        next(linked.field);
        next(linked.takeOver);
    }
    for (const LinkedField& linked : soundFields_) {
        next(linked.field);
        next(linked.takeOver);
    }
    next(trvFlags);
    next(cmbPreviewChain);
    next(preview_->playButton());
    next(preview_->stopButton());
    next(cmdRename);
    next(cmdRestore);
    next(cmdDuplicate);
}

// Null when no row is selected or the row lies past the table's end. The pointer holds only until
// the table grows, so callers fetch it for one operation and do not store it.
ThingRecord* frmEditThings::record() {
    auto& things = program_.patchTables.things;
    if (currentThing_ < 0 || static_cast<size_t>(currentThing_) >= things.size()) return nullptr;
    return &things[static_cast<size_t>(currentThing_)];
}

// The mark for an empty field is tested before the unit is applied. A fast speed of -1 therefore
// gives an empty text even for a missile, where the fixed-point branch would otherwise turn it
// into a number.
QString frmEditThings::shownText(const NumberField& f, const ThingRecord& thing) const {
    const int32_t value = thing.*f.member;
    if (f.none && value == *f.none) return QString();
    const bool fixed =
        f.scale == Scale::Fixed || (f.scale == Scale::Speed && GetFlag(thing.bits, kMissileBit));
    return fixed ? editors::FixedPointText(value) : QString::number(value);
}

// Serves the general and the MBF21 number fields. An empty or blank field stores the field's
// `none` value if it has one; in the other fields, empty text goes to ReadLongField like any
// input.
void frmEditThings::numberEdited(const NumberField& f, QLineEdit* field) {
    ThingRecord* thing = record();
    if (f.none && field->text().trimmed().isEmpty()) {
        if (!thing) return;
        thing->*f.member = *f.none;
        stored(currentThing_);
        return;
    }
    const int32_t value = editors::ReadLongField(field);
    if (!thing) return;
    // A missile's speed is fixed point; the flags decide at every edit.
    const bool fixed =
        f.scale == Scale::Fixed || (f.scale == Scale::Speed && GetFlag(thing->bits, kMissileBit));
    int32_t kept = fixed ? editors::UnitsToFixed(value) : value;
    // A number typed is a value set, never the mark of one left unset.
    if (f.none == kUnsetValue && kept == kUnsetValue) {
        kept = kUnsetValue + 1;
        // The field has to show the number really kept, and blocking its signals stops setText
        // from starting another edit.
        const QSignalBlocker blocker(field);
        field->setText(QString::number(kept));
    }
    thing->*f.member = kept;
    stored(currentThing_);
}

// Writes one ticked or cleared box into the thing's bits. Changing the missile bit also changes
// the unit of the speeds, so they are converted in the same step and reported by a single stored
// call.
void frmEditThings::flagChanged(QTreeWidgetItem* node) {
    const int bit = trvFlags->bitOf(node);
    ThingRecord* thing = record();
    if (!thing || bit < 0) return;
    // Read before the bits change and compared with the value after, so that ticking some other
    // flag leaves the speeds alone.
    const int32_t wasMissile = GetFlag(thing->bits, kMissileBit);
    thing->bits =
        node->checkState(0) == Qt::Checked ? SetFlag(thing->bits, bit) : RemoveFlag(thing->bits, bit);
    const int32_t isMissile = GetFlag(thing->bits, kMissileBit);
    // The speed keeps its meaning in the new unit, so its field stays as it is; so does
    // the fast speed, which has the same unit, unless it is none.
    if (isMissile != wasMissile) {
        // Setting the bit on a thing of speed 10 stores 10 in fixed point, and clearing it turns
        // that back into plain 10. Without this the field would show a wholly different number at
        // the next updateForm.
        const auto convert = [isMissile](int32_t speed) {
            return isMissile ? editors::UnitsToFixed(speed) : editors::FixedToUnits(speed);
        };
        thing->speed = convert(thing->speed);
        // Converting -1 would turn the mark for "no fast speed" into a real speed.
        if (mbf21_ && thing->fastSpeed != -1) thing->fastSpeed = convert(thing->fastSpeed);
    }
    stored(currentThing_);
}

// The move event is only observed: it goes on to the base class and is not consumed.
bool frmEditThings::eventFilter(QObject* watched, QEvent* event) {
    if (watched == trvFlags->viewport() && event->type() == QEvent::MouseMove)
        showFlagTip(static_cast<QMouseEvent*>(event)->position().toPoint().y());
    return EditorWindow::eventFilter(watched, event);
}

void frmEditThings::showFlagTip(int y) {
    // The tooltip is looked up by the row's position in the tree and not by its bit number, so the
    // tooltip map has to be in the order of the rows.
    QTreeWidgetItem* node = trvFlags->itemAt(QPoint(kFlagTipX, y));
    const int position = node ? trvFlags->indexOfTopLevelItem(node) : -1;
    const SettingsMapPtr& tips = program_.engine.flagTooltips;
    QString tip;
    if (position >= 0 && tips && static_cast<size_t>(position) < tips->size())
        tip = latin1::toQt(tips->valueAt(static_cast<size_t>(position)).text());
    // Also set when no row is under the pointer; the empty text then removes the tip of the row
    // left behind.
    trvFlags->setToolTip(tip);
}

// Rebuilds everything that depends on the engine. The names come first and the controls that may
// come or go next; the selection and the form follow at the end, when all the fields they fill
// exist.
void frmEditThings::fillStaticData() {
    // Read before the list is emptied, since clear resets the current row to -1.
    const int remembered = cmbThingNames->currentIndex();
    {
        // Clearing the list and adding its first name both change the current row. Unblocked, each
        // would run updateForm in the middle of the rebuild.
        const QSignalBlocker blocker(cmbThingNames);
        cmbThingNames->clear();
        for (const std::string& name : program_.patchTables.thingNames)
            cmbThingNames->addItem(latin1::toQt(name));
    }
    markChangedEntries();
    {
        const Filling filling(*this);
        trvFlags->fill(program_.engine.flagNames, program_.engine.flagTooltips);
        // Called with whether the panel exists, how to build it and how to remove it. mbf21_ can
        // be empty or set afterwards, hence the test that follows.
        followMbf21Fields(
            mbf21_.has_value(), [this] { buildMbf21Panel(); },
            [this] {
                // The number fields and the rip sound's controls went into the frame's grid, which
                // made them its children, so deleting the frame deletes them too. Resetting mbf21_
                // right after keeps the other methods from using the dead pointers.
                delete mbf21_->frame;
                mbf21_.reset();
                setTabOrder(trvFlags, cmdRename);
            });
        if (mbf21_) {
            mbf21_->trvMbf21Flags->fill(program_.engine.thingMbf21Flags.names,
                                        program_.engine.thingMbf21Flags.tooltips);
            fillDroppedItems();
        }
        // The position is the one just right of the name list. The button can be null after the
        // call, so the pointer is tested before it is given a place in the tab chain.
        if (followGrowingTables(cmdNewThing, selectionRow_, selectionRow_->indexOf(cmbThingNames) + 1,
                                "cmdNewThing", "Add a new thing", [this] { newThing(); }) &&
            cmdNewThing)
            setTabOrder(cmbThingNames, cmdNewThing);
    }
    // Keeps the old row if it still exists, otherwise takes the first, or -1 for an empty list.
    // With row 140 remembered and 138 things now, row 0 is shown.
    const int row = remembered >= 0 && remembered < cmbThingNames->count() ? remembered
                    : cmbThingNames->count() > 0                           ? 0
                                                                           : -1;
    {
        // When the row number stays the same no signal would come, though the record behind it may
        // be another. So the signal is blocked and the thing is set and shown by the lines below
        // in either case.
        const QSignalBlocker blocker(cmbThingNames);
        cmbThingNames->setCurrentIndex(row);
    }
    currentThing_ = row;
    updateForm();
}

// Fills all controls from the record. The guard makes updating() true until the method returns, so
// that the handlers testing it do not store the values being shown. Without a thing the controls
// are left as they are.
void frmEditThings::updateForm() {
    const Filling filling(*this);
    const ThingRecord* thing = record();
    if (!thing) return;
    for (size_t i = 0; i < kNumberFields.size(); ++i)
        numberFields_[i]->setText(shownText(kNumberFields[i], *thing));
    trvFlags->showBits(thing->bits);
    for (size_t i = 0; i < kStateFields.size(); ++i)
        showState(stateFields_[i], thing->*kStateFields[i].member);
    for (size_t i = 0; i < kSoundFields.size(); ++i)
        showSound(soundFields_[i], thing->*kSoundFields[i].member);
    if (mbf21_) showMbf21(*thing);
    showPreview();
    markChangedFields();
}

void frmEditThings::markChangedFields() {
    const ThingRecord* thing = record();
    const auto& defaults = program_.defaultTables.things;
    if (!thing || static_cast<size_t>(currentThing_) >= defaults.size()) return;
    const ThingRecord& original = defaults[static_cast<size_t>(currentThing_)];
    for (size_t i = 0; i < kNumberFields.size(); ++i) {
        const NumberField& f = kNumberFields[i];
        // The default's text is made from the default record, so its own missile bit decides the
        // unit. A speed is thus shown as that thing had it, even when the patch has changed the
        // bit since.
        showFieldDefault(numberFields_[i], thing->*f.member != original.*f.member, shownText(f, original));
    }
    for (size_t i = 0; i < kStateFields.size(); ++i) {
        // The default is given as number and name, as the name alone need not tell two states
        // apart.
        const int32_t state = original.*kStateFields[i].member;
        showFieldDefault(stateFields_[i].field, thing->*kStateFields[i].member != state,
                         QString("%1 (%2)").arg(state).arg(stateName(state)));
    }
    for (size_t i = 0; i < kSoundFields.size(); ++i) {
        const int32_t sound = original.*kSoundFields[i].member;
        showFieldDefault(soundFields_[i].field, thing->*kSoundFields[i].member != sound,
                         QString("%1 (%2)").arg(sound).arg(soundName(sound)));
    }
}

// Turns an index into the number used for the user, one higher. An index past the names is a thing
// still to be added: with 138 names, index 138 gives "Thing 139 (new)".
QString frmEditThings::thingTitle(int32_t thing) const {
    const auto& names = program_.patchTables.thingNames;
    const QString name = static_cast<size_t>(thing) < names.size()
                             ? latin1::toQt(names[static_cast<size_t>(thing)])
                             : QString("new"); // the duplicate adds it
    return QString("Thing %1 (%2)").arg(thing + 1).arg(name);
}

// First plans the copy, then asks, then grows the tables and writes. Nothing is written before the
// dialog is accepted, and the plan is applied only if the tables could be grown for it.
void frmEditThings::duplicate() {
    if (!record()) return;
    const stateChain::Links links(program_.engine);
    const stateChain::ThingDuplicate plan = stateChain::PlanThingDuplicate(
        program_.patchTables, program_.defaultTables, links, currentThing_, program_.engine.growingTables);
    // A negative target means the plan found no place for the copy; the dialog is then given an
    // empty title for it.
    DuplicateDialog dialog(this, thingTitle(currentThing_),
                           plan.target >= 0 ? thingTitle(plan.target) : QString(), plan.states);
    if (dialog.exec() != QDialog::Accepted || !stateChain::GrowFor(program_, plan)) return;
    stateChain::ApplyThingDuplicate(program_.patchTables, links, plan);
    main_.nameStep("Duplicate of " + latin1::fromQt(thingTitle(plan.source)));
    // The row of an added thing has to exist before it can be selected at the end. The states are
    // reported before the things, with -1 because the copy can involve several of them.
    listAddedThings();
    stored(PatchTable::States, -1);
    stored(PatchTable::Things, plan.target);
    // The copy is shown, whatever was searched for.
    if (txtSearch->active()) txtSearch->clear();
    // Moving to the target's row emits currentIndexChanged, which sets currentThing_ and fills the
    // form.
    cmbThingNames->setCurrentIndex(plan.target);
}

void frmEditThings::rename() {
    // The names are a table of their own, so having a record does not prove that there is a name
    // at the same index.
    if (!record() || static_cast<size_t>(currentThing_) >= program_.patchTables.thingNames.size()) return;
    const size_t i = static_cast<size_t>(currentThing_);
    const std::optional<std::string> name = askNewName(
        "Enter a new name", "Thing " + std::to_string(currentThing_ + 1), program_.patchTables.thingNames[i]);
    if (!name) return;
    program_.patchTables.thingNames[i] = *name;
    // Changing a row's text does not change the current row, so the form is not filled again.
    cmbThingNames->setItemText(currentThing_, latin1::toQt(*name));
    stored(currentThing_);
}

void frmEditThings::restore() {
    if (!record() || static_cast<size_t>(currentThing_) >= program_.patchTables.thingNames.size()) return;
    if (!confirmRestore("Are you sure you want to restore this thing?")) return;
    const size_t i = static_cast<size_t>(currentThing_);
    const EngineTables& defaults = program_.defaultTables;
    // Record and name are restored separately, each only if the defaults reach that far. A thing
    // past the default table keeps what it has.
    if (i < defaults.things.size()) program_.patchTables.things[i] = defaults.things[i];
    if (i < defaults.thingNames.size() && i < program_.patchTables.thingNames.size())
        program_.patchTables.thingNames[i] = defaults.thingNames[i];
    cmbThingNames->setItemText(currentThing_, latin1::toQt(program_.patchTables.thingNames[i]));
    updateForm();
    stored(currentThing_);
}

// A row counts as changed through its record or its name. The fields of the thing shown are marked
// in the same pass, so list and form agree.
void frmEditThings::markChangedEntries() {
    editors::MarkChangedRows(cmbThingNames, [this](int row) {
        return namedEntryChanged(&EngineTables::things, &EngineTables::thingNames, row);
    });
    markChangedFields();
}

// Selecting another row fills the form through the signal. The row already shown sends none, so
// its form is filled directly, as it also is for an index outside the list.
void frmEditThings::showEntry(int32_t index) {
    if (index >= 0 && index < cmbThingNames->count() && index != cmbThingNames->currentIndex())
        cmbThingNames->setCurrentIndex(index);
    else
        updateForm();
}

// Adds the entry to the tables first, then its row to the list, then selects it; with the table
// full it reports that and changes nothing. The new thing is stored after it is shown.
void frmEditThings::newThing() {
    const std::optional<size_t> added = modTables::AddEntry(program_, Refers::Thing);
    if (!added) {
        program_.ui->message("No further thing can be added: the table holds as many as it can.",
                             Icon::Exclamation, Buttons::OK);
        return;
    }
    const int32_t row = static_cast<int32_t>(*added);
    listAddedThings();
    {
        // The signal is blocked because the lines below set the current thing and fill the form
        // themselves; otherwise the form would be filled twice.
        const QSignalBlocker blocker(cmbThingNames);
        cmbThingNames->setCurrentIndex(row);
    }
    currentThing_ = row;
    updateForm();
    stored(row);
}

// Appends the names that have no row yet. With 140 rows and 142 names it adds rows 140 and 141,
// things 141 and 142. With nothing to add it returns at once, so patchStored can call it for each
// report about things.
void frmEditThings::listAddedThings() {
    const auto& names = program_.patchTables.thingNames;
    if (static_cast<size_t>(cmbThingNames->count()) >= names.size()) return;
    // In an empty list the first row added becomes the current one, which would call updateForm
    // from here.
    const QSignalBlocker blocker(cmbThingNames);
    for (size_t i = static_cast<size_t>(cmbThingNames->count()); i < names.size(); ++i)
        cmbThingNames->addItem(latin1::toQt(names[i]));
    if (mbf21_) {
        const Filling filling(*this);
        // Refilling the dropped item list loses its selection, so the current thing's item is
        // selected again right after.
        fillDroppedItems();
        if (const ThingRecord* thing = record()) showDroppedItem(thing->droppedItem);
    }
}

// Brings the form up to date after a change to a table, touching just what that table feeds. New
// things are listed even when none is shown; the rest needs a record. A negative index means that
// any entry may have changed.
void frmEditThings::patchStored(PatchTable table, int32_t index) {
    if (table == PatchTable::Things) listAddedThings();
    const ThingRecord* thing = record();
    if (!thing) return;
    const Filling filling(*this);
    switch (table) {
    case PatchTable::States:
        // A state's sprite and frame make its name.
        for (size_t i = 0; i < kStateFields.size(); ++i)
            stateFields_[i].name->setText(stateName(thing->*kStateFields[i].member));
        // A playing preview is refreshed where it stands, while a still one is set up again from
        // the selected state field.
        if (preview_->playing())
            preview_->refresh();
        else
            showPreview();
        break;
    case PatchTable::Sounds:
        // The index is not looked at: several fields can hold the same sound, and reading all the
        // names again covers each of them.
        for (size_t i = 0; i < kSoundFields.size(); ++i)
            soundFields_[i].name->setText(soundName(thing->*kSoundFields[i].member));
        if (mbf21_) mbf21_->ripSound.name->setText(soundName(thing->ripSound));
        break;
    case PatchTable::Things: {
        const auto& names = program_.patchTables.thingNames;
        for (int row = 0; row < cmbThingNames->count() && static_cast<size_t>(row) < names.size(); ++row)
            if (index < 0 || index == row)
                cmbThingNames->setItemText(row, latin1::toQt(names[static_cast<size_t>(row)]));
        // The dropped item list names the things too, one row below their index.
        if (mbf21_)
            for (int row = 1;
                 row < mbf21_->cmbDroppedItem->count() && static_cast<size_t>(row) <= names.size(); ++row)
                if ((index < 0 || index == row - 1) && mbf21_->cmbDroppedItem->itemData(row).toInt() == row)
                    mbf21_->cmbDroppedItem->setItemText(row,
                                                        latin1::toQt(names[static_cast<size_t>(row - 1)]));
        // Another thing's change leaves this form as it is, so a field being edited is not filled
        // again without need.
        if (index < 0 || index == currentThing_) updateForm();
        break;
    }
    default:
        break;
    }
}

// --- the MBF21 fields -----------------------------------------------------------

void frmEditThings::buildMbf21Panel() {
    // Gathered in a local and copied to mbf21_ at the end, so no method sees a panel that is only
    // half built. The struct holds plain pointers; the widgets belong to their Qt parents.
    Mbf21Panel panel;
    panel.frame = new QGroupBox("MBF21", this);
    panel.frame->setObjectName("framMbf21");
    auto* grid = new QGridLayout(panel.frame);
    grid->setHorizontalSpacing(6);
    const QFontMetrics metrics(font());
    const int numberWidth = metrics.horizontalAdvance("-2147483648.5") + 16;
    int row = 0;
    for (size_t i = 0; i < kMbf21NumberFields.size(); ++i, ++row) {
        const NumberField& f = kMbf21NumberFields[i];
        QLineEdit* field =
            makeNumberField(f.name, f.toolTip, [this, &f](QLineEdit* edited) { numberEdited(f, edited); });
        // The grey text tells the two kinds of empty field apart: "not set" for the groups, "none"
        // for the fast speed.
        if (f.none) field->setPlaceholderText(f.none == kUnsetValue ? "not set" : "none");
        field->setFixedWidth(numberWidth);
        auto* label = new QLabel(f.label, panel.frame);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        // Spans three columns because the rip sound's row needs them for its field, its name and
        // its button.
        grid->addWidget(field, row, 1, 1, 3);
        panel.numbers[i] = field;
    }

    // The record is looked up at each call, for the same reason as in the constructor's
    // `destination`.
    panel.ripSound = makeSoundField("RipSound", "Sound played when this projectile rips through a thing",
                                    [this]() -> int32_t* {
                                        ThingRecord* thing = record();
                                        return thing ? &thing->ripSound : nullptr;
                                    });
    auto* ripLabel = new QLabel("Rip sound", panel.frame);
    ripLabel->setBuddy(panel.ripSound.field);
    panel.ripSound.field->setFixedWidth(metrics.horizontalAdvance("000000") + 16);
    panel.ripSound.name->setFixedWidth(QFontMetrics(editors::EditorFont()).horizontalAdvance("MMMMMMM") + 10);
    panel.ripSound.name->setFixedHeight(panel.ripSound.field->sizeHint().height());
    panel.ripSound.takeOver->setFixedWidth(metrics.horizontalAdvance("<") + 20);
    grid->addWidget(ripLabel, row, 0);
    grid->addWidget(panel.ripSound.field, row, 1);
    grid->addWidget(panel.ripSound.name, row, 2);
    grid->addWidget(panel.ripSound.takeOver, row, 3);
    ++row;

    panel.cmbDroppedItem = new QComboBox(panel.frame);
    panel.cmbDroppedItem->setObjectName("cmbDroppedItem");
    panel.cmbDroppedItem->setToolTip("The thing this thing leaves behind when it dies");
    panel.cmbDroppedItem->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    panel.cmbDroppedItem->setMinimumContentsLength(20);
    panel.cmbDroppedItem->setMaxVisibleItems(24);
    // Only the user's choice stores: a row selected from code stores nothing.
    connect(panel.cmbDroppedItem, &QComboBox::activated, this, [this](int chosen) {
        if (!updating()) droppedItemChosen(chosen);
    });
    auto* droppedLabel = new QLabel("Dropped item", panel.frame);
    droppedLabel->setBuddy(panel.cmbDroppedItem);
    grid->addWidget(droppedLabel, row, 0);
    grid->addWidget(panel.cmbDroppedItem, row, 1, 1, 3);
    ++row;

    // The handler gets the bit and its new state, and changes mbf21Bits only. These flags do not
    // alter the unit of the speeds, so there is nothing to convert as in flagChanged.
    panel.trvMbf21Flags = makeFlagTree(
        panel.frame, "trvMbf21Flags", "The MBF21 flags of this thing", 19, [this](int bit, bool set) {
            ThingRecord* thing = record();
            if (!thing) return;
            thing->mbf21Bits = set ? SetFlag(thing->mbf21Bits, bit) : RemoveFlag(thing->mbf21Bits, bit);
            stored(currentThing_);
        });
    auto* flagsLabel = new QLabel("MBF21 flags", panel.frame);
    flagsLabel->setBuddy(panel.trvMbf21Flags);
    grid->addWidget(flagsLabel, row, 0, 1, 4);
    grid->addWidget(panel.trvMbf21Flags, row + 1, 0, 1, 4);
    grid->setRowStretch(row + 1, 1);
    grid->setColumnStretch(2, 1);
    columns_->addWidget(panel.frame, 1);

    // Tabbed through after the flags, before the buttons.
    QWidget* previous = trvFlags;
    const auto next = [this, &previous](QWidget* w) {
        setTabOrder(previous, w);
        previous = w;
    };
    for (QLineEdit* field : panel.numbers) next(field);
    next(panel.ripSound.field);
    next(panel.ripSound.takeOver);
    next(panel.cmbDroppedItem);
    next(panel.trvMbf21Flags);
    next(cmdRename);
    mbf21_ = panel;
}

// Needs the panel to exist. Each row's data is the number stored in droppedItem: 0 for "None",
// then the index plus one, so the first thing is 1. The selection is lost, and the caller has to
// show the current item again.
void frmEditThings::fillDroppedItems() {
    QComboBox* combo = mbf21_->cmbDroppedItem;
    // Keeps the clearing and refilling from being announced as changes of the current row.
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItem("None", 0);
    const auto& names = program_.patchTables.thingNames;
    for (size_t i = 0; i < names.size(); ++i)
        combo->addItem(latin1::toQt(names[i]), static_cast<int>(i + 1)); // numbered as in Thing blocks
}

// The count passed on includes the "None" row: 138 names make 139 regular rows. The text is meant
// for a number that none of them has.
void frmEditThings::showDroppedItem(int32_t number) {
    editors::ShowListedValue(mbf21_->cmbDroppedItem,
                             static_cast<int>(program_.patchTables.thingNames.size()) + 1, number,
                             "(no such thing)");
}

void frmEditThings::droppedItemChosen(int row) {
    ThingRecord* thing = record();
    // The number is taken from the row's data and not from its position, since a row outside the
    // regular ones can carry any number. A row without data stores nothing.
    const QVariant number = mbf21_->cmbDroppedItem->itemData(row);
    if (!thing || !number.isValid()) return;
    thing->droppedItem = number.toInt();
    stored(currentThing_);
}

void frmEditThings::showMbf21(const ThingRecord& thing) {
    // updateForm already holds such a guard when it calls this, so the two are nested; this one
    // covers the method on its own.
    const Filling filling(*this);
    for (size_t i = 0; i < kMbf21NumberFields.size(); ++i)
        mbf21_->numbers[i]->setText(shownText(kMbf21NumberFields[i], thing));
    showSound(mbf21_->ripSound, thing.ripSound);
    showDroppedItem(thing.droppedItem);
    mbf21_->trvMbf21Flags->showBits(thing.mbf21Bits);
}
