/*
 * Edits the patch's list of par times, each an episode, a map and a number of seconds. Row n of
 * the list stands for parTimes[n], and adding, removing and filling must keep the two in step. The
 * selected row decides what the fields and the title show and which record an edit changes. The
 * vector can hold more slots than parCount counts, so rows are checked against both. Code that
 * changes rows under a Filling guard refreshes the fields itself, because the selection handler
 * does nothing while updating() is true.
 */
#include "editors/frmEditPars.h"

#include "patch/PatchSource.h"

#include "editors/ClipboardKeys.h"
#include "editors/EditorFields.h"
#include "editors/SearchBox.h"
#include "patch/modPatchFiles.h"
#include "program/Program.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr ParRecord kNewPar{0, 1, 30}; // MAP01 in 0:30

// The order must match the Column values, which index these texts as well as the list's columns.
// The time stays in plain seconds here; the minutes appear in the title.
QStringList RowTexts(const ParRecord& par) {
    return {QString::number(par.episode), QString::number(par.map), QString::number(par.seconds)};
}
} // namespace

// Text already as long as the width is returned uncut, so map 100 still reads MAP100.
QString frmEditPars::PadLeft(const QString& text, QChar pad, int width) {
    return text.rightJustified(width, pad);
}

// Episode 0 selects the MAPxx form: 0 and 7 give MAP07, while 2 and 7 give E2M7.
QString frmEditPars::MapName(int32_t episode, int32_t map) {
    if (episode == 0) return "MAP" + PadLeft(QString::number(map), '0', 2);
    return QString("E%1M%2").arg(episode).arg(map);
}

QString frmEditPars::TimeText(int32_t seconds) {
    // The sign goes in front once, so -90 reads -1:30.
    const int64_t magnitude = seconds < 0 ? -static_cast<int64_t>(seconds) : seconds;
    // Seconds take two digits, so 65 reads 1:05 and 600 reads 10:00.
    return QString(seconds < 0 ? "-" : "") + QString::number(magnitude / 60) + ":" +
           PadLeft(QString::number(magnitude % 60), '0', 2);
}

frmEditPars::frmEditPars(Program& program, frmMain& main, EditorLinks& links)
    : EditorWindow(program, main, links, EditorSlot::Pars, "frmEditPars", "Par. editor") {
    lvwPars = new QTreeWidget(this);
    lvwPars->setObjectName("lvwPars");
    lvwPars->setColumnCount(3);
    lvwPars->setHeaderLabels({"Episode", "Map", "Time"});
    lvwPars->setRootIsDecorated(false);
    lvwPars->setUniformRowHeights(true);
    // Several can be chosen to copy and paste at once; the fields show the current one.
    lvwPars->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwPars->setAllColumnsShowFocus(true);
    // A click, a key or code moving the selection only shows the par time.
    connect(lvwPars, &QTreeWidget::itemSelectionChanged, this, [this] {
        // Rows are added and removed while filling, when the list and the par times may not match
        // yet.
        if (updating()) return;
        ShowSelectedPar();
        SetParFieldsEnabled(selectedRow() >= 0);
        UpdateMapTitle();
    });

    const auto field = [this](const char* name, const char* toolTip, Column column) {
        // The column is captured by value, so that one handler serves all three fields and knows
        // which member to write.
        return makeNumberField(name, toolTip, [this, column](QLineEdit* f) { parEdited(column, f); });
    };
    txtEpisode = field("txtEpisode", "The episode, 0 for maps named MAPxx", Episode);
    txtMap = field("txtMap", "The map number", Map);
    txtTime = field("txtTime", "The par time in seconds", Time);
    lblEpisode = new QLabel("Episode", this);
    lblEpisode->setObjectName("lblEpisode");
    lblEpisode->setBuddy(txtEpisode);
    lblMap = new QLabel("Map", this);
    lblMap->setObjectName("lblMap");
    lblMap->setBuddy(txtMap);
    lblTime = new QLabel("Time", this);
    lblTime->setObjectName("lblTime");
    lblTime->setBuddy(txtTime);
    lblMapTitle = new QLabel("-", this);
    lblMapTitle->setObjectName("lblMapTitle");

    cmdAdd = makeButton("cmdAdd", "&Add", "Add a par time", [this] { add(); });
    cmdRemove = makeButton("cmdRemove", "R&emove", "Remove the selected par time", [this] { remove(); });

    buildLayout();
    // Nothing is selected yet, so there is no record for the fields or the Remove button to act
    // on.
    SetParFieldsEnabled(false);
    // Par times have no number of their own: the first listed is 1.
    editors::AddListGoTo(this, program_, "par time", nullptr, lvwPars, 1);
    editors::AddCopyPaste(
        this, program_, modPatchFiles::EntryKind::Pars, [this] { return editors::SelectedRows(lvwPars); },
        [this] {
            for (const int32_t row : editors::SelectedRows(lvwPars)) {
                if (QTreeWidgetItem* item = lvwPars->topLevelItem(row)) {
                    // The records have already changed, so the row texts are rebuilt from them.
                    const QStringList texts = RowTexts(program_.patch.parTimes[static_cast<size_t>(row)]);
                    for (int column = 0; column < texts.size(); ++column)
                        item->setText(column, texts[column]);
                }
                stored(row);
            }
            // The selection itself has not changed, so the fields and title have to be refreshed
            // here.
            ShowSelectedPar();
            UpdateMapTitle();
        });
    loaded(lvwPars);
}

void frmEditPars::buildLayout() {
    const QFontMetrics metrics(font());
    // Room for the longest 32-bit number, as the fields set no range of their own.
    const int numberWidth = metrics.horizontalAdvance("-2147483648") + 16;
    // The three columns share the list's width, and a good run of rows shows at once.
    lvwPars->header()->setSectionResizeMode(QHeaderView::Stretch);
    lvwPars->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lvwPars->setMinimumSize(metrics.horizontalAdvance("Episode") * 4 + 48, (metrics.height() + 4) * 16);

    auto* grid = new QGridLayout;
    int row = 0;
    for (auto [label, field] :
         {std::pair{lblEpisode, txtEpisode}, std::pair{lblMap, txtMap}, std::pair{lblTime, txtTime}}) {
        field->setFixedWidth(numberWidth);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    }
    // Wide enough for long titles, so the layout does not shift as the selection moves.
    lblMapTitle->setMinimumWidth(metrics.horizontalAdvance("E0000M0000 (00000:00)"));
    grid->addWidget(lblMapTitle, row, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdRemove);

    auto* side = new QVBoxLayout;
    side->addLayout(grid);
    side->addStretch(1);
    side->addLayout(buttons);

    auto* root = new QHBoxLayout(this);
    root->addWidget(lvwPars, 1);
    root->addLayout(side);

    setTabOrder(lvwPars, txtEpisode);
    setTabOrder(txtEpisode, txtMap);
    setTabOrder(txtMap, txtTime);
    setTabOrder(txtTime, cmdAdd);
    setTabOrder(cmdAdd, cmdRemove);
}

// Gives the row that the fields, the title and Remove work on, or -1 when nothing is selected. The
// current item counts only while it is also selected, since in an extended selection the two can
// differ; otherwise the first of the selected rows is taken.
int32_t frmEditPars::selectedRow() const {
    // With several selected, the current one is shown and edited.
    if (QTreeWidgetItem* current = lvwPars->currentItem(); current && current->isSelected())
        return lvwPars->indexOfTopLevelItem(current);
    const std::vector<int32_t> rows = editors::SelectedRows(lvwPars);
    return rows.empty() ? -1 : rows.front();
}

void frmEditPars::SetParFieldsEnabled(bool enabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{txtEpisode, txtMap, txtTime, lblMapTitle, lblEpisode,
                                                      lblMap, lblTime})
        w->setEnabled(enabled);
    // Add stays enabled, as it needs no selection.
    cmdRemove->setEnabled(enabled);
}

void frmEditPars::ShowSelectedPar() {
    const Filling filling(*this);
    const int32_t row = selectedRow();
    const PatchValues& patch = program_.patch;
    // The slot after the last counted par is spare, so being inside the vector is not enough: with
    // parCount 2 and three slots, row 2 must show nothing.
    if (row < 0 || row >= patch.parCount || static_cast<size_t>(row) >= patch.parTimes.size()) {
        for (QLineEdit* f : {txtEpisode, txtMap, txtTime}) f->clear();
        return;
    }
    const QStringList texts = RowTexts(patch.parTimes[static_cast<size_t>(row)]);
    txtEpisode->setText(texts[Episode]);
    txtMap->setText(texts[Map]);
    txtTime->setText(texts[Time]);
}

void frmEditPars::UpdateMapTitle() {
    const int32_t row = selectedRow();
    const PatchValues& patch = program_.patch;
    if (row < 0 || row >= patch.parCount || static_cast<size_t>(row) >= patch.parTimes.size()) {
        lblMapTitle->setText("-");
        return;
    }
    const ParRecord& par = patch.parTimes[static_cast<size_t>(row)];
    lblMapTitle->setText(MapName(par.episode, par.map) + " (" + TimeText(par.seconds) + ")");
}

void frmEditPars::parEdited(Column column, QLineEdit* field) {
    const int32_t row = selectedRow();
    PatchValues& patch = program_.patch;
    if (row < 0 || row >= patch.parCount || static_cast<size_t>(row) >= patch.parTimes.size()) return;
    ParRecord& par = patch.parTimes[static_cast<size_t>(row)];
    const int32_t value = editors::ReadLongField(field);
    // Indexed by Column, so the order has to be episode, map, seconds.
    int32_t ParRecord::*const members[] = {&ParRecord::episode, &ParRecord::map, &ParRecord::seconds};
    par.*members[column] = value;
    // The row shows the number stored, whatever else the field holds.
    lvwPars->topLevelItem(row)->setText(column, QString::number(value));
    // Any of the three numbers can change the title, so it is rebuilt after each edit.
    UpdateMapTitle();
    stored(row);
}

void frmEditPars::selectRow(int row) {
    QTreeWidgetItem* item = lvwPars->topLevelItem(row);
    if (!item) return;
    lvwPars->setCurrentItem(item);
    // selectedRow() prefers an item that is both current and selected, so both are set.
    item->setSelected(true);
    lvwPars->scrollToItem(item);
}

void frmEditPars::add() {
    PatchValues& patch = program_.patch;
    modPatchFiles::AddParSlot(patch);
    // AddParSlot() counts the new slot in parCount, so the last counted index is the one to fill.
    const int32_t index = patch.parCount - 1;
    patch.parTimes[static_cast<size_t>(index)] = kNewPar;
    {
        // The guard ends before selectRow(), so the selection handler runs normally and shows the
        // new par.
        const Filling filling(*this);
        lvwPars->addTopLevelItem(new QTreeWidgetItem(RowTexts(kNewPar)));
    }
    selectRow(index);
    txtEpisode->setFocus();
    stored(index);
}

// Removes one par even when several are selected: the one selectedRow() gives.
void frmEditPars::remove() {
    const int32_t row = selectedRow();
    if (row < 0) return;
    PatchValues& patch = program_.patch;
    if (row < patch.parCount && static_cast<size_t>(row) < patch.parTimes.size()) {
        patch.parTimes.erase(patch.parTimes.begin() + row);
        --patch.parCount;
        // With 3 pars in 4 slots, erasing one leaves 3 slots and a count of 2, and the resize to 3
        // keeps one spare. With the last par gone, one slot is left.
        patch.parTimes.resize(static_cast<size_t>(patch.parCount) + 1); // always one slot at least
    }
    {
        const Filling filling(*this);
        delete lvwPars->takeTopLevelItem(row);
        // Drops whatever else was selected, so that the row chosen below ends up as the selection.
        lvwPars->clearSelection();
    }
    // The par that moved up into the gap is selected, or the new last one: removing row 4 of rows
    // 0 to 4 selects row 3.
    if (lvwPars->topLevelItemCount() > 0) selectRow(std::min(row, lvwPars->topLevelItemCount() - 1));
    // Repeated here because an emptied list selects no row, yet its fields must still be cleared
    // and disabled.
    ShowSelectedPar();
    SetParFieldsEnabled(selectedRow() >= 0);
    UpdateMapTitle();
    // The rows after the removed one have new indexes, so no single row is reported.
    stored(-1);
}

void frmEditPars::showEntry(int32_t index) {
    // The list is rebuilt first, so the index is checked against the par times as they are now.
    // This also disables the fields, which is why they are enabled again below.
    fillStaticData();
    if (index >= 0 && index < lvwPars->topLevelItemCount()) {
        selectRow(index);
        ShowSelectedPar();
        SetParFieldsEnabled(true);
        UpdateMapTitle();
    }
}

// Every par is shown in bold without comparing it with a default. Cells that are bold already are
// skipped, so repeated calls set no fonts needlessly.
void frmEditPars::markChangedEntries() {
    for (int row = 0; row < lvwPars->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = lvwPars->topLevelItem(row);
        for (int column = 0; column < item->columnCount(); ++column) {
            if (item->font(column).bold()) continue;
            QFont font = item->font(column);
            font.setBold(true);
            item->setFont(column, font);
        }
    }
}

void frmEditPars::fillStaticData() {
    {
        const Filling filling(*this);
        lvwPars->clear();
        const PatchValues& patch = program_.patch;
        // A negative count becomes 0 before the cast, which would otherwise make it huge and let
        // every slot through. The vector's size caps it, so a count of 5 with 3 slots lists 3
        // rows.
        const size_t count =
            std::min(static_cast<size_t>(std::max(patch.parCount, 0)), patch.parTimes.size());
        for (size_t i = 0; i < count; ++i)
            lvwPars->addTopLevelItem(new QTreeWidgetItem(RowTexts(patch.parTimes[i])));
    }
    // The rebuilt list has no selection, so this clears the fields, and the title goes back to a
    // dash.
    ShowSelectedPar();
    SetParFieldsEnabled(false);
    UpdateMapTitle();
    markChangedEntries();
}
