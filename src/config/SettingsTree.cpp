#include "config/SettingsTree.h"

#include "core/modParse.h"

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
    if (!out.map_) out.map_ = std::make_shared<SettingsMap>();
    return out;
}

SettingsValue SettingsValue::NewMap() { return Map(std::make_shared<SettingsMap>()); }

double SettingsValue::number() const {
    if (isNumber()) return number_;
    if (kind_ == Kind::Text) return modParse::LeadingNumber(text_);
    return 0;
}

std::string SettingsValue::text() const {
    switch (kind_) {
    case Kind::Text: return text_;
    case Kind::Double: return FormatSettingsNumber(number_, false);
    case Kind::Single: return FormatSettingsNumber(number_, true);
    case Kind::Int16:
    case Kind::Int32: return std::to_string(static_cast<int64_t>(number_));
    default: return std::string();
    }
}

const SettingsValue* SettingsMap::find(const std::string& key) const {
    const auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

SettingsValue* SettingsMap::find(const std::string& key) {
    const auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

SettingsValue SettingsMap::get(const std::string& key) const {
    const SettingsValue* v = find(key);
    return v ? *v : SettingsValue();
}

SettingsValue& SettingsMap::operator[](const std::string& key) {
    if (SettingsValue* v = find(key)) return *v;
    add(key, SettingsValue());
    return entries_.back().second;
}

bool SettingsMap::add(const std::string& key, SettingsValue value) {
    if (contains(key)) return false;
    index_.emplace(key, entries_.size());
    entries_.emplace_back(key, std::move(value));
    return true;
}

void SettingsMap::set(const std::string& key, SettingsValue value) {
    if (SettingsValue* v = find(key)) {
        *v = std::move(value);
    } else {
        add(key, std::move(value));
    }
}

bool SettingsMap::remove(const std::string& key) {
    const auto it = index_.find(key);
    if (it == index_.end()) return false;
    const size_t at = it->second;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    index_.erase(it);
    for (auto& [k, i] : index_)
        if (i > at) --i;
    return true;
}

void SettingsMap::clear() {
    entries_.clear();
    index_.clear();
}

SettingsMapPtr SettingsMap::deepCopy() const {
    auto copy = std::make_shared<SettingsMap>();
    copy->entries_.reserve(entries_.size());
    for (const auto& [key, value] : entries_) {
        copy->index_.emplace(key, copy->entries_.size());
        copy->entries_.emplace_back(key, value.isMap() ? SettingsValue::Map(value.map()->deepCopy()) : value);
    }
    return copy;
}

std::string FormatSettingsNumber(double value, bool single) {
    if (value == 0 || std::isnan(value)) return "0";
    char buffer[64];
    std::to_chars_result r;
    if (single)
        r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value), std::chars_format::general, 7);
    else
        r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string out(buffer, r.ptr);
    // Exponents read "E+20" and "E-07", as the reader and older files expect.
    for (char& c : out)
        if (c == 'e') c = 'E';
    return out;
}
