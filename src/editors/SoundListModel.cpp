/*
 * Presents the sound records as a table. data reads the live tables at each call and keeps no
 * copy, so after a store soundChanged only has to tell the views which cells to read again. The
 * row count is the exception: it is cached in rows_ and, once constructed, changes only inside the
 * reset that reload announces.
 */
#include "editors/SoundListModel.h"

#include "core/modUtil.h"
#include "editors/EditorFields.h"
#include "engine/EngineTables.h"
#include "engine/modTables.h"
#include "shell/Latin1.h"

#include <array>

namespace {
// Names and the yes/no column stand left, numbers right. data and headerData both use this, so a
// heading lines up with its values.
QVariant Alignment(int column) {
    const bool text = column == SoundListModel::Name || column == SoundListModel::Singular;
    return static_cast<int>(Qt::AlignVCenter | (text ? Qt::AlignLeft : Qt::AlignRight));
}

// Indexed by Column, so the order must follow the enum. The same holds for the tips below, where
// nullptr means the heading has no tip.
const std::array<const char*, SoundListModel::ColumnCount> kHeaders = {"#",   "Name",  "Offset", "Sng",
                                                                       "Pri", "Refer", "Pitch",  "Vol"};
// The short headings of the engine's own field names, spelt out.
const std::array<const char*, SoundListModel::ColumnCount> kHeaderTips = {
    nullptr,
    nullptr,
    "Offset: where the sound's name lies in the engine",
    "Singular: only one instance of the sound plays at a time",
    "Priority over other sounds when played",
    "Refer: the sound this one refers to, as the engine's memory address of its record (0 for none)",
    nullptr,
    "Volume"};
} // namespace

SoundListModel::SoundListModel(const EngineTables& tables, const EngineTables* defaults, QObject* parent)
    : QAbstractTableModel(parent), tables_(tables), defaults_(defaults) {
    rows_ = static_cast<int>(tables_.sounds.size());
}

int SoundListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int SoundListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SoundListModel::data(const QModelIndex& index, int role) const {
    // The tables may be shorter than rows_ until reload runs; the second check keeps a repaint in
    // between from reading past the end.
    if (!index.isValid() || index.row() >= rows_ || static_cast<size_t>(index.row()) >= tables_.sounds.size())
        return {};
    const auto sound = static_cast<int32_t>(index.row());
    const SoundRecord& record = tables_.sounds[static_cast<size_t>(sound)];
    if (role == Qt::TextAlignmentRole) return Alignment(index.column());
    if (role == Qt::FontRole) {
        const auto s = static_cast<size_t>(sound);
        // Either the record or the name may differ. A sound past the end of the defaults has
        // nothing to be compared with and counts as unchanged.
        const bool changed = defaults_ && s < defaults_->sounds.size() &&
                             (!(record == defaults_->sounds[s]) ||
                              (s < tables_.soundNames.size() && s < defaults_->soundNames.size() &&
                               tables_.soundNames[s] != defaults_->soundNames[s]));
        return editors::ChangedEntryFont(changed);
    }
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case Number:
        return QString::number(sound);
    case Name:
        return latin1::toQt(modUtil::CleanName(modTables::SoundNameText(tables_, sound)));
    case Offset:
        return QString::number(record.offset);
    case Singular:
        // Only 0 and 1 are a yes or no; another number shows as it is, as the dialog
        // shows it partly checked.
        if (record.singularity == 0) return QStringLiteral("No");
        if (record.singularity == 1) return QStringLiteral("Yes");
        return QString::number(record.singularity);
    case Priority:
        return QString::number(record.priority);
    case Refer:
        return QString::number(record.link);
    case Pitch:
        // The record keeps the pitch in negOne1 and the volume in negOne2.
        return QString::number(record.negOne1);
    case Volume:
        return QString::number(record.negOne2);
    default:
        return {};
    }
}

QVariant SoundListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) return {};
    if (role == Qt::DisplayRole) return QString::fromLatin1(kHeaders[static_cast<size_t>(section)]);
    if (role == Qt::TextAlignmentRole) return Alignment(section);
    if (role == Qt::ToolTipRole) {
        const char* tip = kHeaderTips[static_cast<size_t>(section)];
        return tip ? QVariant(QString::fromLatin1(tip)) : QVariant();
    }
    return {};
}

void SoundListModel::reload() {
    beginResetModel();
    // Taken between begin and end of the reset, so that the views don't meet a new count
    // unannounced.
    rows_ = static_cast<int>(tables_.sounds.size());
    endResetModel();
}

void SoundListModel::soundChanged(int32_t sound) {
    // Without rows, rows_ - 1 would be -1 and the range would end in an invalid index.
    if (rows_ == 0) return;
    if (sound < 0) {
        emit dataChanged(index(0, 0), index(rows_ - 1, ColumnCount - 1));
    } else if (sound < rows_) {
        // No roles are named, which means all of them: the font is read again too, as an edit can
        // make a row differ from the defaults or match them again.
        emit dataChanged(index(sound, 0), index(sound, ColumnCount - 1));
    }
}
