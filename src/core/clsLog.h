#pragma once
// The program's trace file: header lines, then one time-stamped line per Add.
#include <cstdio>
#include <string>

class clsLog {
public:
    clsLog() = default;
    ~clsLog() { CloseLog(); }
    clsLog(const clsLog&) = delete;
    clsLog& operator=(const clsLog&) = delete;

    // (Re)opens the log on fileName; without append an existing file is emptied first.
    // Returns false when the file cannot be opened (Add then does nothing).
    bool StartLog(const std::string& fileName, bool append);
    // Writes "[hh:mm:ss]  text"; harmless while no file is open.
    void Add(const std::string& text);

    bool isOpen() const { return file_ != nullptr; }
    const std::string& fileName() const { return fileName_; }
    void CloseLog();

private:
    void WriteLine(const std::string& line);

    std::string fileName_;
    std::FILE* file_ = nullptr;
};
