#pragma once
// The program-wide state, owned by one object that Main creates and passes down.
// Tests build their own, in a temporary folder.
#include "config/clsConfiguration.h"
#include "core/UserInterface.h"
#include "core/clsLog.h"
#include "engine/EngineTables.h"
#include "engine/EngineValues.h"
#include "resources/WadSet.h"

#include <cstdint>
#include <functional>
#include <string>

struct BassApi; // the audio calls the sound player makes

struct Program {
    explicit Program(UserInterface& userInterface) : ui(&userInterface) {}
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    UserInterface* ui;

    // Folders and files; every folder ends in the platform separator.
    std::string programFolder;
    std::string settingsFolder;
    std::string programConfigFile;
    std::string versionText;

    clsLog programLog;
    clsConfiguration programConfig;
    clsConfiguration iwadDetectConfig;

    EngineConfigList engineConfigs;
    EngineValues engine;
    EngineTables defaultTables;
    EngineTables patchTables;
    PatchValues patch;

    WadSet wads;

    BassApi* audio = nullptr;
    uint32_t currentSample = 0;

    // Called after the recent-file list changed (the main window rebuilds its menu).
    std::function<void()> recentFilesChanged;
    // Called on the first run to let the user adjust the settings (the options dialog).
    std::function<void()> firstRunOptions;
};
