/*
 * Rebuilds, from an engine's patch-reading log, the values assigned and the patch lines each may
 * have come from. WoofAssignments first pairs the log's quoted patch lines with the patch itself,
 * which gives each log line a range of patch lines to search. It then tries a chain of regular
 * expressions on each log line, and the first that fits yields a key, a value and the entry name
 * to look for in that range. Frame fields and code pointers span several log lines, so the frame
 * and a pending pointer are carried along and the log must be read in order.
 */
#include "WoofLog.h"

#include "core/modUtil.h"

#include <regex>

namespace {

// No line is dropped, so an index plus one is the line's number in the patch. A final newline
// yields one more, empty line: "a\n" gives "a" and "".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        if (end == text.size()) break;
        pos = end + 1;
    }
    return lines;
}

std::string Stripped(const std::string& s) {
    return modUtil::TrimBlanks(s);
}

// The patch line's key as its entries are matched: the lower-cased text before "=", or
// "par" for a par line.
std::string EntryKey(const std::string& line) {
    // "Hit points = 55" gives "hit points" and "par 1 30" gives "par". Other lines give an empty
    // key, which is never searched for.
    const size_t eq = line.find('=');
    if (eq != std::string::npos) return modUtil::LowerCase(Stripped(line.substr(0, eq)));
    const std::string lower = modUtil::LowerCase(line);
    return lower.rfind("par", 0) == 0 ? "par" : "";
}

// Woof's names of the frame fields, by the patch labels they stand for; "args[0]" is
// "Args1".
std::string FrameEntryKey(const std::string& field) {
    // One digit is enough, since the pattern that feeds this admits only args[0] to args[7].
    if (field.rfind("args[", 0) == 0) return "args" + std::to_string(field[5] - '0' + 1);
    static const std::map<std::string, std::string> labels = {
        {"tics", "duration"},        {"frame", "sprite subnumber"}, {"nextstate", "next frame"},
        {"sprite", "sprite number"}, {"misc1", "unknown 1"},        {"misc2", "unknown 2"}};
    const auto it = labels.find(field);
    return it == labels.end() ? field : it->second;
}

} // namespace

std::map<std::string, WoofAssignment> WoofAssignments(const std::string& log, const std::string& patchBytes) {
    const std::vector<std::string> logLines = Lines(log);
    std::vector<std::string> patch = Lines(patchBytes);
    for (std::string& line : patch) line = Stripped(line);

    // The lines woof read outside blocks, found in the patch in order: they start the
    // blocks whose entries the log lists after them.
    std::vector<int> blockStart(logLines.size(), 0),
        blockEnd(logLines.size(), static_cast<int>(patch.size()));
    {
        std::vector<std::pair<size_t, int>> starts; // log line, patch line (1-based)
        // The search resumes after the last line found, so repeated lines pair up in order. A log
        // line not found in the patch leaves this unchanged and starts no block.
        size_t next = 0;
        for (size_t i = 0; i < logLines.size(); ++i) {
            const std::string& l = logLines[i];
            // The prefix takes 6 characters and the closing quote one; on a shorter line l.size()
            // - 7 would wrap round.
            if (l.rfind("Line='", 0) != 0 || l.size() < 7) continue;
            const std::string text = Stripped(l.substr(6, l.size() - 7));
            // Empty lines tell nothing, and the rest of a Text block's last line is one.
            if (text.empty()) continue;
            for (size_t k = next; k < patch.size(); ++k) {
                if (patch[k] != text) continue;
                starts.emplace_back(i, static_cast<int>(k) + 1);
                next = k + 1;
                break;
            }
        }
        size_t s = 0;
        for (size_t i = 0; i < logLines.size(); ++i) {
            while (s < starts.size() && starts[s].first <= i) ++s;
            if (s > 0) blockStart[i] = starts[s - 1].second;
            if (s < starts.size()) blockEnd[i] = starts[s].second - 1;
        }
    }

    std::map<std::string, WoofAssignment> out;
    const auto assign = [&](size_t logLine, const std::string& key, const std::string& value,
                            const std::string& entryKey) {
        WoofAssignment a{value, {}};
        const int header = blockStart[logLine];
        if (header > 0) a.lines.push_back(header);
        if (!entryKey.empty())
            for (int n = std::max(header, 1); n <= blockEnd[logLine] && n <= static_cast<int>(patch.size());
                 ++n)
                if (EntryKey(patch[static_cast<size_t>(n) - 1]) == entryKey) a.lines.push_back(n);
        out[key] = std::move(a);
    };

    // DSDA-Doom logs the value in hexadecimal, as 64 bits.
    static const std::regex thing(
        R"(^Assigned (-?[0-9]+|0x[0-9a-fA-F]+) to (.+)\(([0-9]+)\) at index [0-9]+$)");
    // This pattern stops in the middle of the line, so it needs regex_search, as does the one for
    // Sounds, Weapon and Ammo.
    static const std::regex frameStart(R"(^Processing Frame at index ([0-9]+): )");
    static const std::regex frameField(R"(^ - ([a-z0-9]+|args\[[0-7]\]) = (-?[0-9]+)$)");
    static const std::regex pointer(R"(^BEX \[CODEPTR\] -> FRAME ([0-9]+) = (.*)$)");
    static const std::regex codeptr(R"(^Processing pointer at index ([0-9]+): (.*)$)");
    static const std::regex applied(R"(^ - applied .* to states\[([0-9]+)\]$)");
    static const std::regex table(R"(^Processing (Sounds|Weapon|Ammo) at index ([0-9]+): )");
    static const std::regex misc(R"(^Processing Misc item '(.*)'$)");
    static const std::regex cheat(R"(^Assigned new cheat '(.*)' to cheat '(.*)'at index ([0-9]+)$)");
    static const std::regex stringKey(R"(^Assigned key ([^ ]+) => '(.*)'$)");
    static const std::regex textKey(R"(^Assigned '.*' to'.*' at key ([^ ]+)$)");
    static const std::regex rename(R"(^Changing name of ([a-z]+) at index ([0-9]+) from .* to (.*)$)");
    static const std::regex par(R"(^Changed par time for ([A-Z0-9]+) from -?[0-9]+ to (-?[0-9]+)$)");

    std::string frame;
    std::string pendingCodePointer, pendingCodePointerFrame;
    std::smatch m;
    for (size_t i = 0; i < logLines.size(); ++i) {
        const std::string& l = logLines[i];
        if (std::regex_match(l, m, thing)) {
            const std::string field = modUtil::LowerCase(m[2].str());
            const std::string number = m[1].str();
            // The cast from 64 unsigned bits to int64_t brings negative values back:
            // 0xffffffffffffffff becomes "-1", as a decimal log has it.
            const std::string value =
                number.rfind("0x", 0) == 0
                    ? std::to_string(static_cast<int64_t>(std::stoull(number.substr(2), nullptr, 16)))
                    : number;
            assign(i, "thing " + m[3].str() + " " + field, value, field);
        } else if (std::regex_search(l, m, frameStart)) {
            frame = m[1].str();
        } else if (std::regex_match(l, m, frameField) && !frame.empty()) {
            // "tics" is looked for in the patch as "duration" but stays "frame 47 tics" in the
            // result; args names are changed in both.
            const std::string key = FrameEntryKey(m[1].str());
            assign(i, "frame " + frame + " " + (key.rfind("args", 0) == 0 ? key : m[1].str()), m[2].str(),
                   key);
        } else if (std::regex_match(l, m, pointer)) {
            assign(i, "action " + m[1].str(), modUtil::LowerCase(m[2].str()), "codep frame");
        } else if (std::regex_match(l, m, codeptr)) {
            // Only held here: the assignment counts once an "applied" line names the same state,
            // and a newer pointer line replaces one still waiting.
            pendingCodePointerFrame = m[1].str();
            pendingCodePointer = modUtil::LowerCase(m[2].str());
        } else if (std::regex_match(l, m, applied) && m[1].str() == pendingCodePointerFrame) {
            assign(i, "action " + pendingCodePointerFrame, pendingCodePointer,
                   "frame " + pendingCodePointerFrame);
            pendingCodePointerFrame.clear();
        } else if (std::regex_search(l, m, table)) {
            const std::string kind = m[1].str() == "Sounds" ? "sound" : modUtil::LowerCase(m[1].str());
            assign(i, kind + " " + m[2].str(), "?", "");
        } else if (std::regex_match(l, m, misc)) {
            const std::string item = modUtil::LowerCase(m[1].str());
            assign(i, "misc " + item, "?", item);
        } else if (std::regex_match(l, m, cheat)) {
            assign(i, "cheat " + m[3].str(), m[1].str(), modUtil::LowerCase(m[2].str()));
        } else if (std::regex_match(l, m, stringKey)) {
            assign(i, "string " + m[1].str(), m[2].str(), modUtil::LowerCase(m[1].str()));
        } else if (std::regex_match(l, m, textKey)) {
            // The new text follows as "KEY=text" between "*BEX FORMAT:" and "*END BEX".
            const std::string key = m[1].str();
            // Each line gets a newline, the last too, so "KEY=Hi" becomes "Hi\n". Without the
            // marker on the next log line the value stays empty.
            std::string value;
            size_t k = i + 1;
            if (k < logLines.size() && logLines[k] == "*BEX FORMAT:") {
                for (++k; k < logLines.size() && logLines[k] != "*END BEX"; ++k) value += logLines[k] + "\n";
                if (value.rfind(key + "=", 0) == 0) value = value.substr(key.size() + 1);
            }
            assign(i, "string " + key, value, "");
        } else if (std::regex_match(l, m, rename)) {
            assign(i, m[1].str() + " " + m[2].str(), m[3].str(), "");
        } else if (std::regex_match(l, m, par)) {
            // A par line's key does not tell its map, so every par line in the range is listed as
            // a possible source.
            assign(i, "par " + m[1].str(), m[2].str(), "par");
        }
    }
    return out;
}
