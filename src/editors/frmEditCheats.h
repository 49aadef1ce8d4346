#pragma once
// The cheat editor: every cheat code of the patch tables at once, one text field each.
// In a classic patch a code cannot grow past the room the engine has for it.
#include "editors/EditorWindow.h"

#include <array>
#include <cstddef>

class CheatValidator;

class frmEditCheats : public EditorWindow {
    Q_OBJECT
public:
    frmEditCheats(Program& program, frmMain& main, EditorLinks& links);

    void fillStaticData() override;
    void markChangedEntries() override;

    struct CheatField {
        const char* name;
        const char* label;
    };
    // In cheat table order.
    static const std::array<CheatField, 17> kCheatFields;

private:
    void buildLayout();
    void cheatEdited(size_t i);
    void showStored(size_t i);
    void restoreAll();

    std::array<QLineEdit*, 17> fields_{};
    std::array<CheatValidator*, 17> validators_{};
    QPushButton* cmdRestoreAll;
};
