#pragma once
// Bounds-checked little-endian reading of file formats. Every read that would pass the
// end of the data fails, sets the sticky failure flag and yields zero/empty values,
// so a parser can read a whole record and check ok() once.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

class ByteReader {
public:
    explicit ByteReader(std::string_view data) : data_(data) {}

    size_t size() const { return data_.size(); }
    size_t position() const { return pos_; }
    size_t remaining() const { return data_.size() - pos_; }
    bool ok() const { return ok_; }
    bool atEnd() const { return pos_ == data_.size(); }
    void fail() { ok_ = false; }

    // Positions at an absolute offset; offsets past the end (or negative) fail.
    bool seek(int64_t offset) {
        if (offset < 0 || static_cast<uint64_t>(offset) > data_.size()) return fail(), false;
        pos_ = static_cast<size_t>(offset);
        return true;
    }
    // True when `count` more items of `itemSize` bytes can still be read.
    bool canRead(uint64_t count, uint64_t itemSize = 1) const {
        return itemSize == 0 || count <= remaining() / itemSize;
    }

    uint8_t u8() {
        if (!take(1)) return 0;
        return static_cast<uint8_t>(data_[pos_ - 1]);
    }
    int16_t i16() {
        if (!take(2)) return 0;
        return static_cast<int16_t>(LoadLE(data_.data() + pos_ - 2, 2));
    }
    int32_t i32() {
        if (!take(4)) return 0;
        return static_cast<int32_t>(LoadLE(data_.data() + pos_ - 4, 4));
    }
    std::string_view bytes(uint64_t count) {
        if (count > remaining()) return fail(), pos_ = data_.size(), std::string_view();
        const std::string_view out = data_.substr(pos_, static_cast<size_t>(count));
        pos_ += static_cast<size_t>(count);
        return out;
    }

    // Reads at an absolute offset without moving; `ok` is cleared when out of range.
    static int16_t I16At(std::string_view data, uint64_t offset, bool* ok = nullptr) {
        if (offset > data.size() || data.size() - offset < 2) return Miss(ok), 0;
        return static_cast<int16_t>(LoadLE(data.data() + offset, 2));
    }
    static int32_t I32At(std::string_view data, uint64_t offset, bool* ok = nullptr) {
        if (offset > data.size() || data.size() - offset < 4) return Miss(ok), 0;
        return static_cast<int32_t>(LoadLE(data.data() + offset, 4));
    }

private:
    bool take(size_t n) {
        if (n > remaining()) {
            ok_ = false;
            pos_ = data_.size();
            return false;
        }
        pos_ += n;
        return true;
    }
    static uint32_t LoadLE(const char* p, int n) {
        uint32_t v = 0;
        for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(p[i]);
        return v;
    }
    static void Miss(bool* ok) {
        if (ok) *ok = false;
    }

    std::string_view data_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// Little-endian writing, the counterpart of ByteReader.
class ByteWriter {
public:
    void u8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void i16(int16_t v) { Store(static_cast<uint16_t>(v), 2); }
    void i32(int32_t v) { Store(static_cast<uint32_t>(v), 4); }
    void bytes(std::string_view b) { out_.append(b); }
    const std::string& data() const { return out_; }
    std::string take() { return std::move(out_); }

private:
    void Store(uint32_t v, int n) {
        for (int i = 0; i < n; ++i) out_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    std::string out_;
};
