#pragma once
// Drawing Doom pictures and sprite frames into a picture box.
#include "resources/clsBitmap.h"

#include <cstdint>
#include <string>
#include <string_view>

struct ResourceState;

// What the drawing needs of a picture box; the shell's widget implements it.
class PictureSurface {
public:
    virtual ~PictureSurface() = default;
    // The box's outer size in pixels, border included.
    virtual int32_t surfaceWidth() const = 0;
    virtual int32_t surfaceHeight() const = 0;
    // Shows only the background.
    virtual void clearPicture() = 0;
    // Shows `bitmap` with its colour table, its top left corner at (x, y) of the drawing
    // area, each pixel `scale` times as wide and high; background around it. The bitmap
    // is released after the call.
    virtual void showPicture(const clsBitmap& bitmap, int32_t x, int32_t y, int32_t scale) = 0;
};

namespace modPicture {

// Clears the box and draws the picture centred by its size (halves rounded to even),
// transparent pixels in palette colour 0. A picture whose size is not positive, or
// too big for clsBitmap, leaves the box cleared.
void DrawDoomPicture(std::string_view picture, std::string_view palette, PictureSurface& box, int32_t scale);

// Draws frame `frame` (0 = A) of sprite `sprite`, looked up by the default tables'
// sprite name as rotation 0 or 1; the later registered WAD wins, and within one WAD
// rotation 0. Returns the cleaned lump name drawn, or "" (box cleared) when none.
std::string DrawSprite(const ResourceState& program, PictureSurface& box, int32_t sprite, int32_t frame);

} // namespace modPicture
