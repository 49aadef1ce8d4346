#include "program/ProgramFiles.h"

#include "resources/clsWad.h"

namespace modPatchFiles {

PatchInfoLines InfoLinesOf(const WadSet& wads) {
    PatchInfoLines info;
    if (wads.iwadFile) info.iwad = wads.iwadFile->WadFileName();
    if (wads.dataWadFile) info.dataWad = wads.dataWadFile->WadFileName();
    return info;
}

bool WritePatch(Program& program, const std::string& path, SaveLayout layout) {
    return WritePatch(program, path, InfoLinesOf(program.wads), layout);
}

bool WritePatch(Program& program, const std::string& path, const PatchInfoLines& info, SaveLayout layout) {
    const bool backup =
        program.programConfig.ReadSetting("createBackup", SettingsValue(), false).number() == 1;
    return WritePatch(program, path, info, backup, layout);
}

} // namespace modPatchFiles
