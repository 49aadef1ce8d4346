#pragma once
// A picture box: shows an indexed picture with its colour table at a given position
// of its drawing area, the background around it.
#include "resources/modPicture.h"

#include <QFrame>
#include <QImage>
#include <QPoint>

class PictureBox : public QFrame, public PictureSurface {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    int32_t surfaceWidth() const override { return width(); }
    int32_t surfaceHeight() const override { return height(); }
    void clearPicture() override;
    void showPicture(const clsBitmap& bitmap, int32_t x, int32_t y, int32_t scale) override;
    // The colour around the picture.
    void setBackground(const QColor& color);
    // The pictures shown from now on are drawn in a sector's light, not full bright.
    void setDimmed(bool dimmed) { dimmed_ = dimmed; }
    bool dimmed() const { return dimmed_; }

    // The picture shown (null when cleared) and where, relative to the drawing area.
    const QImage& picture() const { return picture_; }
    // A picture placed in the middle stays there when the layout resizes the box after
    // drawing: placed for the old size, it could end up outside the box.
    QPoint picturePosition() const;
    int pictureScale() const { return scale_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
    QPoint position_; // as drawn
    QSize drawnFor_;  // the box's size then
    int scale_ = 1;
    bool dimmed_ = false;
};
