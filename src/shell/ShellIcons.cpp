/*
 * Draws the toolbar and window icons with QPainter instead of loading image files. Program, Editor
 * and Application choose a drawing function and hand it to Render, which runs it once per icon
 * size on a scaled painter. Editor glyphs share a background made by Tile, which also leaves the
 * pen and brush they start with. Since QPixmap is used, a QApplication must exist before an icon
 * is asked for.
 */
#include "shell/ShellIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <functional>

namespace shellicons {
namespace {

using Drawing = std::function<void(QPainter&)>;

// Every picture is drawn on a 32 x 32 grid and rendered at the sizes toolbars use.
QIcon Render(const Drawing& draw) {
    // Each size is painted anew from the shapes instead of being scaled from one bitmap, so edges
    // stay sharp.
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        // A new pixmap has undefined contents, so it must be cleared before painting.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // Maps the 32-unit grid to the pixmap: the factor is 0.5 at 16 pixels and 1.5 at 48. Pen
        // widths scale along, so a width of 1.6 becomes 0.8 or 2.4 pixels.
        p.scale(size / 32.0, size / 32.0);
        draw(p);
        // Painting has to be finished before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QPen Outline(const QColor& c, double width = 1.6) {
    QPen pen(c, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

const QColor kInk(0x2e, 0x34, 0x40);

// The top right corner is cut from (19, 3) to (26, 10), and the darker fold fills exactly that
// cut, so the two paths must be changed together.
void Page(QPainter& p) {
    QPainterPath page;
    page.moveTo(7, 3);
    page.lineTo(19, 3);
    page.lineTo(26, 10);
    page.lineTo(26, 29);
    page.lineTo(7, 29);
    page.closeSubpath();
    p.setPen(Outline(kInk));
    p.setBrush(QColor(0xfb, 0xfb, 0xf8));
    p.drawPath(page);
    QPainterPath fold;
    fold.moveTo(19, 3);
    fold.lineTo(19, 10);
    fold.lineTo(26, 10);
    p.setBrush(QColor(0xd8, 0xdc, 0xe2));
    p.drawPath(fold);
}

void NewDrawing(QPainter& p) {
    Page(p);
    p.setPen(Outline(QColor(0x9a, 0xa3, 0xad), 1.4));
    for (int y : {15, 19, 23}) p.drawLine(11, y, 22, y);
    // A spark in the corner says "new".
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf2, 0xb1, 0x1d));
    QPainterPath star;
    const QPointF c(8.5, 8.5);
    // Eight points, 45 degrees apart, alternate between radius 7.0 and 2.6, which gives a star
    // with four tips. Point 0 lies straight up at (8.5, 1.5) because y grows downwards and the
    // cosine is subtracted; point 2 is the right tip at (15.5, 8.5).
    for (int i = 0; i < 8; ++i) {
        const double r = (i % 2 == 0) ? 7.0 : 2.6;
        const double a = i * 3.14159265 / 4.0;
        const QPointF pt(c.x() + r * std::sin(a), c.y() - r * std::cos(a));
        if (i == 0)
            star.moveTo(pt);
        else
            star.lineTo(pt);
    }
    star.closeSubpath();
    p.drawPath(star);
}

void OpenDrawing(QPainter& p) {
    p.setPen(Outline(QColor(0x8a, 0x5a, 0x12)));
    p.setBrush(QColor(0xe8, 0xb5, 0x4a));
    QPainterPath back;
    back.moveTo(3, 8);
    back.lineTo(12, 8);
    back.lineTo(15, 11);
    back.lineTo(27, 11);
    back.lineTo(27, 26);
    back.lineTo(3, 26);
    back.closeSubpath();
    p.drawPath(back);
    // The lighter front is painted second so that it covers the lower part of the back and the
    // folder looks open.
    p.setBrush(QColor(0xf6, 0xcf, 0x6e));
    QPainterPath front;
    front.moveTo(3, 26);
    front.lineTo(8, 15);
    front.lineTo(30, 15);
    front.lineTo(26, 26);
    front.closeSubpath();
    p.drawPath(front);
}

void SaveDrawing(QPainter& p) {
    p.setPen(Outline(QColor(0x1d, 0x3f, 0x72)));
    p.setBrush(QColor(0x3b, 0x6f, 0xba));
    QPainterPath disk;
    disk.moveTo(4, 4);
    disk.lineTo(24, 4);
    disk.lineTo(28, 8);
    disk.lineTo(28, 28);
    disk.lineTo(4, 28);
    disk.closeSubpath();
    p.drawPath(disk);
    p.setBrush(QColor(0xf4, 0xf6, 0xf8));
    p.drawRect(QRectF(9, 4, 13, 8));
    p.setBrush(QColor(0x1d, 0x3f, 0x72));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(17, 5.5, 3, 5));
    p.setBrush(QColor(0xf4, 0xf6, 0xf8));
    p.drawRoundedRect(QRectF(8, 17, 16, 9), 1.5, 1.5);
}

void OptionsDrawing(QPainter& p) {
    // Three sliders.
    const QColor knob(0x4c, 0x8c, 0x4a);
    // Each slider pairs an x position with the height of its knob's centre. The first has its knob
    // at (9, 20), drawn 7 wide and 5 high from (5.5, 17.5).
    const double xs[3] = {9, 16, 23};
    const double knobs[3] = {20, 10, 16};
    for (int i = 0; i < 3; ++i) {
        p.setPen(Outline(kInk, 2.0));
        p.drawLine(QPointF(xs[i], 5), QPointF(xs[i], 27));
        p.setPen(Outline(kInk, 1.4));
        p.setBrush(knob);
        p.drawRoundedRect(QRectF(xs[i] - 3.5, knobs[i] - 2.5, 7, 5), 1.5, 1.5);
    }
}

void AboutDrawing(QPainter& p) {
    p.setPen(Outline(QColor(0x1d, 0x3f, 0x72)));
    p.setBrush(QColor(0x3b, 0x6f, 0xba));
    p.drawEllipse(QRectF(3, 3, 26, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(14, 7.5, 4, 4));
    p.drawRoundedRect(QRectF(14, 13.5, 4, 11), 1.2, 1.2);
}

// Editors: a coloured tile with a white glyph.
void Tile(QPainter& p, const QColor& colour) {
    // Glyphs call this first: it paints the tile and then leaves a white pen of width 2.2 and no
    // brush. Outline glyphs draw at once with that state, while solid ones set a white brush
    // themselves.
    p.setPen(Outline(colour.darker(150), 1.2));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(2.5, 2.5, 27, 27), 5, 5);
    p.setPen(Outline(Qt::white, 2.2));
    p.setBrush(Qt::NoBrush);
}

void ThingsGlyph(QPainter& p) { // a monster's head with two eyes and horns
    Tile(p, QColor(0xb3, 0x3a, 0x2f));
    p.drawEllipse(QRectF(8, 10, 16, 15));
    p.drawLine(QPointF(10, 12), QPointF(7, 6));
    p.drawLine(QPointF(22, 12), QPointF(25, 6));
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(11.5, 15, 3, 3));
    p.drawEllipse(QRectF(17.5, 15, 3, 3));
}

void StatesGlyph(QPainter& p) { // a film strip of frames
    Tile(p, QColor(0x6a, 0x4c, 0x9c));
    p.drawRect(QRectF(7, 8, 18, 16));
    p.drawLine(QPointF(13, 8), QPointF(13, 24));
    p.drawLine(QPointF(19, 8), QPointF(19, 24));
}

void SoundsGlyph(QPainter& p) { // a loudspeaker
    Tile(p, QColor(0x2f, 0x7d, 0x9c));
    p.setBrush(Qt::white);
    QPainterPath s;
    s.moveTo(7, 13);
    s.lineTo(11, 13);
    s.lineTo(16, 8);
    s.lineTo(16, 24);
    s.lineTo(11, 19);
    s.lineTo(7, 19);
    s.closeSubpath();
    p.drawPath(s);
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree from three o'clock, counter-clockwise. Both
    // arcs start at -60 degrees and span 120, so they open towards the speaker on the left.
    p.drawArc(QRectF(15, 11, 8, 10), -60 * 16, 120 * 16);
    p.drawArc(QRectF(14, 7, 12, 18), -60 * 16, 120 * 16);
}

void StringsGlyph(QPainter& p) { // lines of text
    Tile(p, QColor(0x3d, 0x7a, 0x45));
    p.drawLine(QPointF(8, 10), QPointF(24, 10));
    p.drawLine(QPointF(8, 16), QPointF(24, 16));
    p.drawLine(QPointF(8, 22), QPointF(18, 22));
}

void WeaponsGlyph(QPainter& p) { // a crosshair
    Tile(p, QColor(0x55, 0x5f, 0x6b));
    // The ring is centred on (16, 16) with radius 7; the four lines cross it and stop 4 units
    // short of the centre, which stays open.
    p.drawEllipse(QRectF(9, 9, 14, 14));
    p.drawLine(QPointF(16, 5), QPointF(16, 12));
    p.drawLine(QPointF(16, 20), QPointF(16, 27));
    p.drawLine(QPointF(5, 16), QPointF(12, 16));
    p.drawLine(QPointF(20, 16), QPointF(27, 16));
}

void AmmoGlyph(QPainter& p) { // three cartridges
    Tile(p, QColor(0xb0, 0x7a, 0x1c));
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    for (double x : {8.0, 14.0, 20.0}) {
        QPainterPath b;
        b.moveTo(x, 25);
        b.lineTo(x, 13);
        // The control point at y 6 is not reached: the curve peaks halfway, at 0.25 * 13 + 0.5 * 6
        // + 0.25 * 13 = 9.5.
        b.quadTo(x + 2, 6, x + 4, 13);
        b.lineTo(x + 4, 25);
        b.closeSubpath();
        p.drawPath(b);
    }
}

void CheatsGlyph(QPainter& p) { // a key
    Tile(p, QColor(0x9c, 0x2f, 0x7a));
    p.drawEllipse(QRectF(6, 10, 10, 10));
    p.drawLine(QPointF(16, 15), QPointF(26, 15));
    p.drawLine(QPointF(22, 15), QPointF(22, 20));
    p.drawLine(QPointF(25, 15), QPointF(25, 19));
}

void MiscGlyph(QPainter& p) { // a row of dials
    Tile(p, QColor(0x3f, 0x55, 0x8c));
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    for (double x : {7.0, 14.0, 21.0}) p.drawEllipse(QRectF(x, 13, 5, 5));
}

void ParGlyph(QPainter& p) { // a stopwatch
    Tile(p, QColor(0x2f, 0x8c, 0x7d));
    p.drawEllipse(QRectF(8, 9, 16, 16));
    p.drawLine(QPointF(16, 9), QPointF(16, 6));
    p.drawLine(QPointF(13, 5.5), QPointF(19, 5.5));
    // Both hands start at (16, 17), the centre of the dial.
    p.drawLine(QPointF(16, 17), QPointF(16, 12.5));
    p.drawLine(QPointF(16, 17), QPointF(19.5, 19));
}

} // namespace

QIcon Program(ProgramIcon kind) {
    switch (kind) {
    case ProgramIcon::New:
        return Render(NewDrawing);
    case ProgramIcon::Open:
        return Render(OpenDrawing);
    case ProgramIcon::Save:
        return Render(SaveDrawing);
    case ProgramIcon::Options:
        return Render(OptionsDrawing);
    case ProgramIcon::About:
        return Render(AboutDrawing);
    }
    // Reached only by a value outside the enumeration, which gets a null icon.
    return {};
}

QIcon Editor(int index) {
    // The position in this table is the editor's index, so its order must match the toolbar. A
    // further glyph needs a larger array and a higher limit in the check below.
    static const Drawing kGlyphs[9] = {ThingsGlyph, StatesGlyph, SoundsGlyph, StringsGlyph, WeaponsGlyph,
                                       AmmoGlyph,   CheatsGlyph, MiscGlyph,   ParGlyph};
    if (index < 0 || index > 8) return {};
    return Render(kGlyphs[index]);
}

QIcon Application() {
    return Render(ThingsGlyph);
}

} // namespace shellicons
