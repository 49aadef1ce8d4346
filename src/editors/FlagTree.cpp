/*
 * Shows a flag word as a flat list of check boxes, where row n stands for bit n. fill() builds the
 * rows from a table of names, showBits() then sets their boxes, and bitOf() leads from a changed
 * row back to its bit. The row count given at construction sets only the height, not how many rows
 * fill() adds.
 */
#include "editors/FlagTree.h"

#include "engine/Flags.h"
#include "shell/Latin1.h"

#include <QStyledItemDelegate>

#include <algorithm>

namespace {
constexpr int kFewRows = 4;

// A little air between the flag rows, so neighbouring check boxes do not touch.
class FlagRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(0, 2);
    }
};
} // namespace

FlagTree::FlagTree(QWidget* parent, int rows) : QTreeWidget(parent), rows_(rows) {
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setColumnCount(1);
    setUniformRowHeights(true);
    setItemDelegate(new FlagRowDelegate(this));
    if (rows_ <= kFewRows) {
        // Sized to show all of them: nothing to scroll, and no taller than that.
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
}

QSize FlagTree::sizeHint() const {
    // An empty tree reports -1 as its row height, so the font's height stands in until fill() has
    // run.
    const int row = std::max(sizeHintForRow(0), fontMetrics().height() + 2);
    return {QTreeWidget::sizeHint().width(), row * rows_ + 2 * frameWidth()};
}

QSize FlagTree::minimumSizeHint() const {
    return rows_ <= kFewRows ? QSize(QTreeWidget::minimumSizeHint().width(), sizeHint().height())
                             : QTreeWidget::minimumSizeHint();
}

void FlagTree::fill(const SettingsMapPtr& names, const SettingsMapPtr& tooltips) {
    clear();
    for (size_t i = 0; names && i < names->size(); ++i) {
        auto* node = new QTreeWidgetItem(QStringList{latin1::toQt(names->valueAt(i).text())});
        if (tooltips && i < tooltips->size()) node->setToolTip(0, latin1::toQt(tooltips->valueAt(i).text()));
        if (i < static_cast<size_t>(kBits)) {
            node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            node->setCheckState(0, Qt::Unchecked);
        } else {
            // Names beyond the last bit stay visible but disabled, and bitOf() gives -1 for them.
            node->setFlags(Qt::NoItemFlags);
        }
        addTopLevelItem(node);
    }
    updateGeometry();
}

// A mixed bit wins over its value: with bits 5 and mixed 4, row 0 is checked, row 1 clear and row
// 2 partly checked.
void FlagTree::showBits(int32_t bits, int32_t mixed) {
    const int nodes = std::min(topLevelItemCount(), kBits);
    for (int n = 0; n < nodes; ++n)
        topLevelItem(n)->setCheckState(0, GetFlag(mixed, n)  ? Qt::PartiallyChecked
                                          : GetFlag(bits, n) ? Qt::Checked
                                                             : Qt::Unchecked);
}

int FlagTree::bitOf(QTreeWidgetItem* node) const {
    const int bit = indexOfTopLevelItem(node);
    return bit >= 0 && bit < kBits ? bit : -1;
}
