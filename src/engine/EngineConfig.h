#pragma once
// Engine configurations: listing them at start-up and loading one.
#include <string>

struct EngineState;

namespace modTables {

// Rebuilds program.engineConfigs from the "config" folder beside the program.
void ScanEngineConfigurations(EngineState& program);

// Loads one configuration into program.engine and shapes program.defaultTables.
// False (after "Invalid engine configuration file.") when it is not one; then
// nothing changes.
bool LoadEngineConfiguration(EngineState& program, const std::string& path);

} // namespace modTables
