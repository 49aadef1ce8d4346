#pragma once
// The texts that clsLog::Add wrote to a log file, time stamps and the header removed.
#include "support/TempDir.h"

#include <string>
#include <vector>

inline std::vector<std::string> LoggedLines(const std::string& logFile) {
    const std::string all = ReadAll(logFile);
    std::vector<std::string> lines;
    bool pastHeader = false;
    for (size_t start = 0; start < all.size();) {
        size_t end = all.find("\r\n", start);
        if (end == std::string::npos) end = all.size();
        const std::string line = all.substr(start, end - start);
        start = end + 2;
        // Added lines look like "[hh:mm:ss]  text"; the header ends with a line of dashes.
        if (line.size() < 12 || line[0] != '[') continue;
        const std::string text = line.substr(12);
        if (!pastHeader) {
            pastHeader = text == std::string(58, '-');
            continue;
        }
        lines.push_back(text);
    }
    return lines;
}
