/*
 * Builds one shell line, runs it to its end with std::system and reads back the files that its two
 * output streams were redirected to.
 */
#include "support/RunProcess.h"

#include "support/TempDir.h"

#include <cstdlib>
#include <sys/wait.h>

namespace {
// Ends the quoted part, adds an escaped quote and opens a new part: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}
} // namespace

ProcessResult RunProcess(const std::vector<std::string>& command, const std::string& scratchFolder,
                         const std::vector<std::string>& environment) {
    std::string line = "env";
    for (const auto& e : environment) line += " " + Quote(e);
    for (const auto& a : command) line += " " + Quote(a);
    const std::string out = scratchFolder + "stdout.txt", err = scratchFolder + "stderr.txt";
    line += " <" + Quote("/dev/null") + " >" + Quote(out) + " 2>" + Quote(err);
    const int raw = std::system(line.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadAll(out), ReadAll(err)};
}
