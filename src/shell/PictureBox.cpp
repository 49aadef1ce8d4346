/*
 * Keeps its own copy of an indexed bitmap and scales it while painting. showPicture() copies the
 * pixels and colours and notes the box's size at that moment; paintEvent() then asks
 * picturePosition() where the picture belongs at the present size. Dimming goes into the copied
 * colour table, so a change of it shows with the next showPicture().
 */
#include "shell/PictureBox.h"

#include <QPainter>
#include <QVector>

#include <cstring>

PictureBox::PictureBox(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
}

void PictureBox::setBackground(const QColor& color) {
    QPalette background = palette();
    background.setColor(QPalette::Window, color);
    setPalette(background);
}

void PictureBox::clearPicture() {
    picture_ = QImage();
    update();
}

void PictureBox::showPicture(const clsBitmap& bitmap, int32_t x, int32_t y, int32_t scale) {
    // A bitmap that was not created thus leaves a null picture, and only the background is
    // painted.
    picture_ = QImage();
    if (bitmap.isCreated()) {
        QImage image(bitmap.width(), bitmap.height(), QImage::Format_Indexed8);
        QVector<QRgb> colors;
        colors.reserve(256);
        // A sector's light of 160 out of 255, as a lit room shows what is not full bright.
        const int light = dimmed_ ? 160 : 255;
        for (const RgbQuad& c : bitmap.colorTable())
            colors.push_back(qRgb(c.red * light / 255, c.green * light / 255, c.blue * light / 255));
        image.setColorTable(colors);
        // Copied row by row: the bitmap is released once drawing is done.
        for (int32_t row = 0; row < bitmap.height(); ++row)
            std::memcpy(image.scanLine(row),
                        bitmap.pixels().data() + static_cast<size_t>(row) * bitmap.rowStride(),
                        static_cast<size_t>(bitmap.width()));
        picture_ = std::move(image);
    }
    position_ = QPoint(x, y);
    drawnFor_ = size();
    scale_ = scale;
    update();
}

QPoint PictureBox::picturePosition() const {
    // Drawn for a width of 200 and now 260 wide, the box moves its picture 30 pixels right; a
    // narrower box moves it left.
    const QSize grown = size() - drawnFor_;
    return position_ + QPoint(grown.width() / 2, grown.height() / 2);
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (picture_.isNull() || scale_ < 1) return;
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.setClipRect(area);
    painter.drawImage(QRect(area.topLeft() + picturePosition(), picture_.size() * scale_), picture_);
}
