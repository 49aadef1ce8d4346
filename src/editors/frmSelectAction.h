#pragma once
// The action selector: the engine's actions by mnemonic, with the chosen one's name and
// description. Modal; Accept, Enter and a double-click choose, Cancel, Escape and the
// close box do not.
#include "editors/SelectorDialog.h"
#include "editors/SelectorPorts.h"
#include "editors/StateTexts.h"

#include <optional>
#include <vector>

class QLabel;
class SearchBox;
class QListWidget;
struct Program;

class frmSelectAction : public SelectorDialog, public ActionSelector {
    Q_OBJECT
public:
    explicit frmSelectAction(Program& program, QWidget* parent = nullptr);

    void fillStaticData();
    std::optional<int32_t> selectAction(int32_t preselect) override;

    // Opening: selects the row of action `preselect` (none for a value not listed).
    void begin(int32_t preselect);
    // The action value chosen by the last Accept; nullopt after Cancel or with no row.
    std::optional<int32_t> choice() const { return choice_; }

    void accept() override;
    void reject() override;

private:
    void showAction(int row);
    int selectedRow() const;

    Program& program_;
    std::vector<editors::ActionEntry> actions_;
    SearchBox* txtSearch;
    QListWidget* lstActions;
    QLabel* lblActionTitle;
    QLabel* lblDescription;
    std::optional<int32_t> choice_;
};
