#pragma once
// The WADs of the current patch and the registry that resources are looked up in.
#include <memory>
#include <string>
#include <utility>
#include <vector>

class clsWad;

struct WadSet {
    std::shared_ptr<clsWad> iwadFile;
    std::shared_ptr<clsWad> dataWadFile; // null when the patch has no data WAD
    // Lower-cased WadFileName -> instance, in registration order (the registry index).
    std::vector<std::pair<std::string, std::shared_ptr<clsWad>>> wadRegistry;
    std::string playpalData; // bytes of the PLAYPAL lump
};
