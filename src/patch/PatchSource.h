#pragma once
// A read patch as it was read: its bytes, what each line is, and which line set which
// value. Save edits these bytes instead of writing the file anew.
#include "engine/EngineTables.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace modPatchFiles {

enum class LineKind : uint8_t {
    Header,  // "Patch File for DeHackEd v3.0"
    Version, // "Doom version", "Patch format"
    Info,    // the editor's own "Engine config", "IWAD", "Data WAD"
    Comment,
    Blank,
    BlockHeader, // a block the editor edits
    Entry,       // sets a value the editor edits
    Continued,   // a further line of a continued [STRINGS] value
    PassedOver,  // the reader passed it over; its reason is among the diagnostics
    TextBlock,   // a whole Text block: its header line and both texts
    Unedited,    // a line of a section the editor does not edit
};

// The tables a line can set. A field is the position in the table's full field list
// (kThingRecordFields, kSoundFields, kMiscFields, ...); kNameField is the name in a
// block header. Cheat and Misc have one entry, 0, whose fields are the cheats and the
// misc values; a [STRINGS], [CODEPTR] or [PARS] section is entry kSection.
enum class Target : uint8_t {
    Thing,
    State,
    Action,
    Sound,
    Weapon,
    Ammo,
    Cheat,
    Misc,
    String,
    Par,
    Info,
    Sprite,    // a [SPRITES] name
    SoundName, // a [SOUNDS] name
};
inline constexpr int16_t kNameField = -1;
inline constexpr uint32_t kSection = UINT32_MAX;
// The fields of Target::Info.
enum InfoField : int16_t { kEngineConfigLine, kIwadLine, kDataWadLine };

struct SourceKey {
    Target table = Target::Thing;
    uint32_t index = 0;
    int16_t field = 0;
    bool operator==(const SourceKey&) const = default;
    auto operator<=>(const SourceKey&) const = default;
};

struct SourceLine {
    size_t begin = 0, end = 0, next = 0; // text [begin, end), line end [end, next)
    LineKind kind = LineKind::Comment;
    int32_t block = -1; // position in PatchSource::blocks; -1 outside a block
};

// A value that a line set: its bytes in the file, which for a continued value or a
// Text block's new text run on past the line.
struct SourceBinding {
    SourceKey key;
    uint32_t line = 0;
    size_t valueBegin = 0, valueEnd = 0;
};

struct SourceBlock {
    Target table = Target::Thing;
    uint32_t index = 0;     // kSection for the sections of the extended form
    bool pointer = false;   // a classic "Pointer" block rather than [CODEPTR]
    uint32_t header = 0;    // its header line
    uint32_t lastEntry = 0; // its last line other than a comment or a blank line
};

struct PatchSource {
    std::string bytes;
    std::vector<SourceLine> lines;
    std::vector<SourceBinding> bindings; // in file order
    std::vector<SourceBlock> blocks;
    std::string lineEnd;   // the file's own: "\r\n" or "\n"
    bool extended = false; // read by an engine of the extended form
    // An import: the header and version lines it lacked are added at Save.
    bool lacksHeader = false, lacksVersion = false, lacksFormat = false;
    // Both version lines were read (an import counts them as read). An opened patch
    // without them has its entries passed over, and so a new one too.
    bool versionsRead = true;

    // The values as read, against which Save finds what changed.
    EngineTables tables;
    std::vector<ParRecord> parTimes;
    int32_t parCount = 0;
};

} // namespace modPatchFiles
