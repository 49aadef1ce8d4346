#pragma once
// Builds small WAD files in memory for tests: lumps in order, then the directory.
#include "core/ByteReader.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class WadBuilder {
public:
    explicit WadBuilder(std::string tag = "PWAD") : tag_(std::move(tag)) {}

    // `name` is stored as given, padded with NULs to eight bytes.
    WadBuilder& lump(const std::string& name, const std::string& data = {}) {
        lumps_.push_back({name, data});
        return *this;
    }

    std::string bytes() const {
        ByteWriter data;
        std::vector<int32_t> offsets;
        for (const auto& l : lumps_) {
            offsets.push_back(static_cast<int32_t>(12 + data.data().size()));
            data.bytes(l.second);
        }
        ByteWriter out;
        out.bytes(tag_);
        out.i32(static_cast<int32_t>(lumps_.size()));
        out.i32(static_cast<int32_t>(12 + data.data().size()));
        out.bytes(data.data());
        for (size_t i = 0; i < lumps_.size(); ++i) {
            out.i32(offsets[i]);
            out.i32(static_cast<int32_t>(lumps_[i].second.size()));
            std::string name = lumps_[i].first;
            name.resize(8, '\0');
            out.bytes(name);
        }
        return out.take();
    }

private:
    std::string tag_;
    std::vector<std::pair<std::string, std::string>> lumps_;
};

// A Doom sound lump: format 3, the rate, the sample count, then the samples.
inline std::string SoundLump(uint16_t rate, const std::string& samples) {
    ByteWriter w;
    w.i16(3);
    w.i16(static_cast<int16_t>(rate));
    w.i32(static_cast<int32_t>(samples.size()));
    w.bytes(samples);
    return w.take();
}

// A Doom picture from top-down rows of palette indices; the byte 255 in a row marks
// a transparent pixel. Each column gets one post per run of opaque pixels.
inline std::string PictureLump(const std::vector<std::string>& rows) {
    const int width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    const int height = static_cast<int>(rows.size());
    ByteWriter head, columns;
    head.i16(static_cast<int16_t>(width));
    head.i16(static_cast<int16_t>(height));
    head.i16(0);
    head.i16(0);
    const int32_t tableEnd = 8 + 4 * width;
    for (int x = 0; x < width; ++x) {
        head.i32(tableEnd + static_cast<int32_t>(columns.data().size()));
        for (int y = 0; y < height;) {
            if (static_cast<uint8_t>(rows[y][x]) == 255) {
                ++y;
                continue;
            }
            int n = 0;
            while (y + n < height && static_cast<uint8_t>(rows[y + n][x]) != 255) ++n;
            columns.u8(static_cast<uint8_t>(y));
            columns.u8(static_cast<uint8_t>(n));
            columns.u8(0);
            for (int j = 0; j < n; ++j) columns.u8(static_cast<uint8_t>(rows[y + j][x]));
            columns.u8(0);
            y += n;
        }
        columns.u8(255);
    }
    return head.take() + columns.take();
}
