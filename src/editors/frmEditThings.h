#pragma once
// The thing editor: one thing of the patch tables at a time, with its numbers, its
// state and sound fields linked to the other editors, and its flags as a tree of
// check boxes. Renames and restores things.
#include "editors/EditorWindow.h"
#include "engine/EngineTables.h"

#include <array>
#include <cstdint>

class FlagTree;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QTreeWidgetItem;

class frmEditThings : public EditorWindow {
    Q_OBJECT
public:
    frmEditThings(Program& program, frmMain& main, EditorLinks& links);

    void fillStaticData() override;
    void updateForm() override;

    // Row of cmbThingNames shown (the thing's table index), -1 when there is none.
    int32_t currentThing() const { return currentThing_; }

    // How a number field shows and stores its record field.
    enum class Scale { Plain, Fixed, Speed };
    struct NumberField {
        const char* name;
        const char* label;
        const char* toolTip;
        int32_t ThingRecord::*member;
        Scale scale;
    };
    struct LinkedNumber {
        const char* stem;
        const char* label;
        const char* toolTip;
        int32_t ThingRecord::*member;
    };
    static const std::array<NumberField, 9> kNumberFields;
    static const std::array<LinkedNumber, 8> kStateFields;
    static const std::array<LinkedNumber, 5> kSoundFields;

protected:
    int32_t stateOwnerThing() const override { return currentThing_; }
    int32_t currentEntry() const override { return currentThing_; }
    void patchStored(PatchTable table, int32_t index) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    ThingRecord* record();
    QString shownText(const NumberField& f, const ThingRecord& thing) const;
    void numberEdited(const NumberField& f, QLineEdit* field);
    void flagChanged(QTreeWidgetItem* node);
    void showFlagTip(int y);
    void rename();
    void restore();

    int32_t currentThing_ = -1;

    QComboBox* cmbThingNames;
    std::array<QLabel*, 9> numberLabels_{};
    std::array<QLineEdit*, 9> numberFields_{};
    std::array<QLabel*, 8> stateLabels_{};
    std::array<LinkedField, 8> stateFields_{};
    std::array<QLabel*, 5> soundLabels_{};
    std::array<LinkedField, 5> soundFields_{};
    FlagTree* trvFlags;
    QPushButton* cmdRename;
    QPushButton* cmdRestore;
};
