#pragma once
// A flag word shown as a list of check boxes, one per named bit in bit order, each with
// the name the engine configuration gives it and its tool tip.
#include "config/SettingsTree.h"

#include <QTreeWidget>

#include <cstdint>

class FlagTree : public QTreeWidget {
public:
    // `rows`: how many rows the tree asks room for, so that a word shows without scrolling.
    FlagTree(QWidget* parent, int rows);
    QSize sizeHint() const override;
    // A word of a few bits asks for no more than its rows.
    QSize minimumSizeHint() const override;

    // One node per name (the value of each entry), with the tool tip at the same position.
    // Names past the 32nd have no bit to stand for: shown, but not as check boxes.
    void fill(const SettingsMapPtr& names, const SettingsMapPtr& tooltips);
    // Checks the nodes of the set bits; the bits of `mixed` show partly checked (several
    // entries that differ).
    void showBits(int32_t bits, int32_t mixed = 0);
    // The bit a node stands for, -1 for none.
    int bitOf(QTreeWidgetItem* node) const;

    static constexpr int kBits = 32;

private:
    int rows_;
};
