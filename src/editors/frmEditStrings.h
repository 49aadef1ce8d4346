#pragma once
// The string editor: the engine's replaceable texts in a list, each edited in the
// string properties dialog, restored to the engine's own text one or several at a time.
#include "editors/EditorWindow.h"

#include <cstdint>
#include <optional>

class QTreeView;
class SearchBox;
class StringListModel;

class frmEditStrings : public EditorWindow {
    Q_OBJECT
public:
    frmEditStrings(Program& program, frmMain& main, EditorLinks& links);

    void fillStaticData() override { updateStringList(); }
    // Rebuilds the list for the current engine, keeping the selected row.
    void updateStringList();
    // Rewrites the row of string `s`.
    void FillStringRow(int32_t s);
    // Edits string `s` in the string properties dialog and stores what it accepts.
    void editString(int32_t s);
    // The string whose row is selected: the current row when it is selected, otherwise
    // the first selected one; nullopt without a selection.
    std::optional<int32_t> selectedString() const;

    QSize sizeHint() const override;

protected:
    void showEntry(int32_t index) override;
    void patchStored(PatchTable table, int32_t index) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restore();

    StringListModel* model_;
    SearchBox* txtSearch;
    QTreeView* lvwStrings;
    QPushButton* cmdRestore;
};
