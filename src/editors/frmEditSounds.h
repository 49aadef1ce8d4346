#pragma once
// The sound editor: every sound of the patch tables in one list. A sound's singularity
// and priority are edited in the sound properties dialog; sounds are restored to their
// defaults and played from here. The thing editor's sound fields jump to its rows.
#include "editors/EditorWindow.h"

#include <cstdint>
#include <optional>

class QHBoxLayout;
class QPushButton;
class SearchBox;
class QTableView;
class SoundListModel;

class frmEditSounds : public EditorWindow, public SoundEditorLink {
    Q_OBJECT
public:
    frmEditSounds(Program& program, frmMain& main, EditorLinks& links);

    void fillStaticData() override;
    // Edits sound `SoundNum` in the properties dialog and stores what it returns. The
    // empty sound 0 and numbers outside the table open nothing.
    void startEditSound(int32_t SoundNum);

    void ShowSoundInEditor(int32_t row) override;
    std::optional<int32_t> selectedRow() const override;

protected:
    void showEntry(int32_t index) override {
        if (index >= 0) ShowSoundInEditor(index + 1);
    }
    void patchStored(PatchTable table, int32_t index) override;

private:
    // The sound the list's selection stands for: the current row when it is selected,
    // else the first selected row; nullopt with nothing selected.
    std::optional<int32_t> selectedSound() const;
    void restore();
    // Adds the next sound of a growing table and asks for its lump name.
    void newSound();
    // Asks for the lump name of an added sound (one the engine has no name for).
    void nameSound(int32_t sound);

    SoundListModel* model_;
    SearchBox* txtSearch;
    QTableView* lvwSounds;
    QPushButton* cmdPlay;
    QPushButton* cmdRestore;
    // While the engine's tables grow.
    QPushButton* cmdNewSound = nullptr;
    QPushButton* cmdNameSound = nullptr;
    QHBoxLayout* buttons_ = nullptr;
};
