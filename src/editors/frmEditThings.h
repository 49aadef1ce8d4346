#pragma once
// The thing editor: one thing of the patch tables at a time, with its numbers, its
// state and sound fields linked to the other editors, and its flags as a tree of
// check boxes. Renames and restores things. For an engine with the MBF21 fields it
// also shows those: the groups, fast speed, melee range, rip sound, dropped item and the
// MBF21 flags.
#include "editors/EditorWindow.h"
#include "engine/EngineTables.h"

#include <array>
#include <cstdint>
#include <optional>

class FlagTree;
class PictureBox;
class QComboBox;
class SearchBox;
class StatePreview;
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
    StatePreview& preview() { return *preview_; }

    // How a number field shows and stores its record field.
    enum class Scale { Plain, Fixed, Speed };
    struct NumberField {
        const char* name;
        const char* label;
        const char* toolTip;
        int32_t ThingRecord::*member;
        Scale scale;
        std::optional<int32_t> none = std::nullopt; // the value an empty field stands for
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
    static const std::array<NumberField, 5> kMbf21NumberFields;

protected:
    int32_t stateOwnerThing() const override { return currentThing_; }
    int32_t currentEntry() const override { return currentThing_; }
    void showEntry(int32_t index) override;
    void markChangedEntries() override;
    // The fields of the shown thing that differ from the engine's default.
    void markChangedFields();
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
    // Adds the next thing of a growing table and shows it.
    void newThing();
    // Lists the things another editor or "New" added.
    void listAddedThings();
    // Copies the thing with its states after the user saw where they go.
    void duplicate();
    QString thingTitle(int32_t thing) const;
    // Shows the first state of the chosen chain, still.
    void showPreview();

    // The MBF21 controls exist while the engine has the MBF21 fields.
    void buildMbf21Panel();
    void fillDroppedItems();
    void showDroppedItem(int32_t number);
    void droppedItemChosen(int row);
    void showMbf21(const ThingRecord& thing);

    int32_t currentThing_ = -1;

    SearchBox* txtSearch;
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
    QPushButton* cmdNewThing = nullptr; // while the engine's tables grow
    QHBoxLayout* selectionRow_ = nullptr;
    QPushButton* cmdDuplicate;
    PictureBox* picThing;
    QComboBox* cmbPreviewChain;
    StatePreview* preview_;
    QHBoxLayout* columns_ = nullptr;

    struct Mbf21Panel {
        QGroupBox* frame = nullptr;
        std::array<QLineEdit*, 5> numbers{};
        LinkedField ripSound;
        QComboBox* cmbDroppedItem = nullptr;
        FlagTree* trvMbf21Flags = nullptr;
    };
    std::optional<Mbf21Panel> mbf21_;
};
