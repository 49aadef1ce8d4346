/*
 * Holds the tree's values and its insertion-ordered maps, and writes numbers as text. A map keeps
 * its entries in a vector, which sets their order, and finds them through a separate hash index
 * that refers to them by position. Lookups, additions and removals go through that index, so
 * whatever moves an entry must also renew its slot. Nested maps hang off values by shared pointer,
 * and deepCopy() follows them down to separate a whole tree.
 */
#include "config/SettingsTree.h"

#include "core/modParse.h"

#include <algorithm>
#include <charconv>
#include <cmath>

SettingsValue SettingsValue::Text(std::string v) {
    SettingsValue out;
    out.kind_ = Kind::Text;
    out.text_ = std::move(v);
    return out;
}

SettingsValue SettingsValue::Map(SettingsMapPtr v) {
    SettingsValue out;
    out.kind_ = Kind::Map;
    out.map_ = std::move(v);
    // A null pointer becomes a new empty map, so code that finds isMap() true on the result can
    // dereference map() without a check.
    if (!out.map_) out.map_ = std::make_shared<SettingsMap>();
    return out;
}

SettingsValue SettingsValue::NewMap() {
    return Map(std::make_shared<SettingsMap>());
}

double SettingsValue::number() const {
    if (isNumber()) return number_;
    if (kind_ == Kind::Text) return modParse::LeadingNumber(text_);
    return 0;
}

std::string SettingsValue::text() const {
    switch (kind_) {
    case Kind::Text:
        return text_;
    case Kind::Double:
        return FormatSettingsNumber(number_, false);
    case Kind::Single:
        return FormatSettingsNumber(number_, true);
    case Kind::Int16:
    case Kind::Int32:
        // Both integer kinds are stored as a double, which holds 32-bit integers exactly, so the
        // cast loses nothing.
        return std::to_string(static_cast<int64_t>(number_));
    default:
        return std::string();
    }
}

namespace {
uint32_t KeyHash(std::string_view key) {
    // FNV-1a: keys are short, and this is cheap and spreads them well enough.
    uint32_t h = 2166136261u;
    for (const char c : key) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h;
}
uint32_t EntryOf(uint64_t slot) {
    return static_cast<uint32_t>(slot);
}
uint32_t HashOf(uint64_t slot) {
    return static_cast<uint32_t>(slot >> 32);
}
uint64_t Slot(uint32_t hash, size_t entry) {
    // The plus one keeps entry 0 apart from a free slot: hash 0xA with entry 0 gives 0xA00000001.
    return (static_cast<uint64_t>(hash) << 32) | static_cast<uint32_t>(entry + 1);
}
} // namespace

// Probes linearly from the hash's home slot and wraps by the mask, which needs a power-of-two
// size. The first free slot proves the key absent; the search ends because at least half the slots
// are free.
size_t SettingsMap::slotOf(std::string_view key) const {
    if (slots_.empty()) return kNoSlot;
    const uint32_t hash = KeyHash(key);
    const size_t mask = slots_.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const uint64_t s = slots_[slot];
        if (EntryOf(s) == 0) return kNoSlot;
        if (HashOf(s) == hash && entries_[EntryOf(s) - 1].first == key) return slot;
    }
}

// Refills the index at `capacity`, a power of two with room to spare. An empty old index, as
// remove() leaves it, means hashing the keys again; otherwise the stored hashes are enough.
void SettingsMap::rebuildIndex(size_t capacity) {
    std::vector<uint64_t> old = std::move(slots_);
    slots_.assign(capacity, 0);
    const size_t mask = capacity - 1;
    if (old.empty()) { // after a removal: the entries' hashes are needed afresh
        for (size_t i = 0; i < entries_.size(); ++i) {
            const uint32_t hash = KeyHash(entries_[i].first);
            size_t slot = hash & mask;
            while (EntryOf(slots_[slot]) != 0) slot = (slot + 1) & mask;
            slots_[slot] = Slot(hash, i);
        }
        return;
    }
    // The keys are already known to differ, so each slot just moves to the first free place, with
    // no key compared.
    for (const uint64_t s : old) {
        if (EntryOf(s) == 0) continue;
        size_t slot = HashOf(s) & mask;
        while (EntryOf(slots_[slot]) != 0) slot = (slot + 1) & mask;
        slots_[slot] = s;
    }
}

const SettingsValue* SettingsMap::find(std::string_view key) const {
    const size_t slot = slotOf(key);
    return slot == kNoSlot ? nullptr : &entries_[EntryOf(slots_[slot]) - 1].second;
}

SettingsValue* SettingsMap::find(std::string_view key) {
    const size_t slot = slotOf(key);
    return slot == kNoSlot ? nullptr : &entries_[EntryOf(slots_[slot]) - 1].second;
}

SettingsValue SettingsMap::get(const std::string& key) const {
    const SettingsValue* v = find(key);
    return v ? *v : SettingsValue();
}

// The reference points into the entry vector, so a later addition or removal can invalidate it.
SettingsValue& SettingsMap::operator[](const std::string& key) {
    if (SettingsValue* v = find(key)) return *v;
    add(key, SettingsValue());
    return entries_.back().second;
}

bool SettingsMap::add(const std::string& key, SettingsValue value) {
    return add(std::string(key), std::move(value));
}

bool SettingsMap::add(std::string&& key, SettingsValue value) {
    // Room is made before probing, so the loop below is sure to meet a free slot. With 8 slots,
    // the fifth entry gives 10 > 8 and the index doubles to 16; the first entry creates the 8.
    if ((entries_.size() + 1) * 2 > slots_.size()) rebuildIndex(std::max<size_t>(8, slots_.size() * 2));
    const uint32_t hash = KeyHash(key);
    const size_t mask = slots_.size() - 1;
    size_t slot = hash & mask;
    for (; EntryOf(slots_[slot]) != 0; slot = (slot + 1) & mask) {
        const uint64_t s = slots_[slot];
        // Refusal comes before the key is moved from, so the caller's string is intact.
        if (HashOf(s) == hash && entries_[EntryOf(s) - 1].first == key) return false;
    }
    slots_[slot] = Slot(hash, entries_.size());
    entries_.emplace_back(std::move(key), std::move(value));
    return true;
}

// Sizes the index once for all incoming entries, repeats included: 5 entries need 10 slots and get
// 16.
void SettingsMap::assign(std::vector<Entry>& entries) {
    clear();
    size_t capacity = 8;
    while (capacity < entries.size() * 2) capacity *= 2;
    slots_.assign(capacity, 0);
    entries_.reserve(entries.size());
    const size_t mask = capacity - 1;
    for (Entry& e : entries) {
        const uint32_t hash = KeyHash(e.first);
        size_t slot = hash & mask;
        bool repeated = false;
        for (; EntryOf(slots_[slot]) != 0; slot = (slot + 1) & mask) {
            const uint64_t s = slots_[slot];
            if (HashOf(s) == hash && entries_[EntryOf(s) - 1].first == e.first) {
                repeated = true;
                break;
            }
        }
        if (repeated) continue;
        slots_[slot] = Slot(hash, entries_.size());
        entries_.push_back(std::move(e));
    }
    entries.clear();
}

void SettingsMap::set(const std::string& key, SettingsValue value) {
    if (SettingsValue* v = find(key)) {
        *v = std::move(value);
    } else {
        add(key, std::move(value));
    }
}

bool SettingsMap::remove(const std::string& key) {
    const size_t slot = slotOf(key);
    if (slot == kNoSlot) return false;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(EntryOf(slots_[slot]) - 1));
    const size_t capacity = slots_.size();
    // Emptying the index makes rebuildIndex() renumber from the entries. Freeing just the one slot
    // would also cut probe runs that pass through it.
    slots_.clear(); // every later entry moved down one place
    rebuildIndex(capacity);
    return true;
}

void SettingsMap::clear() {
    entries_.clear();
    slots_.clear();
}

// Two values that share one map get separate copies of it here.
SettingsMapPtr SettingsMap::deepCopy() const {
    auto copy = std::make_shared<SettingsMap>();
    copy->entries_.reserve(entries_.size());
    for (const auto& [key, value] : entries_)
        copy->entries_.emplace_back(key, value.isMap() ? SettingsValue::Map(value.map()->deepCopy()) : value);
    copy->slots_ = slots_; // same keys in the same places
    return copy;
}

std::string FormatSettingsNumber(double value, bool single) {
    // Negative zero equals 0 and so also loses its sign here.
    if (value == 0 || std::isnan(value)) return "0";
    char buffer[64];
    std::to_chars_result r;
    // Seven digits hide the float's binary tail: 0.1f gives 0.1, where 15 digits would give
    // 0.100000001490116.
    if (single)
        r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value),
                          std::chars_format::general, 7);
    else
        r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string out(buffer, r.ptr);
    // Exponents read "E+20" and "E-07", as the reader and older files expect.
    for (char& c : out)
        if (c == 'e') c = 'E';
    return out;
}
