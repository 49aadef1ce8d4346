/*
 * Supplies the program's WAD names and backup setting to the patch writers, so callers pass little
 * more than a path and layout. Saving into a WAD turns the patch into bytes, has
 * wadfile::WriteLump put them in the file, and on success makes those bytes the patch's kept
 * source. DehackedLumpOf gives the lump number that such a save takes.
 */
#include "program/ProgramFiles.h"

#include "core/FileIO.h"
#include "resources/clsWad.h"

namespace modPatchFiles {

// A WAD that is not loaded leaves its line at the default PatchInfoLines value.
PatchInfoLines InfoLinesOf(const WadSet& wads) {
    PatchInfoLines info;
    if (wads.iwadFile) info.iwad = wads.iwadFile->WadFileName();
    if (wads.dataWadFile) info.dataWad = wads.dataWadFile->WadFileName();
    return info;
}

bool WritePatch(Program& program, const std::string& path, SaveLayout layout) {
    return WritePatch(program, path, InfoLinesOf(program.wads), layout);
}

namespace {
// Only the number 1 asks for a backup; any other value means none.
bool BackupWanted(Program& program) {
    return program.programConfig.ReadSetting("createBackup", SettingsValue(), false).number() == 1;
}
} // namespace

bool WritePatch(Program& program, const std::string& path, const PatchInfoLines& info, SaveLayout layout) {
    return WritePatch(program, path, info, BackupWanted(program), layout);
}

std::string SavedPatchBytes(const Program& program, SaveLayout layout, std::vector<int32_t>* sourceLines) {
    return SavedPatchBytes(static_cast<const EngineState&>(program), InfoLinesOf(program.wads), layout,
                           sourceLines);
}

bool WritePatchIntoWad(Program& program, const std::string& path, int32_t lump,
                       const std::optional<wadfile::FileStamp>& expected, SaveLayout layout) {
    // Made once, before the file is touched, so a retry after the question writes the same bytes.
    const std::string bytes = SavedPatchBytes(program, layout);
    std::string error;
    wadfile::WadWrite result = wadfile::WriteLump(path, lump, bytes, expected, BackupWanted(program), &error);
    if (result == wadfile::WadWrite::ChangedOnDisk) {
        if (program.ui->message("The WAD file " + path +
                                    " was changed by another program since the patch was read from it. "
                                    "Write the patch into it anyway?",
                                Icon::Question, Buttons::YesNo) != Answer::Yes)
            return false;
        // Passing no stamp turns the comparison off, so this call cannot report ChangedOnDisk
        // again. The file is still read and parsed anew, so it can fail in other ways.
        result = wadfile::WriteLump(path, lump, bytes, std::nullopt, BackupWanted(program), &error);
    }
    if (result != wadfile::WadWrite::Written) {
        program.ui->message("Could not write the patch into the WAD file " + path + ".\n" + error,
                            Icon::Exclamation, Buttons::OK);
        return false;
    }
    // The lump's bytes are the patch's source now, as a saved file's are.
    KeepSavedSource(program, bytes);
    program.programLog.Add("Saved " + path +
                           (lump < 0 ? " (new DEHACKED lump)" : " (lump " + std::to_string(lump) + ")"));
    return true;
}

std::optional<int32_t> DehackedLumpOf(Program& program, const std::string& path) {
    const auto bytes = fileio::ReadFile(path);
    // An unreadable file ends in the same message as one that does not parse.
    const auto image = bytes ? wadfile::ParseWad(*bytes) : std::nullopt;
    if (!image) {
        program.ui->message(path + " is not a WAD file.", Icon::Exclamation, Buttons::OK);
        return std::nullopt;
    }
    const std::vector<int32_t> lumps = wadfile::DehackedLumps(image->lumps);
    // The numbers come in directory order: DEHACKED lumps at 3 and 7 give 3.
    return lumps.empty() ? -1 : lumps.front();
}

} // namespace modPatchFiles
