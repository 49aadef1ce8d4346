#pragma once
// The registry of WADs that resources are looked up in; the last registered is
// searched first, so a data WAD overrides the IWAD.
#include "resources/WadSet.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace modWADList {

struct LumpLocation {
    std::shared_ptr<clsWad> wad; // "class"
    int32_t num = -1;
    int32_t wadIndex = -1;
    std::string name;
};

// False only for a null instance. A key already registered (the same file twice, or
// instances that found no WAD) takes the new instance in the entry's place.
bool AddWad(WadSet& wads, std::shared_ptr<clsWad> wad);
void ClearWads(WadSet& wads);
std::optional<LumpLocation> FindLump(const WadSet& wads, const std::string& name);
std::optional<LumpLocation> FindSprite(const WadSet& wads, const std::string& sprite,
                                       const std::string& frameRotation);

} // namespace modWADList
