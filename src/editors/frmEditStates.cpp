/*
 * Lists the patch's states through a filter and a search, and edits the selected ones in a panel
 * beside the list. A selection runs through showSelection() and stateClick(), which load
 * workState_, workAction_ and the fields; an edit runs back from a field's handler through
 * workState_ to applyEdits(), which copies just the edited field to the selected states. A Filling
 * object guards code that fills widgets: while it lives, updating() is true and handlers do
 * nothing. Listed rows are not state numbers, so rowOf() and stateAt() translate between them.
 * Edits never change state 0.
 */
#include "editors/frmEditStates.h"

#include "core/TextEscapes.h"
#include "core/modParse.h"
#include "core/modUtil.h"
#include "editors/ClipboardKeys.h"
#include "editors/EditorFields.h"
#include "editors/FlagTree.h"
#include "editors/SearchBox.h"
#include "editors/StateListModel.h"
#include "editors/StateListView.h"
#include "editors/StatePreview.h"
#include "engine/Flags.h"
#include "engine/StateChain.h"
#include "engine/TableGrowth.h"
#include "engine/modTables.h"
#include "program/Program.h"
#include "resources/modPicture.h"
#include "shell/Latin1.h"
#include "shell/PictureBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <unordered_map>

using editors::kFullBright;
using editors::kLastFrame;

namespace {

// The full-bright box: grayed only when code says so (several states that may differ);
// a click makes it checked or unchecked.
class LitBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    // Qt calls this on a click. Setting the box to partially checked makes it tristate, and the
    // default step would then bring the gray state back in turn. Here gray goes to checked,
    // checked to unchecked and unchecked to checked.
    void nextCheckState() override {
        setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
};

// The parent widget owns the label and deletes it.
QLabel* Label(QWidget* parent, const char* name, const char* text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QRadioButton* Option(QWidget* parent, const char* name, const char* text) {
    auto* option = new QRadioButton(text, parent);
    option->setObjectName(name);
    return option;
}

// Member pointers to the argument fields of a state record. The position is the argument's number
// less one, so entry 0 belongs to txtArgs1 and is used as `state.*member`.
const std::array<int32_t StateRecord::*, 8>& ArgumentMembers() {
    return stateChain::kArgumentFields;
}

// The highest valid index, used as the upper limit of number fields: 967 entries give 966. An
// empty table gives 0 and not -1, so that a range starting at 0 stays in order.
int32_t LastIndex(size_t size) {
    return size == 0 ? 0
                     : static_cast<int32_t>(std::min<size_t>(size - 1, std::numeric_limits<int32_t>::max()));
}

} // namespace

// buildControls() must run before buildLayout(), which places the widgets and also the buttons and
// label that preview_ owns. loaded() comes when both are done.
frmEditStates::frmEditStates(Program& program, frmMain& main, EditorLinks& links)
    : EditorWindow(program, main, links, EditorSlot::States, "frmEditStates", "States"),
      model_(new StateListModel(program, this)), listed_(new ListedStates(this)) {
    listed_->setSourceModel(model_);
    buildControls();
    buildLayout();
    editors::AddCopyPaste(
        this, program_, modPatchFiles::EntryKind::States, [this] { return selectedStates(); },
        [this] {
            // The callback learns nothing about which states the paste changed, so all rows are
            // redrawn, the change is reported with index -1 and the fields are read again.
            model_->statesChanged(0, LastIndex(program_.patchTables.states.size()));
            stored(PatchTable::States, -1);
            showSelection();
        });
    loaded(lvwStates);
}

frmEditStates::~frmEditStates() = default;

void frmEditStates::buildControls() {
    lvwStates = new StateListView(this);
    lvwStates->setObjectName("lvwStates");
    lvwStates->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwStates->setModel(listed_);
    lvwStates->fitColumns();
    // The selection model comes from setModel(), so the connection has to follow that call. A
    // later setModel() on the view would bring another selection model without this connection.
    connect(lvwStates->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!updating()) showSelection();
    });
    connect(lvwStates, &QAbstractItemView::doubleClicked, this, [this] { rowActivated(); });
    txtSearch = new SearchBox("txtSearch", this);
    connect(txtSearch, &SearchBox::searchChanged, this, [this] { recollectStates(true); });
    editors::AddGoTo(this, program_, "state", [this](int32_t state) { goToState(state); });

    framEditor = new QGroupBox("State", this);
    framEditor->setObjectName("framEditor");
    lblSprite = Label(framEditor, "lblSprite", "Sprite");
    lblFrame = Label(framEditor, "lblFrame", "Frame");
    lblNextState = Label(framEditor, "lblNextState", "Next state");
    lblDuration = Label(framEditor, "lblDuration", "Duration");
    lblParameters = Label(framEditor, "lblParameters", "Parameters");
    lblAction = Label(framEditor, "lblAction", "Action");
    lblSpriteName = Label(framEditor, "lblSpriteName", "");
    editors::UseEditorFont(lblSpriteName);

    // Makes a field whose value is clamped into workState_ and then passed to applyEdits(). The
    // maximum is a function and not a number, because the state table can grow after the field was
    // made.
    const auto number = [this](const char* name, const char* toolTip, Edit edit, int32_t minimum,
                               std::function<int32_t()> maximum) {
        QLineEdit* field = makeNumberField(name, toolTip, [this, edit, minimum, maximum](QLineEdit* f) {
            // Growing comes before clamping. With 967 states and 1000 typed, the clamp would cut
            // the value to 966; if the table has grown by then, LastIndex() gives the new limit.
            const bool grown = edit == Edit::Next && growTableTo(Refers::State, editors::TextValue(f), f);
            const int32_t value = editors::ClampTextValue(f, minimum, maximum());
            // An empty field leaves the states as they are.
            if (f->text().isEmpty()) return;
            switch (edit) {
            case Edit::Next:
                workState_.nextFrame = value;
                break;
            case Edit::Duration:
                workState_.duration = value;
                break;
            case Edit::Parameter1:
                workState_.parameter1 = value;
                break;
            case Edit::Parameter2:
                workState_.parameter2 = value;
                break;
            default:
                break;
            }
            applyEdits(edit);
            if (grown) listAddedStates();
        });
        field->setParent(framEditor);
        return field;
    };
    txtSprite = makeNumberField("txtSprite", "The sprite to display with this state",
                                [this](QLineEdit*) { spriteEdited(); });
    txtSprite->setParent(framEditor);
    txtFrame = makeNumberField("txtFrame", "The sprite's to display with this state",
                               [this](QLineEdit*) { frameEdited(); });
    txtFrame->setParent(framEditor);
    txtNextState = number("txtNextState", "The state to be played after this one", Edit::Next, 0,
                          [this] { return LastIndex(program_.patchTables.states.size()); });
    // The Doom engine holds a state with duration -1 for ever, so the range starts there and not
    // at 0. Typing 1200 gives 999.
    txtDuration = number("txtDuration", "The duration of this state", Edit::Duration, -1, [] { return 999; });
    txtParameter1 =
        number("txtParameter1", "First parameter", Edit::Parameter1, -32767, [] { return 32768; });
    txtParameter2 =
        number("txtParameter2", "Second parameter", Edit::Parameter2, -32767, [] { return 32768; });

    cmdSpriteBrowse = makeButton("cmdSpriteBrowse", "...", "Browse for a sprite", [this] { browseSprite(); });
    cmdNextStateBrowse =
        makeButton("cmdNextStateBrowse", "...", "Browse for a state", [this] { browseNextState(); });
    cmdActionBrowse =
        makeButton("cmdActionBrowse", "...", "Browse for a state's action", [this] { browseAction(); });

    chkLit = new LitBox("Always lit", framEditor);
    chkLit->setObjectName("chkLit");
    chkLit->setToolTip("This sprite will not be affected by lightning");
    // clicked() is sent for the user's clicks but not for setCheckState(), so filling the panel
    // does not come through here as an edit.
    connect(chkLit, &QCheckBox::clicked, this, [this] {
        if (!updating()) litClicked();
    });

    cmbActions = new QComboBox(framEditor);
    cmbActions->setObjectName("cmbActions");
    cmbActions->setEditable(true);
    // By default an editable combo box adds typed text as a new item. The rows would then no
    // longer match actions_, which actionChosen() indexes by row.
    cmbActions->setInsertPolicy(QComboBox::NoInsert);
    cmbActions->setCompleter(nullptr); // a completion would pick an action the user did not type
    cmbActions->setMaxVisibleItems(24);
    editors::UseEditorFont(cmbActions);
    editors::SelectAllOnFocus(cmbActions);
    // The filter catches Enter and the loss of focus, the two moments at which typed text is taken
    // as an action.
    cmbActions->installEventFilter(this);
    connect(cmbActions, &QComboBox::activated, this, [this](int row) {
        if (!updating()) actionChosen(row);
    });

    picSprite = new PictureBox(framEditor);
    picSprite->setObjectName("picSprite");
    picSprite->setMinimumSize(240, 200);
    picSprite->setBackground(Qt::black);
    // Needs picSprite, and supplies the play and stop buttons and the label that buildLayout()
    // places.
    preview_ = new StatePreview(program_, picSprite, framEditor);

    cmdRestore = makeButton("cmdRestore", "&Restore", "Restore the selected state(s)", [this] { restore(); });

    lblFilter = Label(this, "lblFilter", "Filter");
    optFilterDisabled = Option(this, "optFilterDisabled", "Disabled");
    optFilterDisabled->setToolTip("No filter: every state is listed");
    optFilterThings = Option(this, "optFilterThings", "Things");
    optFilterWeapons = Option(this, "optFilterWeapons", "Weapons");
    optFilterUnused = Option(this, "optFilterUnused", "Unused");
    // A button's position here is the mode number its click passes to setFilterMode(), which
    // indexes an array of the same order. The two arrays have to change together.
    const std::array<QRadioButton*, 4> options{optFilterDisabled, optFilterThings, optFilterWeapons,
                                               optFilterUnused};
    for (int mode = 0; mode < 4; ++mode)
        connect(options[static_cast<size_t>(mode)], &QRadioButton::clicked, this, [this, mode] {
            if (!updating()) setFilterMode(mode);
        });
    cmbFilterThings = new QComboBox(this);
    cmbFilterThings->setObjectName("cmbFilterThings");
    cmbFilterWeapons = new QComboBox(this);
    cmbFilterWeapons->setObjectName("cmbFilterWeapons");
    for (QComboBox* combo : {cmbFilterThings, cmbFilterWeapons}) {
        // The width follows a fixed 16 characters and not the longest entry, so a long thing or
        // weapon name cannot widen the window.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(16);
        combo->setMaxVisibleItems(24);
    }
    // The combo row is the thing's index in the table. activated() is also sent when the same
    // entry is chosen again, which collects its states afresh.
    connect(cmbFilterThings, &QComboBox::activated, this, [this](int row) {
        if (updating()) return;
        collectStates(row, -1);
        updateStateList();
    });
    connect(cmbFilterWeapons, &QComboBox::activated, this, [this](int row) {
        if (updating()) return;
        collectStates(-1, row);
        updateStateList();
    });
}

void frmEditStates::buildLayout() {
    const QFontMetrics metrics(font());
    // The sample text is one digit longer than the longest value these fields accept, -32767.
    const int fieldWidth = metrics.horizontalAdvance("-327680") + 16;
    const int browseWidth = metrics.horizontalAdvance("...") + 20;
    for (QLineEdit* field : {txtSprite, txtFrame, txtNextState, txtDuration, txtParameter1, txtParameter2})
        field->setFixedWidth(fieldWidth);
    for (QPushButton* button : {cmdSpriteBrowse, cmdNextStateBrowse, cmdActionBrowse})
        button->setFixedWidth(browseWidth);
    lblSprite->setBuddy(txtSprite);
    lblFrame->setBuddy(txtFrame);
    lblNextState->setBuddy(txtNextState);
    lblDuration->setBuddy(txtDuration);
    lblParameters->setBuddy(txtParameter1);
    lblAction->setBuddy(cmbActions);

    auto* grid = new QGridLayout;
    grid->addWidget(lblSprite, 0, 0);
    grid->addWidget(txtSprite, 0, 1);
    grid->addWidget(cmdSpriteBrowse, 0, 2);
    grid->addWidget(lblSpriteName, 0, 3, 1, 2);
    grid->addWidget(lblFrame, 1, 0);
    grid->addWidget(txtFrame, 1, 1);
    grid->addWidget(chkLit, 1, 3, 1, 2);
    grid->addWidget(lblNextState, 2, 0);
    grid->addWidget(txtNextState, 2, 1);
    grid->addWidget(cmdNextStateBrowse, 2, 2);
    grid->addWidget(lblDuration, 3, 0);
    grid->addWidget(txtDuration, 3, 1);
    grid->addWidget(lblParameters, 4, 0);
    grid->addWidget(txtParameter1, 4, 1);
    grid->addWidget(txtParameter2, 4, 3);
    grid->addWidget(lblAction, 5, 0);
    grid->addWidget(cmbActions, 5, 1, 1, 3);
    grid->addWidget(cmdActionBrowse, 5, 4);
    grid->setColumnStretch(3, 1);
    // Kept because the MBF21 panel gives column 5 of this grid a stretch when it appears and takes
    // it away when it goes.
    editGrid_ = grid;

    // The state shown has the panel's width to itself, so that the text fits.
    auto* restoreRow = new QHBoxLayout;
    restoreRow->addWidget(preview_->playButton());
    restoreRow->addWidget(preview_->stopButton());
    restoreRow->addStretch(1);
    restoreRow->addWidget(cmdRestore);
    // Kept for the New button, which fillStaticData() asks for at place 4: play, stop, the stretch
    // and restore fill 0 to 3.
    restoreRow_ = restoreRow;
    auto* panel = new QVBoxLayout(framEditor);
    panel->addLayout(grid);
    panel->addWidget(picSprite, 1);
    panel->addWidget(preview_->stateLabel());
    panel->addLayout(restoreRow);
    // Kept so that buildMbf21Panel() can insert its frame at place 1, between the field grid and
    // the picture.
    panel_ = panel;

    auto* filterGrid = new QGridLayout;
    filterGrid->addWidget(lblFilter, 0, 0);
    filterGrid->addWidget(optFilterDisabled, 0, 1);
    filterGrid->addWidget(optFilterUnused, 0, 2);
    filterGrid->addWidget(optFilterThings, 1, 1);
    filterGrid->addWidget(cmbFilterThings, 1, 2);
    filterGrid->addWidget(optFilterWeapons, 2, 1);
    filterGrid->addWidget(cmbFilterWeapons, 2, 2);
    filterGrid->setColumnStretch(2, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(framEditor, 1);
    left->addLayout(filterGrid);
    auto* root = new QHBoxLayout(this);
    root->addLayout(left);
    auto* right = new QVBoxLayout;
    right->addWidget(txtSearch);
    right->addWidget(lvwStates, 1);
    root->addLayout(right, 1);

    // setTabOrder() links two widgets at a time, so each one is tied to the widget before it and
    // the list has to be read as one chain.
    QWidget* previous = txtSprite;
    for (QWidget* w : std::initializer_list<QWidget*>{cmdSpriteBrowse,
                                                      txtFrame,
                                                      chkLit,
                                                      txtNextState,
                                                      cmdNextStateBrowse,
                                                      txtDuration,
                                                      txtParameter1,
                                                      txtParameter2,
                                                      cmbActions,
                                                      cmdActionBrowse,
                                                      preview_->playButton(),
                                                      preview_->stopButton(),
                                                      cmdRestore,
                                                      optFilterDisabled,
                                                      optFilterUnused,
                                                      optFilterThings,
                                                      cmbFilterThings,
                                                      optFilterWeapons,
                                                      cmbFilterWeapons,
                                                      txtSearch,
                                                      lvwStates}) {
        setTabOrder(previous, w);
        previous = w;
    }
}

const std::vector<int32_t>& frmEditStates::listedStates() const {
    return listed_->states();
}

// --- the list and its filters ---------------------------------------------------

void frmEditStates::fillStaticData() {
    {
        // The scope of this guard has to end before the setFilterMode() call below, which returns
        // at once while updating() is true. Inside it, the selection changes a reload sets off do
        // not reach showSelection().
        const Filling filling(*this);
        const auto fill = [](QComboBox* combo, const std::vector<std::string>& names) {
            combo->clear();
            for (const std::string& name : names) combo->addItem(latin1::toQt(name));
            combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
        };
        fill(cmbFilterThings, program_.patchTables.thingNames);
        fill(cmbFilterWeapons, program_.patchTables.weaponNames);
        actions_ = editors::ActionList(program_);
        cmbActions->clear();
        // Row n of the combo is actions_[n]; both are refilled together so that this holds.
        for (const editors::ActionEntry& action : actions_) cmbActions->addItem(action.mnemonic);
        // Adding the first item to an empty combo selects it, so the choice is taken back: no
        // state is shown yet.
        cmbActions->setCurrentIndex(-1);
        followMbf21Fields(
            mbf21_.has_value(), [this] { buildMbf21Panel(); },
            [this] {
                // Deleting the frame also deletes the labels, fields and flag tree inside it.
                // mbf21_ is reset right away, so that tests of it do not lead to dangling
                // pointers.
                delete mbf21_->frame;
                mbf21_.reset();
                editGrid_->setColumnStretch(5, 0);
                setTabOrder(cmdActionBrowse, cmdRestore);
            });
        if (mbf21_)
            mbf21_->trvStateFlags->fill(program_.engine.stateFlags.names,
                                        program_.engine.stateFlags.tooltips);
        // The links must be up to date before the filters run, because collectStates(),
        // collectUnusedStates() and jumpTarget() all depend on them.
        stateLinks_ = stateChain::Links(program_.engine);
        model_->reload();
        if (followGrowingTables(cmdNewState, restoreRow_, 4, "cmdNewState", "Add a new state",
                                [this] { newState(); }) &&
            cmdNewState)
            setTabOrder(cmdRestore, cmdNewState);
    }
    // No mode has this value, so the next call cannot take the early exit for an unchanged mode
    // and really lists the states again.
    filterMode_ = -1;
    setFilterMode(AllStates);
}

void frmEditStates::newState() {
    const std::optional<size_t> added = modTables::AddEntry(program_, Refers::State);
    if (!added) {
        program_.ui->message("No further state can be added: the table holds as many as it can.",
                             Icon::Exclamation, Buttons::OK);
        return;
    }
    const int32_t state = static_cast<int32_t>(*added);
    // A new state belongs to no thing or weapon yet.
    if (filterMode_ == ThingStates || filterMode_ == WeaponStates) {
        // listed_ selects rows out of model_, so the model must know the added state before the
        // full list is set.
        model_->reload();
        setFilterMode(AllStates);
    } else {
        listAddedStates();
    }
    // An active search may hide the new state. The selection then stays where it was, but the
    // addition is stored all the same.
    if (const int row = listed_->rowOf(state); row >= 0) {
        selectRowAlone(row);
        showSelection();
    }
    stored(state);
}

// Brings model and list in line after the state table changed its size, in either direction, and
// keeps the selected states. With an equal size it returns at once, so it can be called after any
// change.
void frmEditStates::listAddedStates() {
    const size_t count = program_.patchTables.states.size();
    // Undo takes added states away again.
    if (static_cast<size_t>(model_->rowCount()) == count) return;
    // Noted as state numbers before the reload, which may empty the selection.
    const std::vector<int32_t> selected = selectedStates();
    const std::optional<int32_t> current = selectedState();
    {
        const Filling filling(*this);
        model_->reload();
        if (filterMode_ == AllStates) {
            std::vector<int32_t> all(count);
            for (size_t s = 0; s < count; ++s) all[s] = static_cast<int32_t>(s);
            listStates(std::move(all));
        }
    }
    // Under another filter the listing depends on the links between states, so it is collected
    // again; recollectStates() restores a selection itself.
    if (filterMode_ != AllStates) return recollectStates();
    // Under this guard the restored selection does not call showSelection(), which would rewrite
    // the fields while the user may still be typing in one.
    const Filling filling(*this);
    keepSelection(selected, current);
}

// Selects again by state number, because a state can move to another row: state 40 is row 40 of
// the full list but may be row 3 of a thing's states. States no longer listed are dropped.
void frmEditStates::keepSelection(const std::vector<int32_t>& selected, std::optional<int32_t> current) {
    QItemSelection kept;
    for (const int32_t s : selected)
        if (const int row = listed_->rowOf(s); row >= 0)
            kept.select(listed_->index(row, 0), listed_->index(row, listed_->columnCount() - 1));
    QItemSelectionModel* selection = lvwStates->selectionModel();
    // NoUpdate leaves the selection alone here, so the call below sets it in one step and its
    // signal comes once.
    if (current && listed_->rowOf(*current) >= 0)
        selection->setCurrentIndex(listed_->index(listed_->rowOf(*current), 0),
                                   QItemSelectionModel::NoUpdate);
    selection->select(kept, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void frmEditStates::setFilterMode(int mode) {
    // Choosing the mode already set does nothing. Code that needs a fresh listing in the same mode
    // sets filterMode_ to -1 first, as fillStaticData() does, or calls recollectStates().
    if (updating() || mode == filterMode_ || mode < AllStates || mode > UnusedStates) return;
    {
        // The guard covers only the widgets; it has to be gone before updateStateList() below,
        // which does nothing while updating() is true.
        const Filling filling(*this);
        filterMode_ = mode;
        cmbFilterThings->setEnabled(mode == ThingStates);
        cmbFilterWeapons->setEnabled(mode == WeaponStates);
        const std::array<QRadioButton*, 4> options{optFilterDisabled, optFilterThings, optFilterWeapons,
                                                   optFilterUnused};
        options[static_cast<size_t>(mode)]->setChecked(true);
    }
    switch (mode) {
    case AllStates: {
        std::vector<int32_t> all(program_.patchTables.states.size());
        for (size_t s = 0; s < all.size(); ++s) all[s] = static_cast<int32_t>(s);
        listStates(std::move(all));
        updateStateList();
        break;
    }
    case ThingStates:
        collectStates(cmbFilterThings->currentIndex(), -1);
        updateStateList();
        break;
    case WeaponStates:
        collectStates(-1, cmbFilterWeapons->currentIndex());
        updateStateList();
        break;
    // The range test at the top leaves only UnusedStates for this branch.
    default:
        collectUnusedStates();
        updateStateList();
        break;
    }
}

// The states a thing or weapon names itself are the seeds, and Reach() adds the ones they lead to.
// The caller passes -1 for the kind it does not want; a valid thing wins over a weapon, and with
// neither valid there are no seeds.
void frmEditStates::collectStates(int32_t thing, int32_t weapon) {
    const EngineTables& tables = program_.patchTables;
    std::vector<int32_t> seeds;
    if (thing >= 0 && static_cast<size_t>(thing) < tables.things.size())
        seeds = stateChain::ThingSeeds(tables.things[static_cast<size_t>(thing)]);
    else if (weapon >= 0 && static_cast<size_t>(weapon) < tables.weapons.size())
        seeds = stateChain::WeaponSeeds(tables.weapons[static_cast<size_t>(weapon)]);
    listStates(stateChain::Reach(tables, stateLinks_, seeds));
}

void frmEditStates::collectUnusedStates() {
    listStates(stateChain::UnusedStates(program_.patchTables, stateLinks_));
}

void frmEditStates::listStates(std::vector<int32_t> states) {
    // Holds the filter's result before the search narrows it, so that a new search text can be
    // tried on the same states. The parameter is a copy, so recollectStates() may pass collected_
    // itself.
    collected_ = std::move(states);
    if (!txtSearch->active()) return listed_->setListedStates(collected_);
    // Matched on the bytes the list shows, without building its texts.
    const EngineTables& tables = program_.patchTables;
    // Built once per listing, so that each state costs a lookup and not a walk through the
    // settings. If two keys read as the same number, emplace() keeps the first.
    std::unordered_map<int32_t, std::string> mnemonics;
    if (const SettingsMapPtr& all = program_.engine.codePointerMnemonics)
        for (const auto& [key, value] : *all) mnemonics.emplace(modParse::LeadingInt32(key), value.text());
    std::vector<int32_t> found;
    for (const int32_t s : collected_) {
        const auto i = static_cast<size_t>(s);
        // A state past the end of the action table counts as having no mnemonic and is matched on
        // its number and sprite name alone.
        const auto action =
            i < tables.stateActions.size() ? mnemonics.find(tables.stateActions[i]) : mnemonics.end();
        const std::string name = modUtil::CleanName(modTables::StateSpriteText(tables, s));
        if (txtSearch->matchesBytes(s,
                                    {name, action == mnemonics.end() ? std::string_view() : action->second}))
            found.push_back(s);
    }
    listed_->setListedStates(std::move(found));
}

void frmEditStates::goToState(int32_t state) {
    // Removes just what hides the state: first the search, and the filter only if the state is
    // still not listed. A number outside the table ends at the row test below, after both have
    // been lifted.
    if (listed_->rowOf(state) < 0 && txtSearch->active()) txtSearch->clear();
    if (listed_->rowOf(state) < 0) setFilterMode(AllStates);
    const int row = listed_->rowOf(state);
    if (row < 0) return;
    selectRowAlone(row);
    showSelection();
    lvwStates->setFocus(Qt::ShortcutFocusReason);
}

int32_t frmEditStates::jumpTarget(int32_t state) const {
    return stateLinks_.jumpTarget(program_.patchTables, state);
}

// Runs the current filter again and keeps the selection. `searched` says that the search text
// changed; under AllStates that is the only thing that can alter the listing, so without it there
// is nothing to do.
void frmEditStates::recollectStates(bool searched) {
    const std::vector<int32_t> selected = selectedStates();
    const std::optional<int32_t> current = selectedState();
    {
        const Filling filling(*this);
        if (filterMode_ == ThingStates)
            collectStates(cmbFilterThings->currentIndex(), -1);
        else if (filterMode_ == WeaponStates)
            collectStates(-1, cmbFilterWeapons->currentIndex());
        else if (filterMode_ == UnusedStates)
            collectUnusedStates();
        else if (searched)
            listStates(collected_);
        else
            return;
        keepSelection(selected, current);
    }
    // If none of the selected states is still listed, updateStateList() picks a new one. Both
    // calls stand outside the guard, since updateStateList() would return at once inside it.
    if (lvwStates->selectionModel()->hasSelection())
        showSelection();
    else
        updateStateList();
}

void frmEditStates::updateStateList() {
    if (updating()) return;
    {
        const Filling filling(*this);
        // The listing is already the model's; choose the first state to show.
        const std::vector<int32_t>& states = listed_->states();
        lvwStates->selectionModel()->clear();
        // An empty listing must also reset currentState_ and the preview, or the panel would go on
        // standing for a state no longer listed.
        if (states.empty()) {
            currentState_ = kNone;
            blankFields();
            enableEditor(false);
            preview_->setStart(-1);
            return;
        }
        // State 0 cannot be edited, so the first other state is preferred: a listing of 0, 5 and 6
        // opens on row 1, state 5.
        const auto first = std::find_if(states.begin(), states.end(), [](int32_t s) { return s != 0; });
        // A list of state 0 alone shows it, disabled.
        selectRowAlone(first == states.end() ? 0 : static_cast<int>(first - states.begin()));
    }
    showSelection();
}

// The guard suppresses the selection handler, so a caller that wants the fields to follow calls
// showSelection() afterwards. A row outside the listing clears the selection.
void frmEditStates::selectRowAlone(int row) {
    const Filling filling(*this);
    const QModelIndex index = listed_->index(row, 0);
    if (!index.isValid()) {
        lvwStates->selectionModel()->clear();
        return;
    }
    lvwStates->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                            QItemSelectionModel::Rows);
    lvwStates->scrollTo(index);
}

// Returns the selected states in ascending order without duplicates, whatever order the ranges
// were selected in. applyEdits() and restore() rely on this when they take the first and last as
// the range to redraw.
std::vector<int32_t> frmEditStates::selectedStates() const {
    std::vector<int32_t> states;
    for (const QItemSelectionRange& range : lvwStates->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            if (const int32_t s = listed_->stateAt(row); s >= 0) states.push_back(s);
    // Most selections are one range, already in order.
    if (!std::is_sorted(states.begin(), states.end())) std::sort(states.begin(), states.end());
    states.erase(std::unique(states.begin(), states.end()), states.end());
    return states;
}

std::optional<int32_t> frmEditStates::selectedState() const {
    const QItemSelectionModel* selection = lvwStates->selectionModel();
    const QModelIndex current = selection->currentIndex();
    // The current row counts only while it is selected; after a Ctrl+click it may not be.
    // Otherwise the lowest selected state stands in.
    if (current.isValid() && selection->isRowSelected(current.row(), current.parent()))
        return listed_->stateAt(current.row());
    const std::vector<int32_t> states = selectedStates();
    if (states.empty()) return std::nullopt;
    return states.front();
}

// Shows one state on request, with the list narrowed to a thing or weapon when its index is not
// -1; the thing goes first when both are given. The index of the combo entry is the index in the
// table.
void frmEditStates::selectSingleState(int32_t stateIndex, int32_t thingIndex, int32_t weaponIndex) {
    // Sets filterMode_ directly, because setFilterMode() would return early when the mode is
    // already on. With thing 3 shown and thing 7 asked for, the list would otherwise stay on thing
    // 3.
    const auto filterOn = [this](int mode, QComboBox* combo, int32_t row) {
        if (row < 0 || row >= combo->count()) return false;
        {
            const Filling filling(*this);
            filterMode_ = mode;
            optFilterThings->setChecked(mode == ThingStates);
            optFilterWeapons->setChecked(mode == WeaponStates);
            cmbFilterThings->setEnabled(mode == ThingStates);
            cmbFilterWeapons->setEnabled(mode == WeaponStates);
            combo->setCurrentIndex(row);
        }
        // Collected afresh, also for the thing already chosen: its states may have changed.
        collectStates(mode == ThingStates ? row : -1, mode == WeaponStates ? row : -1);
        updateStateList();
        return true;
    };
    // An index outside the combo makes filterOn() return false, and the list then stays as it was
    // filtered.
    if (thingIndex != -1)
        filterOn(ThingStates, cmbFilterThings, thingIndex);
    else if (weaponIndex != -1)
        filterOn(WeaponStates, cmbFilterWeapons, weaponIndex);

    if (QMdiSubWindow* shown = frame(); shown && !shown->isHidden()) {
        if (QMdiArea* area = shown->mdiArea()) area->setActiveSubWindow(shown);
        shown->raise();
    } else {
        main_.ToggleEditForm(this);
    }

    // A jump from another editor shows its state whatever was searched for.
    if (listed_->rowOf(stateIndex) < 0 && txtSearch->active()) txtSearch->clear();
    const int row = listed_->rowOf(stateIndex);
    // When the state is not among those listed, the selection updateStateList() made remains.
    if (row < 0) return;
    selectRowAlone(row);
    showSelection();
}

void frmEditStates::patchStored(PatchTable table, int32_t index) {
    const auto rename = [this, index](QComboBox* combo, const std::vector<std::string>& names) {
        // Texts are changed in place, so that the chosen entry stays chosen. A negative index
        // means that any of the names may have changed.
        for (int row = 0; row < combo->count() && static_cast<size_t>(row) < names.size(); ++row)
            if (index < 0 || index == row)
                combo->setItemText(row, latin1::toQt(names[static_cast<size_t>(row)]));
        // Things another editor added.
        const Filling filling(*this);
        for (size_t row = static_cast<size_t>(combo->count()); row < names.size(); ++row)
            combo->addItem(latin1::toQt(names[row]));
    };
    switch (table) {
    case PatchTable::Things:
        rename(cmbFilterThings, program_.patchTables.thingNames);
        // The thing's state fields may lead elsewhere now; any thing's may end a state's
        // being unused.
        if ((filterMode_ == ThingStates && (index < 0 || index == cmbFilterThings->currentIndex())) ||
            filterMode_ == UnusedStates)
            recollectStates();
        break;
    case PatchTable::Weapons:
        rename(cmbFilterWeapons, program_.patchTables.weaponNames);
        if ((filterMode_ == WeaponStates && (index < 0 || index == cmbFilterWeapons->currentIndex())) ||
            filterMode_ == UnusedStates)
            recollectStates();
        break;
    case PatchTable::States: {
        // Comes first, because a state added elsewhere needs its row in the model before
        // statesChanged() can name it.
        listAddedStates();
        const int32_t last = LastIndex(program_.patchTables.states.size());
        model_->statesChanged(index < 0 ? 0 : index, index < 0 ? last : index);
        if (preview_->playing()) preview_->refresh();
        // With several states shown, the changed one may be among them, so the fields are read
        // again whatever the index is.
        if (index < 0 || index == currentState_ || currentState_ == kSeveral) showSelection();
        break;
    }
    default:
        break;
    }
}

// --- the edit panel -------------------------------------------------------------

void frmEditStates::enableEditor(bool on) {
    // The filters, the search and the preview buttons are left out and stay usable with no
    // editable state. The enabled state also steers behaviour: restore() and the browse methods
    // return when their button is disabled.
    for (QWidget* w : std::initializer_list<QWidget*>{
             lblSprite, lblFrame, lblNextState, lblDuration, lblParameters, lblAction, lblSpriteName,
             txtFrame, txtSprite, cmdSpriteBrowse, txtNextState, txtDuration, cmdNextStateBrowse,
             txtParameter1, txtParameter2, chkLit, cmbActions, cmdActionBrowse, cmdRestore})
        w->setEnabled(on);
    if (mbf21_) mbf21_->frame->setEnabled(on);
}

// Has to follow enableEditor(), which switches these two widgets along with the rest and would
// undo a narrower setting.
void frmEditStates::enableActions(bool on) {
    cmbActions->setEnabled(on);
    cmdActionBrowse->setEnabled(on);
}

void frmEditStates::blankFields() {
    const Filling filling(*this);
    for (QLineEdit* field : {txtSprite, txtFrame, txtNextState, txtDuration, txtParameter1, txtParameter2})
        field->clear();
    chkLit->setCheckState(Qt::Unchecked);
    cmbActions->setCurrentIndex(-1);
    cmbActions->setEditText(QString());
    lblSpriteName->clear();
    // With no action held, applyEdits() refuses an Action edit and nameArguments() falls back to
    // plain numbered labels. workState_ is left as it is.
    workAction_.reset();
    if (mbf21_) {
        for (QLineEdit* field : mbf21_->args) field->clear();
        mbf21_->trvStateFlags->showBits(0);
        nameArguments();
    }
}

bool frmEditStates::actionEditable(int32_t state) const {
    // A classic patch can only give another action to a state that has one in the engine.
    if (program_.engine.extendedMode) return true;
    const auto& states = program_.patchTables.states;
    return state > 0 && static_cast<size_t>(state) < states.size() &&
           states[static_cast<size_t>(state)].baseAction != 0;
}

// Gives -1 when no action is held, as with several states selected. actionTyped() and
// actionChosen() use it to put the combo back after a refused entry.
int frmEditStates::shownActionRow() const {
    return workAction_ ? editors::ActionRow(actions_, *workAction_) : -1;
}

void frmEditStates::showActionRow(int row) {
    const Filling filling(*this);
    cmbActions->setCurrentIndex(row);
    // An editable combo's text is separate from its row, so a blank display needs both cleared.
    if (row < 0) cmbActions->setEditText(QString());
}

void frmEditStates::showSelection() {
    const std::vector<int32_t> states = selectedStates();
    // One state is shown in full, none disables the panel, and several leave it enabled but blank.
    // Callers need no check of their own.
    if (states.size() == 1) {
        stateClick(states.front());
        return;
    }
    const Filling filling(*this);
    blankFields();
    preview_->setStart(-1);
    if (states.empty()) {
        currentState_ = kNone;
        enableEditor(false);
        markChangedFields();
        return;
    }
    // Several states: blank fields, and an edit goes to all of them.
    currentState_ = kSeveral;
    const auto first = std::find_if(states.begin(), states.end(), [](int32_t s) { return s != 0; });
    // Gives the shared work copy a real starting point, so that the sprite browser opens at the
    // first state's sprite. Its other values do not spread, because applyEdits() copies just the
    // field that was edited.
    if (first != states.end()) workState_ = program_.patchTables.states[static_cast<size_t>(*first)];
    enableEditor(true);
    // Gray means that the user has not set the box, and a Frame edit then keeps each state's own
    // full-bright bit.
    chkLit->setCheckState(Qt::PartiallyChecked);
    // One editable state is enough to enable the actions; applyEdits() passes over the others.
    enableActions(std::any_of(states.begin(), states.end(), [this](int32_t s) { return actionEditable(s); }));
    if (mbf21_) showArguments(states);
    markChangedFields();
}

// Loads one state into workState_, workAction_ and the fields. The guard keeps the field handlers
// from storing the values straight back. A number outside the table changes nothing.
void frmEditStates::stateClick(int32_t state) {
    const Filling filling(*this);
    const EngineTables& tables = program_.patchTables;
    if (state < 0 || static_cast<size_t>(state) >= tables.states.size()) return;
    currentState_ = state;
    workState_ = tables.states[static_cast<size_t>(state)];
    // The action table may be shorter than the state table; a state beyond its end holds no action
    // at all, which is not the same as action 0.
    workAction_ = static_cast<size_t>(state) < tables.stateActions.size()
                      ? std::optional<int32_t>(tables.stateActions[static_cast<size_t>(state)])
                      : std::nullopt;
    if (state == 0) {
        // The engine's empty state is never edited.
        blankFields();
        enableEditor(false);
        preview_->setStart(-1);
        markChangedFields();
        return;
    }
    enableEditor(true);
    const bool letters = editors::FramesAsLetters(program_);
    txtSprite->setText(QString::number(workState_.spriteNumber));
    // The record keeps frame and full-bright bit in one number, and the panel shows them apart:
    // frame 2 with the bit set appears as frame 2 and a checked box.
    txtFrame->setText(editors::FrameToText(workState_.spriteSubnumber & ~kFullBright, letters));
    txtNextState->setText(QString::number(workState_.nextFrame));
    txtDuration->setText(QString::number(workState_.duration));
    txtParameter1->setText(QString::number(workState_.parameter1));
    txtParameter2->setText(QString::number(workState_.parameter2));
    chkLit->setCheckState((workState_.spriteSubnumber & kFullBright) ? Qt::Checked : Qt::Unchecked);
    const bool editable = actionEditable(state);
    enableActions(editable);
    // Where the action cannot be changed the combo is blank as well as disabled, although
    // workAction_ still holds the action for naming the arguments.
    showActionRow(editable ? shownActionRow() : -1);
    showSpriteName();
    preview_->setStart(state);
    if (mbf21_) showArguments({state});
    markChangedFields();
}

void frmEditStates::markChangedFields() {
    const auto& defaults = program_.defaultTables.states;
    const auto& states = program_.patchTables.states;
    const auto i = static_cast<size_t>(currentState_);
    // True only for a single state other than 0 that both tables hold. In other cases each value
    // is compared with itself below, so no field counts as changed.
    const bool one = currentState_ > 0 && i < defaults.size() && i < states.size();
    const StateRecord& now = one ? states[i] : workState_;
    const StateRecord& original = one ? defaults[i] : now;
    showFieldDefault(txtSprite, now.spriteNumber, original.spriteNumber);
    // Compared without the full-bright bit, so a state that differs only in being lit does not
    // mark the frame field.
    const int32_t frame = original.spriteSubnumber & ~kFullBright;
    showFieldDefault(txtFrame, (now.spriteSubnumber & ~kFullBright) != frame,
                     editors::FrameToText(frame, editors::FramesAsLetters(program_)));
    showFieldDefault(txtNextState, now.nextFrame, original.nextFrame);
    showFieldDefault(txtDuration, now.duration, original.duration);
    showFieldDefault(txtParameter1, now.parameter1, original.parameter1);
    showFieldDefault(txtParameter2, now.parameter2, original.parameter2);
}

// Writes one edited field from the work copy into each selected state and leaves their other
// fields alone. `which` is the argument's index for Argument and the flag bit for Flag; other
// edits do not read it.
void frmEditStates::applyEdits(Edit edit, int which) {
    EngineTables& tables = program_.patchTables;
    const std::vector<int32_t> states = selectedStates();
    const bool litSet = chkLit->checkState() != Qt::PartiallyChecked;
    const bool lit = chkLit->checkState() == Qt::Checked;
    // Sets or clears the full-bright bit and leaves the frame number alone.
    const auto withLit = [lit](int32_t frame) { return lit ? frame | kFullBright : frame & ~kFullBright; };
    // Track what was really changed, because states can be passed over below.
    int32_t first = -1, last = -1, count = 0;
    for (const int32_t s : states) {
        // State 0 is the engine's empty state: never changed by edits.
        if (s <= 0 || static_cast<size_t>(s) >= tables.states.size()) continue;
        StateRecord& state = tables.states[static_cast<size_t>(s)];
        switch (edit) {
        case Edit::Sprite:
            state.spriteNumber = workState_.spriteNumber;
            break;
        case Edit::Frame:
            // Only the frame bits: each state keeps its own full-bright bit unless the
            // user set the box.
            state.spriteSubnumber =
                (state.spriteSubnumber & kFullBright) | (workState_.spriteSubnumber & ~kFullBright);
            // A gray box skips this step. If frame 3 is typed over frame 5 with the bit set, the
            // result is frame 3 with the bit set; an unchecked box would clear the bit.
            if (litSet) state.spriteSubnumber = withLit(state.spriteSubnumber);
            break;
        case Edit::Lit:
            state.spriteSubnumber = withLit(state.spriteSubnumber);
            break;
        case Edit::Next:
            state.nextFrame = workState_.nextFrame;
            break;
        case Edit::Duration:
            state.duration = workState_.duration;
            break;
        case Edit::Parameter1:
            state.parameter1 = workState_.parameter1;
            break;
        case Edit::Parameter2:
            state.parameter2 = workState_.parameter2;
            break;
        case Edit::Action:
            // The `continue` goes on with the loop and not just out of the switch, so a refused
            // state is neither counted nor reported as changed.
            if (!workAction_ || !actionEditable(s) || static_cast<size_t>(s) >= tables.stateActions.size())
                continue;
            tables.stateActions[static_cast<size_t>(s)] = *workAction_;
            break;
        case Edit::Argument: {
            const auto member = ArgumentMembers()[static_cast<size_t>(which)];
            // Both sides use the same member pointer, so one case serves all eight arguments.
            state.*member = workState_.*member;
            break;
        }
        case Edit::Flag:
            // Only this bit is copied, so states with different flags keep their other
            // differences.
            state.mbf21Bits = GetFlag(workState_.mbf21Bits, which) ? SetFlag(state.mbf21Bits, which)
                                                                   : RemoveFlag(state.mbf21Bits, which);
            break;
        }
        // The states come in ascending order, so the first and last changed ones bound the rest.
        // Changing 10, 12 and 15 redraws 10 to 15.
        if (first < 0) first = s;
        last = s;
        ++count;
    }
    // Nothing is stored when every selected state was passed over, for example when only state 0
    // is selected.
    if (count == 0) return;
    model_->statesChanged(first, last);
    // A single changed state is reported by its number, several as -1, which patchStored() reads
    // as all states.
    stored(PatchTable::States, count == 1 ? first : -1);
    // A playing preview is refreshed here; a still one is redrawn by drawPreview() in the handlers
    // of the fields it depends on.
    if (preview_->playing()) preview_->refresh();
}

void frmEditStates::spriteEdited() {
    // As with the next state, the table may grow first, so that the limit in the clamp below is
    // the new one.
    const bool grown = growTableTo(Refers::Sprite, editors::TextValue(txtSprite), txtSprite);
    workState_.spriteNumber =
        editors::ClampTextValue(txtSprite, 0, LastIndex(program_.patchTables.spriteNames.size()));
    if (txtSprite->text().isEmpty()) return;
    applyEdits(Edit::Sprite);
    // Called after the edit is stored, and only when this entry made the sprite table longer.
    if (grown) tableGrown(Refers::Sprite);
    showSpriteName();
    drawPreview();
}

void frmEditStates::frameEdited() {
    const bool letters = editors::FramesAsLetters(program_);
    std::optional<int32_t> frame;
    {
        const Filling filling(*this);
        if (letters) {
            // Text that cannot be read as a frame gives no value, and the states then stay as they
            // are.
            frame = editors::FrameFromText(txtFrame->text(), true);
            const QString letter = frame ? editors::FrameToText(*frame, true) : QString();
            // Puts the entry into the form the editor shows. The guard above keeps this setText()
            // from running the handler a second time.
            if (frame && txtFrame->text() != letter) {
                txtFrame->setText(letter);
                txtFrame->setCursorPosition(1);
            }
        } else {
            frame = editors::ClampTextValue(txtFrame, 0, kLastFrame);
        }
    }
    // An empty field leaves the states as they are.
    if (!frame || txtFrame->text().isEmpty()) return;
    // The new number replaces only the frame part; the work copy's full-bright bit is carried
    // over.
    workState_.spriteSubnumber = (workState_.spriteSubnumber & kFullBright) | *frame;
    applyEdits(Edit::Frame);
    showSpriteName();
    drawPreview();
}

void frmEditStates::litClicked() {
    // Two cases are enough, because LitBox never leaves a click in the gray state.
    if (chkLit->checkState() == Qt::Checked)
        workState_.spriteSubnumber |= kFullBright;
    else
        workState_.spriteSubnumber &= ~kFullBright;
    applyEdits(Edit::Lit);
    // With several states selected the preview has no start state, so there is no single picture
    // to draw.
    if (currentState_ >= 0) drawPreview();
}

// Every way of choosing an action ends here: the combo's list, typed text and the browse dialog. A
// row outside actions_ is ignored, including the -1 of an action not in the list.
void frmEditStates::actionChosen(int row) {
    if (row < 0 || static_cast<size_t>(row) >= actions_.size()) return;
    const int32_t value = actions_[static_cast<size_t>(row)].value;
    if (value == 0 && !program_.engine.extendedMode) {
        program_.ui->message("Nullifying states is only possible in extended Dehacked patches.",
                             Icon::Exclamation);
        // The combo already displays the refused entry, so the row of the action still held is put
        // back.
        showActionRow(shownActionRow());
        return;
    }
    // Needed for typed and browsed actions, where the combo has not moved to the row yet.
    showActionRow(row);
    // Set before applyEdits(), which copies it to the states, and before nameArguments(), which
    // looks up the names by it.
    workAction_ = value;
    applyEdits(Edit::Action);
    // The Args take the names of the new action's arguments.
    if (mbf21_) nameArguments();
}

void frmEditStates::actionTyped(bool focusLeaving) {
    const QString text = cmbActions->currentText();
    const int shown = shownActionRow();
    // Empty text, or the shown action in another letter case, is no edit; the action's own
    // spelling is put back.
    if (text.isEmpty() ||
        (shown >= 0 && text.compare(cmbActions->itemText(shown), Qt::CaseInsensitive) == 0)) {
        showActionRow(shown);
        return;
    }
    // A full match goes before a prefix. If the list held \"Fire\" and \"FireBig\", typing
    // \"fire\" would choose the first and not depend on which prefix match is found.
    int row = cmbActions->findText(text, Qt::MatchFixedString); // whole text, any case
    if (row < 0) row = editors::FindComboPrefix(cmbActions);
    if (row >= 0) {
        // Nullifying by typing in a classic patch changes nothing and says nothing.
        if (actions_[static_cast<size_t>(row)].value == 0 && !program_.engine.extendedMode) return;
        actionChosen(row);
        return;
    }
    // The valid text is back before the message appears, so that another loss of focus finds
    // nothing to complain about.
    showActionRow(shown);
    const auto complain = [this] {
        program_.ui->message("Invalid action.", Icon::Exclamation);
        cmbActions->setFocus();
    };
    // After the focus has moved on, so that the message does not fight the focus change.
    if (focusLeaving)
        QTimer::singleShot(0, this, complain);
    else
        complain();
}

bool frmEditStates::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cmbActions && !updating()) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                actionTyped(false);
                // Enter is consumed here, so the combo box does not act on it as well.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Only a real move to another widget takes the typed text. A disabled combo is left
            // out too, since disabling a widget that has the focus also takes the focus from it.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // The combo's own list, or another window coming to the front, is no leaving.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason &&
                cmbActions->isEnabled())
                actionTyped(true);
        }
    }
    return EditorWindow::eventFilter(watched, event);
}

void frmEditStates::browseSprite() {
    // The button's state is tested because rowActivated() calls this without a click on the
    // button. The other two browse methods do the same.
    if (!links_.spriteSelector || !cmdSpriteBrowse->isEnabled()) return;
    const std::optional<SpriteChoice> choice =
        links_.spriteSelector->selectSprite(workState_.spriteNumber, workState_.spriteSubnumber);
    if (!choice) return;
    // The fields' own handlers store both; the full-bright bit stays as it is.
    txtSprite->setText(QString::number(choice->sprite));
    txtFrame->setText(editors::FrameToText(choice->frame & ~kFullBright, editors::FramesAsLetters(program_)));
}

void frmEditStates::browseNextState() {
    if (!links_.stateSelector || !cmdNextStateBrowse->isEnabled()) return;
    if (const std::optional<int32_t> state =
            links_.stateSelector->selectState(editors::RoundedTextValue(txtNextState)))
        txtNextState->setText(QString::number(*state));
}

void frmEditStates::browseAction() {
    if (!links_.actionSelector || !cmdActionBrowse->isEnabled()) return;
    // Passes -1 when there is no single action to start from, as with several states selected.
    const std::optional<int32_t> action = links_.actionSelector->selectAction(workAction_.value_or(-1));
    if (!action) return;
    // Refused before actionChosen(), which has the same rule but would also reset the combo;
    // nothing in the combo has changed here.
    if (*action == 0 && !program_.engine.extendedMode) {
        program_.ui->message("Nullifying states is only possible in extended Dehacked patches.",
                             Icon::Exclamation);
        return;
    }
    actionChosen(editors::ActionRow(actions_, *action));
}

void frmEditStates::rowActivated() {
    // State 0 and an empty selection have nothing to browse for. Several selected states pass, and
    // the choice then goes to all of them.
    if (currentState_ == 0 || currentState_ == kNone) return;
    const SettingsMapPtr root = program_.programConfig.Root(true);
    // Without a settings root the choice is 0, the sprite browser. A number other than 0, 1 or 2
    // does nothing.
    const int32_t choice = root ? modParse::RoundToInt32(root->get("stateActivate").number()) : 0;
    // Each stands for its button, and does nothing where that button is disabled.
    switch (choice) {
    case 0:
        browseSprite();
        break;
    case 1:
        browseNextState();
        break;
    case 2:
        browseAction();
        break;
    default:
        break;
    }
}

// Copies records and actions back from the default tables, each with its own bounds test. State 0
// is not passed over as in applyEdits(), but selected alone it does not get this far, because
// stateClick() disables cmdRestore.
void frmEditStates::restore() {
    const std::vector<int32_t> states = selectedStates();
    if (states.empty() || !cmdRestore->isEnabled()) return;
    if (!confirmRestore("Are you sure you want to restore these states?")) return;
    EngineTables& tables = program_.patchTables;
    const EngineTables& defaults = program_.defaultTables;
    for (const int32_t s : states) {
        const auto i = static_cast<size_t>(s);
        if (i < tables.states.size() && i < defaults.states.size()) tables.states[i] = defaults.states[i];
        if (i < tables.stateActions.size() && i < defaults.stateActions.size())
            tables.stateActions[i] = defaults.stateActions[i];
    }
    // The selected states are in ascending order, so front and back enclose every restored row.
    model_->statesChanged(states.front(), states.back());
    // Shown as a row click shows the selection: several states stay blank.
    showSelection();
    stored(PatchTable::States, states.size() == 1 ? states.front() : -1);
}

void frmEditStates::showSpriteName() {
    // Sprite and frame together make the name. With several states selected and just the sprite
    // typed, the frame is still blank and the work copy's frame would name a picture not every
    // state has.
    if (txtSprite->text().isEmpty() || txtFrame->text().isEmpty()) {
        lblSpriteName->clear();
        return;
    }
    lblSpriteName->setText(
        latin1::toQt(modUtil::CleanName(modTables::FrameSpriteText(program_.patchTables, workState_))));
}

void frmEditStates::drawPreview() {
    // A playing preview shows the edit when it next draws.
    if (preview_->playing()) return preview_->refresh();
    if (txtSprite->text().isEmpty() || txtFrame->text().isEmpty()) {
        picSprite->clearPicture();
        return;
    }
    // The picture is dimmed unless the full-bright bit is set; the bit is then masked off, since
    // DrawSprite() is given the plain frame number.
    picSprite->setDimmed(!(workState_.spriteSubnumber & kFullBright));
    modPicture::DrawSprite(program_, *picSprite, workState_.spriteNumber,
                           workState_.spriteSubnumber & ~kFullBright);
}

// --- the MBF21 fields -----------------------------------------------------------

void frmEditStates::buildMbf21Panel() {
    // Built in a local and assigned to mbf21_ near the end, so the optional stays empty until all
    // its widgets exist.
    Mbf21Panel panel;
    panel.frame = new QGroupBox("MBF21", framEditor);
    panel.frame->setObjectName("framMbf21");
    auto* grid = new QGridLayout(panel.frame);
    const QFontMetrics metrics(font());
    // Sized for the lowest 32-bit number, because an argument can be any value of that width.
    const int fieldWidth = metrics.horizontalAdvance("-2147483648") + 16;
    // Room for the longest argument name, so that the fields stay put from action to action.
    const int labelWidth = QFontMetrics(editors::EditorFont()).horizontalAdvance("Args8 nothirdperson") + 4;
    // Args1 to Args4 in the first column, Args5 to Args8 in the second.
    for (int n = 0; n < 8; ++n) {
        const std::string name = "txtArgs" + std::to_string(n + 1);
        QLineEdit* field = makeNumberField(name.c_str(), "", [this, n](QLineEdit*) { argumentEdited(n); });
        field->setParent(panel.frame);
        field->setFixedWidth(fieldWidth);
        field->setPlaceholderText("not set");
        auto* label = new QLabel(panel.frame);
        label->setObjectName(QString("lblArgs%1").arg(n + 1));
        label->setBuddy(field);
        editors::UseEditorFont(label);
        label->setMinimumWidth(labelWidth);
        // Four rows, with label and field side by side: n = 5, shown as Args6, gives row 1 and
        // column 2 for the label, and its field goes to column 3.
        const int row = n % 4, column = (n / 4) * 2;
        grid->addWidget(label, row, column);
        grid->addWidget(field, row, column + 1);
        panel.labels[static_cast<size_t>(n)] = label;
        panel.args[static_cast<size_t>(n)] = field;
    }
    // A change of one flag goes to the work copy and then, as that bit alone, to the selected
    // states.
    panel.trvStateFlags = makeFlagTree(panel.frame, "trvStateFlags", "The MBF21 flags of this state", 1,
                                       [this](int bit, bool set) {
                                           workState_.mbf21Bits = set ? SetFlag(workState_.mbf21Bits, bit)
                                                                      : RemoveFlag(workState_.mbf21Bits, bit);
                                           applyEdits(Edit::Flag, bit);
                                       });
    auto* flagsLabel = new QLabel("Flags", panel.frame);
    flagsLabel->setBuddy(panel.trvStateFlags);
    grid->addWidget(flagsLabel, 4, 0);
    grid->addWidget(panel.trvStateFlags, 4, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // Place 1 is right below the field grid, above the picture.
    panel_->insertWidget(1, panel.frame);
    // The MBF21 fields widen the panel; the room they add stays right of the fields above.
    editGrid_->setColumnStretch(5, 1);

    // Hooks the new fields into the tab order behind the action button and ends at cmdRestore. The
    // tear-down in fillStaticData() ties those two together again.
    QWidget* previous = cmdActionBrowse;
    for (QWidget* w : panel.args) {
        setTabOrder(previous, w);
        previous = w;
    }
    setTabOrder(previous, panel.trvStateFlags);
    setTabOrder(panel.trvStateFlags, cmdRestore);
    mbf21_ = panel;
    // Must follow the assignment above, because it reads the labels and fields through mbf21_.
    nameArguments();
}

// A state's Args and flags; several states show what they share.
void frmEditStates::showArguments(const std::vector<int32_t>& states) {
    const Filling filling(*this);
    const auto& table = program_.patchTables.states;
    // `all` starts with every bit set and keeps those that each state has; `any` gathers those
    // that at least one has. Flags 5 and 4 give all = 4 and any = 5, so bit value 4 shows as set
    // and bit value 1 as mixed.
    int32_t all = -1, any = 0;
    for (const int32_t s : states) {
        if (s < 0 || static_cast<size_t>(s) >= table.size()) continue;
        all &= table[static_cast<size_t>(s)].mbf21Bits;
        any |= table[static_cast<size_t>(s)].mbf21Bits;
    }
    // If no state was in range, `all` still has every bit set and would show all flags as on.
    if (any == 0) all = 0;
    mbf21_->trvStateFlags->showBits(all, any & ~all);
    for (size_t n = 0; n < mbf21_->args.size(); ++n) {
        const int32_t value = workState_.*ArgumentMembers()[n];
        const bool one = states.size() == 1;
        // An unset argument appears as an empty field with its placeholder. For several states the
        // fields stay empty even where the values agree; only the flags are merged.
        mbf21_->args[n]->setText(one && value != kUnsetValue ? QString::number(value) : QString());
    }
    nameArguments();
}

// Each Args field is named after the argument the shown action reads from it.
void frmEditStates::nameArguments() {
    const std::vector<std::string> names =
        workAction_ ? program_.engine.argumentNames(*workAction_) : std::vector<std::string>();
    // The descriptions are keyed by the action's number written as text. A missing table or entry
    // leaves the pointer null, and the tooltip then has only the name.
    const SettingsValue* tips = workAction_ && program_.engine.actionArguments
                                    ? program_.engine.actionArguments->find(std::to_string(*workAction_))
                                    : nullptr;
    for (size_t n = 0; n < mbf21_->args.size(); ++n) {
        const QString field = QString("Args%1").arg(n + 1);
        QString tip;
        if (n < names.size()) {
            mbf21_->labels[n]->setText(field + " " + latin1::toQt(names[n]));
            tip = field + " (" + latin1::toQt(names[n]) + "): ";
            // Descriptions go by position, so the nth one belongs to the nth name; where there are
            // fewer of them, the rest is left out.
            if (tips && tips->isMap() && n < tips->map()->size())
                tip += latin1::toQt(UnescapeString(tips->map()->valueAt(n).text()));
            tip += " Empty: not set.";
        } else {
            mbf21_->labels[n]->setText(field);
            tip = !workAction_ ? field + " of the state's action; empty: not set"
                               : "The state's action does not read " + field +
                                     ": engines refuse to start with a value other than 0 here";
        }
        mbf21_->args[n]->setToolTip(tip);
    }
}

void frmEditStates::argumentEdited(int n) {
    QLineEdit* field = mbf21_->args[static_cast<size_t>(n)];
    // With several states shown an empty field leaves them as they are.
    if (field->text().trimmed().isEmpty() && currentState_ == kSeveral) return;
    // For a single state an empty field is a real edit, which stores the argument as unset.
    const int32_t value = editors::ReadOptionalField(field);
    workState_.*ArgumentMembers()[static_cast<size_t>(n)] = value;
    // An argument that names a state, sound or thing names it as a field does.
    Refers refers = Refers::Nothing;
    // An unset value refers to nothing, so it must not lead to growing a table.
    if (workAction_ && value != kUnsetValue) {
        const std::vector<std::string> names = program_.engine.argumentNames(*workAction_);
        if (static_cast<size_t>(n) < names.size())
            refers = modTables::ArgumentRefers(names[static_cast<size_t>(n)]);
    }
    // The target table grows before the argument is stored, so that the new number already has an
    // entry when applyEdits() reports the change.
    const bool grown = refers != Refers::Nothing && growTableTo(refers, value, field);
    applyEdits(Edit::Argument, n);
    if (!grown) return;
    // Added states go into this window's own list, with the selection kept; other tables are
    // handled by tableGrown().
    if (refers == Refers::State) return listAddedStates();
    tableGrown(refers);
}
