/*
 * Shows the engine's states in two layers. StateListModel is the whole table, row r being state r,
 * with its texts read live from the patch tables and the action mnemonics cached by reload.
 * ListedStates is a proxy over a chosen part of those rows: states_ leads from a row to its state,
 * rows_ from a state back to its row or -1, and rebuildRows derives the second from the first.
 * Changes and resets of the source pass through the proxy, which turns source rows into its own.
 */
#include "editors/StateListModel.h"

#include "core/modParse.h"
#include "core/modUtil.h"
#include "editors/EditorFields.h"
#include "engine/modTables.h"
#include "program/Program.h"
#include "shell/Latin1.h"

#include <algorithm>
#include <limits>

namespace {
// Indexed by Column, so the order must follow the enum.
const char* const kHeaders[StateListModel::ColumnCount] = {"#",    "Name", "Spr",  "Frm",  "Lit",
                                                           "Next", "Dur",  "Par1", "Par2", "Action"};
}

StateListModel::StateListModel(const Program& program, QObject* parent)
    : QAbstractTableModel(parent), program_(program) {
    reload();
}

void StateListModel::reload() {
    beginResetModel();
    // Capped because Qt counts rows in int.
    rows_ = static_cast<int>(
        std::min<size_t>(program_.patchTables.states.size(), std::numeric_limits<int>::max()));
    mnemonics_.clear();
    // The map may be null, which leaves mnemonics_ empty and the Action cells blank. Its text keys
    // are turned into numbers once here, since cellText looks one up for each Action cell it is
    // asked for.
    if (const SettingsMapPtr& mnemonics = program_.engine.codePointerMnemonics)
        for (const auto& [key, value] : *mnemonics)
            mnemonics_.emplace(modParse::LeadingInt32(key), latin1::toQt(value.text()));
    endResetModel();
}

// Both ends are inclusive and clamped to the table: with 100 rows, -5 to 200 announces rows 0 to
// 99, and 100 to 120 announces nothing.
void StateListModel::statesChanged(int32_t first, int32_t last) {
    first = std::max(first, 0);
    last = std::min(last, rows_ - 1);
    if (first > last) return;
    emit dataChanged(index(first, 0), index(last, ColumnCount - 1), {Qt::DisplayRole});
}

int StateListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int StateListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString StateListModel::cellText(int32_t state, int column) const {
    const EngineTables& tables = program_.patchTables;
    // Checked against the live table, not rows_, so a row the views still know from before a
    // reload reads as empty text.
    if (state < 0 || static_cast<size_t>(state) >= tables.states.size()) return {};
    const StateRecord& s = tables.states[static_cast<size_t>(state)];
    switch (column) {
    case Number:
        return QString::number(state);
    case Name:
        return latin1::toQt(modUtil::CleanName(modTables::StateSpriteText(tables, state)));
    case Sprite:
        return QString::number(s.spriteNumber);
    case Frame:
        // Bit 15 is the full bright flag and has the Lit column to itself: 0x8003 shows as frame 3
        // with Lit "Yes".
        return QString::number(s.spriteSubnumber & ~int32_t{0x8000});
    case Lit:
        return (s.spriteSubnumber & 0x8000) ? QStringLiteral("Yes") : QStringLiteral("No");
    case Next:
        return QString::number(s.nextFrame);
    case Duration:
        return QString::number(s.duration);
    case Parameter1:
        return QString::number(s.parameter1);
    case Parameter2:
        return QString::number(s.parameter2);
    case Action: {
        // stateActions is a separate list that may be shorter than states. An action value without
        // a mnemonic shows as an empty cell as well.
        if (static_cast<size_t>(state) >= tables.stateActions.size()) return {};
        const auto found = mnemonics_.find(tables.stateActions[static_cast<size_t>(state)]);
        return found == mnemonics_.end() ? QString() : found->second;
    }
    default:
        return {};
    }
}

QVariant StateListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return cellText(index.row(), index.column());
    if (role == Qt::TextAlignmentRole) {
        const int column = index.column();
        const bool text = column == Name || column == Lit || column == Action;
        return QVariant::fromValue(Qt::AlignVCenter | (text ? Qt::AlignLeft : Qt::AlignRight));
    }
    if (role == Qt::FontRole) {
        // States the patch changes stand out.
        const auto s = static_cast<size_t>(index.row());
        const EngineTables &patch = program_.patchTables, &defaults = program_.defaultTables;
        // The action lies outside the record, so it is compared on its own. A state past the end
        // of the defaults counts as unchanged.
        const bool changed = s < patch.states.size() && s < defaults.states.size() &&
                             (!(patch.states[s] == defaults.states[s]) ||
                              (s < patch.stateActions.size() && s < defaults.stateActions.size() &&
                               patch.stateActions[s] != defaults.stateActions[s]));
        return editors::ChangedEntryFont(changed);
    }
    return {};
}

// Rows never have children: a view that lays out every row then asks nothing more of them.
constexpr Qt::ItemFlags kRowFlags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;

Qt::ItemFlags StateListModel::flags(const QModelIndex& index) const {
    return index.isValid() ? kRowFlags : Qt::NoItemFlags;
}

QVariant StateListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) return {};
    if (role == Qt::DisplayRole) return QString(kHeaders[section]);
    return {};
}

ListedStates::ListedStates(QObject* parent) : QAbstractProxyModel(parent) {}

void ListedStates::setSourceModel(QAbstractItemModel* source) {
    // Otherwise the old source's changes would still reach this proxy and be read as rows of the
    // new one.
    if (QAbstractItemModel* old = sourceModel()) disconnect(old, nullptr, this, nullptr);
    beginResetModel();
    QAbstractProxyModel::setSourceModel(source);
    // State numbers picked for the old source mean nothing in the new one, so the list is empty
    // until setListedStates is called.
    states_.clear();
    rebuildRows();
    endResetModel();
    if (!source) return;
    connect(source, &QAbstractItemModel::dataChanged, this, &ListedStates::sourceChanged);
    // Opens this proxy's reset before the source changes; the modelReset handler below closes it.
    // The views are thus told to drop their indexes before the rows behind them go.
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(source, &QAbstractItemModel::modelReset, this, [this] {
        // A smaller table keeps only the states it still has.
        const int rows = sourceModel()->rowCount();
        std::erase_if(states_, [rows](int32_t s) { return s >= rows; });
        // Must follow the erase, because rebuildRows indexes rows_ by state without a check. It is
        // needed even when no state was dropped, as rows_ has one slot per source row.
        rebuildRows();
        endResetModel();
    });
}

// Expects the states in ascending order, since sourceChanged finds its range by binary search.
// States outside the source are dropped here; duplicates are not, and rowOf would give the last
// row of such a state.
void ListedStates::setListedStates(std::vector<int32_t> states) {
    const int rows = sourceModel() ? sourceModel()->rowCount() : 0;
    std::erase_if(states, [rows](int32_t s) { return s < 0 || s >= rows; });
    if (states == states_) return;
    // Another listing of the same table is a change of layout, not a new model: a view
    // keeps its selection, current row and scroll position on the states still listed,
    // which a reset would drop for the editor to build again at each key typed.
    emit layoutAboutToBeChanged();
    // The views' selection and current row hang on persistent indexes. The state behind each is
    // noted before states_ is replaced, as stateAt would read the new list afterwards.
    const QModelIndexList before = persistentIndexList();
    std::vector<int32_t> held;
    held.reserve(static_cast<size_t>(before.size()));
    for (const QModelIndex& index : before) held.push_back(stateAt(index.row()));
    states_ = std::move(states);
    rebuildRows();
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        // When {3, 7, 9} narrows to {7, 9}, an index on row 1 (state 7) moves to row 0, and one on
        // state 3 becomes invalid.
        const int row = rowOf(held[static_cast<size_t>(i)]);
        after.push_back(row < 0 ? QModelIndex() : index(row, before[i].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

// With five source states and states_ {1, 4}, rows_ becomes {-1, 0, -1, -1, 1}. Each entry of
// states_ must lie within the source. columns_ is kept so that index needs no call into the
// source.
void ListedStates::rebuildRows() {
    columns_ = sourceModel() ? sourceModel()->columnCount() : 0;
    rows_.assign(sourceModel() ? static_cast<size_t>(sourceModel()->rowCount()) : 0, -1);
    for (size_t r = 0; r < states_.size(); ++r) rows_[static_cast<size_t>(states_[r])] = static_cast<int>(r);
}

int ListedStates::rowOf(int32_t state) const {
    return state >= 0 && static_cast<size_t>(state) < rows_.size() ? rows_[static_cast<size_t>(state)] : -1;
}

int32_t ListedStates::stateAt(int row) const {
    return row >= 0 && static_cast<size_t>(row) < states_.size() ? states_[static_cast<size_t>(row)] : -1;
}

void ListedStates::sourceChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                 const QList<int>& roles) {
    // The listed states between the two rows, as one range of this list.
    const auto first = std::lower_bound(states_.begin(), states_.end(), topLeft.row());
    // With {2, 5, 9} listed and source rows 3 to 8 changed, first stands at 5 and last at 9, so
    // only row 1 is announced.
    const auto last = std::upper_bound(states_.begin(), states_.end(), bottomRight.row());
    // None of the changed states is listed.
    if (first >= last) return;
    emit dataChanged(index(static_cast<int>(first - states_.begin()), topLeft.column()),
                     index(static_cast<int>(last - states_.begin()) - 1, bottomRight.column()), roles);
}

QModelIndex ListedStates::mapToSource(const QModelIndex& proxyIndex) const {
    if (!proxyIndex.isValid() || !sourceModel()) return {};
    const int32_t state = stateAt(proxyIndex.row());
    return state < 0 ? QModelIndex() : sourceModel()->index(state, proxyIndex.column());
}

QModelIndex ListedStates::mapFromSource(const QModelIndex& sourceIndex) const {
    if (!sourceIndex.isValid()) return {};
    const int row = rowOf(sourceIndex.row());
    // A source row that is not listed has no place here and maps to an invalid index.
    return row < 0 ? QModelIndex() : index(row, sourceIndex.column());
}

QModelIndex ListedStates::index(int row, int column, const QModelIndex& parent) const {
    // Asked once per row when a view lays the list out: no calls into the source here.
    if (parent.isValid() || row < 0 || static_cast<size_t>(row) >= states_.size() || column < 0 ||
        column >= columns_)
        return {};
    // Row and column are all an index carries; mapToSource finds the state through states_.
    return createIndex(row, column);
}

QModelIndex ListedStates::parent(const QModelIndex&) const {
    return {};
}

int ListedStates::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(states_.size());
}

int ListedStates::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

// Answered without asking the source, which saves a mapping for each row; a StateListModel gives
// the same flags.
Qt::ItemFlags ListedStates::flags(const QModelIndex& index) const {
    return index.isValid() ? kRowFlags : Qt::NoItemFlags;
}
