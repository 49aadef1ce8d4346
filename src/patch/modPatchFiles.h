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

struct EngineState;

namespace modPatchFiles {

inline constexpr const char* kPatchHeader = "Patch File for DeHackEd v3.0";

// Something the reader passed over, or read otherwise than the line says: the line it
// stands on and why.
struct PatchDiagnostic {
    int line = 0; // 1-based line number in the file
    std::string reason;
    bool passedOver = true; // false: the line took effect, as engines read it
};

// Open reads a patch as the format defines it and refuses one that breaks its rules.
// Import reads any text as a patch of the loaded engine: missing header and version
// lines count as present, and what cannot be applied is passed over and reported.
enum class ReadMode { Open, Import };

// Comment switches that some engines read from a patch's comment lines. The reader
// notes them (PatchValues::engineSwitches, bit i for switch i) and the writer keeps them.
inline constexpr const char* kEngineSwitches[] = {"*allow-long-strings*", "*allow-long-cheats*",
                                                  "*allow-extended-strings*"};

inline constexpr const char* kUnsupportedEntries =
    "Unsupported entries were found in the patch file. Zembrak3 does not edit those entries, but it "
    "keeps them as they are when the patch is saved.";

// Reads a patch into the patch tables; false after a failure message. On failure the
// patch file name and the named/changed flags keep their former values. When anything
// was passed over, the unsupported-entries message is shown; `diagnostics` (when given)
// lists every such line and every line read otherwise than it says.
bool ReadPatch(EngineState& program, const std::string& path,
               std::vector<PatchDiagnostic>* diagnostics = nullptr, ReadMode mode = ReadMode::Open);
// The same for a patch already in memory; `path` becomes the patch file name. A caller
// that shows the diagnostics itself leaves out the unsupported-entries message
// (`sayPassedOver` false), so the user gets one notice.
bool ReadPatchBytes(EngineState& program, std::string_view bytes, const std::string& path,
                    std::vector<PatchDiagnostic>* diagnostics = nullptr, ReadMode mode = ReadMode::Open,
                    bool sayPassedOver = true);

// Why the bytes of `path` cannot be imported (an empty file, or one that is not text);
// empty when they can.
std::string ImportRefusal(std::string_view bytes, const std::string& path);
// Why `path` cannot be read at all (missing, a folder, unreadable); empty with the
// bytes in `bytes` when it can.
std::string ReadPatchFile(const std::string& path, std::string& bytes);

// The engine configuration a patch fits best: of those that take it, the one that
// passes over the fewest entries; ties go to the configuration named by its "Engine
// config" line, then to one of the file's own kind (classic for ".deh", extended for
// ".bex"), then to the first listed. Open considers the configurations that read its
// "Doom version"; Import considers all.
struct EngineRecommendation {
    int config = -1;              // position in program.engineConfigs; -1: no candidate
    bool takesIt = false;         // false: every candidate refuses the patch, `config` is the
                                  // first of them by the ties' order
    bool changesAnything = false; // read into `config`, the patch changes a table or sets a par time
};
EngineRecommendation RecommendEngine(const EngineState& program, std::string_view bytes,
                                     const std::string& path, ReadMode mode);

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

// The last part of a path, after its last "/" or "\\": the "IWAD" and "Data WAD" lines
// carry only that, since patches are published and the folders are the user's own.
// Older patches hold whole paths, written on either kind of system.
std::string InfoLineFileName(std::string_view path);

// The "IWAD" and "Data WAD" lines of a written patch.
struct PatchInfoLines {
    std::string iwad;                   // empty when there is no IWAD
    std::optional<std::string> dataWad; // written only when present
};

// The complete text of the patch as WritePatch writes it.
std::string PatchFileText(const EngineState& program, const PatchInfoLines& info);
// Why an extended patch cannot carry `text` as a [STRINGS] value (engines would read
// it back changed); empty when it can.
std::string StringsValueProblem(std::string_view text);
// The [STRINGS] entries that a save in `layout` leaves out because their texts cannot
// be carried, as "MNEMONIC: reason"; empty for a classic patch. A save in place keeps
// the lines of the texts that did not change since the read.
enum class SaveLayout;
std::vector<std::string> UnwritableStrings(const EngineState& program, SaveLayout layout);
// The new sprites and sounds that frames and things use but that have no name, which a
// save refuses: engines would not create them.
std::vector<std::string> UnnamedEntries(const EngineState& program);
// Where a save takes the file's layout from: the patch as it was read (Save edits only
// the lines of what changed) or the editor's own layout (the whole file written anew).
enum class SaveLayout { Source, Own };
inline std::vector<std::string> UnwritableStrings(const EngineState& program) {
    return UnwritableStrings(program, SaveLayout::Source);
}
// Whether a save with SaveLayout::Source edits the patch's source: the patch was read
// or saved before, in the form (classic or extended) of the loaded engine.
bool SavesInPlace(const EngineState& program);
// The bytes a save writes: the source with the changed values edited in place when
// SavesInPlace holds and `layout` asks for it, else the editor's own layout.
// `sourceLines` gets, per line of an in-place save, the line of the source it keeps
// (1-based; 0 for a line the save adds), and stays empty for the editor's own layout.
std::string SavedPatchBytes(const EngineState& program, const PatchInfoLines& info,
                            SaveLayout layout = SaveLayout::Source,
                            std::vector<int32_t>* sourceLines = nullptr);
// Writes SavedPatchBytes through a temporary file, after a ".bak" copy of the file there
// when `backup` is set, and keeps the written bytes as the patch's source. False after
// a message when the file could not be written; the old file and source are then unchanged.
bool WritePatch(EngineState& program, const std::string& path, const PatchInfoLines& info, bool backup,
                SaveLayout layout = SaveLayout::Source);
// Makes `bytes`, just saved, the patch's source, with the values they hold as read.
void KeepSavedSource(EngineState& program, std::string_view bytes);
void AppendBlockLine(std::string& buffer, std::string_view line);
// The value of a "Bits" entry, or of another flag word's entry.
std::string BitsToText(const EngineValues& engine, int32_t bits);
std::string BitsToText(const EngineValues& engine, int32_t bits, FlagWord word);
std::string PadCheatText(const std::string& text, int16_t length);

// A thing, weapon or ammo name that a block header carries and the reader gives back as
// it was: no "(", ")", "#" or line feed, and no blank at either end.
bool NameReadsBack(std::string_view name);

} // namespace modPatchFiles
