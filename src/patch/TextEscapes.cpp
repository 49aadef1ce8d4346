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

std::string AddDisplayBreaks(std::string_view text) { return Replace(text, "\\n", "\\n\r\n"); }
std::string RemoveDisplayBreaks(std::string_view text) { return Replace(text, "\\n\r\n", "\\n"); }
