/*
 * Reads numbers out of free-form text and rounds them to 16-bit or 32-bit integers. LeadingInt32
 * first tries its own short digit loop and hands what it cannot settle to LeadingNumber, which in
 * turn tries PlainWholeNumber before its general scan. The quick paths must agree with the general
 * one, so each gives up when the next character could still belong to the number. Nothing is
 * remembered between calls. A lookup for command-line options stands beside the number code.
 */
#include "core/modParse.h"

#include "core/modUtil.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace modParse {
namespace {

bool IsSkipped(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// Reads the next character that is not skipped, or 0 at the end.
struct Cursor {
    std::string_view text;
    size_t pos = 0;
    // Moves pos past skipped characters for good and leaves it on the character returned, so
    // next() steps over exactly that one. Calling next() without a peek() before it could step
    // over a blank instead.
    char peek() {
        while (pos < text.size() && IsSkipped(text[pos])) ++pos;
        return pos < text.size() ? text[pos] : '\0';
    }
    void next() { ++pos; }
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexDigit(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Expects the cursor just after the radix letter. The size of the value decides the sign: FFFF is
// 65535, goes through the 16-bit cast and gives -1, while 10000 is 65536, goes through the 32-bit
// cast and stays positive.
double RadixNumber(Cursor& cur, unsigned radix) {
    uint64_t value = 0;
    bool any = false;
    for (;;) {
        const int d = radix == 16 ? HexDigit(cur.peek())
                                  : (cur.peek() >= '0' && cur.peek() <= '7' ? cur.peek() - '0' : -1);
        if (d < 0) break;
        // Masking at every step keeps the low 32 bits, so the multiplication cannot overflow 64
        // bits. 1FFFFFFFF ends as FFFFFFFF, which the 32-bit cast turns into -1.
        value = ((value * radix) + static_cast<unsigned>(d)) & 0xFFFFFFFFull;
        any = true;
        cur.next();
    }
    if (!any) return 0;
    if (value <= 0xFFFF) return static_cast<int16_t>(static_cast<uint16_t>(value));
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

// The plain whole numbers that most texts hold ("143", "-1"), read without the general
// path; nullopt for anything else.
std::optional<double> PlainWholeNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsSkipped(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    const size_t first = i;
    // Fifteen digits stay below 2^53, so the conversion to double is exact. A sixteenth digit is
    // left unread and sends the text to the general path.
    uint64_t value = 0;
    while (i < text.size() && IsDigit(text[i]) && i - first < 15) value = value * 10 + (text[i++] - '0');
    if (i == first) return std::nullopt;
    if (i < text.size()) {
        const char c = text[i];
        // What could still continue the number takes the general path.
        if (IsDigit(c) || IsSkipped(c) || c == '.' || c == 'e' || c == 'E' || c == 'd' || c == 'D')
            return std::nullopt;
    }
    const double v = static_cast<double>(value);
    return negative ? -v : v;
}

} // namespace

double LeadingNumber(std::string_view text) {
    if (const std::optional<double> plain = PlainWholeNumber(text)) return *plain;
    Cursor cur{text};
    char c = cur.peek();
    if (c == '&') {
        Cursor probe = cur;
        probe.next();
        const char kind = probe.peek();
        if (kind == 'H' || kind == 'h' || kind == 'O' || kind == 'o') {
            probe.next();
            return RadixNumber(probe, (kind == 'H' || kind == 'h') ? 16 : 8);
        }
        return 0;
    }

    // Gather the number's characters without the skipped ones, then convert.
    char buffer[64];
    std::string big;
    size_t length = 0;
    bool overflowed = false;
    // The first 64 characters stay in the stack buffer. The 65th copies them to big, and from then
    // on only big grows, so the conversion must read from big once overflowed is set.
    auto put = [&](char ch) {
        if (overflowed) {
            big.push_back(ch);
        } else if (length < sizeof buffer) {
            buffer[length++] = ch;
        } else {
            overflowed = true;
            big.assign(buffer, length);
            big.push_back(ch);
        }
    };

    // The sign stays out of the buffer and is applied to the result, because from_chars does not
    // accept a leading plus.
    bool negative = false;
    if (c == '-' || c == '+') {
        negative = c == '-';
        cur.next();
        c = cur.peek();
    }
    bool digits = false;
    while (IsDigit(c)) {
        put(c);
        digits = true;
        cur.next();
        c = cur.peek();
    }
    if (c == '.') {
        put('.');
        cur.next();
        c = cur.peek();
        while (IsDigit(c)) {
            put(c);
            digits = true;
            cur.next();
            c = cur.peek();
        }
    }
    if (!digits) return 0;
    bool exponentNegative = false;
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
        // The letter belongs to the number only if a digit follows it, directly or after a sign,
        // so a copy of the cursor looks ahead: "12 east" is 12. D is stored as e because
        // from_chars does not know it.
        Cursor probe = cur;
        probe.next();
        char s = probe.peek();
        bool sign = false;
        if (s == '-' || s == '+') {
            exponentNegative = s == '-';
            sign = true;
            probe.next();
            s = probe.peek();
        }
        if (IsDigit(s)) {
            put('e');
            if (sign) put(exponentNegative ? '-' : '+');
            while (IsDigit(s)) {
                put(s);
                probe.next();
                s = probe.peek();
            }
            cur = probe;
        }
    }

    const char* first = overflowed ? big.data() : buffer;
    const char* last = overflowed ? big.data() + big.size() : buffer + length;
    double value = 0;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    // from_chars reports too large and too small by the same code and leaves value alone, so the
    // exponent's sign decides: 1e999 becomes the largest double, 1e-999 becomes 0.
    if (result.ec == std::errc::result_out_of_range) {
        value = exponentNegative ? 0.0 : std::numeric_limits<double>::max();
    } else if (result.ec != std::errc()) {
        value = 0;
    }
    return negative ? -value : value;
}

namespace {
// Works from the floor, so negative halves need no case of their own: 2.5 has the even floor 2 and
// stays there, -2.5 has the odd floor -3 and goes up to -2.
double RoundHalfEven(double value) {
    const double floor = std::floor(value);
    const double diff = value - floor;
    if (diff > 0.5) return floor + 1;
    if (diff < 0.5) return floor;
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

template <typename T> T RoundTo(double value) {
    if (std::isnan(value)) return 0;
    const double r = RoundHalfEven(value);
    // Both ends are compared as doubles before the cast, since casting a double outside the range
    // of T is undefined. Infinities end here too.
    if (r <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (r >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(r);
}
} // namespace

int32_t RoundToInt32(double value) {
    return RoundTo<int32_t>(value);
}

int32_t LeadingInt32(std::string_view text) {
    // Patches are mostly "key = 123" lines; up to nine digits cannot leave 32 bits.
    const char* p = text.data();
    const char* const end = p + text.size();
    const bool negative = p < end && *p == '-';
    if (negative || (p < end && *p == '+')) ++p;
    const char* const first = p;
    // Nine digits give at most 999999999, which fits 32 bits with either sign. A tenth digit
    // counts as the number going on and leaves the quick path.
    const char* const last = end - first > 9 ? first + 9 : end;
    int64_t value = 0;
    for (unsigned d; p < last && (d = static_cast<unsigned char>(*p) - unsigned{'0'}) < 10; ++p)
        value = value * 10 + d;
    if (p > first) {
        // Skipped characters count as going on because digits may follow them: "1 2" is 12 by the
        // general rule. "12abc" returns 12 here, and "1.5" goes on to LeadingNumber and is rounded
        // to 2.
        const char next = p < end ? *p : ' ';
        const bool numberGoesOn = IsDigit(next) || next == '.' || next == 'e' || next == 'E' || next == 'd' ||
                                  next == 'D' || IsSkipped(next);
        if (p == end || !numberGoesOn) return static_cast<int32_t>(negative ? -value : value);
    }
    return RoundToInt32(LeadingNumber(text));
}

int16_t RoundToInt16(double value) {
    return RoundTo<int16_t>(value);
}

std::string GetCommandLineOption(const std::string& name, int argc, const char* const* argv) {
    if (!argv) return std::string();
    // Starts after the program name and stops one short of the end, so a name in last place has no
    // value and gives an empty text. The first match wins.
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] && modUtil::EqualsIgnoreCase(argv[i], name))
            return argv[i + 1] ? std::string(argv[i + 1]) : std::string();
    return std::string();
}

} // namespace modParse
