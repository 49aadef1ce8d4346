#pragma once
// The state table as a list: one row per state of the patch tables (row n is state n)
// with the columns the state lists show. The state selector shows it whole; the state
// editor shows the states its filter lists through ListedStates.
#include <QAbstractProxyModel>
#include <QAbstractTableModel>

#include <cstdint>
#include <unordered_map>
#include <vector>

struct Program;

class StateListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Number,
        Name,
        Sprite,
        Frame,
        Lit,
        Next,
        Duration,
        Parameter1,
        Parameter2,
        Action,
        ColumnCount
    };

    explicit StateListModel(const Program& program, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The tables or the engine changed shape: every row anew.
    void reload();
    // States first..last hold new values: one change for the rows between them.
    void statesChanged(int32_t first, int32_t last);

    QString cellText(int32_t state, int column) const;

private:
    const Program& program_;
    int rows_ = 0;
    std::unordered_map<int32_t, QString> mnemonics_; // action value -> mnemonic
};

// The states a filter lists, in ascending order, as rows of the state list model.
class ListedStates : public QAbstractProxyModel {
    Q_OBJECT
public:
    explicit ListedStates(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source) override;
    // Lists these states (ascending, each once); states outside the table are dropped.
    void setListedStates(std::vector<int32_t> states);
    const std::vector<int32_t>& states() const { return states_; }
    // Row of a state, -1 when it is not listed; the state of a row, -1 outside the list.
    int rowOf(int32_t state) const;
    int32_t stateAt(int row) const;

    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void sourceChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);
    void rebuildRows();

    std::vector<int32_t> states_;
    std::vector<int> rows_; // per state of the table: its row, or -1
    int columns_ = 0;       // the source's, as of the last listing
};
