#pragma once
// The modal selectors as the editors see them: each collects one choice and returns
// it, or nullopt when the user cancelled; the caller stores it. The dialogs implement
// these, and tests put scripted stand-ins in their place.
#include <cstdint>
#include <optional>

class StateSelector {
public:
    virtual ~StateSelector() = default;
    // A state of the patch tables, starting on `preselect` (none when outside the table).
    virtual std::optional<int32_t> selectState(int32_t preselect) = 0;
};

class ActionSelector {
public:
    virtual ~ActionSelector() = default;
    // An action value of the engine's action list, starting on `preselect` (-1 for none).
    virtual std::optional<int32_t> selectAction(int32_t preselect) = 0;
};

struct SpriteChoice {
    int32_t sprite = 0;
    int32_t frame = 0; // bits 0-14 the frame, bit 15 full bright as it came in
    bool operator==(const SpriteChoice&) const = default;
};

class SpriteSelector {
public:
    virtual ~SpriteSelector() = default;
    // A sprite and frame, starting on `sprite` and `frame` (bit 15: full bright, kept).
    virtual std::optional<SpriteChoice> selectSprite(int32_t sprite, int32_t frame) = 0;
};
