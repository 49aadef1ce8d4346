#pragma once
// How an editor reaches into the state and sound editors: jumping to a state or sound
// and taking over the one selected there. Those editors implement the interfaces and
// register themselves in EditorLinks; while a link is missing, the actions that need
// it do nothing. The dialogs that collect a choice for an editor (the modal
// selectors and property dialogs) are registered here too. Every store an editor
// makes is announced through `events`.
#include "editors/PatchEvents.h"
#include "editors/SelectorPorts.h"
#include "editors/StringProperties.h"

#include <cstdint>
#include <optional>

class SoundProperties;

class StateEditorLink {
public:
    virtual ~StateEditorLink() = default;
    // Shows the state editor with its list filtered to the thing or the weapon (-1 for
    // neither) and the state selected.
    virtual void selectSingleState(int32_t stateIndex, int32_t thingIndex, int32_t weaponIndex) = 0;
    // The state number of the row selected in the state list; nullopt with no selection.
    virtual std::optional<int32_t> selectedState() const = 0;
};

class SoundEditorLink {
public:
    virtual ~SoundEditorLink() = default;
    // Makes list row `row` (1-based; row 1 is sound 0) the only selected row and scrolls
    // it into view, without showing the window.
    virtual void ShowSoundInEditor(int32_t row) = 0;
    // The selected list row (1-based); nullopt with no selection.
    virtual std::optional<int32_t> selectedRow() const = 0;
};

struct EditorLinks {
    StateEditorLink* states = nullptr;
    SoundEditorLink* sounds = nullptr;
    SoundProperties* soundProperties = nullptr;
    StringProperties* stringProperties = nullptr;
    StateSelector* stateSelector = nullptr;
    ActionSelector* actionSelector = nullptr;
    SpriteSelector* spriteSelector = nullptr;
    PatchEvents events;
};
