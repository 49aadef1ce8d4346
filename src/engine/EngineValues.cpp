/*
 * Answers questions about the loaded engine and the listed configurations: which patch versions
 * they read, what their flag bits are called and which arguments an action takes. Lookups accept
 * absent maps and out-of-range indexes and answer with false, zero or something empty. The flag
 * getters share one selector, and boomTexts keeps its unescaped texts between calls.
 */
#include "engine/EngineValues.h"

#include "core/TextEscapes.h"

#include <algorithm>

bool EngineValues::readsVersion(int v) const {
    return v == engineVersion || std::find(readVersions.begin(), readVersions.end(), v) != readVersions.end();
}

const std::vector<std::string>& EngineValues::boomTexts() const {
    const SettingsMap* list = boomStrings.get();
    const size_t count = list ? list->size() : 0;
    // The texts are rebuilt only when the list's address or its entry count differs from the last
    // call. With no list, both start out as null and 0, so the empty vector is returned at once. A
    // rebuild invalidates references to texts handed out earlier.
    if (list != boomTextsOf_ || count != boomTextsCount_) {
        boomTexts_.clear();
        for (size_t i = 0; i < count; ++i) boomTexts_.push_back(UnescapeString(list->valueAt(i).text()));
        boomTextsOf_ = list;
        boomTextsCount_ = count;
    }
    return boomTexts_;
}

// The version lists run parallel to engineConfigNames but may be shorter, so each is
// bounds-checked by itself: a configuration without an entry for further versions still matches
// its main one.
bool EngineConfigList::readsVersion(size_t k, int v) const {
    if (k >= engineConfigVersions.size()) return false;
    if (engineConfigVersions[k] == v) return true;
    if (k >= engineReadVersions.size()) return false;
    const auto& extra = engineReadVersions[k];
    return std::find(extra.begin(), extra.end(), v) != extra.end();
}

bool EngineConfigList::anyReadsVersion(int v) const {
    for (size_t k = 0; k < size(); ++k)
        if (readsVersion(k, v)) return true;
    return false;
}

namespace {
// The getters return references, so they need an object that outlives the call. This one empty map
// serves every caller and must stay empty.
const SettingsMapPtr& NoNames() {
    static const SettingsMapPtr none = std::make_shared<SettingsMap>();
    return none;
}

// The names or the tool tips of a flag word.
const SettingsMapPtr& FlagMap(const EngineValues& e, FlagWord word, bool tooltips) {
    const SettingsMapPtr* map = nullptr;
    switch (word) {
    case FlagWord::Thing:
        map = tooltips ? &e.flagTooltips : &e.flagNames;
        break;
    case FlagWord::ThingMbf21:
        map = tooltips ? &e.thingMbf21Flags.tooltips : &e.thingMbf21Flags.names;
        break;
    case FlagWord::State:
        map = tooltips ? &e.stateFlags.tooltips : &e.stateFlags.names;
        break;
    case FlagWord::Weapon:
        map = tooltips ? &e.weaponFlags.tooltips : &e.weaponFlags.names;
        break;
    case FlagWord::None:
        break;
    }
    // Covers both FlagWord::None, which selects no map, and a selected pointer that is itself
    // null.
    return map && *map ? *map : NoNames();
}
} // namespace

const SettingsMapPtr& EngineValues::flagNamesOf(FlagWord word) const {
    return FlagMap(*this, word, false);
}

const SettingsMapPtr& EngineValues::flagTooltipsOf(FlagWord word) const {
    return FlagMap(*this, word, true);
}

// The map is keyed by text, so action 12 is looked up as "12". An unlisted action and an entry
// that is not a structure both count as 0.
size_t EngineValues::argumentCount(int32_t action) const {
    const SettingsValue* arguments =
        actionArguments ? actionArguments->find(std::to_string(action)) : nullptr;
    return arguments && arguments->isMap() ? arguments->map()->size() : 0;
}

std::vector<std::string> EngineValues::argumentNames(int32_t action) const {
    std::vector<std::string> names;
    const SettingsValue* arguments =
        actionArguments ? actionArguments->find(std::to_string(action)) : nullptr;
    if (arguments && arguments->isMap())
        for (const auto& entry : *arguments->map()) names.push_back(entry.first);
    return names;
}
