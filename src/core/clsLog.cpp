/*
 * Keeps a trace file behind one stdio handle, whose null value means that no log is open. Starting
 * a log closes the previous one and writes the header; later entries get a time stamp and take the
 * same line writer.
 */
#include "core/clsLog.h"

#include "core/Version.h"

#include <ctime>

namespace {
std::tm LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &now);
#else
    localtime_r(&now, &tm);
#endif
    return tm;
}
} // namespace

bool clsLog::StartLog(const std::string& fileName, bool append) {
    CloseLog();
    fileName_ = fileName;
    // Binary mode stops Windows from turning the written "\r\n" into "\r\r\n".
    file_ = std::fopen(fileName.c_str(), append ? "ab" : "wb");
    if (!file_) return false;

    char stamp[64];
    const std::tm tm = LocalNow();
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    WriteLine("");
    WriteLine(std::string(70, '-'));
    WriteLine(std::string("Append log at ") + stamp);
    Add(std::string(kApplicationTitle) + " version " + std::to_string(kVersionMajor) + "." +
        std::to_string(kVersionMinor) + " build " + std::to_string(kVersionRevision));
    Add(std::string(58, '-'));
    return true;
}

void clsLog::Add(const std::string& text) {
    if (!file_) return;
    char stamp[16];
    const std::tm tm = LocalNow();
    std::strftime(stamp, sizeof stamp, "%H:%M:%S", &tm);
    WriteLine(std::string("[") + stamp + "]  " + text);
}

// Needs an open file: StartLog and Add check the handle before calling.
void clsLog::WriteLine(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fwrite("\r\n", 1, 2, file_);
    // Flushed at once so the trace survives a crash.
    std::fflush(file_);
}

void clsLog::CloseLog() {
    if (file_) std::fclose(file_);
    // Clearing the handle makes a repeated close, such as the destructor's, do nothing.
    file_ = nullptr;
}
