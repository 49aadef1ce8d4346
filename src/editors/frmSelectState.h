#pragma once
// The state selector: every state of the patch tables in one list, to pick the next
// state of the state editor. Modal; Accept, Enter and a double-click choose, Cancel,
// Escape and the close box do not.
#include "editors/SelectorDialog.h"
#include "editors/SelectorPorts.h"

#include <functional>
#include <optional>

class QHBoxLayout;
class QPushButton;
class StateListModel;
class SearchBox;
class StateListView;
struct Program;

class frmSelectState : public SelectorDialog, public StateSelector {
    Q_OBJECT
public:
    frmSelectState(Program& program, StateListModel& states, QWidget* parent = nullptr);

    std::optional<int32_t> selectState(int32_t preselect) override;

    // Opening: selects state `preselect` (none when outside the table) and forgets the
    // last choice.
    void begin(int32_t preselect);
    // The state chosen by the last Accept; nullopt after Cancel or with no selection.
    std::optional<int32_t> choice() const { return choice_; }
    // Keeps the selected row across a refresh, where the table still has it; offers
    // "New" while the engine's tables grow.
    void updateStateList();

    // Told when "New" added state `state`, so that the lists take it in before it is shown.
    std::function<void(int32_t state)> stateAdded;

    void accept() override;
    void reject() override;

private:
    std::optional<int32_t> selectedRow() const;
    void selectRow(int row);
    void newState();

    Program& program_;
    StateListModel& states_;
    SearchBox* txtSearch;
    StateListView* lvwSelectStates;
    QPushButton* cmdNewState = nullptr; // while the engine's tables grow
    QHBoxLayout* buttons_ = nullptr;
    std::optional<int32_t> choice_;
    int lastRow_ = -1;
};
