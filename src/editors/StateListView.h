#pragma once
// A list of states in the editors' fixed-width font: one line per state, the columns
// of the state list model, no sorting. Typing a number jumps to that state (or the
// next one listed after it).
#include <QTreeView>

class StateListView : public QTreeView {
    Q_OBJECT
public:
    explicit StateListView(QWidget* parent = nullptr);

    // Column widths for the font; called once the model is set.
    void fitColumns();
    // Row of the first listed state not below `state`, -1 when none.
    int rowAtOrAfter(int state) const;

    void keyboardSearch(const QString& search) override;
    // Wide enough for every column, some thirty rows high.
    QSize sizeHint() const override;

protected:
    // Only the rows shown are drawn again: the tree view would visit every row of the
    // range, which with all 100000 states selected and edited is far too slow.
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

private:
    QString typed_;
    qint64 lastKey_ = 0;
};
