#pragma once
// The sound table of the patch tables as a list: one row per sound in table order
// (row r shows sound r), one column per shown field.
#include <QAbstractTableModel>

#include <cstdint>

struct EngineTables;

class SoundListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Number, Name, Offset, Singular, Priority, Refer, Pitch, Volume, ColumnCount };

    // Rows that differ from `defaults` (when given) show in bold.
    explicit SoundListModel(const EngineTables& tables, const EngineTables* defaults = nullptr,
                            QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The table has another shape or other contents throughout (a new engine or patch).
    void reload();
    // Sound `sound` holds new values; -1 for every sound.
    void soundChanged(int32_t sound);

private:
    const EngineTables& tables_;
    const EngineTables* defaults_;
    // The row count the views know of; the tables may be replaced before reload().
    int rows_ = 0;
};
