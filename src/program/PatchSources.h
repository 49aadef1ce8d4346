#pragma once
// Patches kept inside other files: DEHACKED lumps in WADs, and dehacked files or WADs
// inside ZIP-based archives. A patch found there is named after its holder, as
// "mod.wad:DEHACKED" (the WAD's only DEHACKED lump), "mod.wad:2" (its second one) or
// "mod.pk3:dehacked.bex".
#include "resources/WadWriter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace patchsource {

enum class Holder { Plain, Wad, Archive };

// Where the patch being edited came from when it is not a file of its own.
struct PatchOrigin {
    Holder holder = Holder::Plain;
    std::string path;         // the WAD or the archive
    int32_t lump = -1;        // the lump's number in the WAD's directory
    wadfile::FileStamp stamp; // the WAD's bytes when the patch was read
};

struct PatchCandidate {
    std::string name;      // the patch's name
    std::string where;     // "DEHACKED" or the file's path inside the archive
    int32_t position = -1; // the lump's number in its WAD's directory; -1 for a file
    int64_t size = 0;
    std::string bytes;
    PatchOrigin origin;
};

struct Contents {
    Holder holder = Holder::Plain;
    std::vector<PatchCandidate> patches; // for a WAD or an archive
    std::string error;                   // an archive that cannot be read
};

Holder HolderOf(const std::string& bytes);
Contents PatchesIn(const std::string& path, const std::string& bytes);

// A patch name split into the file that holds it and what names the patch inside
// ("" when `name` is a file itself, or names no file).
struct NameParts {
    std::string path;
    std::string selector;
};
NameParts SplitPatchName(const std::string& name);

// The patch a selector names: "" the only one, a number N the N-th, otherwise the one
// whose name ends in ":" + selector. nullopt with `error` set when there is none.
std::optional<PatchCandidate> Select(const Contents& contents, const std::string& path,
                                     const std::string& selector, std::string* error);

} // namespace patchsource
