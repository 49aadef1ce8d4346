#pragma once
// The state editor: the state list, filtered to all states, the states of a thing or a
// weapon, or the states nothing refers to; and the edit panel, which writes every
// change at once into all selected states. For an engine with the MBF21 fields the panel
// also edits a state's Args, named after its action's arguments, and its MBF21 flags.
#include "editors/EditorWindow.h"
#include "editors/StateTexts.h"
#include "engine/EngineTables.h"
#include "engine/StateChain.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class FlagTree;
class ListedStates;
class PictureBox;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QGridLayout;
class QGroupBox;
class QItemSelection;
class QLabel;
class QRadioButton;
class QTreeWidgetItem;
class QVBoxLayout;
class SearchBox;
class StatePreview;
class StateListModel;
class StateListView;

class frmEditStates : public EditorWindow, public StateEditorLink {
    Q_OBJECT
public:
    frmEditStates(Program& program, frmMain& main, EditorLinks& links);
    ~frmEditStates() override;

    enum FilterMode { AllStates = 0, ThingStates = 1, WeaponStates = 2, UnusedStates = 3 };

    void fillStaticData() override;
    // Lists the collected states and shows the first one other than state 0.
    void updateStateList();
    void setFilterMode(int mode);

    void selectSingleState(int32_t stateIndex, int32_t thingIndex, int32_t weaponIndex) override;
    std::optional<int32_t> selectedState() const override;

    // The model of every state, which the state selector shows as well.
    StateListModel& stateModel() { return *model_; }
    int filterMode() const { return filterMode_; }
    const std::vector<int32_t>& listedStates() const;
    // The state the panel shows; kSeveral with two or more selected, kNone with none.
    static constexpr int32_t kSeveral = -1, kNone = -2;
    int32_t currentState() const { return currentState_; }
    StatePreview& preview() { return *preview_; }
    // The selected states, ascending.
    std::vector<int32_t> selectedStates() const;

protected:
    void showEntry(int32_t index) override {
        if (index >= 0) selectSingleState(index, -1, -1);
    }
    void patchStored(PatchTable table, int32_t index) override;
    void markChangedEntries() override { markChangedFields(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What one edit of the panel writes.
    enum class Edit { Sprite, Frame, Lit, Next, Duration, Parameter1, Parameter2, Action, Argument, Flag };

    void buildControls();
    void buildLayout();
    void collectStates(int32_t thing, int32_t weapon);
    void collectUnusedStates();
    // The state a state's action goes to by its Args, -1 for none.
    int32_t jumpTarget(int32_t state) const;
    // Collects the filter's states afresh after another editor changed what they come
    // from, keeping the selection on the states still listed.
    // `searched`: the search changed, which lists anew in every filter mode.
    void recollectStates(bool searched = false);
    // Lists the filter's states that the search matches.
    void listStates(std::vector<int32_t> states);
    // Ctrl+G: selects the state, listing every state when the filter hides it.
    void goToState(int32_t state);
    void enableEditor(bool on);
    void enableActions(bool on);
    void blankFields();
    void showSelection();
    void stateClick(int32_t state);
    // The fields of the one shown state that differ from the engine's default; none
    // while several states or none are shown.
    void markChangedFields();
    void selectRowAlone(int row);
    bool actionEditable(int32_t state) const;
    int shownActionRow() const;
    void showActionRow(int row);

    // `which`: the argument (0 for Args1) or the flag bit of an Argument or Flag edit.
    void applyEdits(Edit edit, int which = 0);
    void spriteEdited();
    void frameEdited();
    void litClicked();
    void actionChosen(int row);
    void actionTyped(bool focusLeaving);
    void browseSprite();
    void browseNextState();
    void browseAction();
    void rowActivated();
    void restore();
    // Adds the next state of a growing table and shows it.
    void newState();
    // Lists the states another editor or "New" added (or Undo took away), keeping the
    // selection.
    void listAddedStates();
    // After the listing changed, the selection goes back onto those of `selected` still
    // listed, the current row onto `current`; called while filling.
    void keepSelection(const std::vector<int32_t>& selected, std::optional<int32_t> current);
    void showSpriteName();
    void drawPreview();

    // The MBF21 controls exist while the engine has the MBF21 fields.
    void buildMbf21Panel();
    void showArguments(const std::vector<int32_t>& states);
    void nameArguments();
    void argumentEdited(int n);

    StateListModel* model_;
    ListedStates* listed_;
    std::vector<int32_t> collected_; // what the filter lists before the search
    int filterMode_ = -1;
    int32_t currentState_ = kNone;
    StateRecord workState_;
    std::optional<int32_t> workAction_; // the action the panel shows; none with several states
    std::vector<editors::ActionEntry> actions_;

    StateListView* lvwStates;
    SearchBox* txtSearch;
    QGroupBox* framEditor;
    QLabel* lblSprite;
    QLabel* lblFrame;
    QLabel* lblNextState;
    QLabel* lblDuration;
    QLabel* lblParameters;
    QLabel* lblAction;
    QLabel* lblSpriteName;
    QLineEdit* txtSprite;
    QLineEdit* txtFrame;
    QLineEdit* txtNextState;
    QLineEdit* txtDuration;
    QLineEdit* txtParameter1;
    QLineEdit* txtParameter2;
    QPushButton* cmdSpriteBrowse;
    QPushButton* cmdNextStateBrowse;
    QPushButton* cmdActionBrowse;
    QCheckBox* chkLit;
    QComboBox* cmbActions;
    PictureBox* picSprite;
    StatePreview* preview_;
    QPushButton* cmdRestore;
    QPushButton* cmdNewState = nullptr; // while the engine's tables grow
    QHBoxLayout* restoreRow_ = nullptr;
    QLabel* lblFilter;
    QRadioButton* optFilterDisabled;
    QRadioButton* optFilterThings;
    QRadioButton* optFilterWeapons;
    QRadioButton* optFilterUnused;
    QComboBox* cmbFilterThings;
    QComboBox* cmbFilterWeapons;
    QVBoxLayout* panel_ = nullptr;
    QGridLayout* editGrid_ = nullptr;

    struct Mbf21Panel {
        QGroupBox* frame = nullptr;
        std::array<QLabel*, 8> labels{};
        std::array<QLineEdit*, 8> args{};
        FlagTree* trvStateFlags = nullptr;
    };
    std::optional<Mbf21Panel> mbf21_;
    stateChain::Links stateLinks_;
};
