#pragma once
// Saving the patch as the program does it: with the lines that name its WADs, and the
// ".bak" copy that the program settings ask for.
#include "patch/modPatchFiles.h"
#include "program/Program.h"
#include "resources/WadWriter.h"

#include <cstdint>
#include <optional>

#include <string>

namespace modPatchFiles {

// The "IWAD" and "Data WAD" lines of the WADs of the patch.
PatchInfoLines InfoLinesOf(const WadSet& wads);

// Writes the patch with the lines of the patch's WADs (or those given), making the
// ".bak" copy first when the settings ask for one; see the WritePatch it calls.
bool WritePatch(Program& program, const std::string& path, SaveLayout layout = SaveLayout::Source);
bool WritePatch(Program& program, const std::string& path, const PatchInfoLines& info,
                SaveLayout layout = SaveLayout::Source);

// The bytes Save writes for the patch, wherever it goes, with the lines of its WADs;
// `sourceLines` as modPatchFiles::SavedPatchBytes gives them.
std::string SavedPatchBytes(const Program& program, SaveLayout layout = SaveLayout::Source,
                            std::vector<int32_t>* sourceLines = nullptr);

// Writes the patch into the WAD at `path`: into its lump `lump`, or into a new DEHACKED
// lump when `lump` is -1, with the ".bak" copy the settings ask for. A WAD that is no
// longer as `expected` says is overwritten only when the user says so. False after a
// message when nothing was written.
bool WritePatchIntoWad(Program& program, const std::string& path, int32_t lump,
                       const std::optional<wadfile::FileStamp>& expected,
                       SaveLayout layout = SaveLayout::Source);
// The lump Save as into the WAD at `path` replaces: its first DEHACKED lump, or -1
// when it has none (one is then added). nullopt after a message when it is no WAD.
std::optional<int32_t> DehackedLumpOf(Program& program, const std::string& path);

} // namespace modPatchFiles
