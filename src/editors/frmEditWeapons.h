#pragma once
// The weapon editor: the weapons of the patch tables by name, each with the ammunition
// it uses and the five states that animate it, linked to the state editor. Renames and
// restores weapons. For an engine with the MBF21 fields it also shows a weapon's ammo
// per shot and MBF21 flags.
#include "editors/EditorWindow.h"
#include "engine/EngineTables.h"

#include <array>
#include <cstdint>
#include <optional>

class FlagTree;
class QComboBox;
class QGroupBox;
class QTreeWidgetItem;
class QVBoxLayout;
class QLabel;
class QListWidget;
class SearchBox;

class frmEditWeapons : public EditorWindow {
    Q_OBJECT
public:
    frmEditWeapons(Program& program, frmMain& main, EditorLinks& links);

    void fillStaticData() override;
    void updateForm() override;

    // Row of lstWeapons shown (the weapon's table index), -1 when there is none.
    int32_t currentWeapon() const { return currentWeapon_; }
    // The ammo type that stands for "no ammunition": one past the number of ammo types,
    // as engines count them.
    int32_t noAmmoValue() const;

    struct StateField {
        const char* stem;
        const char* label;
        const char* toolTip;
        int32_t WeaponRecord::*member;
    };
    static const std::array<StateField, 5> kStateFields;

protected:
    int32_t stateOwnerWeapon() const override { return currentWeapon_; }
    int32_t currentEntry() const override { return currentWeapon_; }
    void showEntry(int32_t index) override;
    void markChangedEntries() override;
    // The fields of the shown weapon that differ from the engine's default.
    void markChangedFields();
    void patchStored(PatchTable table, int32_t index) override;

private:
    void buildLayout();
    WeaponRecord* record();
    void fillAmmoTypes();
    void showAmmoType(int32_t ammoType);
    void ammoTypeChosen(int row);
    void rename();
    // Copies the weapon and its states onto the weapon the user names.
    void duplicate();
    void restore();

    // The MBF21 controls exist while the engine has the MBF21 fields.
    void buildMbf21Panel();
    void ammoPerShotEdited();

    int32_t currentWeapon_ = -1;

    SearchBox* txtSearch;
    QListWidget* lstWeapons;
    QLabel* lblAmmoType;
    QComboBox* cmbAmmoType;
    std::array<QLabel*, 5> stateLabels_{};
    std::array<LinkedField, 5> stateFields_{};
    QPushButton* cmdRename;
    QPushButton* cmdRestore;
    QPushButton* cmdDuplicate;
    QVBoxLayout* right_ = nullptr;

    struct Mbf21Panel {
        QGroupBox* frame = nullptr;
        QLineEdit* txtAmmoPerShot = nullptr;
        FlagTree* trvWeaponFlags = nullptr;
    };
    std::optional<Mbf21Panel> mbf21_;
};
