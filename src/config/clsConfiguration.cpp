#include "config/clsConfiguration.h"

#include "core/FileIO.h"
#include "core/TextEscapes.h"
#include "core/modParse.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

// Carriage returns and tabs are not part of the format: wherever they stand, the text
// reads as if they were absent.
bool Ignored(char c) {
    return c == '\r' || c == '\t';
}

bool StartsNumber(char c) {
    return (c >= '0' && c <= '9') || c == '&' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

// What each byte is to the scanner between entries and inside texts.
enum CharClass : uint8_t { kPlain = 0, kBlank = 1, kEndsKey = 2 };

constexpr std::array<uint8_t, 256> kClasses = [] {
    std::array<uint8_t, 256> t{};
    for (const unsigned char c : {' ', '\n', '\r', '\t'}) t[c] = kBlank | kEndsKey;
    for (const unsigned char c : {'{', '}', '=', ';', '/'}) t[c] = kEndsKey;
    return t;
}();

// The first byte in [p, end) that equals one of the four, or end. Texts run long, so
// they are searched eight bytes at a time.
const char* FindAny(const char* p, const char* end, char a, char b, char c, char d) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
        const auto matches = [](uint64_t word, char x) {
            const uint64_t v = word ^ (kOnes * static_cast<unsigned char>(x));
            return (v - kOnes) & ~v & kHighs; // exact at its lowest set bit
        };
        while (end - p >= 8) {
            uint64_t word;
            std::memcpy(&word, p, 8);
            const uint64_t m = matches(word, a) | matches(word, b) | matches(word, c) | matches(word, d);
            if (m) return p + (std::countr_zero(m) >> 3);
            p += 8;
        }
    }
    while (p < end && *p != a && *p != b && *p != c && *p != d) ++p;
    return p;
}

bool Is(char c, CharClass cls) {
    return (kClasses[static_cast<unsigned char>(c)] & cls) != 0;
}

// Appends the characters of `part` that are not ignored.
void AppendSignificant(std::string& out, std::string_view part) {
    size_t from = 0;
    for (size_t i = 0; i < part.size(); ++i) {
        if (!Ignored(part[i])) continue;
        out.append(part.substr(from, i - from));
        from = i + 1;
    }
    out.append(part.substr(from));
}

// A number with a point is kept as a 32-bit float; larger values stop at its ends.
SettingsValue SingleValue(double v) {
    return SettingsValue::Single(static_cast<float>(std::clamp(v, -double(FLT_MAX), double(FLT_MAX))));
}

// The scanner, one pass over the text without copying it. Runs of plain characters
// (keys, texts, numbers) are taken whole. Nested structures are kept on an explicit
// stack instead of recursing.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text), n_(text.size()) {}

    SettingsMapPtr parse() {
        openLevel({});
        while (pos_ < n_ && step()) {
        }
        while (depth_ > 1) closeLevel();
        auto root = std::make_shared<SettingsMap>();
        root->assign(levels_.front().entries);
        return root;
    }

private:
    // A structure being read: its entries are gathered first and become its map when it
    // closes, so the map is built once at its final size.
    struct Level {
        std::vector<SettingsMap::Entry> entries;
        std::string key; // the key this level is stored under in its parent
    };

    // The first position at or after `p` that is not an ignored character.
    size_t significant(size_t p) const {
        while (p < n_ && Ignored(text_[p])) ++p;
        return p;
    }

    // Entries without a key are dropped: they cannot be looked up or written back.
    void addEntry(SettingsValue value) {
        if (!key_.empty()) levels_[depth_ - 1].entries.emplace_back(std::move(key_), std::move(value));
        key_.clear();
    }

    // The levels' vectors are kept when a level closes, so that the next structure at
    // that depth reuses their room.
    void openLevel(std::string key) {
        if (depth_ == levels_.size()) levels_.emplace_back();
        levels_[depth_].key = std::move(key);
        ++depth_;
    }

    void closeLevel() {
        Level& child = levels_[--depth_];
        auto map = std::make_shared<SettingsMap>();
        map->assign(child.entries);
        if (!child.key.empty())
            levels_[depth_ - 1].entries.emplace_back(std::move(child.key),
                                                     SettingsValue::Map(std::move(map)));
    }

    // One step of the scanner; false when the text ends here (a "}" at the top).
    bool step() {
        switch (mode_) {
        case Mode::Between:
            return between();
        case Mode::AfterEquals:
            afterEquals();
            return true;
        case Mode::Number:
            number();
            return true;
        case Mode::Text:
            textValue();
            return true;
        }
        return true;
    }

    bool between() {
        while (Is(text_[pos_], kBlank))
            if (++pos_ == n_) return true;
        switch (text_[pos_]) {
        case '{':
            // Deeper nesting than any real file has ends the reading like the end of
            // the text, so copying, writing and releasing the tree stay bounded.
            if (depth_ > static_cast<size_t>(clsConfiguration::kMaxNesting)) {
                pos_ = n_;
                return true;
            }
            openLevel(std::move(key_));
            key_.clear();
            ++pos_;
            return true;
        case '}':
            ++pos_;
            if (depth_ == 1) return false;
            closeLevel();
            key_.clear(); // an unfinished key of the closed level is dropped with it
            return true;
        case '=':
            mode_ = Mode::AfterEquals;
            ++pos_;
            return true;
        case ';':
            addEntry(SettingsValue::Double(0));
            ++pos_;
            return true;
        case '/': {
            const size_t next = significant(pos_ + 1);
            if (next < n_ && text_[next] == '/') {
                const size_t lf = text_.find('\n', next);
                pos_ = lf == std::string_view::npos ? n_ : lf + 1;
            } else if (next < n_ && text_[next] == '*') {
                pos_ = commentEnd(next);
            } else {
                ++pos_;
            }
            return true;
        }
        default: {
            const size_t start = pos_;
            while (pos_ < n_ && !Is(text_[pos_], kEndsKey)) ++pos_;
            key_.append(text_.substr(start, pos_ - start));
            return true;
        }
        }
    }

    // Just past the "*/" that closes a comment; `from` is its opening star, which can
    // be the star of the closing pair as well ("/*/").
    size_t commentEnd(size_t from) const {
        for (;;) {
            const size_t star = text_.find('*', from);
            if (star == std::string_view::npos) return n_;
            const size_t next = significant(star + 1);
            if (next < n_ && text_[next] == '/') return next + 1;
            from = star + 1;
        }
    }

    void afterEquals() {
        while (pos_ < n_ && text_[pos_] != '"' && !StartsNumber(text_[pos_])) ++pos_;
        if (pos_ == n_) return;
        if (text_[pos_] == '"') {
            mode_ = Mode::Text;
            ++pos_;
        } else {
            mode_ = Mode::Number;
        }
    }

    void number() {
        const size_t semicolon = text_.find(';', pos_);
        if (semicolon == std::string_view::npos) { // never finished: dropped
            pos_ = n_;
            return;
        }
        const std::string_view raw = text_.substr(pos_, semicolon - pos_);
        std::string_view digits = raw;
        if (std::any_of(raw.begin(), raw.end(), Ignored)) {
            value_.clear();
            AppendSignificant(value_, raw);
            digits = value_;
        }
        const double v = modParse::LeadingNumber(digits);
        addEntry(digits.find('.') != std::string_view::npos ? SingleValue(v) : SettingsValue::Double(v));
        value_.clear();
        mode_ = Mode::Between;
        pos_ = semicolon + 1;
    }

    void textValue() {
        for (;;) {
            // Take the plain run up to the next quote, backslash or ignored character.
            const size_t stop = static_cast<size_t>(
                FindAny(text_.data() + pos_, text_.data() + n_, '"', '\\', '\r', '\t') - text_.data());
            value_.append(text_.substr(pos_, stop - pos_));
            if (stop == n_) { // never closed: dropped
                pos_ = n_;
                return;
            }
            const char c = text_[stop];
            if (c == '"') {
                addEntry(SettingsValue::Text(std::move(value_)));
                value_.clear();
                // Whatever follows the closing quote up to the semicolon is passed over;
                // the semicolon mostly follows at once.
                pos_ = stop + 1;
                while (pos_ < n_ && text_[pos_++] != ';') {
                }
                mode_ = Mode::Between;
                return;
            }
            pos_ = c == '\\' ? escape(significant(stop + 1)) : stop + 1;
            if (pos_ >= n_) return;
        }
    }

    // Decodes the escape whose letter stands at `at`; the position after it.
    size_t escape(size_t at) {
        if (at >= n_) return n_;
        const char c = text_[at];
        switch (c) {
        case 'n':
            value_.push_back('\n');
            return at + 1;
        case 'r':
            value_.push_back('\r');
            return at + 1;
        case 't':
            value_.push_back('\t');
            return at + 1;
        default:
            break;
        }
        if (c < '0' || c > '9') {
            value_.push_back(c); // covers backslash and double quote
            return at + 1;
        }
        // A code: the next three characters, whatever they are, read as a number.
        char digits[3];
        size_t count = 0, p = at;
        while (count < 3 && p < n_) {
            digits[count++] = text_[p];
            p = significant(p + 1);
        }
        int code = modParse::RoundToInt32(modParse::LeadingNumber(std::string_view(digits, count)));
        if (code > 255) code = 255;
        value_.push_back(static_cast<char>(code));
        return p;
    }

    enum class Mode { Between, AfterEquals, Number, Text };

    std::string_view text_;
    size_t n_;
    size_t pos_ = 0;
    Mode mode_ = Mode::Between;
    std::vector<Level> levels_;
    size_t depth_ = 0;
    std::string key_, value_;
};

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
    root_ = Scanner(text).parse();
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
    return EscapeString(text);
}
