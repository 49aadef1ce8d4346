#pragma once
// The settings tree: ordered maps with case-sensitive keys whose values are numbers,
// texts, the empty value or further maps. Maps are held by shared pointer, so a value
// copy shares its map the way an object reference does; deepCopy() makes a real copy.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class SettingsMap;
using SettingsMapPtr = std::shared_ptr<SettingsMap>;

class SettingsValue {
public:
    enum class Kind : uint8_t { Empty, Double, Single, Int16, Int32, Text, Map };

    SettingsValue() = default;
    static SettingsValue Double(double v) { return SettingsValue(Kind::Double, v); }
    static SettingsValue Single(float v) { return SettingsValue(Kind::Single, v); }
    static SettingsValue Int16(int16_t v) { return SettingsValue(Kind::Int16, v); }
    static SettingsValue Int32(int32_t v) { return SettingsValue(Kind::Int32, v); }
    static SettingsValue Text(std::string v);
    static SettingsValue Map(SettingsMapPtr v);
    static SettingsValue NewMap();

    Kind kind() const { return kind_; }
    bool isEmpty() const { return kind_ == Kind::Empty; }
    bool isNumber() const {
        return kind_ == Kind::Double || kind_ == Kind::Single || kind_ == Kind::Int16 || kind_ == Kind::Int32;
    }
    bool isText() const { return kind_ == Kind::Text; }
    bool isMap() const { return kind_ == Kind::Map; }

    // A number as a double; a text by the leading-number rule; anything else 0.
    double number() const;
    // A text as stored; a number in the writer's decimal form; anything else "".
    std::string text() const;
    // The map of a structure value, or null.
    const SettingsMapPtr& map() const { return map_; }

private:
    SettingsValue(Kind k, double v) : kind_(k), number_(v) {}

    Kind kind_ = Kind::Empty;
    double number_ = 0;
    std::string text_;
    SettingsMapPtr map_;
};

class SettingsMap {
public:
    using Entry = std::pair<std::string, SettingsValue>;

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const std::string& keyAt(size_t i) const { return entries_[i].first; }
    const SettingsValue& valueAt(size_t i) const { return entries_[i].second; }
    SettingsValue& valueAt(size_t i) { return entries_[i].second; }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

    // Presence test and lookup without adding the key.
    bool contains(std::string_view key) const { return slotOf(key) != kNoSlot; }
    const SettingsValue* find(std::string_view key) const;
    SettingsValue* find(std::string_view key);
    // The value, or the empty value when absent (nothing is added).
    SettingsValue get(const std::string& key) const;
    // Lookup that adds the key with the empty value when it is missing.
    SettingsValue& operator[](const std::string& key);

    // Adds a new key at the end; refuses (false) a key that is already present.
    bool add(const std::string& key, SettingsValue value);
    bool add(std::string&& key, SettingsValue value);
    // Replaces the value of a present key, or adds it at the end.
    void set(const std::string& key, SettingsValue value);
    bool remove(const std::string& key);
    void clear();

    // Takes the entries in their order, as add() would one by one (a repeated key keeps
    // its first value), leaving `entries` empty but with its room for reuse.
    void assign(std::vector<Entry>& entries);

    // A new map with the same keys in the same order; structures copied recursively.
    SettingsMapPtr deepCopy() const;

private:
    static constexpr size_t kNoSlot = static_cast<size_t>(-1);
    // The slot of the index that holds `key`, or kNoSlot.
    size_t slotOf(std::string_view key) const;
    void rebuildIndex(size_t capacity);

    std::vector<Entry> entries_;
    // Open addressing over the entries: each slot holds the key's hash in its upper half
    // and the entry's number plus one in its lower half (0: free); its size is a power
    // of two at least twice the entry count. It owns no keys, so adding an entry
    // allocates nothing but the entry, and growing it hashes nothing again.
    std::vector<uint64_t> slots_;
};

// Writes a number in its shortest plain decimal form: integral values without a
// point, up to 15 significant digits (7 for 32-bit floats), exponent form such as
// 1E+20 only for very large or small values.
std::string FormatSettingsNumber(double value, bool single);
