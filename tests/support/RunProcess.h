#pragma once
// Runs a program and collects its exit status and output.
#include <string>
#include <vector>

struct ProcessResult {
    int status = -1; // exit status, -1 when the program did not exit normally
    std::string out, err;
};

// `command` is the program followed by its arguments; `environment` entries
// ("NAME=value") are set for the program only. Output is collected through files in
// `scratchFolder`, which ends in the separator.
ProcessResult RunProcess(const std::vector<std::string>& command, const std::string& scratchFolder,
                         const std::vector<std::string>& environment = {});
