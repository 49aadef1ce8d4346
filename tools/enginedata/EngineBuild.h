#pragma once
// Turns the facts of one engine into its engine configuration and its default tables.
#include "config/clsConfiguration.h"
#include "engine/EngineTables.h"

#include <string>
#include <vector>

namespace enginedata {

struct EngineRecipe {
    std::string facts;    // folder below the facts root
    std::string fileStem; // of the configuration and the table file
    std::string name;
    int version = 0;
    std::vector<int> readVersions;
    bool extended = false;
    FieldSet fields = FieldSet::Common;
    std::string sameFacts; // folder whose tables hold those the engine's own folder leaves out
};

const std::vector<EngineRecipe>& ShippedEngines();

struct BuiltEngine {
    clsConfiguration config;
    EngineTables tables;
};

// `factsRoot` ends in the separator. Throws FactsError when the facts are incomplete
// or contradict each other.
BuiltEngine BuildEngine(const EngineRecipe& recipe, const std::string& factsRoot);

// The IWAD detect configuration.
clsConfiguration BuildIwadDetect();

} // namespace enginedata
