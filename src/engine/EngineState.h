#pragma once
// What the engine model and the patch files work on: the loaded engine configuration
// with its default and patch tables, the patch being edited, and where they report.
// The program's state builds on it, so that the layers below the program take only
// what they use.
#include "core/UserInterface.h"
#include "core/clsLog.h"
#include "engine/EngineTables.h"
#include "engine/EngineValues.h"

#include <string>

struct EngineState {
    explicit EngineState(UserInterface& userInterface) : ui(&userInterface) {}
    EngineState(const EngineState&) = delete;
    EngineState& operator=(const EngineState&) = delete;

    UserInterface* ui;
    clsLog programLog;

    // The folder of the program, ending in the platform separator: its "config" and
    // "tables" folders hold the engines.
    std::string programFolder;
    // The program and its version, as written into the patches it saves.
    std::string versionText;

    EngineConfigList engineConfigs;
    EngineValues engine;
    EngineTables defaultTables;
    EngineTables patchTables;
    PatchValues patch;
};
