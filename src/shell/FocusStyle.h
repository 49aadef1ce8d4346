#pragma once
// The desktop style with its keyboard focus marks drawn at full strength: the style's
// own faint focus frame is hard to find in the editors' lists and fields.
#include <QProxyStyle>

class FocusStyle : public QProxyStyle {
    Q_OBJECT
public:
    FocusStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

    // Makes the application use this style, once.
    static void Install();
};
