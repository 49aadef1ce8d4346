/*
 * Draws a tiny picture into a picture box and checks both the stored image and the pixels the
 * widget paints. The steps build on each other: draw and compare pixels, resize and check the
 * centring, then clear and expect plain background.
 */
#include "shell/PictureBox.h"

#include "support/QtTestApplication.h"
#include "support/WadBuilder.h"

#include <gtest/gtest.h>

namespace {

TEST(PictureBox, ShowsTheCentredPictureInPaletteColoursOnItsBackground) {
    TestApplication();
    PictureBox box;
    // A frame would cover the corner pixels compared below.
    box.setFrameStyle(QFrame::NoFrame);
    box.resize(20, 10);
    QPalette pal = box.palette();
    pal.setColor(QPalette::Window, QColor(10, 20, 30));
    box.setPalette(pal);

    // 256 colours of three bytes each. Only entries 1 (red) and 2 (green) are set; the rest stay
    // black.
    std::string palette(768, '\0');
    palette.replace(3 * 1, 3, "\xff\x00\x00", 3);
    palette.replace(3 * 2, 3, "\x00\xff\x00", 3);
    const char t = static_cast<char>(255);
    // Three wide, two high: 1 2 transparent / 2 1 1. Centred in 20 x 10 at (8, 4):
    // 8.5 goes to the even 8.
    modPicture::DrawDoomPicture(PictureLump({{1, 2, t}, {2, 1, 1}}), palette, box, 1);
    ASSERT_FALSE(box.picture().isNull());
    EXPECT_EQ(box.picture().format(), QImage::Format_Indexed8);
    EXPECT_EQ(box.picture().colorCount(), 256);
    EXPECT_EQ(box.picturePosition(), QPoint(8, 4));

    const QImage shot = box.grab().toImage();
    struct Case {
        int x, y;
        QColor color;
    };
    const QColor red(255, 0, 0), green(0, 255, 0), black(0, 0, 0), background(10, 20, 30);
    const Case cases[] = {
        {8, 4, red},
        {9, 4, green},
        {10, 4, black}, // transparent shows colour 0
        {8, 5, green},
        {9, 5, red},
        {10, 5, red},
        // around it
        {7, 4, background},
        {11, 4, background},
        {8, 3, background},
        {8, 6, background},
        {0, 0, background},
        {19, 9, background},
    };
    for (const auto& c : cases) EXPECT_EQ(shot.pixelColor(c.x, c.y), c.color) << c.x << "," << c.y;

    // Resized by its layout after drawing, the box keeps the picture in its middle.
    box.resize(60, 30);
    // (60 - 3) / 2 is 28.5, which goes to the even 28, and (30 - 2) / 2 is 14.
    EXPECT_EQ(box.picturePosition(), QPoint(28, 14));
    EXPECT_EQ(box.grab().toImage().pixelColor(28, 14), red);
    box.resize(20, 10);
    EXPECT_EQ(box.picturePosition(), QPoint(8, 4));

    box.clearPicture();
    EXPECT_TRUE(box.picture().isNull());
    // This pixel was red while the picture was shown.
    EXPECT_EQ(box.grab().toImage().pixelColor(10, 5), background);
}

} // namespace
