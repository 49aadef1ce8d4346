#pragma once
// The miscellaneous editor: the player's start values, armour classes, what power-ups
// and cheats give, the BFG's cells per shot and whether monsters fight each other.
#include "editors/EditorWindow.h"
#include "engine/EngineTables.h"

#include <array>
#include <cstdint>

class QCheckBox;
class QLabel;

class frmEditMisc : public EditorWindow {
    Q_OBJECT
public:
    frmEditMisc(Program& program, frmMain& main, EditorLinks& links);

    void fillStaticData() override;
    void markChangedEntries() override;

    struct ValueField {
        const char* name;
        const char* label;
        int32_t MiscRecord::*member;
        int32_t MiscRecord::*copy; // the further copy set with it, or null
        int32_t minimum, maximum;
    };
    // In record order; the BFG field has a field of its own.
    static const std::array<ValueField, 14> kValueFields;

    // What the stored 8-bit BFG value shows as: 128 … 255 read as negative numbers.
    static int32_t SignedBfgValue(int32_t stored);

private:
    void buildLayout();
    // Clamps the field into the range, rewriting it when needed, and stores it.
    void StoreMiscValue(const ValueField& f, QLineEdit* field);
    void bfgEdited();
    void restoreAll();

    std::array<QLineEdit*, 14> fields_{};
    std::array<QLabel*, 14> labels_{};
    QLineEdit* txtBFGShot;
    QLabel* lblBFGShot;
    QCheckBox* chkMonstersInfight;
    QPushButton* cmdRestoreAll;
};
