#pragma once
// Saving the patch as the program does it: with the lines that name its WADs, and the
// ".bak" copy that the program settings ask for.
#include "patch/modPatchFiles.h"
#include "program/Program.h"

#include <string>

namespace modPatchFiles {

// The "IWAD" and "Data WAD" lines of the WADs of the patch.
PatchInfoLines InfoLinesOf(const WadSet& wads);

// Writes the patch with the lines of the patch's WADs (or those given), making the
// ".bak" copy first when the settings ask for one; see the WritePatch it calls.
bool WritePatch(Program& program, const std::string& path, SaveLayout layout = SaveLayout::Source);
bool WritePatch(Program& program, const std::string& path, const PatchInfoLines& info,
                SaveLayout layout = SaveLayout::Source);

} // namespace modPatchFiles
