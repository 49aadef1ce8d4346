#pragma once
// What the resources work on besides the engine: the WADs of the patch and the audio
// layer that plays its sounds.
#include "engine/EngineState.h"
#include "resources/WadSet.h"

#include <cstdint>

struct BassApi; // the audio calls the sound player makes

struct ResourceState : EngineState {
    using EngineState::EngineState;

    WadSet wads;

    BassApi* audio = nullptr;
    uint32_t currentSample = 0;
};
