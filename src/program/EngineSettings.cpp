/*
 * Reads and writes the engine paths kept under "enginePaths" in the program's settings.
 */
#include "program/EngineSettings.h"

#include "program/Program.h"

namespace engineruns {

std::map<std::string, std::string> ConfiguredEngines(const Program& program) {
    std::map<std::string, std::string> paths;
    const SettingsValue stored = program.programConfig.ReadSetting("enginePaths", SettingsValue(), false);
    if (!stored.isMap() || !stored.map()) return paths;
    const SettingsMap& map = *stored.map();
    for (size_t i = 0; i < map.size(); ++i) {
        const std::string path = map.valueAt(i).text();
        // Empty paths are skipped, so such an engine is searched for as if it had never been set.
        if (!path.empty()) paths[map.keyAt(i)] = path;
    }
    return paths;
}

void SetConfiguredEngine(Program& program, const std::string& id, const std::string& path) {
    // Settings without engine paths stay without them.
    if (path.empty() && !ConfiguredEngines(program).count(id)) return;
    SettingsValue stored = program.programConfig.ReadSetting("enginePaths", SettingsValue(), true);
    // A missing or unusable setting is replaced by an empty map first.
    if (!stored.isMap() || !stored.map()) {
        stored = SettingsValue::NewMap();
        program.programConfig.WriteSetting("enginePaths", stored, true);
    }
    // An empty path is stored as empty text, which ConfiguredEngines ignores.
    stored.map()->set(id, SettingsValue::Text(path));
}

} // namespace engineruns
