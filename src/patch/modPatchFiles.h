#pragma once
// Patch files: the header probe, the reader and the writer.
#include "engine/EngineTables.h"
#include "engine/EngineValues.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct Program;

namespace modPatchFiles {

// What the reader passed over, for the command-line tool; the editor stays silent.
struct PatchDiagnostic {
    int line = 0; // 1-based line number in the file
    std::string reason;
};

// Reads a patch into the patch tables; false after a failure message.
bool ReadPatch(Program& program, const std::string& path, std::vector<PatchDiagnostic>* diagnostics = nullptr);

// Keys "patchversion", "engineversion", "engineconfig", "iwad", "datawad" (present when
// their line was found) and "filename" (always).
std::map<std::string, std::string> ProbePatchHeader(const std::string& path);

int32_t TextToBits(const EngineValues& engine, std::string_view text);
std::string CheatFromPatchText(std::string_view text);
void AddParSlot(PatchValues& patch);

// Writes the patch (classic or extended by extendedMode) through a temporary file,
// after the ".bak" copy when the settings ask for one. False after a message when the
// file could not be written; the old file is then unchanged.
bool WritePatch(Program& program, const std::string& path);
std::string BitsToText(const EngineValues& engine, int32_t bits);
std::string PadCheatText(const std::string& text, int16_t length);

} // namespace modPatchFiles
