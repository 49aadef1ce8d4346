#pragma once
// The program-wide state, owned by one object that Main creates and passes down.
// Tests build their own, in a temporary folder. The layers below take the parts of it
// they work on (EngineState, ResourceState).
#include "config/clsConfiguration.h"
#include "program/PatchSources.h"
#include "resources/ResourceState.h"

#include <functional>
#include <string>

struct Program : ResourceState {
    using ResourceState::ResourceState;

    // Folders and files; every folder ends in the platform separator.
    std::string settingsFolder;
    std::string programConfigFile;

    clsConfiguration programConfig;
    clsConfiguration iwadDetectConfig;

    // The WAD or archive the patch was read from; Plain for a patch file of its own.
    patchsource::PatchOrigin patchOrigin;

    // Called after the recent-file list changed (the main window rebuilds its menu).
    std::function<void()> recentFilesChanged;
    // Called on the first run to let the user adjust the settings (the options dialog).
    std::function<void()> firstRunOptions;
};
