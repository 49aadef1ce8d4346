#include "resources/modWADList.h"

#include "core/modUtil.h"
#include "resources/clsWad.h"

namespace modWADList {

bool AddWad(WadSet& wads, std::shared_ptr<clsWad> wad) {
    if (!wad) return false;
    std::string key = modUtil::LowerCase(wad->WadFileName());
    // The same file registered twice (or two instances that found no WAD, both under the
    // empty key): the newer instance takes the entry's place, keeping its registry index.
    for (auto& [existingKey, existing] : wads.wadRegistry) {
        if (existingKey == key) {
            existing = std::move(wad);
            return true;
        }
    }
    wads.wadRegistry.emplace_back(std::move(key), std::move(wad));
    return true;
}

void ClearWads(WadSet& wads) {
    wads.wadRegistry.clear();
}

std::optional<LumpLocation> FindLump(const WadSet& wads, const std::string& name) {
    for (size_t i = wads.wadRegistry.size(); i-- > 0;) {
        const auto& wad = wads.wadRegistry[i].second;
        const int32_t n = wad->NumForName(name);
        if (n != -1) return LumpLocation{wad, n, static_cast<int32_t>(i), name};
    }
    return std::nullopt;
}

std::optional<LumpLocation> FindSprite(const WadSet& wads, const std::string& sprite,
                                       const std::string& frameRotation) {
    for (size_t i = wads.wadRegistry.size(); i-- > 0;) {
        const auto& wad = wads.wadRegistry[i].second;
        const int32_t n = wad->NumForSprite(sprite, frameRotation);
        if (n != -1) return LumpLocation{wad, n, static_cast<int32_t>(i), wad->lumpName(n)};
    }
    return std::nullopt;
}

} // namespace modWADList
