/*
 * Serves the patch's strings to a table view, reading each cell from the tables when asked and
 * storing only the row count. That count changes solely inside the reset in reload, so views and
 * model agree on it even if the table has changed size since. The engine's extended mode decides
 * what the middle column holds, its heading and its alignment.
 */
#include "editors/StringListModel.h"

#include "core/TextEscapes.h"
#include "editors/EditorFields.h"
#include "engine/modTables.h"
#include "program/Program.h"
#include "shell/Latin1.h"

#include <QFont>

#include <algorithm>
#include <limits>

namespace {
// The values are the column positions, and ColumnCount has to stay last because it serves as their
// number.
enum Column { Number, LengthOrMnemonic, Text, ColumnCount };
// Tool tips show a story screen whole, not a whole table file.
constexpr size_t kToolTipLimit = 4000;
} // namespace

StringListModel::StringListModel(const Program& program, QObject* parent)
    : QAbstractTableModel(parent), program_(program) {
    reload();
}

int StringListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : rows_;
}

int StringListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant StringListModel::data(const QModelIndex& index, int role) const {
    const auto& strings = program_.patchTables.strings;
    // Checked against both the announced count and the live table, as the table may have shrunk
    // before reload is called.
    if (!index.isValid() || index.row() >= rows_ || static_cast<size_t>(index.row()) >= strings.size())
        return {};
    const size_t row = static_cast<size_t>(index.row());
    const StringRecord& record = strings[row];
    const bool extended = program_.engine.extendedMode;
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case Number:
            return index.row();
        case LengthOrMnemonic: {
            if (!extended) return record.length;
            const SettingsMapPtr& boom = program_.engine.boomStrings;
            // Mnemonics are matched by position: row 5 takes the key at position 5, and rows past
            // the end of the list stay blank.
            return boom && row < boom->size() ? latin1::toQt(boom->keyAt(row)) : QString();
        }
        case Text:
            return latin1::toQt(EscapeString(record.text));
        default:
            return {};
        }
    case Qt::ToolTipRole:
        if (index.column() != Text) return {};
        // As rich text, so that a text that looks like markup shows as it is.
        return "<div style=\"white-space: pre-wrap\">" +
               latin1::toQt(EscapeForEditing(record.text.substr(0, kToolTipLimit)))
                   .trimmed()
                   .toHtmlEscaped() +
               "</div>";
    case Qt::FontRole: {
        // Strings the patch changes stand out.
        return editors::ChangedEntryFont(record.text != modTables::StartingString(program_, row).text);
    }
    case Qt::TextAlignmentRole:
        // Numbers line up on the right; in extended mode the middle column holds names and keeps
        // the default alignment.
        if (index.column() == Number || (index.column() == LengthOrMnemonic && !extended))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant StringListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case Number:
        return "#";
    case LengthOrMnemonic:
        return program_.engine.extendedMode ? "String" : "Length";
    case Text:
        return "String";
    default:
        return {};
    }
}

void StringListModel::stringChanged(int32_t index) {
    // With no rows the last index below would be row -1, which is invalid.
    if (rows_ == 0) return;
    if (index < 0) {
        // No roles are named, which tells views that all may have changed, so the font marking
        // changed strings is fetched again along with the text.
        emit dataChanged(this->index(0, 0), this->index(rows_ - 1, ColumnCount - 1));
    } else if (index < rows_) {
        emit dataChanged(this->index(index, 0), this->index(index, ColumnCount - 1));
    }
}

void StringListModel::reload() {
    beginResetModel();
    rows_ = static_cast<int>(std::min<size_t>(program_.patchTables.strings.size(),
                                              static_cast<size_t>(std::numeric_limits<int>::max())));
    endResetModel();
    // The middle heading depends on the engine's mode, so the headings are announced as well as
    // the rows.
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}
