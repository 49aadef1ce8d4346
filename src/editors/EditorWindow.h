#pragma once
// What the nine table editors share: each is a child window of the main window,
// created once and hidden when closed; edits go into the patch tables at once and mark
// the patch as changed, while filling the controls from code never does; numeric
// fields read, clamp and rewrite their text; state and sound numbers are shown by
// name and jump to the state and sound editors; restore and rename ask the user the
// same way everywhere. Every store is announced to the other editors, and each editor
// redisplays what another one changed.
#include "editors/EditorLinks.h"
#include "program/Program.h"
#include "shell/frmMain.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class FlagTree;
class NameLabel;
class QBoxLayout;
class QLineEdit;
class QPushButton;

class EditorWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kUnreadableName =
        "A name cannot contain \"(\", \")\", \"#\" or a line break, nor begin or end with a blank, "
        "because a saved patch could not give it back.";

    EditorWindow(Program& program, frmMain& main, EditorLinks& links, EditorSlot slot, const QString& name,
                 const QString& caption);

    // Rebuilds the editor's lists from the patch tables and the engine configuration.
    virtual void fillStaticData() = 0;
    // Shows the selected entry's values.
    virtual void updateForm() {}
    // Undo or redo put back entry `index` (-1: several) of the editor's table: the
    // editor comes up showing it.
    void showPutBack(int32_t index);

protected:
    // Ends the derived constructor, once the controls exist: joins the main window's
    // frame (hidden) and writes the window's "Loaded" log line. `keyboard` is the
    // control that takes the keys whenever the editor is given the focus (shown from the
    // menu or the toolbar, say), so that the arrow keys browse at once.
    void loaded(QWidget* keyboard);

    void SetPatchChanged();
    void UpdateSaveCommands();

    // The one way an edit ends: marks the patch as changed and tells the other editors
    // that entry `index` (-1: several or all) of `table` holds a new value.
    void stored(PatchTable table, int32_t index);
    // The same for the editor's own table.
    void stored(int32_t index) { stored(table_, index); }
    // Another editor stored into the patch tables: redisplay what shows that entry.
    virtual void patchStored(PatchTable /*table*/, int32_t /*index*/) {}
    // Shows which entries of the editor's list differ from the engine's defaults (in
    // bold); runs after every store into the editor's table, whoever made it.
    virtual void markChangedEntries() {}
    // Selects entry `index` of the editor's table and shows it; -1 keeps the selection.
    // By default the editor shows all its values again.
    virtual void showEntry(int32_t /*index*/) { fillStaticData(); }
    // The entry of the editor's own table that its linked state and sound fields store
    // into; -1 while there is none.
    virtual int32_t currentEntry() const { return -1; }

    // While one exists, the controls are being filled from code: edit handlers store
    // nothing, and the patch's changed flag gets its old value back afterwards.
    class Filling {
    public:
        explicit Filling(EditorWindow& window);
        ~Filling();
        Filling(const Filling&) = delete;
        Filling& operator=(const Filling&) = delete;

    private:
        EditorWindow& window_;
        bool wasUpdating_;
        bool wasChanged_;
    };
    bool updating() const { return updating_; }

    // A numeric text box that selects its text on focus; `edited` runs with it on every
    // change of its text except while filling.
    QLineEdit* makeNumberField(const char* name, const char* toolTip, std::function<void(QLineEdit*)> edited);

    // A flag word's list of check boxes; `changed` runs with the bit and whether it is now
    // set whenever the user checks or clears one (never while filling).
    FlagTree* makeFlagTree(QWidget* parent, const char* name, const char* toolTip, int rows,
                           std::function<void(int bit, bool set)> changed);

    // A push button that Enter in a field does not press.
    QPushButton* makeButton(const char* name, const QString& text, const char* toolTip,
                            std::function<void()> clicked);
    // The "New" button of an editor whose engine's tables grow, put at `position` of `row`;
    // it exists only while the engine's tables grow. True when it was made or removed.
    bool followGrowingTables(QPushButton*& button, QBoxLayout* row, int position, const char* name,
                             const char* toolTip, std::function<void()> clicked);

    // A state or sound number field ("txt" + stem + "N") with its name label
    // ("lbl" + stem + "S") and take-over button ("cmd" + stem + "A"). `destination` is
    // the record field the number goes to, null while there is no entry.
    struct LinkedField {
        QLineEdit* field = nullptr;
        NameLabel* name = nullptr;
        QPushButton* takeOver = nullptr;
    };
    LinkedField makeStateField(const QString& stem, const char* toolTip,
                               std::function<int32_t*()> destination);
    LinkedField makeSoundField(const QString& stem, const char* toolTip,
                               std::function<int32_t*()> destination);
    // The names a state or sound number shows by ("-" for 0).
    QString stateName(int32_t state) const;
    QString soundName(int32_t sound) const;
    // Fills a linked field and its name from a stored number.
    void showState(const LinkedField& linked, int32_t state);
    void showSound(const LinkedField& linked, int32_t sound);
    // The thing and the weapon whose states a state name opens (-1 for none).
    virtual int32_t stateOwnerThing() const { return -1; }
    virtual int32_t stateOwnerWeapon() const { return -1; }

    // Clamp `value` into the state (sound) table, rewriting the field when clamped,
    // store it and mark the patch as changed. A committed number past a growing table
    // grows it first, and the other editors hear of the entries added.
    void ValidateStateField(int32_t& destination, int32_t value, QLineEdit* field);
    void ValidateSoundField(int32_t& destination, double value, QLineEdit* field);

    // A number committed into `field` past the end of a growing table makes every entry
    // up to it exist; one past the most a table takes is refused with a message. True
    // when the table grew; the caller stores the value, then tells the editors.
    bool growTableTo(Refers table, double value, QLineEdit* field);
    // Tells every other editor that `table` has more entries now.
    void tableGrown(Refers table);

    // The restore question; true unless answered No.
    bool confirmRestore(const std::string& question);
    // The rename box; the new name, or nullopt when cancelled or left empty. A name that
    // a saved patch could not give back is refused with kUnreadableName and asked again.
    std::optional<std::string> askNewName(const std::string& prompt, const std::string& title,
                                          const std::string& current);

    // Renames entry `index` of a named table (things, weapons, ammo) in the patch tables
    // through the rename box; true when it took a new name.
    bool renameEntry(std::vector<std::string> EngineTables::*names, int32_t index, const std::string& prompt,
                     const std::string& title);
    // After the restore question, copies entry `index`'s record and name back from the
    // default tables; true unless answered No or there is no such entry.
    template <typename Record>
    bool restoreEntry(std::vector<Record> EngineTables::*records,
                      std::vector<std::string> EngineTables::*names, int32_t index,
                      const std::string& question) {
        EngineTables& patch = program_.patchTables;
        const EngineTables& defaults = program_.defaultTables;
        const auto i = static_cast<size_t>(index);
        if (index < 0 || i >= (patch.*records).size() || i >= (patch.*names).size()) return false;
        if (!confirmRestore(question)) return false;
        if (i < (defaults.*records).size()) (patch.*records)[i] = (defaults.*records)[i];
        if (i < (defaults.*names).size()) (patch.*names)[i] = (defaults.*names)[i];
        return true;
    }

    // True when entry `row` of a named table differs from the engine's default, in its
    // record or its name.
    template <typename Record>
    bool namedEntryChanged(std::vector<Record> EngineTables::*records,
                           std::vector<std::string> EngineTables::*names, int row) const {
        const EngineTables &patch = program_.patchTables, &defaults = program_.defaultTables;
        const auto i = static_cast<size_t>(row);
        if (i >= (patch.*records).size() || i >= (defaults.*records).size()) return false;
        const bool named = i < (patch.*names).size() && i < (defaults.*names).size();
        return !((patch.*records)[i] == (defaults.*records)[i]) ||
               (named && (patch.*names)[i] != (defaults.*names)[i]);
    }

    void showEvent(QShowEvent* event) override;
    // The main window's frame around the editor; null until loaded().
    QMdiSubWindow* frame() const { return frame_; }
    // Controls came or went (with the engine): the frame takes the editor's new designed
    // size, within the main window's editor area once it is shown.
    void fitFrame();
    // An editor's controls of the MBF21 fields exist while the engine has those fields:
    // `build` makes them when they are missing, `remove` takes them away when the
    // engine has none; the frame then fits the editor again.
    void followMbf21Fields(bool present, const std::function<void()>& build,
                           const std::function<void()>& remove);

    Program& program_;
    frmMain& main_;
    EditorLinks& links_;

    // When the user commits a text box's value (Enter, or the focus leaving it after an
    // edit), `store` runs again so that the text becomes the value stored; the status
    // bar says when that differs from what was typed.
    void storeOnCommit(QLineEdit* field, std::function<void()> store);
    // The text of the label that names a field (its buddy), or its object name.
    QString labelOf(const QWidget* field) const;
    // Shows whether a field's value differs from the engine's default: its label in
    // bold, and the default (`defaultText`) in the tool tips of field and label.
    void showFieldDefault(QWidget* field, bool changed, const QString& defaultText);
    // The same for a number field and the record values it shows.
    void showFieldDefault(QWidget* field, int32_t value, int32_t defaultValue) {
        showFieldDefault(field, value != defaultValue, QString::number(defaultValue));
    }

private:
    void explainLabels();
    QLineEdit* newTextBox(const QString& name, const char* toolTip);
    LinkedField newLinkedField(const QString& stem, const char* toolTip, const char* takeOverTip);
    void validateNumber(int32_t& destination, double value, QLineEdit* field, Refers table);

    EditorSlot slot_;
    PatchTable table_;
    QPointer<QMdiSubWindow> frame_;
    bool updating_ = false;
    bool storedWhileFilling_ = false;
    bool placed_ = false;
};
