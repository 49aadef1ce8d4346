/*
 * Shows each sound of the patch tables as one list row, where row r of the model is sound r, and
 * plays, edits, names, adds and restores sounds from there. Buttons, Enter and double-clicks all
 * end in methods that write program_.patchTables first, then tell the model which row to redraw,
 * and call stored() last. patchStored() handles the other direction and reloads the whole list
 * when the number of sounds no longer fits. Refreshes go through fillStaticData(), which carries
 * the selection over by row number. ShowSoundInEditor() and selectedRow() count rows from 1, while
 * the rest of the code counts from 0.
 */
#include "editors/frmEditSounds.h"

#include "core/modUtil.h"
#include "editors/ClipboardKeys.h"
#include "editors/EditorFields.h"
#include "editors/SearchBox.h"
#include "editors/SoundListModel.h"
#include "editors/SoundProperties.h"
#include "engine/TableGrowth.h"
#include "program/Program.h"
#include "resources/modSound.h"
#include "shell/Latin1.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <functional>

namespace {

// Room for each column, in characters of the editor font.
constexpr std::array<int, SoundListModel::ColumnCount> kColumnChars = {3, 6, 7, 3, 3, 8, 5, 3};
// Pixels added to each column's text width: with digits 7 pixels wide, the first column gets 3 * 7
// + 10 = 31.
constexpr int kColumnPadding = 10;
// The window's outer size when it is first shown.
constexpr QSize kInitialSize(414, 425);

// The list: the right mouse button plays the row under the pointer without touching
// the selection; Enter asks to edit the selected sound.
class SoundListView : public QTableView {
public:
    using QTableView::QTableView;
    // Both callbacks are empty until the frmEditSounds constructor sets them. Calling an empty
    // std::function throws, so the handlers test them first.
    std::function<void(int row)> play;
    std::function<void()> edit;

protected:
    // The base class would select the row on a right press, so the event is accepted here and
    // ends.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::RightButton) return event->accept();
        QTableView::mousePressEvent(event);
    }
    // The second press of two quick right clicks arrives as a double-click and not as a press, so
    // it needs the same check; its release still plays the row.
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::RightButton) return event->accept();
        QTableView::mouseDoubleClickEvent(event);
    }
    // Playing waits for the release and takes the row under the pointer at that moment. Below the
    // last row indexAt() gives an invalid index and nothing plays.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::RightButton) return QTableView::mouseReleaseEvent(event);
        event->accept();
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid() && play) play(index.row());
    }
    // Only the two Enter keys are taken; arrows, paging and the rest keep the table's own
    // behaviour.
    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (!enter) return QTableView::keyPressEvent(event);
        event->accept();
        if (edit) edit();
    }
};

} // namespace

// fillStaticData() works on model_, lvwSounds and buttons_, so all three are set before loaded()
// is called at the end.
frmEditSounds::frmEditSounds(Program& program, frmMain& main, EditorLinks& links)
    : EditorWindow(program, main, links, EditorSlot::Sounds, "frmEditSounds", "Sound editor") {
    model_ = new SoundListModel(program_.patchTables, &program_.defaultTables, this);

    auto* view = new SoundListView(this);
    lvwSounds = view;
    lvwSounds->setObjectName("lvwSounds");
    editors::UseEditorFont(lvwSounds);
    lvwSounds->setModel(model_);
    lvwSounds->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwSounds->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwSounds->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwSounds->setShowGrid(false);
    lvwSounds->setAlternatingRowColors(true);
    lvwSounds->setWordWrap(false);
    lvwSounds->setCornerButtonEnabled(false);
    lvwSounds->verticalHeader()->hide();
    lvwSounds->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    lvwSounds->verticalHeader()->setDefaultSectionSize(QFontMetrics(editors::EditorFont()).height() + 4);
    lvwSounds->horizontalHeader()->setHighlightSections(false);
    lvwSounds->horizontalHeader()->setSectionsClickable(false);
    // Every right-button event reaches the list itself, none opens a menu.
    lvwSounds->setContextMenuPolicy(Qt::PreventContextMenu);
    // The viewport is a widget of its own with its own policy, and mouse events over the rows go
    // to it first, so setting the policy on the list alone is not enough.
    lvwSounds->viewport()->setContextMenuPolicy(Qt::PreventContextMenu);
    view->play = [this](int row) { modSound::PlaySoundLump(program_, row); };
    view->edit = [this] {
        if (const std::optional<int32_t> sound = selectedSound()) startEditSound(*sound);
    };
    // Takes the row that was clicked and not selectedSound(). A double-click on row 0 opens
    // nothing, because startEditSound() turns sound 0 away.
    connect(lvwSounds, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { startEditSound(index.row()); });

    lvwSounds->setToolTip("Double-click a sound to edit it; right-click a sound to play it");
    txtSearch = editors::AddListSearch(this, program_, "sound", lvwSounds);
    cmdPlay = new QPushButton("&Play", this);
    cmdPlay->setObjectName("cmdPlay");
    cmdPlay->setToolTip("Play the selected sound (right-click a sound in the list to play it too)");
    cmdPlay->setAutoDefault(false);
    connect(cmdPlay, &QPushButton::clicked, this, [this] {
        if (const std::optional<int32_t> sound = selectedSound()) modSound::PlaySoundLump(program_, *sound);
    });

    cmdRestore = new QPushButton("&Restore", this);
    cmdRestore->setObjectName("cmdRestore");
    cmdRestore->setToolTip("Restore the selected sound(s)");
    cmdRestore->setAutoDefault(false);
    connect(cmdRestore, &QPushButton::clicked, this, [this] { restore(); });

    // The button 18 pixels from the right and 12 from the bottom edge; the list takes
    // the rest of the window.
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 12, 18, 12);
    buttons->addStretch(1);
    buttons->addWidget(cmdPlay);
    buttons->addWidget(cmdRestore);
    // Kept because fillStaticData() passes this row to followGrowingTables() for the New and Name
    // buttons.
    buttons_ = buttons;
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(txtSearch);
    root->addWidget(lvwSounds, 1);
    root->addLayout(buttons);

    // The width of a zero stands for one character, so the columns follow the editor font.
    const int charWidth = QFontMetrics(editors::EditorFont()).horizontalAdvance('0');
    for (int column = 0; column < SoundListModel::ColumnCount; ++column)
        lvwSounds->setColumnWidth(column,
                                  kColumnChars[static_cast<size_t>(column)] * charWidth + kColumnPadding);

    // The paste callback is not told which sounds changed, so it refreshes the whole list and
    // reports index -1, as restore() does for several sounds.
    editors::AddCopyPaste(
        this, program_, modPatchFiles::EntryKind::Sounds,
        [list = lvwSounds] { return editors::SelectedRows(list); },
        [this] {
            fillStaticData();
            stored(PatchTable::Sounds, -1);
        });
    loaded(lvwSounds);
    if (QMdiSubWindow* shown = frame()) shown->resize(kInitialSize);
}

void frmEditSounds::fillStaticData() {
    // The button row holds the stretch at 0, cmdPlay at 1 and cmdRestore at 2, so 3 and 4 are the
    // next free places. Another widget in that row would shift these numbers.
    followGrowingTables(cmdNewSound, buttons_, 3, "cmdNewSound", "Add a new sound", [this] { newSound(); });
    if (followGrowingTables(cmdNameSound, buttons_, 4, "cmdNameSound", "Name the selected added sound",
                            [this] {
                                if (const std::optional<int32_t> sound = selectedSound()) nameSound(*sound);
                            }))
        if (cmdNameSound) cmdNameSound->setText("N&ame");
    // The selection outlives the refresh where its rows still exist.
    QItemSelectionModel* selection = lvwSounds->selectionModel();
    // Read before reload(), since a model reset empties the selection. Afterwards only the row
    // numbers of these old indexes are used. With rows 3 and 120 selected and 110 rows left, row 3
    // stays selected and 120 is dropped.
    const QModelIndexList selected = selection->selectedRows();
    const int current = selection->currentIndex().row();
    model_->reload();
    const int rows = model_->rowCount();
    QItemSelection kept;
    for (const QModelIndex& index : selected)
        if (index.row() < rows)
            kept.select(model_->index(index.row(), 0),
                        model_->index(index.row(), SoundListModel::ColumnCount - 1));
    // NoUpdate moves the current row without touching the selection, which the next call replaces
    // as a whole.
    if (current >= 0 && current < rows)
        selection->setCurrentIndex(model_->index(current, 0), QItemSelectionModel::NoUpdate);
    selection->select(kept, QItemSelectionModel::ClearAndSelect);
}

std::optional<int32_t> frmEditSounds::selectedSound() const {
    const QItemSelectionModel* selection = lvwSounds->selectionModel();
    const QModelIndex current = selection->currentIndex();
    // A Ctrl+click can deselect the row it makes current, so being current does not yet mean being
    // selected.
    if (current.isValid() && selection->isRowSelected(current.row())) return current.row();
    const QModelIndexList rows = selection->selectedRows();
    if (rows.isEmpty()) return std::nullopt;
    // selectedRows() promises no order, so the lowest row is searched for and not taken from the
    // front.
    const auto first =
        std::min_element(rows.begin(), rows.end(),
                         [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    return first->row();
}

// The counterpart of ShowSoundInEditor(): sound 12 is reported as row 13, and row 13 leads back to
// sound 12.
std::optional<int32_t> frmEditSounds::selectedRow() const {
    const std::optional<int32_t> sound = selectedSound();
    if (!sound) return std::nullopt;
    return *sound + 1; // row 1 is sound 0
}

void frmEditSounds::ShowSoundInEditor(int32_t row) {
    if (row < 1 || row > model_->rowCount()) return;
    const QModelIndex index = model_->index(row - 1, 0);
    // The index names just one cell; the Rows flag widens the selection to the full row.
    lvwSounds->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                            QItemSelectionModel::Rows);
    lvwSounds->scrollTo(index);
}

void frmEditSounds::startEditSound(int32_t SoundNum) {
    auto& sounds = program_.patchTables.sounds;
    // The test for zero and below comes first, because a negative number cast to size_t would
    // become a huge index.
    if (SoundNum <= 0 || static_cast<size_t>(SoundNum) >= sounds.size() || !links_.soundProperties) return;
    const auto i = static_cast<size_t>(SoundNum);
    const auto& names = program_.patchTables.soundNames;
    // The name table may be shorter than the sound table; such a sound gets empty brackets in the
    // caption.
    const std::string name = i < names.size() ? modUtil::CleanName(names[i]) : std::string();
    const QString caption = "Sound " + QString::number(SoundNum) + " (" + latin1::toQt(name) + ")";
    const std::optional<SoundRecord> edited = links_.soundProperties->editSound(caption, sounds[i]);
    // No result means nothing is stored. The size is tested again because `sounds` refers to the
    // live table and the dialog has run since the first test.
    if (!edited || i >= sounds.size()) return;
    sounds[i] = *edited;
    model_->soundChanged(SoundNum);
    stored(SoundNum);
}

void frmEditSounds::restore() {
    QModelIndexList rows = lvwSounds->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    if (!confirmRestore(rows.size() == 1 ? "Are you sure you want to restore this sound?"
                                         : "Are you sure you want to restore these sounds?"))
        return;
    EngineTables& patch = program_.patchTables;
    const EngineTables& defaults = program_.defaultTables;
    for (const QModelIndex& index : rows) {
        const auto i = static_cast<size_t>(index.row());
        // Records and names are separate tables, so each has its own bounds test on both sides,
        // and an entry without a default stays as it is.
        if (i < patch.sounds.size() && i < defaults.sounds.size()) patch.sounds[i] = defaults.sounds[i];
        if (i < patch.soundNames.size() && i < defaults.soundNames.size())
            patch.soundNames[i] = defaults.soundNames[i];
        model_->soundChanged(index.row());
    }
    stored(rows.size() == 1 ? rows.front().row() : -1);
}

void frmEditSounds::patchStored(PatchTable table, int32_t index) {
    // With an equal count just the reported row is redrawn, which leaves the selection alone.
    if (table != PatchTable::Sounds) return;
    // Sounds another editor added, or Undo took away.
    if (static_cast<size_t>(model_->rowCount()) != program_.patchTables.sounds.size()) return fillStaticData();
    model_->soundChanged(index);
}

void frmEditSounds::newSound() {
    const std::optional<size_t> added = modTables::AddEntry(program_, Refers::Sound);
    if (!added) {
        program_.ui->message("No further sound can be added: the table holds as many as it can.",
                             Icon::Exclamation, Buttons::OK);
        return;
    }
    const int32_t sound = static_cast<int32_t>(*added);
    // The model has no row for the new sound until this refresh, so it must come before index()
    // and the selection.
    fillStaticData();
    const QModelIndex index = model_->index(sound, 0);
    lvwSounds->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                            QItemSelectionModel::Rows);
    lvwSounds->scrollTo(index);
    // Stored before the name is asked for: cancelling the name leaves the new sound in the table,
    // and a name given is stored as a second change.
    stored(sound);
    nameSound(sound);
}

void frmEditSounds::nameSound(int32_t sound) {
    EngineTables& patch = program_.patchTables;
    const EngineTables& defaults = program_.defaultTables;
    const auto i = static_cast<size_t>(sound);
    // Both name tables must reach this index, because the default name decides below whether the
    // sound was added. Sound 0 is never named.
    if (sound <= 0 || i >= patch.soundNames.size() || i >= defaults.soundNames.size()) return;
    // The engine's own sounds keep their lumps.
    if (!modUtil::CleanName(defaults.soundNames[i]).empty()) {
        program_.ui->message("Only a sound added to the engine's table takes a name of its own.",
                             Icon::Exclamation, Buttons::OK);
        return;
    }
    const std::optional<std::string> name =
        askNewName("Enter the sound's lump name, without DS (1 to 6 characters)",
                   "Sound " + std::to_string(sound), modUtil::CleanName(patch.soundNames[i]));
    if (!name) return;
    // SoundNameProblem() returns an empty string for a usable name, otherwise a phrase that
    // completes the sentence in the message.
    if (const std::string problem = modTables::SoundNameProblem(*name); !problem.empty()) {
        program_.ui->message("\"" + *name + "\" cannot be the name: " + problem + ".", Icon::Exclamation,
                             Buttons::OK);
        return;
    }
    // The table holds the form StoredSoundName() builds, while the prompt above shows the
    // CleanName() form.
    patch.soundNames[i] = modTables::StoredSoundName(*name);
    model_->soundChanged(sound);
    stored(sound);
}
