#pragma once
// Patch files: the header probe, the reader and the writer.
#include "engine/EngineTables.h"
#include "engine/EngineValues.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Program;
struct WadSet;

namespace modPatchFiles {

inline constexpr const char* kPatchHeader = "Patch File for DeHackEd v3.0";

// What the reader passed over, for the command-line tool; the editor stays silent.
struct PatchDiagnostic {
    int line = 0; // 1-based line number in the file
    std::string reason;
};

// Reads a patch into the patch tables; false after a failure message. On failure the
// patch file name and the named/changed flags keep their former values.
bool ReadPatch(Program& program, const std::string& path,
               std::vector<PatchDiagnostic>* diagnostics = nullptr);
// The same for a patch already in memory; `path` becomes the patch file name.
bool ReadPatchBytes(Program& program, std::string_view bytes, const std::string& path,
                    std::vector<PatchDiagnostic>* diagnostics = nullptr);

// Keys "patchversion", "engineversion", "engineconfig", "iwad", "datawad" (present when
// their line was found) and "filename" (always).
std::map<std::string, std::string> ProbePatchHeader(const std::string& path);
std::map<std::string, std::string> ProbePatchBytes(std::string_view bytes, const std::string& path);

// The flags value of a "Bits" entry: a number, or flag names joined by "+", "|", ",",
// blanks or tabs (compared with the flag name keys without regard to case). Names that
// are not flag names are appended to `unknownNames` when it is given.
int32_t TextToBits(const EngineValues& engine, std::string_view text,
                   std::vector<std::string>* unknownNames = nullptr);
// Reads `count` characters of a TEXT block from `bytes` at `pos` and moves `pos` past
// them; a CR LF pair counts as one character and becomes a line feed. Stops at the end
// of the bytes; `complete` (when given) tells whether all `count` were there.
std::string ReadPatchText(int32_t count, std::string_view bytes, size_t& pos, bool* complete = nullptr);
std::string CheatFromPatchText(std::string_view text);
void AddParSlot(PatchValues& patch);

// The "IWAD" and "Data WAD" lines of a written patch.
struct PatchInfoLines {
    std::string iwad;                   // empty when there is no IWAD
    std::optional<std::string> dataWad; // written only when present
};
PatchInfoLines InfoLinesOf(const WadSet& wads);

// The complete text of the patch as WritePatch writes it.
std::string PatchFileText(const Program& program, const PatchInfoLines& info);
// Writes the patch (classic or extended by extendedMode) through a temporary file,
// after the ".bak" copy when the settings ask for one. False after a message when the
// file could not be written; the old file is then unchanged.
bool WritePatch(Program& program, const std::string& path);
bool WritePatch(Program& program, const std::string& path, const PatchInfoLines& info);
void AppendBlockLine(std::string& buffer, std::string_view line);
std::string BitsToText(const EngineValues& engine, int32_t bits);
std::string PadCheatText(const std::string& text, int16_t length);

// A thing, weapon or ammo name that a block header carries and the reader gives back as
// it was: no "(", ")", "#" or line feed, and no blank at either end.
bool NameReadsBack(std::string_view name);

} // namespace modPatchFiles
