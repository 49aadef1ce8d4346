#include "patch/TextEscapes.h"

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

std::string EscapeString(std::string_view text) {
    std::string s = Replace(text, "\\", "\\\\");
    s = Replace(s, "\n", "\\n");
    s = Replace(s, "\r", "\\r");
    s = Replace(s, "\t", "\\t");
    return Replace(s, "\"", "\\\"");
}

// The replacements run one after another over the whole text, so an escaped backslash
// followed by n also turns into a line feed: the format has always read it that way.
std::string UnescapeString(std::string_view text) {
    std::string s = Replace(text, "\\\\", "\\");
    s = Replace(s, "\\n", "\n");
    s = Replace(s, "\\r", "\r");
    s = Replace(s, "\\t", "\t");
    return Replace(s, "\\\"", "\"");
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
