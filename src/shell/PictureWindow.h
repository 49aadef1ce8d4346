#pragma once
// What the splash and About windows share: a 384 x 256 inner area inside a thin border,
// no title bar, the program's picture and the version label, centred on the screen.
#include <QPixmap>
#include <QRect>
#include <QString>

class QLabel;
class QPainter;
class QWidget;
struct Program;

namespace picturewindow {

inline constexpr int kInnerWidth = 384;
inline constexpr int kInnerHeight = 256;
inline constexpr int kBorder = 1;

// "resources/splash.gif" beside the program; a null pixmap when missing or unreadable.
QPixmap LoadPicture(const Program& program);
// "Version 0.1 build 1 beta" from the program's own version numbers.
QString VersionCaption();
// The inner area in window coordinates.
QRect InnerRect();

// Sizes the window, adds `lblVersion` and centres the window on its screen.
QLabel* Prepare(QWidget* window);
// Draws the border and the picture (or the plain background when there is none).
void PaintBackground(QPainter& painter, const QWidget* window, const QPixmap& picture);

} // namespace picturewindow
