#pragma once
// Finds the IWADs a machine already has, so a first run is ready to create a patch.
#include <string>
#include <vector>

struct Program;

namespace iwadsearch {

// The usual Doom data folders: each folder of $DOOMWADPATH, $DOOMWADDIR, the shared
// game folders and the user's own, in that order, without repeats.
std::vector<std::string> UsualFolders();

// Adds every IWAD found in the folders (files ending in ".wad" whose type tag is
// "IWAD") to the program configuration's IWAD list, unless the list holds it already.
// Each gets the name the IWAD detect configuration suggests, or its file name. Returns
// the number added.
int AddFoundIwads(Program& program, const std::vector<std::string>& folders);

// The file a patch's "Data WAD" line names. A whole path that exists is taken as it
// is; otherwise the file name is looked for, in any letter case, in `folders` in
// their order. Empty when nothing is found.
std::string FindWad(const std::string& infoLine, const std::vector<std::string>& folders);

} // namespace iwadsearch
