#include "resources/clsBitmap.h"

#include "core/ByteReader.h"

#include <algorithm>
#include <cstring>

int16_t ReadInt16(std::string_view data) {
    return ByteReader::I16At(data, 0);
}
int32_t ReadInt32(std::string_view data) {
    return ByteReader::I32At(data, 0);
}

int32_t clsBitmap::RowStride(int32_t width, int32_t bitsPerPixel) {
    return static_cast<int32_t>(((int64_t{width} * bitsPerPixel + 31) / 32) * 4);
}

void clsBitmap::Inject(std::string_view data) {
    if (pixels_.empty() || data.empty()) return;
    std::memcpy(pixels_.data(), data.data(), std::min(data.size(), pixels_.size()));
}

void clsBitmap::setPalette(std::string_view data) {
    for (size_t i = 0; i < palette_.size(); ++i) {
        const auto at = [&](size_t k) {
            return k < data.size() ? static_cast<uint8_t>(data[k]) : uint8_t{0};
        };
        palette_[i] = RgbQuad{at(3 * i + 2), at(3 * i + 1), at(3 * i), 0};
    }
}

bool clsBitmap::Create(int32_t width, int32_t height, uint8_t fillColor) {
    Destroy();
    if (width <= 0 || height <= 0 || int64_t{width} * height > kMaxPixels) return false;
    width_ = width;
    height_ = height;
    stride_ = RowStride(width, 8);
    colorTable_ = palette_;
    pixels_.assign(static_cast<size_t>(stride_) * static_cast<size_t>(height), fillColor);
    return true;
}

void clsBitmap::Destroy() {
    pixels_.clear();
    pixels_.shrink_to_fit();
    width_ = height_ = stride_ = 0;
}

void clsBitmap::renderDoomImage(std::string_view data, int32_t drawX, int32_t drawY) {
    if (pixels_.empty()) return;
    const auto byteAt = [&](int64_t p) { return static_cast<uint8_t>(data[static_cast<size_t>(p)]); };
    const int64_t size = static_cast<int64_t>(data.size());
    const int16_t columns = ReadInt16(data);
    // A sound column writes each of its rows once, in at most one post per row and a few
    // empty bridging posts. Walking a column further only repaints rows of overlapping or
    // repeated posts, and would let a crafted lump whose columns all run down one long
    // chain of posts take time that grows with the square of its size.
    const int64_t maxPosts = int64_t{height_} + 256;
    for (int32_t x = 0; x < columns; ++x) {
        bool ok = true;
        const int32_t start = ByteReader::I32At(data, 8 + 4 * static_cast<uint64_t>(x), &ok);
        if (!ok) break; // the column table ends with the data
        const int64_t tx = int64_t{x} + drawX;
        if (tx < 0 || tx >= width_) continue;
        int64_t posts = 0, written = 0;
        // Every post moves p on by at least four bytes, so the walk ends.
        for (int64_t p = start; p >= 0 && p + 1 < size && byteAt(p) != 255; p += int64_t{byteAt(p + 1)} + 4) {
            if (++posts > maxPosts || written >= height_) break;
            const int64_t top = byteAt(p) + int64_t{drawY};
            const int64_t count = std::min<int64_t>(byteAt(p + 1), size - (p + 3));
            // Only the rows inside the image.
            const int64_t first = std::max<int64_t>(0, -top);
            const int64_t last = std::min<int64_t>(count, height_ - top);
            for (int64_t j = first; j < last; ++j)
                pixels_[static_cast<size_t>((top + j) * stride_ + tx)] = byteAt(p + 3 + j);
            written += std::max<int64_t>(0, last - first);
        }
    }
}
