#pragma once
// The string editor's list over the patch tables' strings: one row per string in table
// order, with its number, its length (classic engines) or mnemonic (extended ones), and
// its text in escaped form.
#include <QAbstractTableModel>

#include <cstdint>

struct Program;

class StringListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    StringListModel(const Program& program, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // String `index` (-1: every string) holds a new value.
    void stringChanged(int32_t index);
    // The engine or its table changed: rebuilds every row.
    void reload();

private:
    const Program& program_;
    int rows_ = 0; // what the views were last told
};
