#pragma once
// An 8-bit indexed image with a 256-colour table, and the decoder of Doom pictures
// into it. Rows are stored top to bottom, each padded to a multiple of four bytes, so
// a toolkit image can take the buffer row by row as it is.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

struct RgbQuad {
    uint8_t blue = 0, green = 0, red = 0, reserved = 0;
    bool operator==(const RgbQuad&) const = default;
};

class clsBitmap {
public:
    // Larger pictures are refused by Create: no real picture comes near it, and a lying
    // header must not make us allocate gigabytes.
    static constexpr int64_t kMaxPixels = int64_t{4096} * 4096;

    // Copies `data` into the pixel buffer from its first byte on, as far as it reaches.
    void Inject(std::string_view data);
    // Palette entry i from bytes 3i (red), 3i + 1 (green), 3i + 2 (blue); bytes past
    // the end of the data count as 0.
    void setPalette(std::string_view data);
    // Builds a width x height image filled with `fillColor`, its colour table copied
    // from the palette. False (and no image) for a size that is not positive or too big.
    bool Create(int32_t width, int32_t height, uint8_t fillColor);
    void Destroy();
    // Draws a Doom picture with its top left corner at (drawX, drawY). Only bytes inside
    // `data` are read: a column offset outside it draws nothing, a post running past
    // its end stops the column there. Pixels outside the image are dropped.
    void renderDoomImage(std::string_view data, int32_t drawX, int32_t drawY);

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    int32_t rowStride() const { return stride_; }
    bool isCreated() const { return !pixels_.empty(); }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    uint8_t pixel(int32_t x, int32_t y) const { return pixels_[static_cast<size_t>(y) * stride_ + x]; }
    const std::array<RgbQuad, 256>& colorTable() const { return colorTable_; }
    const std::array<RgbQuad, 256>& palette() const { return palette_; }

private:
    static int32_t RowStride(int32_t width, int32_t bitsPerPixel);

    int32_t width_ = 0, height_ = 0, stride_ = 0;
    std::array<RgbQuad, 256> colorTable_{};
    std::array<RgbQuad, 256> palette_{};
    std::vector<uint8_t> pixels_;
};

// Little-endian values from the start of a byte string; 0 when it is too short.
int16_t ReadInt16(std::string_view data);
int32_t ReadInt32(std::string_view data);
