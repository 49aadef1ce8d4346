#pragma once
// How the sound editor has one sound's properties edited: the dialog only collects the
// user's choice; the editor stores it.
#include "engine/EngineTables.h"

#include <QString>

#include <optional>

class SoundProperties {
public:
    virtual ~SoundProperties() = default;
    // Shows `sound` under the window caption `caption` for editing; the record as the
    // user accepted it, or nullopt when the edit was cancelled.
    virtual std::optional<SoundRecord> editSound(const QString& caption, const SoundRecord& sound) = 0;
};
