/*
 * Edits the single miscellaneous record of the patch tables. Most numbers are driven by a table
 * that ties each field to a record member, an optional second member and a range; the BFG value
 * and the infighting box are handled apart because they are stored differently. An edit is
 * clamped, written to the record and reported with stored(0), as there is just one record. Filling
 * runs the other way and ends by comparing the fields with the defaults.
 */
#include "editors/frmEditMisc.h"

#include "editors/EditorFields.h"
#include "program/Program.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The box writes one of these two values. When the record is read, whatever differs from
// kNoInfight counts as ticked.
constexpr int32_t kInfight = 221, kNoInfight = 202;
// The range of a signed byte, because the value is stored in eight bits.
constexpr int32_t kBfgMinimum = -128, kBfgMaximum = 127;

struct Group {
    const char* title;
    // Position of the group's first field and the number of fields that follow in sequence.
    size_t first, count; // fields of kValueFields
};
// The ranges join without gaps: 0-3, 4-5, 6-8 and 9-13 cover the 14 fields once each. Inserting or
// moving a row of kValueFields means adjusting these numbers, or fields land in the wrong box.
constexpr std::array<Group, 4> kGroups{{
    {"Player", 0, 4},
    {"Armor", 4, 2},
    {"Power-ups", 6, 3},
    {"Cheats", 9, 5},
}};

QString RangeTip(int32_t minimum, int32_t maximum) {
    return QString("From %1 to %2").arg(minimum).arg(maximum);
}
} // namespace

// A row with a second member describes a value the record holds twice; both are written on an
// edit, while the first is the one shown and compared. Soulsphere health stops at 255, unlike the
// other rows, which go up to 9999.
const std::array<frmEditMisc::ValueField, 14> frmEditMisc::kValueFields{{
    {"txtIH", "Initial health", &MiscRecord::initialHealth, nullptr, 0, 9999},
    {"txtIB", "Initial bullets", &MiscRecord::initialBullets, nullptr, 0, 9999},
    {"txtMaxH", "Max. health", &MiscRecord::maxHealth, &MiscRecord::maxHealth2, 0, 9999},
    {"txtMaxA", "Max. armor", &MiscRecord::maxArmor, &MiscRecord::maxArmor2, 0, 9999},
    {"txtGreenAC", "Green armor class", &MiscRecord::greenArmorClass, nullptr, 0, 9999},
    {"txtBlueAC", "Blue armor class", &MiscRecord::blueArmorClass, nullptr, 0, 9999},
    {"txtMaxSP", "Max. soulsphere", &MiscRecord::maxSoulsphere, &MiscRecord::maxSoulsphere2, 0, 9999},
    {"txtSPHealth", "Soulsphere health", &MiscRecord::soulsphereHealth, nullptr, 0, 255},
    {"txtMegaH", "Megasphere health", &MiscRecord::megasphereHealth, nullptr, 0, 9999},
    {"txtGMHealth", "God mode health", &MiscRecord::godModeHealth, &MiscRecord::godModeHealth2, 0, 9999},
    {"txtIDFAArmor", "IDFA armor", &MiscRecord::idfaArmor, nullptr, 0, 9999},
    {"txtIDFAClass", "IDFA armor class", &MiscRecord::idfaArmorClass, nullptr, 0, 9999},
    {"txtIDKFAArmor", "IDKFA armor", &MiscRecord::idkfaArmor, nullptr, 0, 9999},
    {"txtIDKFAClass", "IDKFA armor class", &MiscRecord::idkfaArmorClass, nullptr, 0, 9999},
}};

// Undoes the masking in bfgEdited(): 127 stays 127, 128 becomes -128 and 255 becomes -1.
int32_t frmEditMisc::SignedBfgValue(int32_t stored) {
    return stored < 128 ? stored : stored - 256;
}

frmEditMisc::frmEditMisc(Program& program, frmMain& main, EditorLinks& links)
    : EditorWindow(program, main, links, EditorSlot::Misc, "frmEditMisc", "Miscellaneous editor") {
    for (size_t i = 0; i < kValueFields.size(); ++i) {
        const ValueField& f = kValueFields[i];
        // The callback holds a reference to f, which stays valid because kValueFields is static.
        fields_[i] =
            makeNumberField(f.name, nullptr, [this, &f](QLineEdit* field) { StoreMiscValue(f, field); });
        fields_[i]->setToolTip(RangeTip(f.minimum, f.maximum));
        labels_[i] = new QLabel(f.label, this);
        labels_[i]->setBuddy(fields_[i]);
    }
    // Kept out of kValueFields because it is stored in three members and needs converting between
    // signed and byte form.
    txtBFGShot = makeNumberField("txtBFGShot", nullptr, [this](QLineEdit*) { bfgEdited(); });
    txtBFGShot->setToolTip(RangeTip(kBfgMinimum, kBfgMaximum));
    lblBFGShot = new QLabel("BFG cells per shot", this);
    lblBFGShot->setBuddy(txtBFGShot);

    chkMonstersInfight = new QCheckBox("Monsters infight", this);
    chkMonstersInfight->setObjectName("chkMonstersInfight");
    chkMonstersInfight->setToolTip("Monsters of the same kind fight each other");
    // Only the user's click stores; setting the box from the patch does not.
    connect(chkMonstersInfight, &QCheckBox::clicked, this, [this](bool ticked) {
        program_.patchTables.misc.monstersInfight = ticked ? kInfight : kNoInfight;
        stored(0);
    });

    cmdRestoreAll =
        makeButton("cmdRestoreAll", "&Restore all", "Restore all values", [this] { restoreAll(); });

    buildLayout();
    loaded(fields_[0]);
}

void frmEditMisc::buildLayout() {
    const QFontMetrics metrics(font());
    const int fieldWidth = metrics.horizontalAdvance("-99999") + 24;
    // One label width for every group, so that the fields line up down each column.
    int labelWidth = metrics.horizontalAdvance(lblBFGShot->text());
    // The widest label must be known before a minimum width is set, hence two passes over the
    // labels.
    for (const QLabel* label : labels_)
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(label->text()));
    for (QLabel* label : labels_) label->setMinimumWidth(labelWidth);
    lblBFGShot->setMinimumWidth(labelWidth);
    // Returns the form along with the box, since rows are added to the form and the box is placed
    // in a column.
    const auto group = [&](const char* title) {
        auto* box = new QGroupBox(title, this);
        auto* form = new QFormLayout(box);
        form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
        form->setLabelAlignment(Qt::AlignLeft);
        return std::pair{box, form};
    };
    std::array<QGroupBox*, kGroups.size()> boxes{};
    for (size_t g = 0; g < kGroups.size(); ++g) {
        auto [box, form] = group(kGroups[g].title);
        for (size_t i = kGroups[g].first; i < kGroups[g].first + kGroups[g].count; ++i) {
            fields_[i]->setFixedWidth(fieldWidth);
            form->addRow(labels_[i], fields_[i]);
        }
        // Remembered by group index, because the columns below place boxes 0 to 2 on the left and
        // box 3 on the right.
        boxes[g] = box;
    }
    auto [other, otherForm] = group("Other");
    txtBFGShot->setFixedWidth(fieldWidth);
    otherForm->addRow(lblBFGShot, txtBFGShot);
    otherForm->addRow(chkMonstersInfight);

    auto* left = new QVBoxLayout;
    left->addWidget(boxes[0]);
    left->addWidget(boxes[1]);
    left->addWidget(boxes[2]);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(boxes[3]);
    right->addWidget(other);
    right->addStretch(1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdRestoreAll);

    auto* root = new QVBoxLayout(this);
    root->addLayout(columns, 1);
    root->addLayout(buttons);

    QWidget* previous = fields_[0];
    // setTabOrder() links two widgets at a time, so each call must start from the widget the last
    // one ended with.
    const auto next = [&previous](QWidget* w) {
        setTabOrder(previous, w);
        previous = w;
    };
    for (size_t i = 1; i < fields_.size(); ++i) next(fields_[i]);
    next(txtBFGShot);
    next(chkMonstersInfight);
    next(cmdRestoreAll);
}

void frmEditMisc::StoreMiscValue(const ValueField& f, QLineEdit* field) {
    MiscRecord& misc = program_.patchTables.misc;
    // The clamped number is stored, so typing 300 as soulsphere health stores 255.
    misc.*f.member = editors::ClampTextValue(field, f.minimum, f.maximum);
    // The second member is set from the first after clamping, so the two agree after every edit.
    if (f.copy) misc.*f.copy = misc.*f.member;
    stored(0);
}

void frmEditMisc::bfgEdited() {
    MiscRecord& misc = program_.patchTables.misc;
    // Stored as the engine keeps it: one byte, two's complement.
    const int32_t cells = editors::ClampTextValue(txtBFGShot, kBfgMinimum, kBfgMaximum) & 0xFF;
    // The record holds the number three times, and all three must change together; the first is
    // the one read back for display.
    misc.bfgCellsPerShot = misc.bfgCellsPerShot2 = misc.bfgCellsPerShot3 = cells;
    stored(0);
}

void frmEditMisc::fillStaticData() {
    const Filling filling(*this);
    const MiscRecord& misc = program_.patchTables.misc;
    for (size_t i = 0; i < kValueFields.size(); ++i)
        fields_[i]->setText(QString::number(misc.*kValueFields[i].member));
    // The stored byte is shown signed, so 255 appears as -1, the form in which the user types it.
    txtBFGShot->setText(QString::number(SignedBfgValue(misc.bfgCellsPerShot)));
    chkMonstersInfight->setChecked(misc.monstersInfight != kNoInfight);
    markChangedEntries();
}

void frmEditMisc::markChangedEntries() {
    const MiscRecord &misc = program_.patchTables.misc, &original = program_.defaultTables.misc;
    for (size_t i = 0; i < kValueFields.size(); ++i)
        showFieldDefault(fields_[i], misc.*kValueFields[i].member, original.*kValueFields[i].member);
    // Both sides are converted, so the comparison and the default passed on use the same signed
    // form as the field.
    showFieldDefault(txtBFGShot, SignedBfgValue(misc.bfgCellsPerShot),
                     SignedBfgValue(original.bfgCellsPerShot));
}

void frmEditMisc::restoreAll() {
    if (!confirmRestore("Are you sure you want to restore ALL miscellaneous values?")) return;
    // Copies the whole record, which also brings back the second members, the three BFG values and
    // the infighting setting. The fields are refilled from it before the change is reported.
    program_.patchTables.misc = program_.defaultTables.misc;
    fillStaticData();
    stored(0);
}
