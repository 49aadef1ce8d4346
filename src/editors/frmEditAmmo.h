#pragma once
// The ammo editor: the ammunition types of the patch tables by name, each with the
// most a player can carry and the amount a pickup gives. Renames and restores them.
#include "editors/EditorWindow.h"
#include "engine/EngineTables.h"

#include <array>
#include <cstdint>

class QLabel;
class QListWidget;

class frmEditAmmo : public EditorWindow {
    Q_OBJECT
public:
    frmEditAmmo(Program& program, frmMain& main, EditorLinks& links);

    void fillStaticData() override;
    void updateForm() override;

    // Row of lstAmmo shown (the ammo type's table index), -1 when there is none.
    int32_t currentAmmo() const { return currentAmmo_; }

    static constexpr int32_t kMaximumAmount = 999999;
    struct AmountField {
        const char* name;
        const char* label;
        const char* toolTip;
        int32_t AmmoRecord::*member;
    };
    static const std::array<AmountField, 2> kAmountFields;

protected:
    int32_t currentEntry() const override { return currentAmmo_; }
    void showEntry(int32_t index) override;
    void markChangedEntries() override;
    // The fields of the shown ammo that differ from the engine's default.
    void markChangedFields();
    void patchStored(PatchTable table, int32_t index) override;

private:
    void buildLayout();
    AmmoRecord* record();
    void amountEdited(const AmountField& f, QLineEdit* field);
    void rename();
    void restore();

    int32_t currentAmmo_ = -1;

    QListWidget* lstAmmo;
    std::array<QLabel*, 2> amountLabels_{};
    std::array<QLineEdit*, 2> amountFields_{};
    QPushButton* cmdRename;
    QPushButton* cmdRestore;
};
