/*
 * Converts an engine's tables to and from a byte string and connects that format to the program's
 * load and save commands. Loading reads a file, parses it into a fresh set of tables and replaces
 * the defaults only when the whole parse succeeded; the counts are then logged and the patch data
 * is reset. Saving goes the other way, from the patch tables. Reader and writer walk the sections
 * in one fixed order and share the same field lists, so a change to the layout on one side needs
 * the same change on the other. The file does not record whether the engine is extended, so the
 * caller must pass the same mode for reading as for writing.
 */
#include "engine/TableFile.h"

#include "core/ByteReader.h"
#include "core/FileIO.h"
#include "engine/EngineState.h"
#include "engine/modTables.h"

#include <algorithm>
#include <limits>

namespace modTables {
namespace {

constexpr std::string_view kSignature = "ETBL";
constexpr uint8_t kMajorVersion = 1;
// 1.3 holds the fields of every engine; 1.4 the MBF21 ones as well.
constexpr uint8_t kMinorVersion = 3;
// The minor version alone tells a reader which field lists the records were written with, so it
// must change whenever a record's fields in the file do.
constexpr uint8_t kMbf21MinorVersion = 4;

constexpr size_t kSoundNameSize = 6;
constexpr size_t kSpriteNameSize = 4;
// Taken from the record's own array, so resizing that array also changes the file layout.
constexpr size_t kThingExtraSize = std::tuple_size_v<decltype(ThingExtraRecord::bytes)>;

// Smallest number of bytes one entry of each section takes in a file; a count that
// the rest of the file cannot hold at that size is refused before anything is sized.
constexpr uint64_t kMinStringEntry = 4 + 4;
// An ammo entry with an empty name: a 2-byte text count and two 4-byte values, 10 bytes. A last
// index of 3 therefore needs at least 40 more bytes in the file.
constexpr uint64_t kMinAmmoEntry = 2 + 2 * 4;
// The repeated text size, the length field, the count of an empty text and the offset: 12 bytes.
constexpr uint64_t kMinCheatEntry = 4 + 2 + 2 + 4;

class TableReader {
public:
    explicit TableReader(std::string_view bytes) : in_(bytes) {}

    bool ok() const { return in_.ok(); }
    bool atEnd() const { return in_.atEnd(); }
    void fail() { in_.fail(); }
    uint8_t u8() { return in_.u8(); }
    int16_t i16() { return in_.i16(); }
    int32_t i32() { return in_.i32(); }
    std::string fixed(size_t size) { return std::string(in_.bytes(size)); }

    // Reads a section's last index and yields its entry count, or fails when the index
    // is below -1 or the rest of the file cannot hold that many entries.
    size_t count(uint64_t minEntrySize) {
        // Widened to 64 bits so that adding 1 to the largest int32 index cannot overflow. A last
        // index of -1 gives 0 entries, an empty section.
        const int64_t last = in_.i32();
        if (!in_.ok() || last < -1) return in_.fail(), 0;
        const uint64_t n = static_cast<uint64_t>(last + 1);
        if (!in_.canRead(n, minEntrySize)) return in_.fail(), 0;
        return static_cast<size_t>(n);
    }

    // A text without a terminator, preceded by its int16 size. A negative size is refused before
    // the cast, which would turn it into a huge unsigned length.
    std::string countedText() {
        const int16_t n = in_.i16();
        if (n < 0) return in_.fail(), std::string();
        return std::string(in_.bytes(static_cast<uint64_t>(n)));
    }

    // Each field takes four bytes, whatever its range, in the order of the field list. Reordering
    // a list therefore changes the file format.
    template <typename Record> void record(Record& r, std::span<const RecordField<Record>> fields) {
        for (const auto& f : fields) r.*f.member = in_.i32();
    }
    // Template deduction does not convert an array to a span, so this overload does it for the
    // callers that pass a whole field table.
    template <typename Record, size_t N>
    void record(Record& r, const std::array<RecordField<Record>, N>& fields) {
        record(r, std::span<const RecordField<Record>>(fields));
    }

private:
    ByteReader in_;
};

class TableWriter {
public:
    void u8(uint8_t v) { out_.u8(v); }
    void i16(int16_t v) { out_.i16(v); }
    void i32(int32_t v) { out_.i32(v); }
    void bytes(std::string_view b) { out_.bytes(b); }

    // Counterpart of the reader's count: 4 entries are written as 3, an empty table as -1. The
    // subtraction is done on a signed value so that 0 does not wrap around.
    void lastIndex(size_t count) { out_.i32(static_cast<int32_t>(static_cast<int64_t>(count) - 1)); }

    // Exactly `size` bytes: longer names are cut, shorter ones filled with NUL bytes.
    void fixed(const std::string& text, size_t size) {
        const std::string_view v = std::string_view(text).substr(0, size);
        out_.bytes(v);
        for (size_t i = v.size(); i < size; ++i) out_.u8(0);
    }

    // The int16 count limits a text to 32767 bytes.
    static std::string_view Countable(const std::string& text) {
        return std::string_view(text).substr(0, std::numeric_limits<int16_t>::max());
    }
    // The size written is that of the cut text, so it matches the bytes that follow even when the
    // text was too long.
    void countedText(const std::string& text) {
        const std::string_view v = Countable(text);
        out_.i16(static_cast<int16_t>(v.size()));
        out_.bytes(v);
    }

    template <typename Record> void record(const Record& r, std::span<const RecordField<Record>> fields) {
        for (const auto& f : fields) out_.i32(r.*f.member);
    }
    template <typename Record, size_t N>
    void record(const Record& r, const std::array<RecordField<Record>, N>& fields) {
        record(r, std::span<const RecordField<Record>>(fields));
    }

    std::string take() { return out_.take(); }

private:
    ByteWriter out_;
};

// Stands in for a missing entry when a parallel table is shorter than the one that sets the
// section's count. It returns a reference, so a temporary passed as fallback lasts only until the
// end of the calling expression.
template <typename T> const T& EntryOr(const std::vector<T>& table, size_t i, const T& fallback) {
    return i < table.size() ? table[i] : fallback;
}

// The record fields a file of this form holds.
struct FileFields {
    std::span<const RecordField<ThingRecord>> things;
    std::span<const RecordField<StateRecord>> states;
    std::span<const RecordField<WeaponRecord>> weapons;
    // Built from the file's version when reading and from the requested field set when writing, so
    // both sides use the same fields in the same order.
    explicit FileFields(FieldSet set)
        : things(FieldsOf(kThingRecordFields, set)), states(FieldsOf(kStateRecordFields, set)),
          weapons(FieldsOf(kWeaponRecordFields, set)) {}
};

// Fills `t` section by section and returns false on damage, leaving `t` partly filled; the caller
// must then discard it. Within a section the data lies in columns, for example all thing names,
// then all thing records, then all extra bytes, which is why one count sizes several vectors.
bool ReadSections(TableReader& in, bool extendedMode, const EngineTables& shape, const FileFields& fields,
                  EngineTables& t) {
    // The 2 is the size count of an empty name, so this is the least one thing takes across its
    // three columns.
    size_t n = in.count(2 + fields.things.size() * 4 + kThingExtraSize);
    t.thingNames.resize(n);
    for (auto& name : t.thingNames) name = in.countedText();
    t.things.resize(n);
    for (auto& r : t.things) in.record(r, fields.things);
    t.thingExtras.resize(n);
    for (auto& r : t.thingExtras)
        for (auto& b : r.bytes) b = in.u8();
    // While the reader is in its failed state, count yields 0, so sections without a check of
    // their own just come out empty and no large loop runs on bad data.
    if (!in.ok()) return false;

    n = in.count(fields.states.size() * 4);
    t.states.resize(n);
    for (auto& r : t.states) in.record(r, fields.states);

    // Actions have a count of their own, which may differ from the number of states.
    n = in.count(4);
    t.stateActions.resize(n);
    for (auto& a : t.stateActions) a = in.i32();

    n = in.count(kSoundNameSize + kSoundFields.size() * 4);
    t.soundNames.resize(n);
    for (auto& name : t.soundNames) name = in.fixed(kSoundNameSize);
    t.sounds.resize(n);
    for (auto& r : t.sounds) in.record(r, kSoundFields);

    n = in.count(4 + kSpriteNameSize);
    t.spriteValues.resize(n);
    for (auto& v : t.spriteValues) v = in.i32();
    t.spriteNames.resize(n);
    for (auto& name : t.spriteNames) name = in.fixed(kSpriteNameSize);
    if (!in.ok()) return false;

    if (extendedMode) {
        // The file carries no texts for these engines; the table keeps its configured size.
        t.strings.assign(shape.strings.size(), StringRecord{});
    } else {
        n = in.count(kMinStringEntry);
        t.strings.resize(n);
        // The text length comes before the offset, and the text follows both. Length is checked
        // for a negative value before it becomes a size, and the reader is checked after each text
        // so that a damaged length ends the loop at once.
        for (auto& s : t.strings) {
            const int32_t length = in.i32();
            s.offset = in.i32();
            if (length < 0) return in.fail(), false;
            s.length = length;
            s.text = in.fixed(static_cast<size_t>(length));
            if (!in.ok()) return false;
        }
    }

    n = in.count(2 + fields.weapons.size() * 4);
    t.weaponNames.resize(n);
    for (auto& name : t.weaponNames) name = in.countedText();
    t.weapons.resize(n);
    for (auto& r : t.weapons) in.record(r, fields.weapons);

    n = in.count(kMinAmmoEntry);
    t.ammoNames.resize(n);
    for (auto& name : t.ammoNames) name = in.countedText();
    t.ammo.resize(n);
    for (auto& r : t.ammo) in.record(r, kAmmoFields);
    if (!in.ok()) return false;

    n = in.count(kMinCheatEntry);
    t.cheats.resize(n);
    for (auto& c : t.cheats) {
        // Holds the size of the text that follows, not the separate length field, which is kept as
        // read without being compared.
        const int32_t repeated = in.i32();
        c.length = in.i16();
        c.text = in.countedText();
        c.offset = in.i32();
        // The two counts of one cheat disagree only in a damaged file.
        if (!in.ok() || repeated != static_cast<int32_t>(c.text.size())) return in.fail(), false;
    }

    // No count precedes these values, so the field table fixes both their order and their number;
    // a width of 8 means one byte, any other width four.
    for (const auto& f : kMiscFields) t.misc.*f.member = f.width == 8 ? in.u8() : in.i32();
    return in.ok();
}

} // namespace

std::optional<EngineTables> ParseTableFile(std::string_view bytes, bool extendedMode,
                                           const EngineTables& shape, TableFileError* error) {
    auto refuse = [&](TableFileError e) {
        if (error) *error = e;
        return std::nullopt;
    };
    // Input shorter than the signature also compares unequal and is refused here, so the next
    // substr cannot start past the end.
    if (bytes.substr(0, kSignature.size()) != kSignature) return refuse(TableFileError::InvalidId);
    TableReader in(bytes.substr(kSignature.size()));
    const uint8_t major = in.u8();
    const uint8_t minor = in.u8();
    if (!in.ok()) return refuse(TableFileError::Damaged);
    if (major != kMajorVersion || (minor != kMinorVersion && minor != kMbf21MinorVersion))
        return refuse(TableFileError::InvalidVersion);

    // Fields a file does not hold keep the values of an entry nobody filled.
    EngineTables tables;
    // Version 1.4 selects the longer field lists; the only other minor version accepted above,
    // 1.3, selects the common ones.
    const FileFields fields(minor == kMbf21MinorVersion ? FieldSet::Mbf21 : FieldSet::Common);
    // Bytes after the last record mean the sections did not line up with the layout.
    if (!ReadSections(in, extendedMode, shape, fields, tables) || !in.atEnd())
        return refuse(TableFileError::Damaged);
    if (error) *error = TableFileError::None;
    return tables;
}

std::string SerializeTableFile(const EngineTables& t, bool extendedMode) {
    return SerializeTableFile(t, extendedMode, FieldSet::Common);
}

// Looks only at the byte after the signature and the major version, offset 5, and checks neither
// of those. Input of five bytes or fewer, or with another minor version, counts as Common, so this
// does not tell whether a file is valid.
FieldSet TableFileFields(std::string_view bytes) {
    const size_t minor = kSignature.size() + 1;
    return bytes.size() > minor && static_cast<uint8_t>(bytes[minor]) == kMbf21MinorVersion
               ? FieldSet::Mbf21
               : FieldSet::Common;
}

// Writes the sections in the order ReadSections expects them. In most sections the record table
// sets the count, and names missing from a shorter table are written as empty.
std::string SerializeTableFile(const EngineTables& t, bool extendedMode, FieldSet recordFields) {
    const FileFields fields(recordFields);
    TableWriter out;
    out.bytes(kSignature);
    out.u8(kMajorVersion);
    out.u8(recordFields == FieldSet::Mbf21 ? kMbf21MinorVersion : kMinorVersion);

    const size_t things = t.things.size();
    out.lastIndex(things);
    for (size_t i = 0; i < things; ++i) out.countedText(EntryOr(t.thingNames, i, std::string()));
    for (const auto& r : t.things) out.record(r, fields.things);
    // Needs a name because the loop below iterates over an array inside the reference EntryOr
    // returns; a temporary could be gone before the first pass.
    const ThingExtraRecord noExtra;
    for (size_t i = 0; i < things; ++i)
        for (uint8_t b : EntryOr(t.thingExtras, i, noExtra).bytes) out.u8(b);

    out.lastIndex(t.states.size());
    for (const auto& r : t.states) out.record(r, fields.states);

    out.lastIndex(t.stateActions.size());
    for (int32_t a : t.stateActions) out.i32(a);

    const size_t sounds = t.sounds.size();
    out.lastIndex(sounds);
    for (size_t i = 0; i < sounds; ++i) out.fixed(EntryOr(t.soundNames, i, std::string()), kSoundNameSize);
    for (const auto& r : t.sounds) out.record(r, kSoundFields);

    const size_t sprites = t.spriteValues.size();
    out.lastIndex(sprites);
    for (int32_t v : t.spriteValues) out.i32(v);
    for (size_t i = 0; i < sprites; ++i) out.fixed(EntryOr(t.spriteNames, i, std::string()), kSpriteNameSize);

    if (!extendedMode) {
        out.lastIndex(t.strings.size());
        for (const auto& s : t.strings) {
            // The count written is the text's own, so the file always reads back whole.
            out.i32(static_cast<int32_t>(s.text.size()));
            out.i32(s.offset);
            out.bytes(s.text);
        }
    }

    // Here the names set the count: a name without a record gets a default record, and records
    // beyond the last name are not written.
    const size_t weapons = t.weaponNames.size();
    out.lastIndex(weapons);
    for (const auto& name : t.weaponNames) out.countedText(name);
    for (size_t i = 0; i < weapons; ++i) out.record(EntryOr(t.weapons, i, WeaponRecord{}), fields.weapons);

    const size_t ammo = t.ammo.size();
    out.lastIndex(ammo);
    for (size_t i = 0; i < ammo; ++i) out.countedText(EntryOr(t.ammoNames, i, std::string()));
    for (const auto& r : t.ammo) out.record(r, kAmmoFields);

    out.lastIndex(t.cheats.size());
    for (const auto& c : t.cheats) {
        // Uses the same cut as countedText, so the two sizes of a cheat agree and the reader
        // accepts it even when the text exceeds 32767 bytes.
        out.i32(static_cast<int32_t>(TableWriter::Countable(c.text).size()));
        out.i16(c.length);
        out.countedText(c.text);
        out.i32(c.offset);
    }

    // One-byte values are limited to their range instead of wrapping: 300 is stored as 255, where
    // a plain cast would give 44, and -1 becomes 0.
    for (const auto& f : kMiscFields) {
        const int32_t v = t.misc.*f.member;
        if (f.width == 8)
            out.u8(static_cast<uint8_t>(std::clamp(v, 0, 255)));
        else
            out.i32(v);
    }
    return out.take();
}

// The folder name is appended directly, so programFolder has to end with a separator. An empty
// file name is refused separately, since the path would then name the folder itself.
bool LoadEngineTable(EngineState& program) {
    const std::string path =
        program.programFolder + "tables" + fileio::kSeparator + program.engine.engineTableFile;
    if (program.engine.engineTableFile.empty() || !fileio::FileExists(path)) {
        program.ui->message("No table file for engine configuration.", Icon::Exclamation);
        return false;
    }
    return LoadTableFile(program, path);
}

bool LoadTableFile(EngineState& program, const std::string& path) {
    program.programLog.Add("  Loading tables from " + path + "...");
    const std::optional<std::string> bytes = fileio::ReadFile(path);
    if (!bytes) {
        program.ui->message("Cannot read the table file " + path + ".", Icon::Exclamation);
        return false;
    }
    TableFileError error = TableFileError::None;
    // The current default tables serve as the shape, so for an extended engine the number of
    // strings carries over from them to the new tables. They must still be in place at this point.
    std::optional<EngineTables> tables =
        ParseTableFile(*bytes, program.engine.extendedMode, program.defaultTables, &error);
    if (!tables) {
        switch (error) {
        case TableFileError::InvalidId:
            program.ui->message("Invalid table Id.", Icon::Exclamation);
            break;
        case TableFileError::InvalidVersion:
            program.ui->message("Invalid table version.", Icon::Exclamation);
            break;
        default:
            program.ui->message("The table file is damaged or incomplete.", Icon::Exclamation);
            break;
        }
        return false;
    }
    // Reached only after a complete parse, so a refused file leaves the earlier defaults
    // untouched. The counts are read from the new defaults, so logging has to follow the
    // assignment.
    program.defaultTables = std::move(*tables);
    LogTableCounts(program);
    ResetPatchData(program);
    return true;
}

// The engine's own field set picks the file version, and its mode decides whether the strings are
// written.
bool SaveTableFile(EngineState& program, const std::string& path) {
    std::string error;
    if (!fileio::WriteFileAtomic(
            path, SerializeTableFile(program.patchTables, program.engine.extendedMode, program.engine.fields),
            &error)) {
        program.ui->message("The table file could not be saved. " + error, Icon::Exclamation);
        return false;
    }
    return true;
}

void LogTableCounts(EngineState& program) {
    const EngineTables& t = program.defaultTables;
    auto line = [&](size_t n, const char* what) {
        program.programLog.Add("    Loaded " + std::to_string(n) + " " + what);
    };
    line(t.things.size(), "things");
    line(t.states.size(), "states");
    line(t.sounds.size(), "sounds");
    line(t.spriteValues.size(), "sprites");
    // Code pointers come from the engine's configuration, not from the loaded tables, and count as
    // 0 when the engine has no list of them.
    line(program.engine.codePointerMnemonics ? program.engine.codePointerMnemonics->size() : 0,
         "code pointers");
    line(t.strings.size(), "strings");
    line(t.weaponNames.size(), "weapons");
    line(t.ammo.size(), "ammo entries");
    line(t.cheats.size(), "cheat strings");
}

} // namespace modTables
