#pragma once
// Engine configurations: listing them at start-up and loading one.
#include <string>

struct Program;

namespace modTables {

// Rebuilds program.engineConfigs from the "config" folder beside the program.
void ScanEngineConfigurations(Program& program);

// Loads one configuration into program.engine and shapes program.defaultTables.
// False (after "Invalid engine configuration file.") when it is not one; then
// nothing changes.
bool LoadEngineConfiguration(Program& program, const std::string& path);

} // namespace modTables
