#include "config/clsConfiguration.h"

#include "core/FileIO.h"
#include "core/modParse.h"

#include <algorithm>
#include <cfloat>
#include <fstream>
#include <vector>

namespace {

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return s.substr(b, e - b);
}

// Entries without a key are dropped: they cannot be looked up or written back.
void AddEntry(SettingsMap& map, const std::string& rawKey, SettingsValue value) {
    const std::string key = Trim(rawKey);
    if (!key.empty()) map.add(key, std::move(value));
}

bool StartsNumber(char c) {
    return (c >= '0' && c <= '9') || c == '&' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

// A number with a point is kept as a 32-bit float; larger values stop at its ends.
SettingsValue SingleValue(double v) {
    return SettingsValue::Single(static_cast<float>(std::clamp(v, -double(FLT_MAX), double(FLT_MAX))));
}

// The scanner. Nested structures are kept on an explicit stack instead of recursing.
SettingsMapPtr Parse(std::string_view text) {
    struct Level {
        SettingsMapPtr map;
        std::string key; // the key this level is stored under in its parent
    };
    std::vector<Level> stack;
    stack.push_back({std::make_shared<SettingsMap>(), {}});

    std::string key, value;
    bool afterEquals = false, inText = false, textClosed = false, escape = false, inNumber = false;

    auto closeLevel = [&]() {
        Level child = std::move(stack.back());
        stack.pop_back();
        AddEntry(*stack.back().map, child.key, SettingsValue::Map(child.map));
    };

    size_t pos = 0;
    const size_t n = text.size();
    while (pos < n) {
        const char c = text[pos];
        SettingsMap& map = *stack.back().map;
        if (inNumber) {
            if (c == ';') {
                const double v = modParse::LeadingNumber(value);
                AddEntry(map, key,
                         value.find('.') != std::string::npos ? SingleValue(v) : SettingsValue::Double(v));
                key.clear();
                value.clear();
                inNumber = afterEquals = false;
            } else {
                value.push_back(c);
            }
            ++pos;
        } else if (inText && escape) {
            switch (c) {
            case 'n':
                value.push_back('\n');
                break;
            case 'r':
                value.push_back('\r');
                break;
            case 't':
                value.push_back('\t');
                break;
            default:
                if (c >= '0' && c <= '9') {
                    const std::string_view digits = text.substr(pos, 3);
                    int code = modParse::RoundToInt32(modParse::LeadingNumber(digits));
                    if (code > 255) code = 255;
                    value.push_back(static_cast<char>(code));
                    pos += digits.size() - 1;
                } else {
                    value.push_back(c); // covers backslash and double quote
                }
            }
            escape = false;
            ++pos;
        } else if (inText) {
            if (textClosed) {
                if (c == ';') inText = textClosed = afterEquals = false;
            } else if (c == '\\') {
                escape = true;
            } else if (c == '"') {
                AddEntry(map, key, SettingsValue::Text(value));
                key.clear();
                value.clear();
                textClosed = true;
            } else {
                value.push_back(c);
            }
            ++pos;
        } else if (afterEquals) {
            if (c == '"') {
                inText = true;
                ++pos;
            } else if (StartsNumber(c)) {
                inNumber = true; // read again in number mode
            } else {
                ++pos;
            }
        } else {
            switch (c) {
            case ' ':
            case '\n':
                ++pos;
                break;
            case '{':
                // Deeper nesting than any real file has ends the reading like the end of
                // the text, so copying, writing and releasing the tree stay bounded.
                if (stack.size() > static_cast<size_t>(clsConfiguration::kMaxNesting)) {
                    pos = n;
                    break;
                }
                stack.push_back({std::make_shared<SettingsMap>(), key});
                key.clear();
                ++pos;
                break;
            case '}':
                ++pos;
                if (stack.size() == 1) return stack.front().map;
                closeLevel();
                key.clear(); // an unfinished key of the closed level is dropped with it
                break;
            case '=':
                afterEquals = true;
                ++pos;
                break;
            case ';':
                AddEntry(map, key, SettingsValue::Double(0));
                key.clear();
                value.clear();
                ++pos;
                break;
            case '/':
                if (pos + 1 < n && text[pos + 1] == '/') {
                    const size_t lf = text.find('\n', pos);
                    pos = lf == std::string_view::npos ? n : lf + 1;
                } else if (pos + 1 < n && text[pos + 1] == '*') {
                    const size_t close = text.find("*/", pos);
                    pos = close == std::string_view::npos ? n : close + 2;
                } else {
                    ++pos;
                }
                break;
            default:
                key.push_back(c);
                ++pos;
            }
        }
    }
    while (stack.size() > 1) closeLevel();
    return stack.front().map;
}

void OutputStructure(const SettingsMap& map, int level, const std::string& newline, bool whitespace,
                     std::string& out) {
    const std::string indent = whitespace ? std::string(static_cast<size_t>(level), '\t') : std::string();
    const char* sp = whitespace ? " " : "";
    for (const auto& [key, value] : map) {
        if (value.isMap()) {
            if (whitespace) out += indent + newline;
            out += indent + key + newline;
            out += indent + "{" + newline;
            OutputStructure(*value.map(), level + 1, newline, whitespace, out);
            out += indent + "}" + newline;
            if (whitespace) out += indent + newline;
        } else if (value.isNumber()) {
            out += indent + key + sp + "=" + sp + value.text() + ";" + newline;
        } else {
            out += indent + key + sp + "=" + sp + "\"" + clsConfiguration::EscapeText(value.text()) + "\";" +
                   newline;
        }
    }
}

} // namespace

bool clsConfiguration::LoadConfiguration(const std::string& fileName) {
    if (!fileio::FileExists(fileName)) {
        std::ofstream touch(fileName, std::ios::binary | std::ios::app);
        root_ = std::make_shared<SettingsMap>();
        return true;
    }
    const auto data = fileio::ReadFile(fileName);
    if (!data) {
        root_ = std::make_shared<SettingsMap>();
        return false;
    }
    InputConfiguration(*data);
    return true;
}

void clsConfiguration::InputConfiguration(std::string_view text) {
    std::string cleaned;
    cleaned.reserve(text.size());
    for (const char c : text)
        if (c != '\r' && c != '\t') cleaned.push_back(c);
    root_ = Parse(cleaned);
}

std::string clsConfiguration::OutputConfiguration(const std::string& newline, bool whitespace) const {
    std::string out;
    OutputStructure(*root_, 0, newline, whitespace, out);
    return out;
}

bool clsConfiguration::SaveConfiguration(const std::string& fileName, const std::string& newline,
                                         bool whitespace, std::string* error) const {
    return fileio::WriteFileAtomic(fileName, OutputConfiguration(newline, whitespace), error);
}

SettingsValue clsConfiguration::ReadSetting(const std::string& key, const SettingsValue& fallback,
                                            bool reference) const {
    const SettingsValue* v = root_->find(key);
    if (!v) return fallback;
    if (v->isMap() && !reference) return SettingsValue::Map(v->map()->deepCopy());
    return *v;
}

void clsConfiguration::WriteSetting(const std::string& key, const SettingsValue& value, bool reference) {
    if (SettingsValue* existing = root_->find(key)) {
        *existing = (value.isMap() && !reference) ? SettingsValue::Map(value.map()->deepCopy()) : value;
    } else {
        root_->add(key, value);
    }
}

std::string clsConfiguration::EscapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '"':
            out += "\\\"";
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}
