#include "shell/FocusStyle.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QStyleOption>

namespace {
// A solid frame in the highlight colour, `width` pixels wide, inside `rect`.
void DrawFocusFrame(QPainter* painter, const QRect& rect, const QPalette& palette, int width) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    QPen pen(palette.color(QPalette::Active, QPalette::Highlight), width);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    const int inset = width / 2;
    painter->drawRect(
        rect.adjusted(inset, inset, -inset - (width % 2 == 0 ? 0 : 1), -inset - (width % 2 == 0 ? 0 : 1)));
    painter->restore();
}
} // namespace

FocusStyle::FocusStyle() : QProxyStyle() {
    setObjectName("FocusStyle");
}

void FocusStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
    switch (element) {
    case PE_FrameFocusRect:
        // The current row of a list, a focused button or check box.
        DrawFocusFrame(painter, option->rect, option->palette, 1);
        return;
    case PE_FrameLineEdit:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (option->state & State_HasFocus) DrawFocusFrame(painter, option->rect, option->palette, 2);
        return;
    case PE_Frame:
    case PE_FrameWindow:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        // A list or tree that has the keyboard says so around its whole frame.
        if (qobject_cast<const QAbstractItemView*>(widget) && widget->hasFocus())
            DrawFocusFrame(painter, option->rect, option->palette, 2);
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void FocusStyle::Install() {
    if (qobject_cast<FocusStyle*>(QApplication::style())) return;
    QApplication::setStyle(new FocusStyle);
}
