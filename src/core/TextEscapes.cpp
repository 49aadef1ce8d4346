#include "core/TextEscapes.h"

namespace {
// One whole-text replacement: scans left to right, non-overlapping, exact.
std::string Replace(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    for (;;) {
        const size_t hit = text.find(from, pos);
        if (hit == std::string_view::npos) break;
        out.append(text.substr(pos, hit - pos));
        out.append(to);
        pos = hit + from.size();
    }
    out.append(text.substr(pos));
    return out;
}
} // namespace

// Each replacement of the escaped form touches only characters the others neither
// make nor take, so one pass over the text gives what they give one after another.
std::string EscapeString(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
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

// The format has always read an escaped text as replacements one after another: first
// each pair of backslashes becomes one, then each backslash before n, r, t or a double
// quote becomes that character. So an escaped backslash followed by n also turns into
// a line feed. The later replacements cannot meet each other's results, so two passes
// give the same.
std::string UnescapeString(std::string_view text) {
    if (text.find('\\') == std::string_view::npos) return std::string(text);
    std::string single;
    single.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        single.push_back(text[i]);
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') ++i;
    }
    std::string out;
    out.reserve(single.size());
    for (size_t i = 0; i < single.size(); ++i) {
        const char c = single[i];
        if (c == '\\' && i + 1 < single.size()) {
            const char next = single[i + 1];
            const char plain = next == 'n'   ? '\n'
                               : next == 'r' ? '\r'
                               : next == 't' ? '\t'
                               : next == '"' ? '"'
                                             : 0;
            if (plain) {
                out.push_back(plain);
                ++i;
                continue;
            }
        }
        out.push_back(c);
    }
    return out;
}

std::string AddDisplayBreaks(std::string_view text) {
    return Replace(text, "\\n", "\\n\r\n");
}
std::string RemoveDisplayBreaks(std::string_view text) {
    return Replace(text, "\\n\r\n", "\\n");
}

std::string EscapeForEditing(std::string_view plain) {
    std::string out;
    out.reserve(plain.size() + plain.size() / 8);
    for (const char c : plain) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n\n";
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
            out += c;
        }
    }
    return out;
}

namespace {
// Length of the line break at `pos` (CR LF, LF or CR), 0 when there is none.
size_t BreakAt(std::string_view text, size_t pos) {
    if (pos >= text.size()) return 0;
    if (text[pos] == '\r') return pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
    return text[pos] == '\n' ? 1 : 0;
}
} // namespace

std::string UnescapeEdited(std::string_view edited) {
    std::string out;
    out.reserve(edited.size());
    for (size_t i = 0; i < edited.size();) {
        if (const size_t lineBreak = BreakAt(edited, i)) {
            out += '\n';
            i += lineBreak;
            continue;
        }
        const char c = edited[i];
        const char next = i + 1 < edited.size() ? edited[i + 1] : '\0';
        if (c != '\\' || (next != '\\' && next != 'n' && next != 'r' && next != 't' && next != '"')) {
            out += c;
            ++i;
            continue;
        }
        i += 2;
        switch (next) {
        case 'n':
            out += '\n';
            i += BreakAt(edited, i); // the break shown after it
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        default:
            out += next;
        }
    }
    return out;
}
