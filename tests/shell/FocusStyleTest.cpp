// The keyboard focus is marked in the full highlight colour, not the style's faint tint.
#include "shell/FocusStyle.h"
#include "support/QtTestApplication.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOption>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// Draws `element` for a 60 x 24 control onto white and gives back the picture.
QImage Drawn(FocusStyle& style, QStyle::PrimitiveElement element, bool focused, const QWidget* widget) {
    QImage image(60, 24, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionFrame option;
    option.rect = image.rect();
    option.palette = widget->palette();
    option.state =
        QStyle::State_Enabled |
        (focused ? QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange : QStyle::State_None);
    option.lineWidth = 1;
    style.drawPrimitive(element, &option, &painter, widget);
    return image;
}

TEST(FocusStyle, TheFocusFrameIsDrawnInTheFullHighlightColour) {
    TestApplication();
    FocusStyle style;
    QLineEdit field;
    const QColor highlight = field.palette().color(QPalette::Active, QPalette::Highlight);
    for (const auto element : {QStyle::PE_FrameFocusRect, QStyle::PE_FrameLineEdit}) {
        SCOPED_TRACE(element);
        const QImage focused = Drawn(style, element, true, &field);
        for (const QPoint edge : {QPoint(0, 12), QPoint(59, 12), QPoint(30, 0), QPoint(30, 23)})
            EXPECT_EQ(highlight.rgb(), focused.pixelColor(edge).rgb()) << edge.x() << "," << edge.y();
    }
    // Without the focus a field's frame is the style's own.
    EXPECT_NE(highlight.rgb(), Drawn(style, QStyle::PE_FrameLineEdit, false, &field).pixelColor(0, 12).rgb());

    // A list that has the keyboard says so around its frame.
    QTreeView list;
    list.show();
    list.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    list.setFocus();
    ASSERT_TRUE(list.hasFocus());
    EXPECT_EQ(highlight.rgb(), Drawn(style, QStyle::PE_Frame, true, &list).pixelColor(0, 12).rgb());
    list.clearFocus();
    EXPECT_NE(highlight.rgb(), Drawn(style, QStyle::PE_Frame, false, &list).pixelColor(0, 12).rgb());
}

} // namespace
