#pragma once
// The commands of zembrak3-cli. Each returns the process exit status: 0 success,
// 1 a refused patch (or a failed write), 2 a usage error or no fitting engine.
#include <string>
#include <vector>

struct Program;

namespace cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitUsage = 2;

// `args` are the words after the command name.
int Engines(Program& program, const std::vector<std::string>& args);
int Check(Program& program, const std::vector<std::string>& args);
int Dump(Program& program, const std::vector<std::string>& args);
int Write(Program& program, const std::vector<std::string>& args);

// The whole tool: argv[1] names the command.
int Run(Program& program, int argc, const char* const* argv);

} // namespace cli
