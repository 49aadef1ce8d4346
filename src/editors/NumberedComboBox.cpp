/*
 * Draws a number in front of each name without storing it in the items: the popup's delegate and
 * the closed box's paintEvent both take their text from shownText, so the two agree.
 */
#include "editors/NumberedComboBox.h"

#include <QAbstractItemView>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace {
class NumberedDelegate : public QStyledItemDelegate {
public:
    explicit NumberedDelegate(const NumberedComboBox* box) : QStyledItemDelegate(nullptr), box_(box) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = box_->shownText(index.row());
    }

private:
    const NumberedComboBox* box_;
};
} // namespace

NumberedComboBox::NumberedComboBox(int firstNumber, QWidget* parent)
    : QComboBox(parent), firstNumber_(firstNumber) {
    auto* delegate = new NumberedDelegate(this);
    // Built with no parent; this ties its life to the box whose pointer it holds.
    delegate->setParent(this);
    setItemDelegate(delegate);
}

QString NumberedComboBox::shownText(int row) const {
    if (row < 0 || row >= count()) return {};
    // With firstNumber_ 1, row 0 named "Fist" shows as "1  Fist".
    return QString::number(row + firstNumber_) + QStringLiteral("  ") + itemText(row);
}

void NumberedComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    if (currentIndex() >= 0) option.currentText = shownText(currentIndex());
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
