#include "editors/StateListView.h"

#include "editors/EditorFields.h"
#include "editors/StateListModel.h"

#include <QApplication>
#include <QDateTime>
#include <QHash>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStaticText>
#include <QStyledItemDelegate>

namespace {

// Draws each cell's text from a laid-out copy kept per text, width and font: a list
// narrowed as a key is typed redraws every row it shows, and laying out each cell's text
// anew (the style does so several times per cell to place and elide it) took most of
// that frame. The style still draws the background, the selection and the focus.
class CellTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QString text = cell.text;
        cell.text.clear();
        const QWidget* widget = cell.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        if (text.isEmpty()) return;
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect room =
            style->subElementRect(QStyle::SE_ItemViewItemText, &cell, widget).adjusted(margin, 0, -margin, 0);
        if (room.width() <= 0) return;
        const QStaticText& laid = laidOut(text, room.width(), cell);
        const QSizeF size = laid.size();
        const double x =
            cell.displayAlignment & Qt::AlignRight ? room.right() + 1 - size.width() : room.left();
        const double y = room.top() + (room.height() - size.height()) / 2;
        const QPalette::ColorGroup group = !(cell.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : cell.state & QStyle::State_Active   ? QPalette::Normal
                                                                                 : QPalette::Inactive;
        painter->save();
        painter->setFont(cell.font);
        painter->setPen(cell.palette.color(
            group, cell.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setClipRect(room);
        painter->drawStaticText(QPointF(x, y), laid);
        painter->restore();
    }

private:
    const QStaticText& laidOut(const QString& text, int width, const QStyleOptionViewItem& cell) const {
        // The font's whole key costs as much to build as the layout it saves.
        const QFont& font = cell.font;
        const QString key =
            text + QChar(0) + QChar(static_cast<char16_t>(width)) +
            QChar(static_cast<char16_t>(font.pixelSize() > 0 ? font.pixelSize() : font.pointSize())) +
            QChar(static_cast<char16_t>(font.weight())) + QChar(font.italic() ? u'i' : u'n') + font.family();
        if (const auto found = cache_.constFind(key); found != cache_.constEnd()) return *found;
        // A long session shows many texts: start again rather than grow without end.
        if (cache_.size() > 8000) cache_.clear();
        QStaticText laid(cell.fontMetrics.elidedText(text, cell.textElideMode, width));
        laid.setTextFormat(Qt::PlainText);
        laid.prepare(QTransform(), cell.font);
        return *cache_.insert(key, laid);
    }

    mutable QHash<QString, QStaticText> cache_;
};

} // namespace

StateListView::StateListView(QWidget* parent) : QTreeView(parent) {
    editors::UseEditorFont(this);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSortingEnabled(false);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(true);
    header()->setSectionsMovable(false);
    setItemDelegate(new CellTextDelegate(this));
}

void StateListView::fitColumns() {
    const QFontMetrics metrics(font());
    const int pad = 14;
    // Widths by the widest text a column holds in practice.
    const char* const widest[StateListModel::ColumnCount] = {"00000", "MMMMM", "0000",   "Frm",    "Lit",
                                                             "00000", "0000",  "-32767", "-32767", ""};
    for (int c = 0; c < StateListModel::Action; ++c)
        setColumnWidth(
            c, std::max(metrics.horizontalAdvance(widest[c]),
                        header()->fontMetrics().horizontalAdvance(
                            model() ? model()->headerData(c, Qt::Horizontal).toString() : QString())) +
                   pad);
}

QSize StateListView::sizeHint() const {
    int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < header()->count(); ++c) width += columnWidth(c);
    // The action names need room too.
    width += QFontMetrics(font()).horizontalAdvance("MMMMMMMMMMMM");
    const int row = std::max(sizeHintForRow(0), fontMetrics().height() + 2);
    return {width, header()->sizeHint().height() + 30 * row + 2 * frameWidth()};
}

void StateListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                const QList<int>& roles) {
    // A flat list without editors: the rows shown are all the view has to bring up to
    // date, and a hidden one draws them afresh when it is shown.
    if (topLeft.parent().isValid()) return QTreeView::dataChanged(topLeft, bottomRight, roles);
    if (!isVisible()) return;
    const QModelIndex firstShown = indexAt(QPoint(0, 0));
    if (!firstShown.isValid()) return;
    const QModelIndex lastShown = indexAt(QPoint(0, viewport()->height() - 1));
    const int top = std::max(topLeft.row(), firstShown.row());
    const int bottom =
        std::min(bottomRight.row(), lastShown.isValid() ? lastShown.row() : model()->rowCount() - 1);
    if (top > bottom) return;
    QTreeView::dataChanged(model()->index(top, topLeft.column()),
                           model()->index(bottom, bottomRight.column()), roles);
}

int StateListView::rowAtOrAfter(int state) const {
    if (!model()) return -1;
    // Rows list states in ascending order.
    int low = 0, high = model()->rowCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (model()->index(middle, StateListModel::Number).data().toInt() < state)
            low = middle + 1;
        else
            high = middle;
    }
    return low < model()->rowCount() ? low : -1;
}

void StateListView::keyboardSearch(const QString& search) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - lastKey_ > QApplication::keyboardInputInterval()) typed_.clear();
    lastKey_ = now;
    bool digits = !search.isEmpty();
    for (const QChar c : search) digits = digits && c.isDigit();
    if (!digits) {
        typed_.clear();
        return;
    }
    typed_ += search;
    if (typed_.size() > 9) typed_ = search;
    const int row = rowAtOrAfter(typed_.toInt());
    if (row < 0) return;
    const QModelIndex at = model()->index(row, 0);
    setCurrentIndex(at); // selects the row alone, as a click does
    scrollTo(at);
}
