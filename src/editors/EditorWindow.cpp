/*
 * Each edit runs one path: a control's signal reaches a handler, which writes into the patch
 * tables, marks the patch as changed and announces the store through `links_.events`, so that the
 * other windows can redisplay. Setting a control from code raises the same signals, so handlers
 * first look at `updating_`, which a Filling object holds true. A text box stores on each change
 * of its text and again on commit; only the commit may grow a table. Derived constructors create
 * their controls first and call loaded() last, because `frame_` is null until then.
 */
#include "editors/EditorWindow.h"

#include <QBoxLayout>

#include "core/modParse.h"
#include "core/modUtil.h"
#include "editors/EditorFields.h"
#include "editors/FlagTree.h"
#include "editors/NameLabel.h"
#include "engine/TableGrowth.h"
#include "engine/modTables.h"
#include "patch/modPatchFiles.h"
#include "program/Program.h"
#include "resources/modSound.h"
#include "shell/Latin1.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <array>

using editors::RoundedTextValue;
using editors::TextValue;

EditorWindow::EditorWindow(Program& program, frmMain& main, EditorLinks& links, EditorSlot slot,
                           const QString& name, const QString& caption)
    : program_(program), main_(main), links_(links), slot_(slot), table_(static_cast<PatchTable>(slot)) {
    // The cast from slot to table in the initializer list works only while both enums number their
    // members alike. Comparing Pars catches a member inserted before it in just one of them.
    static_assert(static_cast<int>(PatchTable::Pars) == static_cast<int>(EditorSlot::Pars));
    setObjectName(name);
    setWindowTitle(caption);
    // The window hears its own stores too. It skips patchStored() for those, but still runs
    // markChangedEntries(), since its own edit can make an entry differ from the default or match
    // it again.
    connect(&links_.events, &PatchEvents::changed, this,
            [this](PatchTable table, int32_t index, const QObject* source) {
                if (source != this) patchStored(table, index);
                if (table == table_) markChangedEntries();
            });
    connect(&links_.events, &PatchEvents::shown, this, [this](PatchTable table, int32_t index) {
        if (table == table_) showPutBack(index);
    });
}

void EditorWindow::showPutBack(int32_t index) {
    main_.showEditor(this);
    showEntry(index);
}

// A label that already has a tip is left alone, so a second run, after followMbf21Fields() has
// built controls, only fills in labels still without one.
void EditorWindow::explainLabels() {
    // A label's short caption is explained by its field's tool tip.
    for (QLabel* label : findChildren<QLabel*>())
        if (label->toolTip().isEmpty() && label->buddy() && !label->buddy()->toolTip().isEmpty())
            label->setToolTip(label->buddy()->toolTip());
}

void EditorWindow::loaded(QWidget* keyboard) {
    explainLabels();
    setFocusProxy(keyboard);
    frame_ = main_.registerEditor(slot_, this);
    frame_->adjustSize();
    program_.programLog.Add("  Loaded " + latin1::fromQt(objectName()));
}

void EditorWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first showing places the frame; hiding and showing the editor later leaves its size
    // alone.
    if (placed_) return;
    placed_ = true;
    // Shown for the first time: the frame takes its designed size, but no more than
    // the main window's editor area offers (the editor then scrolls inside it).
    main_.keepInsideWorkArea(frame_);
}

void EditorWindow::fitFrame() {
    if (!frame_) return;
    // A window not shown yet keeps its controls' old sizes until told.
    for (QWidget* inner : findChildren<QWidget*>()) inner->updateGeometry();
    // The layout has to work out its size from the refreshed hints before adjustSize() reads it.
    if (QLayout* own = layout()) own->activate();
    frame_->adjustSize();
    // Before the first showing this is left to showEvent(), which bounds the frame then.
    if (placed_) main_.keepInsideWorkArea(frame_);
}

void EditorWindow::followMbf21Fields(bool present, const std::function<void()>& build,
                                     const std::function<void()>& remove) {
    const bool wanted = program_.engine.fields == FieldSet::Mbf21;
    // Nothing happens while the controls already match the engine, so a repeated call cannot build
    // a second set or remove one that is gone.
    if (wanted == present) return;
    if (wanted)
        build();
    else
        remove();
    explainLabels();
    fitFrame();
}

bool EditorWindow::followGrowingTables(QPushButton*& button, QBoxLayout* row, int position, const char* name,
                                       const char* toolTip, std::function<void()> clicked) {
    const bool wanted = program_.engine.growingTables;
    // The button pointer itself records whether the button exists. The frame is not refitted here;
    // a true result tells the caller that the row has changed.
    if (wanted == (button != nullptr)) return false;
    if (wanted) {
        button = makeButton(name, "&New", toolTip, std::move(clicked));
        row->insertWidget(position, button);
    } else {
        delete button;
        // Without the reset the next call would take the deleted button for a living one.
        button = nullptr;
    }
    return true;
}

void EditorWindow::SetPatchChanged() {
    // Tells the outermost Filling that a real store happened, so its destructor leaves the changed
    // flag set.
    if (updating_) storedWhileFilling_ = true;
    main_.SetPatchChanged();
}

void EditorWindow::stored(PatchTable table, int32_t index) {
    SetPatchChanged();
    links_.events.stored(table, index, this);
}

void EditorWindow::UpdateSaveCommands() {
    main_.UpdateSaveCommands();
}

EditorWindow::Filling::Filling(EditorWindow& window)
    : window_(window), wasUpdating_(window.updating_), wasChanged_(window.program_.patch.patchChanged) {
    // Only the outermost fill clears the mark. If a nested one did, as when showState() runs
    // inside a larger fill, a store made earlier in the outer fill would be forgotten and its
    // changed flag lost.
    if (!wasUpdating_) window_.storedWhileFilling_ = false;
    window_.updating_ = true;
}

EditorWindow::Filling::~Filling() {
    // Puts back the previous value rather than false, so handlers stay silent for the rest of an
    // outer fill.
    window_.updating_ = wasUpdating_;
    if (wasUpdating_) return; // the outer fill finishes
    // A real edit made while filling (a handler that must store) keeps its mark.
    if (!window_.storedWhileFilling_) window_.program_.patch.patchChanged = wasChanged_;
    // A text box shows the end of a text set from code; a number too long for its box
    // would lose its sign and leading digits, so the boxes show their start. The box
    // the user is typing in keeps its cursor.
    for (QLineEdit* box : window_.findChildren<QLineEdit*>())
        if (!box->hasFocus()) box->setCursorPosition(0);
    // Runs after the flag has been settled, so the save commands follow its final value.
    window_.UpdateSaveCommands();
}

QLineEdit* EditorWindow::newTextBox(const QString& name, const char* toolTip) {
    auto* field = new QLineEdit(this);
    field->setObjectName(name);
    field->setToolTip(toolTip);
    editors::SelectAllOnFocus(field);
    return field;
}

QLineEdit* EditorWindow::makeNumberField(const char* name, const char* toolTip,
                                         std::function<void(QLineEdit*)> edited) {
    QLineEdit* field = newTextBox(name, toolTip);
    // textChanged also fires when code calls setText(), hence the test of `updating_`. The
    // take-over buttons of the linked fields rely on this to store without any typing.
    connect(field, &QLineEdit::textChanged, this, [this, field, edited] {
        if (!updating_) edited(field);
    });
    storeOnCommit(field, [field, edited] { edited(field); });
    return field;
}

void EditorWindow::storeOnCommit(QLineEdit* field, std::function<void()> store) {
    connect(field, &QLineEdit::editingFinished, this, [this, field, store = std::move(store)] {
        // editingFinished can come twice for one edit, on Enter and again when the focus leaves.
        // The box's modified mark lets only the first through, and leaving an untouched box stores
        // nothing.
        if (updating_ || !field->isModified()) return;
        const QString typed = field->text();
        // Takes in what the keystrokes have already stored, so that the second recordStep() below
        // reports only what the commit itself altered.
        main_.recordStep();
        const bool wasChanged = program_.patch.patchChanged;
        {
            // Lives for this block only. While it is active, validateNumber() always rewrites the
            // text and growTableTo() may add entries.
            const editors::Committing committing;
            store();
        }
        // Storing the value once more only rewrote the text.
        if (!main_.recordStep() && !wasChanged) {
            program_.patch.patchChanged = false;
            UpdateSaveCommands();
        }
        field->setModified(false);
        const QString note = editors::StoredNote(typed, field->text());
        if (!note.isEmpty()) main_.showStatus(labelOf(field) + ": " + note);
        main_.sealStep();
    });
}

QString EditorWindow::labelOf(const QWidget* field) const {
    for (const QLabel* label : findChildren<QLabel*>())
        if (label->buddy() == field) return label->text().remove('&');
    return field->objectName();
}

void EditorWindow::showFieldDefault(QWidget* field, bool changed, const QString& defaultText) {
    if (!field) return;
    // The tip as the editor set it is kept; one the editor set anew since replaces it.
    const char* const kPlainTip = "plainToolTip";
    const char* const kShownTip = "shownToolTip";
    const auto show = [&](QWidget* w) {
        // A tip that differs from the one shown last was set by the editor and becomes the new
        // plain tip. With plain tip "Speed" and default 10 the field shows "Speed" and "Default:
        // 10"; the next call recognizes that text and starts from "Speed" again, so default lines
        // do not pile up.
        if (w->toolTip() != w->property(kShownTip).toString()) w->setProperty(kPlainTip, w->toolTip());
        const QString plain = w->property(kPlainTip).toString();
        const QString tip =
            changed ? (plain.isEmpty() ? QString() : plain + "\n") + "Default: " + defaultText : plain;
        if (w->toolTip() != tip) w->setToolTip(tip);
        w->setProperty(kShownTip, tip);
    };
    show(field);
    for (QLabel* label : findChildren<QLabel*>()) {
        if (label->buddy() != field) continue;
        show(label);
        if (label->font().bold() == changed) continue;
        QFont font = label->font();
        font.setBold(changed);
        label->setFont(font);
    }
}

FlagTree* EditorWindow::makeFlagTree(QWidget* parent, const char* name, const char* toolTip, int rows,
                                     std::function<void(int bit, bool set)> changed) {
    auto* tree = new FlagTree(parent, rows);
    tree->setObjectName(name);
    tree->setToolTip(toolTip);
    // itemChanged also fires when code sets a check box, so showing a flag word needs a Filling
    // around it. Rows without a bit give -1 and are ignored.
    connect(tree, &QTreeWidget::itemChanged, this,
            [this, tree, changed = std::move(changed)](QTreeWidgetItem* node) {
                const int bit = tree->bitOf(node);
                if (!updating_ && bit >= 0) changed(bit, node->checkState(0) == Qt::Checked);
            });
    return tree;
}

QPushButton* EditorWindow::makeButton(const char* name, const QString& text, const char* toolTip,
                                      std::function<void()> clicked) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(name);
    button->setToolTip(toolTip);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, std::move(clicked));
    return button;
}

// Creates the three controls without connecting them or placing them in a layout. A stem of
// "Spawn" names them txtSpawnN, lblSpawnS and cmdSpawnA.
EditorWindow::LinkedField EditorWindow::newLinkedField(const QString& stem, const char* toolTip,
                                                       const char* takeOverTip) {
    LinkedField linked;
    linked.field = newTextBox("txt" + stem + "N", toolTip);
    linked.name = new NameLabel(this);
    linked.name->setObjectName("lbl" + stem + "S");
    linked.takeOver = new QPushButton("<", this);
    linked.takeOver->setObjectName("cmd" + stem + "A");
    linked.takeOver->setToolTip(takeOverTip);
    linked.takeOver->setAutoDefault(false);
    return linked;
}

QString EditorWindow::stateName(int32_t state) const {
    return latin1::toQt(modUtil::CleanName(modTables::StateSpriteText(program_.patchTables, state)));
}

QString EditorWindow::soundName(int32_t sound) const {
    return latin1::toQt(modUtil::CleanName(modTables::SoundNameText(program_.patchTables, sound)));
}

EditorWindow::LinkedField EditorWindow::makeStateField(const QString& stem, const char* toolTip,
                                                       std::function<int32_t*()> destination) {
    const LinkedField linked = newLinkedField(stem, toolTip, "Take the state selected in the state editor");
    QLineEdit* field = linked.field;
    NameLabel* name = linked.name;
    const auto store = [this, field, name, destination = std::move(destination)] {
        // Asked anew at each store, so the number goes to the entry selected now, not the one
        // selected when the field was made.
        int32_t* target = destination();
        if (!target) return;
        ValidateStateField(*target, RoundedTextValue(field), field);
        // Uses the stored number, which may have been clamped, so name and value agree. The
        // validation has already marked the patch, so only the announcement remains.
        name->setText(stateName(*target));
        links_.events.stored(table_, currentEntry(), this);
    };
    connect(field, &QLineEdit::textChanged, this, [this, store] {
        if (!updating_) store();
    });
    storeOnCommit(field, store);
    connect(name, &NameLabel::clicked, this, [this, field] {
        if (links_.states)
            links_.states->selectSingleState(RoundedTextValue(field), stateOwnerThing(), stateOwnerWeapon());
    });
    connect(linked.takeOver, &QPushButton::clicked, this, [this, field] {
        if (!links_.states) return;
        // Setting the text raises textChanged, which stores the number like a keystroke. It also
        // clears the modified mark, so no commit follows when the focus leaves.
        if (const std::optional<int32_t> state = links_.states->selectedState())
            field->setText(QString::number(*state));
    });
    return linked;
}

EditorWindow::LinkedField EditorWindow::makeSoundField(const QString& stem, const char* toolTip,
                                                       std::function<int32_t*()> destination) {
    const LinkedField linked = newLinkedField(stem, toolTip, "Take the sound selected in the sound editor");
    QLineEdit* field = linked.field;
    NameLabel* name = linked.name;
    const auto store = [this, field, name, destination = std::move(destination)] {
        int32_t* target = destination();
        if (!target) return;
        // The value arrives unrounded, so the range test sees the fraction: -0.4 counts as below
        // the table, is clamped to 0 and the text is rewritten.
        ValidateSoundField(*target, TextValue(field), field);
        name->setText(soundName(*target));
        links_.events.stored(table_, currentEntry(), this);
    };
    connect(field, &QLineEdit::textChanged, this, [this, store] {
        if (!updating_) store();
    });
    storeOnCommit(field, store);
    connect(name, &NameLabel::clicked, this, [this, field] {
        // The sound editor lists sound 0 in row 1; a number outside the table (a patch
        // may hold any) has no row there.
        const int32_t sound = RoundedTextValue(field);
        if (links_.sounds && sound >= 0 && static_cast<size_t>(sound) < program_.patchTables.sounds.size())
            links_.sounds->ShowSoundInEditor(sound + 1);
    });
    connect(name, &NameLabel::doubleClicked, this,
            [this, field] { modSound::PlaySoundLump(program_, RoundedTextValue(field)); });
    connect(linked.takeOver, &QPushButton::clicked, this, [this, field] {
        if (!links_.sounds) return;
        if (const std::optional<int32_t> row = links_.sounds->selectedRow())
            field->setText(QString::number(*row - 1));
    });
    return linked;
}

// Brings its own Filling, so it can be called alone or within a larger fill without storing the
// number it shows.
void EditorWindow::showState(const LinkedField& linked, int32_t state) {
    const Filling filling(*this);
    linked.field->setText(QString::number(state));
    linked.name->setText(stateName(state));
}

void EditorWindow::showSound(const LinkedField& linked, int32_t sound) {
    const Filling filling(*this);
    linked.field->setText(QString::number(sound));
    linked.name->setText(soundName(sound));
}

void EditorWindow::validateNumber(int32_t& destination, double value, QLineEdit* field, Refers table) {
    // Growth comes first because the limit below is read from the table's size. In a fixed table
    // of 100 entries, 120 is stored as 99 and the text becomes "99"; when a commit may grow the
    // table, entries up to 120 are made and 120 is kept.
    const bool grown = growTableTo(table, value, field);
    const size_t tableSize = modTables::TableSize(program_.patchTables, table);
    // An empty table gives 0 as the limit; subtracting 1 from its unsigned size would wrap to a
    // huge number.
    const double last = tableSize > 0 ? static_cast<double>(tableSize - 1) : 0.0;
    const bool clamped = value < 0 || value > last;
    value = std::clamp(value, 0.0, last);
    destination = modParse::RoundToInt32(value);
    // While the user types, the text is touched only when the number is out of range. A commit
    // rewrites it in any case, so "7.4" becomes "7".
    if (clamped || editors::Committing::active()) editors::RewriteText(field, QString::number(destination));
    SetPatchChanged();
    // Announced last, so the listeners find the new number already stored.
    if (grown) tableGrown(table);
}

bool EditorWindow::growTableTo(Refers table, double value, QLineEdit* field) {
    // Only a committed number: the keystrokes on the way to it must not grow the table.
    if (!program_.engine.growingTables || !editors::Committing::active()) return false;
    const int32_t number = modParse::RoundToInt32(value);
    const int64_t index = modTables::EntryIndex(table, number);
    // A negative index is left for the caller to clamp, and an entry that exists needs no growth.
    if (index < 0 || static_cast<uint64_t>(index) < modTables::TableSize(program_.patchTables, table))
        return false;
    if (modTables::EnsureEntry(program_, table, index)) return true;
    // The message takes the focus: the commit must not run again when it does.
    field->setModified(false);
    // Indexed by the value of `table`, so the words must keep the order of Refers.
    static constexpr std::array<const char*, 5> kWords{"", "State", "Sound", "Sprite", "Thing"};
    program_.ui->message(std::string(kWords[static_cast<size_t>(table)]) + " " + std::to_string(number) +
                             " cannot be added: it is " + modTables::GrowthLimitText() + ".",
                         Icon::Exclamation, Buttons::OK);
    // The caller then clamps the refused number to the last entry the table has.
    return false;
}

void EditorWindow::tableGrown(Refers table) {
    // Sprite names show in the state lists.
    const PatchTable grown = table == Refers::Thing   ? PatchTable::Things
                             : table == Refers::Sound ? PatchTable::Sounds
                                                      : PatchTable::States;
    links_.events.stored(grown, -1, this);
}

void EditorWindow::ValidateStateField(int32_t& destination, int32_t value, QLineEdit* field) {
    validateNumber(destination, value, field, Refers::State);
}

void EditorWindow::ValidateSoundField(int32_t& destination, double value, QLineEdit* field) {
    validateNumber(destination, value, field, Refers::Sound);
}

bool EditorWindow::confirmRestore(const std::string& question) {
    return program_.ui->message(question, Icon::Question, Buttons::YesNo) != Answer::No;
}

std::optional<std::string> EditorWindow::askNewName(const std::string& prompt, const std::string& title,
                                                    const std::string& current) {
    std::string shown = current;
    for (;;) {
        std::optional<std::string> name = program_.ui->input(prompt, title, shown);
        if (!name || name->empty()) return std::nullopt;
        if (modPatchFiles::NameReadsBack(*name)) return name;
        // Asked again with the refused name, so that mending it is one keystroke away.
        program_.ui->message(kUnreadableName, Icon::Exclamation, Buttons::OK);
        shown = *name;
    }
}

// Writes the name and nothing more: the patch is neither marked nor the change announced here, so
// that is left to the caller when this returns true. Confirming the old name also returns true.
bool EditorWindow::renameEntry(std::vector<std::string> EngineTables::*names, int32_t index,
                               const std::string& prompt, const std::string& title) {
    std::vector<std::string>& entries = program_.patchTables.*names;
    if (index < 0 || static_cast<size_t>(index) >= entries.size()) return false;
    const std::optional<std::string> name = askNewName(prompt, title, entries[static_cast<size_t>(index)]);
    if (!name) return false;
    entries[static_cast<size_t>(index)] = *name;
    return true;
}
