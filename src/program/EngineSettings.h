#pragma once
// The engines the user gave by path in the options ("enginePaths": engine -> path).
#include <map>
#include <string>

struct Program;

namespace engineruns {

std::map<std::string, std::string> ConfiguredEngines(const Program& program);
// An empty path forgets the engine's.
void SetConfiguredEngine(Program& program, const std::string& id, const std::string& path);

} // namespace engineruns
