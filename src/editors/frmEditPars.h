#pragma once
// The par time editor: the par times of an extended patch, one row each, with the
// selected one's episode, map and time in fields below the list.
#include "editors/EditorWindow.h"

#include <cstdint>

class QLabel;
class QTreeWidget;

class frmEditPars : public EditorWindow {
    Q_OBJECT
public:
    frmEditPars(Program& program, frmMain& main, EditorLinks& links);

    void fillStaticData() override;
    void showEntry(int32_t index) override;
    // Every par time shows in bold, as a changed entry of another list does: the
    // engine's own par times are not entries of the tables, so each one differs.
    void markChangedEntries() override;

    // "MAP01" for episode 0 (at least two digits), else "E1M2".
    static QString MapName(int32_t episode, int32_t map);
    // The seconds as minutes and seconds: 90 -> "1:30", -90 -> "-1:30".
    static QString TimeText(int32_t seconds);
    static QString PadLeft(const QString& text, QChar pad, int width);

    // The selected row (its par time's index; the current one of several), -1 when none.
    int32_t selectedRow() const;

private:
    enum Column { Episode, Map, Time };

    void buildLayout();
    void SetParFieldsEnabled(bool enabled);
    void ShowSelectedPar();
    void UpdateMapTitle();
    void parEdited(Column column, QLineEdit* field);
    void add();
    void remove();
    void selectRow(int row);

    QTreeWidget* lvwPars;
    QLabel* lblEpisode;
    QLineEdit* txtEpisode;
    QLabel* lblMap;
    QLineEdit* txtMap;
    QLabel* lblTime;
    QLineEdit* txtTime;
    QLabel* lblMapTitle;
    QPushButton* cmdAdd;
    QPushButton* cmdRemove;
};
