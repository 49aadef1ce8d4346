#pragma once
// What the loaded engine configuration says about the current engine, and the list of
// configurations found at start-up.
#include "config/SettingsTree.h"
#include "engine/EngineTables.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct ExeOffsets {
    int32_t datasegment = 0, things = 0, states = 0, sounds = 0, sprites = 0, strings = 0, codepointers = 0,
            weapons = 0, ammunition = 0, cheats = 0;
};

// The names shown for the bits of a flag word, and what each bit does; keys are the
// mnemonics patches write, in bit order.
struct FlagNames {
    SettingsMapPtr names = std::make_shared<SettingsMap>();
    SettingsMapPtr tooltips = std::make_shared<SettingsMap>();
};

struct EngineValues {
    std::string engineName;
    int16_t engineVersion = 0;
    std::vector<int> readVersions; // further "Doom version" values the engine reads
    std::string engineConfigFile;  // file name only
    std::string engineTableFile;
    bool allowExeRead = false;
    int32_t exeSize = 0;
    bool extendedMode = false;
    ExeOffsets offsets;
    // The loaded file's own structures; never null once a configuration was loaded.
    SettingsMapPtr flagNames = std::make_shared<SettingsMap>();
    SettingsMapPtr flagTooltips = std::make_shared<SettingsMap>();
    SettingsMapPtr actionDescriptions = std::make_shared<SettingsMap>();
    SettingsMapPtr codePointerMnemonics = std::make_shared<SettingsMap>();
    std::vector<int32_t> codePointerStates;
    std::vector<int32_t> codePointerOffsets;
    SettingsMapPtr boomStrings; // null when the configuration has none
    std::array<int32_t, 22> miscOffsets{};

    // Things, states, sprites and sounds grow to any number a patch or the user names.
    bool growingTables = false;
    // The fields the engine's records have ("mbf21" in the engine structure adds MBF21's).
    FieldSet fields = FieldSet::Common;
    // The MBF21 flag words of things, states and weapons; empty for engines without them.
    FlagNames thingMbf21Flags, stateFlags, weaponFlags;
    // The Args each action reads: key an action value in decimal, value a structure of
    // argument name -> tool tip in Args order. An action not listed reads none.
    SettingsMapPtr actionArguments = std::make_shared<SettingsMap>();

    // The bit names (or tool tips) of a flag word; never null.
    const SettingsMapPtr& flagNamesOf(FlagWord word) const;
    const SettingsMapPtr& flagTooltipsOf(FlagWord word) const;
    // The names of the Args action `action` reads, in order; empty when it reads none.
    std::vector<std::string> argumentNames(int32_t action) const;
    size_t argumentCount(int32_t action) const;

    // True when a patch of "Doom version" v can be read with this engine.
    bool readsVersion(int v) const;

    // The texts of boomStrings with their escapes read: the engine's own texts, worked
    // out once for a list (a loaded list is not changed in place).
    const std::vector<std::string>& boomTexts() const;

private:
    mutable const SettingsMap* boomTextsOf_ = nullptr;
    mutable size_t boomTextsCount_ = 0;
    mutable std::vector<std::string> boomTexts_;
};

struct EngineConfigList {
    // Full path -> engine.name, in listing order.
    std::vector<std::pair<std::string, std::string>> engineConfigNames;
    std::vector<int> engineConfigVersions;            // engine.version, same order
    std::vector<std::vector<int>> engineReadVersions; // engine.readversions, same order
    std::vector<bool> engineExtended;                 // engine.extended, same order

    size_t size() const { return engineConfigNames.size(); }
    // True when configuration k (0-based) reads a patch of "Doom version" v.
    bool readsVersion(size_t k, int v) const;
    // True when any configuration reads v.
    bool anyReadsVersion(int v) const;
};
