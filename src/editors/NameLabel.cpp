/*
 * Turns raw mouse events on a label into clicks: a left press arms pressed_, and a left release
 * inside the label while it is armed emits clicked().
 */
#include "editors/NameLabel.h"

#include "editors/EditorFields.h"

#include <QMouseEvent>

NameLabel::NameLabel(QWidget* parent) : QLabel(parent) {
    editors::UseEditorFont(this);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText);
}

void NameLabel::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void NameLabel::mouseReleaseEvent(QMouseEvent* event) {
    // The release that ends a double-click is not another click.
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click) emit clicked();
}

void NameLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    // Disarms the press, so that the release ending the double-click finds pressed_ false and
    // emits no second clicked().
    pressed_ = false;
    QLabel::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) emit doubleClicked();
}
