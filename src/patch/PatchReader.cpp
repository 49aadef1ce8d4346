#include "core/FileIO.h"
#include "core/TextEscapes.h"
#include "core/modParse.h"
#include "core/modUtil.h"
#include "engine/EngineState.h"
#include "engine/Flags.h"
#include "engine/TableGrowth.h"
#include "engine/modTables.h"
#include "patch/PatchLines.h"
#include "patch/PatchLookup.h"
#include "patch/PatchSource.h"
#include "patch/modPatchFiles.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace modPatchFiles {

using patchlines::StripBlanks;
using patchlines::StripLeadingBlanks;
using patchlookup::ViewIndex;
using namespace std::string_view_literals;

namespace {

enum class Block {
    None,
    Unsupported,
    Thing,
    Frame,
    Sound,
    Pointer,
    Weapon,
    Ammo,
    Text,
    Cheat,
    Misc,
    CodePtr,
    Strings,
    Pars,
    Sprites,
    Sounds
};

struct Keyword {
    std::string_view word;
    Block block;
};
// SPRITE, INCLUDE and the sections that rename sprites, sounds and music are recognised
// but not edited: they end the current block, and their lines are kept as they are.
constexpr Keyword kKeywords[] = {
    {"THING", Block::Thing},
    {"FRAME", Block::Frame},
    {"SOUND", Block::Sound},
    {"POINTER", Block::Pointer},
    {"WEAPON", Block::Weapon},
    {"AMMO", Block::Ammo},
    {"TEXT", Block::Text},
    {"CHEAT", Block::Cheat},
    {"MISC", Block::Misc},
    {"[CODEPTR]", Block::CodePtr},
    {"[STRINGS]", Block::Strings},
    {"[PARS]", Block::Pars},
    {"SPRITE", Block::Unsupported},
    {"INCLUDE", Block::Unsupported},
    // Lump names of sprites and sounds, read only for engines whose tables grow.
    {"[SPRITES]", Block::Sprites},
    {"[SOUNDS]", Block::Sounds},
    {"[MUSIC]", Block::Unsupported},
    {"[HELPER]", Block::Unsupported},
};

const Keyword* FindKeyword(std::string_view upperWord) {
    for (const Keyword& k : kKeywords)
        if (k.word == upperWord) return &k;
    return nullptr;
}

void UpperInto(char* to, std::string_view text) {
    const char* from = text.data();
    const char* end = from + text.size();
    // Eight bytes at a time: a byte gets its 0x20 bit flipped when it is 'a' to 'z'.
    constexpr uint64_t kOnes = 0x0101010101010101ull, kLow7 = 0x7f * kOnes, kHigh = 0x80 * kOnes;
    for (; end - from >= 8; from += 8, to += 8) {
        uint64_t w;
        std::memcpy(&w, from, 8);
        const uint64_t seven = w & kLow7;
        const uint64_t fromA = seven + (0x80 - 'a') * kOnes;     // high bit: at least 'a'
        const uint64_t pastZ = seven + (0x80 - 'z' - 1) * kOnes; // high bit: beyond 'z'
        w ^= ((fromA ^ pastZ) & ~w & kHigh) >> 2;
        std::memcpy(to, &w, 8);
    }
    static constexpr auto kUpper = [] {
        std::array<char, 256> t{};
        for (int c = 0; c < 256; ++c) t[c] = static_cast<char>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
        return t;
    }();
    for (; from < end; ++from) *to++ = kUpper[static_cast<unsigned char>(*from)];
}

void UpperInto(std::string& out, std::string_view text) {
    out.resize(text.size());
    UpperInto(out.data(), text);
}

// A key or word in upper case, in room of its own for the usual short ones.
class UpperText {
public:
    void set(std::string_view text) {
        if (text.size() <= buffer_.size()) {
            UpperInto(buffer_.data(), text);
            view_ = std::string_view(buffer_.data(), text.size());
        } else {
            UpperInto(long_, text);
            view_ = long_;
        }
    }
    operator std::string_view() const { return view_; }
    std::string_view view() const { return view_; }
    size_t size() const { return view_.size(); }
    char operator[](size_t i) const { return view_[i]; }

private:
    std::array<char, 64> buffer_;
    std::string long_;
    std::string_view view_;
};

// The block name of the diagnostics, "Thing 12", built in the reader's own string.
void AssignBlockName(std::string& out, std::string_view what, int64_t number) {
    out.assign(what);
    out += ' ';
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out.append(digits, end);
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// "Thing 2 (Imp = fast)": a header whose name in parentheses holds the first "=" is
// still a header, as the writer writes any name and engines read it so.
bool IsHeaderWithEqualsInName(std::string_view line, size_t eq) {
    const std::string_view before = line.substr(0, eq);
    const size_t open = before.find('(');
    if (open == std::string_view::npos || before.find_first_of(")#") != std::string_view::npos) return false;
    const size_t blank = before.find_first_of(" \t");
    if (blank > open) return false; // no first word of its own before the name
    std::string first;
    UpperInto(first, before.substr(0, blank));
    return FindKeyword(first) != nullptr;
}

// An index is valid for a table of `size` entries.
bool InTable(int64_t index, size_t size) {
    return index >= 0 && static_cast<uint64_t>(index) < size;
}

// Blocks of table entries end at an empty line, as engines read them; the sections
// of the extended form go on across empty lines.
// [CODEPTR] ends too: its entries begin with "Frame", so after an empty line engines
// take the next one for a Frame header.
bool EndsAtEmptyLine(Block block) {
    switch (block) {
    case Block::None:
    case Block::Strings:
    case Block::Pars:
    case Block::Sprites:
    case Block::Sounds:
        return false;
    default:
        return true;
    }
}

// Blocks whose keys Boom-family engines take as the text before "=" without its last
// character, which is right only when exactly one blank stands before the "=".
bool ReadsKeyBeforeOneBlank(Block block) {
    return block != Block::CodePtr && block != Block::Pars && block != Block::None && block != Block::Text &&
           block != Block::Unsupported && block != Block::Sprites && block != Block::Sounds;
}

class Reader {
public:
    Reader(EngineState& program, std::string_view bytes, ReadMode mode)
        : program_(program), engine_(program.engine), defaults_(program.defaultTables),
          tables_(program.patchTables), patch_(program.patch), bytes_(bytes), cursor_(bytes), mode_(mode) {
        if (mode_ == ReadMode::Import) headerSeen_ = versionSeen_ = formatSeen_ = true;
    }

    // What was read, for Save to edit; its tables are filled in by the caller.
    PatchSource takeSource();

    // Runs the whole read; an empty result on success, else the failure message.
    std::string run();
    std::vector<PatchDiagnostic>& diagnostics() { return diagnostics_; }

private:
    void note(int line, std::string reason) { diagnostics_.push_back({line, std::move(reason), true}); }
    // A line that took effect, but not as it says.
    void remark(int line, std::string reason) { diagnostics_.push_back({line, std::move(reason), false}); }
    bool versionsSeen() const { return versionSeen_ && formatSeen_; }
    bool importing() const { return mode_ == ReadMode::Import; }
    void noteSwitches(std::string_view comment);
    // The next line of the file, noted in the source with the kind given.
    std::string_view nextLine(LineKind kind);
    SourceLine& currentLine() { return source_.lines[current_]; }
    size_t offsetOf(std::string_view view) const { return static_cast<size_t>(view.data() - bytes_.data()); }
    // Notes that the current line set a value: the whole value, or (for a number or
    // flags) the value without a comment after it.
    void bind(Target table, size_t index, int field, bool wholeValue = false);
    void openBlock(Target table, size_t index, bool pointer = false);
    // A Thing, Weapon or Ammo block: its header also sets the name when it has one.
    void openNamedBlock(Target table, std::optional<std::string_view> name, std::vector<std::string>& names);
    void endBlock(int line);
    std::optional<std::string_view> nameWord(std::string_view stripped) const;
    void setPointerBlock(int line);

    // These return the failure message of the read, or null to go on.
    const char* handleEntry(int line, std::string_view key, std::string_view value);
    const char* handleHeader(int line, std::string_view stripped);
    void handleParLine(int line, size_t firstNumberWord);
    const char* handleText(int line);
    bool renamesLump(std::string_view oldText, std::string_view newText, bool sprite);
    void applyEntry(int line, std::string_view value);
    void storeEntry(int line, std::string_view value);
    bool namesAnEntry(int line, const char* label, Refers refers, int32_t value);
    bool ensureEntry(int line, Refers table, int64_t index, const std::string& what);
    template <typename Record, size_t N>
    void storeField(int line, Target target, const std::array<RecordField<Record>, N>& all, int f,
                    std::vector<Record>& table, size_t index, std::string_view value);
    void applyLumpName(int line, Refers table, std::string_view value);
    void applyString(int line, std::string_view value);
    void applyCodePointer(int line, std::string_view value);
    void setBlockIndex(int line, const char* what, std::string_view numberWord, int64_t offset, size_t size,
                       Refers grows = Refers::Nothing);
    void checkArguments();
    void growToArguments();

    EngineState& program_;
    const EngineValues& engine_;
    const EngineTables& defaults_;
    EngineTables& tables_;
    PatchValues& patch_;
    std::string_view bytes_;
    patchlines::LineCursor cursor_;
    ReadMode mode_;
    std::vector<PatchDiagnostic> diagnostics_;

    bool headerSeen_ = false, versionSeen_ = false, formatSeen_ = false;
    Block block_ = Block::None;
    bool blockValid_ = false; // the block's number lies inside its table
    int64_t blockIndex_ = 0;
    std::string blockName_;  // "Thing 12", for the diagnostics of its entries
    std::string endedBlock_; // the block the last empty line ended
    int endedAt_ = 0;        // the line of that empty line

    patchlines::WordList words_;
    std::string_view rawKey_; // the entry's text before "=", blanks before "=" included
    std::string_view key_;    // the same without those blanks
    UpperText upperKey_;
    UpperText upperWord_;

    // Built on first use, once per read.
    std::array<std::optional<patchlookup::FlagIndex>, 5> flags_; // by FlagWord
    std::optional<ViewIndex> mnemonics_;
    // Views into the default tables and the engine's string list, which outlive the read.
    std::optional<std::unordered_map<std::string_view, size_t>> stringKeys_, defaultTexts_;
    std::vector<std::string> unknownFlags_;
    struct ArgumentLine {
        size_t state;
        int field;
        int line;
    };
    std::vector<ArgumentLine> argumentLines_; // the Args entries read, in file order

    PatchSource source_;
    uint32_t current_ = 0;      // the line being read, in source_.lines
    int32_t currentBlock_ = -1; // its block in source_.blocks
    std::string_view value_;    // the current entry's value
    std::string_view stripped_; // the current line without blanks at either end
    bool foundHeader_ = false, foundVersion_ = false, foundFormat_ = false;
};

std::string_view Reader::nextLine(LineKind kind) {
    const size_t begin = cursor_.position();
    const std::string_view text = cursor_.next();
    SourceLine line;
    line.begin = begin;
    line.end = offsetOf(text) + text.size();
    line.next = cursor_.position();
    line.kind = kind;
    line.block = currentBlock_;
    source_.lines.push_back(line);
    return text;
}

void Reader::bind(Target table, size_t index, int field, bool wholeValue) {
    std::string_view value = value_;
    if (!wholeValue) value = patchlines::StripTrailingBlanks(value.substr(0, value.find('#')));
    const size_t begin = offsetOf(value);
    source_.bindings.push_back({{table, static_cast<uint32_t>(index), static_cast<int16_t>(field)},
                                current_,
                                begin,
                                begin + value.size()});
}

void Reader::openBlock(Target table, size_t index, bool pointer) {
    SourceBlock block;
    block.table = table;
    block.index = static_cast<uint32_t>(index);
    block.pointer = pointer;
    block.header = block.lastEntry = current_;
    currentBlock_ = static_cast<int32_t>(source_.blocks.size());
    source_.blocks.push_back(block);
    currentLine().block = currentBlock_;
}

void Reader::openNamedBlock(Target table, std::optional<std::string_view> name,
                            std::vector<std::string>& names) {
    const size_t i = static_cast<size_t>(blockIndex_);
    openBlock(table, i);
    // The header is where a rename goes, named or not.
    value_ = stripped_;
    bind(table, i, kNameField);
    if (name && i < names.size()) names[i] = std::string(*name);
}

PatchSource Reader::takeSource() {
    // Only an import reads as if they were there; an opened patch without them would
    // mean something else with them.
    source_.lacksHeader = importing() && !foundHeader_;
    source_.lacksVersion = importing() && !foundVersion_;
    source_.lacksFormat = importing() && !foundFormat_;
    source_.versionsRead = versionsSeen();
    return std::move(source_);
}

std::string Reader::run() {
    constexpr std::string_view header = kPatchHeader;
    while (!cursor_.atEnd()) {
        const int line = cursor_.lineNumber();
        current_ = static_cast<uint32_t>(source_.lines.size());
        std::string_view stripped = StripBlanks(nextLine(LineKind::PassedOver));
        if (stripped == header) {
            headerSeen_ = foundHeader_ = true;
            stripped = {};
            currentLine().kind = LineKind::Header;
            currentLine().block = -1;
            continue;
        }
        if (!headerSeen_) return "Invalid patch file.";
        if (stripped.empty()) {
            endBlock(line);
            currentLine().kind = LineKind::Blank;
            currentLine().block = currentBlock_;
            continue;
        }
        if (stripped[0] == '#') {
            noteSwitches(stripped);
            currentLine().kind = LineKind::Comment;
            continue;
        }

        stripped_ = stripped;
        const size_t bound = source_.bindings.size();
        const size_t eq = stripped.find('=');
        const char* error = nullptr;
        if (eq != std::string_view::npos && !IsHeaderWithEqualsInName(stripped, eq)) {
            // The stripped line has no blanks before its key or after its value.
            rawKey_ = stripped.substr(0, eq);
            key_ = patchlines::StripTrailingBlanks(rawKey_);
            value_ = StripLeadingBlanks(stripped.substr(eq + 1));
            error = handleEntry(line, key_, value_);
        } else {
            error = handleHeader(line, stripped);
        }
        if (error) return error;
        SourceLine& read = source_.lines[current_];
        if (read.kind == LineKind::PassedOver) {
            if (block_ == Block::Unsupported)
                read.kind = LineKind::Unedited;
            else if (source_.bindings.size() != bound)
                read.kind = LineKind::Entry;
        }
        if (currentBlock_ >= 0 && read.block == currentBlock_)
            source_.blocks[static_cast<size_t>(currentBlock_)].lastEntry =
                static_cast<uint32_t>(source_.lines.size() - 1);
    }
    if (!headerSeen_) return "Invalid patch file.";
    growToArguments();
    checkArguments();
    return {};
}

// Engines look for their switches anywhere in a comment line.
void Reader::noteSwitches(std::string_view comment) {
    for (size_t i = 0; i < std::size(kEngineSwitches); ++i)
        if (comment.find(kEngineSwitches[i]) != std::string_view::npos) patch_.engineSwitches |= 1u << i;
}

void Reader::endBlock(int line) {
    if (!EndsAtEmptyLine(block_)) return;
    currentBlock_ = -1;
    endedBlock_ = blockName_;
    endedAt_ = line;
    block_ = Block::None;
    blockValid_ = false;
}

const char* Reader::handleEntry(int line, std::string_view key, std::string_view value) {
    upperKey_.set(key);
    if (block_ == Block::Pars && upperKey_.view() == "PAR"sv) {
        words_.split(value);
        handleParLine(line, 0);
        return nullptr;
    }
    if (upperKey_.view() == "DOOM VERSION"sv) {
        const double v = modParse::LeadingNumber(value);
        if (v != std::floor(v) || v < -32768 || v > 32767 || !engine_.readsVersion(static_cast<int>(v))) {
            if (!importing()) return "Patch file version does not match engine version.";
            remark(line, "Doom version " + Quoted(value) +
                             " is not one this engine reads; taken as information only");
            return nullptr;
        }
        versionSeen_ = foundVersion_ = true;
        patch_.patchEngineVersion = static_cast<int16_t>(v);
        currentLine().kind = LineKind::Version;
        return nullptr;
    }
    if (upperKey_.view() == "PATCH FORMAT"sv) {
        if (modParse::LeadingNumber(value) != 6) {
            if (!importing()) return "Unsupported patch format.";
            remark(line, "Patch format " + Quoted(value) + " is not 6; read as format 6");
            return nullptr;
        }
        formatSeen_ = foundFormat_ = true;
        currentLine().kind = LineKind::Version;
        return nullptr;
    }
    const InfoField info = upperKey_.view() == "ENGINE CONFIG"sv ? kEngineConfigLine
                           : upperKey_.view() == "IWAD"sv        ? kIwadLine
                           : upperKey_.view() == "DATA WAD"sv    ? kDataWadLine
                                                                 : InfoField(-1);
    if (info >= 0) {
        currentLine().kind = LineKind::Info;
        bind(Target::Info, 0, info, true);
        return nullptr;
    }
    if (!versionsSeen()) {
        note(line, "entry before the version lines");
        return nullptr;
    }
    applyEntry(line, value);
    return nullptr;
}

const char* Reader::handleHeader(int line, std::string_view stripped) {
    words_.split(stripped);
    if (words_.empty()) return nullptr;
    upperWord_.set(words_[0]);
    const Keyword* keyword = FindKeyword(upperWord_.view());
    // Classic engines know no renames of sprites and sounds; they are kept as they are.
    static constexpr Keyword kRenames{"", Block::Unsupported};
    if (keyword && (keyword->block == Block::Sprites || keyword->block == Block::Sounds) &&
        !engine_.extendedMode && !engine_.growingTables)
        keyword = &kRenames;
    if (!keyword) {
        if (block_ == Block::Pars && upperWord_.view() == "PAR"sv) {
            handleParLine(line, 1);
        } else {
            note(line, "unknown block " + Quoted(words_[0]));
        }
        return nullptr;
    }

    block_ = keyword->block;
    blockValid_ = false;
    blockIndex_ = 0;
    currentBlock_ = -1;
    currentLine().block = -1;
    blockName_.assign(words_[0]);
    if (!words_[1].empty()) {
        blockName_ += ' ';
        blockName_ += words_[1];
    }
    // A header without a name keeps the entry's current one.
    const std::optional<std::string_view> name = nameWord(stripped);
    switch (keyword->block) {
    case Block::None:
        break;
    case Block::Unsupported:
        note(line, "unsupported block " + Quoted(words_[0]));
        currentLine().kind = LineKind::Unedited;
        break;
    case Block::Thing:
        setBlockIndex(line, "Thing", words_[1], -1, tables_.things.size(), Refers::Thing);
        if (blockValid_) openNamedBlock(Target::Thing, name, tables_.thingNames);
        break;
    case Block::Frame:
        setBlockIndex(line, "Frame", words_[1], 0, tables_.states.size(), Refers::State);
        if (blockValid_) openBlock(Target::State, static_cast<size_t>(blockIndex_));
        break;
    case Block::Sound:
        setBlockIndex(line, "Sound", words_[1], 0, tables_.sounds.size(), Refers::Sound);
        if (blockValid_) openBlock(Target::Sound, static_cast<size_t>(blockIndex_));
        break;
    case Block::Pointer:
        setPointerBlock(line);
        if (blockValid_) openBlock(Target::Action, static_cast<size_t>(blockIndex_), true);
        break;
    case Block::Weapon:
        setBlockIndex(line, "Weapon", words_[1], 0, tables_.weapons.size());
        if (blockValid_) openNamedBlock(Target::Weapon, name, tables_.weaponNames);
        break;
    case Block::Ammo:
        setBlockIndex(line, "Ammo", words_[1], 0, tables_.ammo.size());
        if (blockValid_) openNamedBlock(Target::Ammo, name, tables_.ammoNames);
        break;
    case Block::Text:
        blockValid_ = true;
        upperKey_.set(stripped.substr(0, 4));
        if (!versionsSeen() || upperKey_.view() != "TEXT"sv) break;
        if (words_.size() < 2) {
            note(line, "Text block header without a number");
            break;
        }
        return handleText(line);
    case Block::Cheat:
        blockValid_ = true;
        openBlock(Target::Cheat, 0);
        break;
    case Block::Misc:
        blockValid_ = true;
        openBlock(Target::Misc, 0);
        break;
    case Block::CodePtr:
        blockValid_ = true;
        openBlock(Target::Action, kSection);
        break;
    case Block::Strings:
        blockValid_ = true;
        openBlock(Target::String, kSection);
        break;
    case Block::Pars:
        blockValid_ = true;
        openBlock(Target::Par, kSection);
        break;
    case Block::Sprites:
        blockValid_ = true;
        openBlock(Target::Sprite, kSection);
        break;
    case Block::Sounds:
        blockValid_ = true;
        openBlock(Target::SoundName, kSection);
        break;
    }
    if (currentLine().block >= 0) currentLine().kind = LineKind::BlockHeader;
    return nullptr;
}

// The name of a Thing, Weapon or Ammo header: its third word, also when "()" leaves
// that word empty; nothing when the header has no name at all.
std::optional<std::string_view> Reader::nameWord(std::string_view stripped) const {
    if (words_.size() > 2) return words_[2];
    const std::string_view beforeComment = stripped.substr(0, stripped.find('#'));
    if (beforeComment.find('(') != std::string_view::npos) return ""sv;
    return std::nullopt;
}

// "Pointer N (Frame M)": engines give the action to frame M, the number in
// parentheses after a word of any kind, whatever state pointer N stands for in the
// engine's list. Without that number they apply nothing.
void Reader::setPointerBlock(int line) {
    const std::string_view inner = StripBlanks(words_[2]);
    const size_t blank = inner.find_first_of(" \t");
    const std::string_view number =
        blank == std::string_view::npos ? std::string_view() : StripLeadingBlanks(inner.substr(blank));
    if (number.empty() ||
        !(std::isdigit(static_cast<unsigned char>(number[0])) || number[0] == '-' || number[0] == '+')) {
        note(line, "Pointer block without its (Frame N); engines apply none");
        return;
    }
    const int64_t frame = modParse::LeadingInt32(number);
    if (!ensureEntry(line, Refers::State, frame, "Frame " + std::to_string(frame))) return;
    blockIndex_ = frame;
    blockValid_ = true;
    const int64_t pointer = modParse::LeadingInt32(words_[1]);
    const bool known = InTable(pointer, engine_.codePointerStates.size());
    if (!known || engine_.codePointerStates[pointer] != frame)
        remark(line, "Pointer " + std::to_string(pointer) +
                         (known ? " stands for frame " + std::to_string(engine_.codePointerStates[pointer])
                                : " is outside the table") +
                         "; applied to frame " + std::to_string(frame) + " as engines do");
}

void Reader::setBlockIndex(int line, const char* what, std::string_view numberWord, int64_t offset,
                           size_t size, Refers grows) {
    if (numberWord.empty()) {
        note(line, std::string(what) + " block header without a number");
        return;
    }
    const int64_t number = modParse::LeadingInt32(numberWord);
    AssignBlockName(blockName_, what, number);
    blockIndex_ = number + offset;
    blockValid_ = InTable(blockIndex_, size) ||
                  (grows != Refers::Nothing && ensureEntry(line, grows, blockIndex_, blockName_));
    if (!blockValid_ && grows == Refers::Nothing)
        note(line, std::string(what) + " " + std::to_string(number) + " is outside the table");
}

// True when the entry exists, the tables grown to it where they grow; otherwise said on
// the line as "<what> is outside the table" or beyond the growth limit.
bool Reader::ensureEntry(int line, Refers table, int64_t index, const std::string& what) {
    if (modTables::EnsureEntry(program_, table, index)) return true;
    note(line, what + (engine_.growingTables && index >= 0 ? " is " + modTables::GrowthLimitText()
                                                           : std::string(" is outside the table")));
    return false;
}

// An action's Args may name a frame, sound or thing, which then exists as it would had a
// field named it. Known only once the patch has given every frame its action.
void Reader::growToArguments() {
    if (!engine_.growingTables || argumentLines_.empty()) return;
    size_t firstArgument = 0;
    while (firstArgument < kStateRecordFields.size() && !kStateRecordFields[firstArgument].mayBeUnset)
        ++firstArgument;
    for (const ArgumentLine& at : argumentLines_) {
        if (at.state >= tables_.states.size()) continue;
        const int32_t value =
            tables_.states[at.state].*kStateRecordFields[static_cast<size_t>(at.field)].member;
        if (value == kUnsetValue) continue;
        const std::vector<std::string> names = engine_.argumentNames(tables_.stateActions[at.state]);
        const size_t argument = static_cast<size_t>(at.field) - firstArgument;
        if (argument >= names.size()) continue;
        const Refers refers = modTables::ArgumentRefers(names[argument]);
        if (refers == Refers::Nothing || (refers != Refers::State && value == 0)) continue;
        // A negative value names no entry; what engines make of it is theirs to say.
        const int64_t index = modTables::EntryIndex(refers, value);
        if (index >= 0 && !modTables::EnsureEntry(program_, refers, index))
            remark(at.line, "Args" + std::to_string(argument + 1) + " = " + std::to_string(value) + " is " +
                                modTables::GrowthLimitText());
    }
}

// Engines refuse to start with a patch that gives a state an Args value other than 0
// beyond those its action reads: said on the line that set it.
void Reader::checkArguments() {
    if (argumentLines_.empty()) return;
    size_t firstArgument = 0;
    while (firstArgument < kStateRecordFields.size() && !kStateRecordFields[firstArgument].mayBeUnset)
        ++firstArgument;
    const size_t earlier = diagnostics_.size();
    std::unordered_map<int32_t, size_t> reads; // Args each action reads
    // The last entry of each field counts, said once.
    std::stable_sort(argumentLines_.begin(), argumentLines_.end(),
                     [](const ArgumentLine& a, const ArgumentLine& b) {
                         return a.state != b.state ? a.state < b.state : a.field < b.field;
                     });
    for (size_t k = 0; k < argumentLines_.size(); ++k) {
        const ArgumentLine& at = argumentLines_[k];
        if (k + 1 < argumentLines_.size() && argumentLines_[k + 1].state == at.state &&
            argumentLines_[k + 1].field == at.field)
            continue;
        const int32_t value =
            tables_.states[at.state].*kStateRecordFields[static_cast<size_t>(at.field)].member;
        if (value == 0 || value == kUnsetValue || at.state >= tables_.stateActions.size()) continue;
        const size_t number = static_cast<size_t>(at.field) - firstArgument + 1;
        const int32_t action = tables_.stateActions[at.state];
        auto known = reads.find(action);
        if (known == reads.end()) known = reads.emplace(action, engine_.argumentCount(action)).first;
        const size_t count = known->second;
        if (number <= count) continue;
        remark(at.line,
               "engines refuse to start with Args" + std::to_string(number) + " = " + std::to_string(value) +
                   " on frame " + std::to_string(at.state) + ", whose action reads " +
                   (count == 0 ? std::string("no Args") : "only Args1 to Args" + std::to_string(count)));
    }
    // Diagnostics stay in line order.
    if (diagnostics_.size() != earlier)
        std::stable_sort(diagnostics_.begin(), diagnostics_.end(),
                         [](const PatchDiagnostic& a, const PatchDiagnostic& b) { return a.line < b.line; });
}

void Reader::handleParLine(int line, size_t firstNumberWord) {
    const size_t numbers = words_.size() - firstNumberWord;
    if (numbers != 2 && numbers != 3) {
        note(line, "par line needs two or three numbers");
        return;
    }
    AddParSlot(patch_);
    ParRecord& par = patch_.parTimes[patch_.parCount - 1];
    size_t w = firstNumberWord;
    par.episode = numbers == 3 ? modParse::LeadingInt32(words_[w++]) : 0;
    par.map = modParse::LeadingInt32(words_[w++]);
    par.seconds = modParse::LeadingInt32(words_[w]);
    value_ = stripped_;
    bind(Target::Par, static_cast<size_t>(patch_.parCount - 1), 0);
}

const char* Reader::handleText(int line) {
    const int32_t oldCount = modParse::LeadingInt32(words_[1]);
    const int32_t newCount = words_.size() > 2 ? modParse::LeadingInt32(words_[2]) : 0;
    size_t pos = cursor_.position();
    const size_t start = pos;
    bool completeOld = false, completeNew = false;
    std::string oldText = ReadPatchText(oldCount, bytes_, pos, &completeOld);
    const size_t newStart = pos;
    std::string newText = ReadPatchText(newCount, bytes_, pos, &completeNew);
    const auto passed = bytes_.substr(start, pos - start);
    cursor_.skipTo(pos, static_cast<int>(std::count(passed.begin(), passed.end(), '\n')));
    // The block is one piece of the source, up to the end of its new text.
    currentLine().end = currentLine().next = pos;
    currentLine().kind = LineKind::TextBlock;
    if (!completeOld || !completeNew) {
        note(line, "text block runs past the end of the file");
        return nullptr;
    }

    value_ = bytes_.substr(newStart, pos - newStart);
    // Boom-family engines take a Text block for a sprite name when both texts have four
    // characters, else for a sound name, before they look among the strings.
    if (engine_.extendedMode && renamesLump(oldText, newText, oldCount == 4 && newCount == 4)) return nullptr;

    if (!defaultTexts_) {
        // An extended engine's own texts are those of its configuration. The first of
        // equal texts takes the new one.
        const std::vector<std::string>* texts = engine_.extendedMode ? &engine_.boomTexts() : nullptr;
        defaultTexts_.emplace();
        defaultTexts_->reserve(defaults_.strings.size());
        for (size_t i = 0; i < defaults_.strings.size(); ++i)
            defaultTexts_->emplace(!texts              ? std::string_view(defaults_.strings[i].text)
                                   : i < texts->size() ? std::string_view((*texts)[i])
                                                       : std::string_view(),
                                   i);
    }
    const auto hit = defaultTexts_->find(oldText);
    if (hit == defaultTexts_->end() || !InTable(static_cast<int64_t>(hit->second), tables_.strings.size())) {
        if (!importing()) return "Could not find string replacement.";
        note(line, "no text of the engine is the old text of this Text block");
        return nullptr;
    }
    StringRecord& target = tables_.strings[hit->second];
    target.length = static_cast<int32_t>(newText.size());
    target.text = std::move(newText);
    bind(Target::String, hit->second, 0, true);
    return nullptr;
}

// Sprite and sound names are matched without regard to case, and the new text is
// taken as it is.
bool Reader::renamesLump(std::string_view oldText, std::string_view newText, bool sprite) {
    const std::string wanted = modUtil::UpperCase(oldText);
    const auto find = [&](const std::vector<std::string>& names) {
        for (size_t i = 0; i < names.size(); ++i)
            if (modUtil::UpperCase(modUtil::CleanName(names[i])) == wanted) return static_cast<int64_t>(i);
        return int64_t{-1};
    };
    if (sprite) {
        if (const int64_t i = find(tables_.spriteNames); i >= 0) {
            tables_.spriteNames[static_cast<size_t>(i)] = std::string(newText);
            bind(Target::Sprite, static_cast<size_t>(i), 0, true);
            return true;
        }
    }
    // Sound 0 stands for no sound.
    if (const int64_t i = find(tables_.soundNames); i > 0) {
        tables_.soundNames[static_cast<size_t>(i)] = modTables::StoredSoundName(newText);
        bind(Target::SoundName, static_cast<size_t>(i), 0, true);
        return true;
    }
    return false;
}

void Reader::applyEntry(int line, std::string_view value) {
    const size_t found = diagnostics_.size();
    storeEntry(line, value);
    if (diagnostics_.size() != found || !ReadsKeyBeforeOneBlank(block_) || rawKey_.empty()) return;
    // Mostly the key ends in its one blank, and the two are the same bytes.
    const std::string_view engineKey = rawKey_.substr(0, rawKey_.size() - 1);
    if (!(key_.data() == engineKey.data() && key_.size() == engineKey.size()) && engineKey != key_)
        remark(line,
               "read as written; with no single blank before \"=\", Boom-family engines read the key as " +
                   Quoted(engineKey) + " and apply nothing");
}

// A field that names a frame, sound, sprite or thing takes only one of the engine's
// tables: an engine given a patch that names one beyond them stops or misbehaves.
bool Reader::namesAnEntry(int line, const char* label, Refers refers, int32_t value) {
    const char* what = nullptr;
    int64_t index = value;
    size_t size = 0;
    switch (refers) {
    case Refers::Nothing:
        return true;
    case Refers::State:
        what = "frame";
        size = tables_.states.size();
        break;
    case Refers::Sound:
        what = "sound";
        size = tables_.sounds.size();
        break;
    case Refers::Sprite:
        what = "sprite";
        size = tables_.spriteNames.size();
        break;
    case Refers::Thing:
        // Numbered as in Thing blocks; 0 names none.
        if (value == 0) return true;
        what = "thing";
        index = static_cast<int64_t>(value) - 1;
        size = tables_.things.size();
        break;
    }
    if (InTable(index, size) || modTables::EnsureEntry(program_, refers, index)) return true;
    if (engine_.growingTables && index >= 0)
        note(line, Quoted(label) + " " + std::to_string(value) + " is " + modTables::GrowthLimitText());
    else
        note(line, Quoted(label) + " " + std::to_string(value) + " names no " + what + " of the table");
    return false;
}

// An entry of a Thing, Frame or Weapon block: the key is a label of the record's field
// table among the fields the engine has.
template <typename Record, size_t N>
void Reader::storeField(int line, Target target, const std::array<RecordField<Record>, N>& all, int f,
                        std::vector<Record>& table, size_t index, std::string_view value) {
    // The engine's fields lead each table, so a field past them has a larger set.
    if (f < 0 || static_cast<size_t>(f) >= N || all[static_cast<size_t>(f)].set > engine_.fields) {
        note(line, "unknown key " + Quoted(upperKey_));
        return;
    }
    const RecordField<Record>& field = all[static_cast<size_t>(f)];
    if (field.flags != FlagWord::None) {
        std::optional<patchlookup::FlagIndex>& names = flags_[static_cast<size_t>(field.flags)];
        if (!names) names.emplace(engine_, field.flags);
        unknownFlags_.clear();
        table[index].*field.member = names->textToBits(value, &unknownFlags_);
        for (const std::string& name : unknownFlags_) note(line, "unknown flag name " + Quoted(name));
        bind(target, index, f);
        return;
    }
    const int32_t v = modParse::LeadingInt32(value);
    if (field.mayBeUnset && v == kUnsetValue) {
        note(line,
             Quoted(field.label) + " " + std::to_string(v) + " is the editor's mark for a value not set");
        return;
    }
    // Naming an entry may grow this very table, so the record is found afterwards.
    if (!namesAnEntry(line, field.label, field.refers, v)) return;
    table[index].*field.member = v;
    bind(target, index, f);
}

void Reader::storeEntry(int line, std::string_view value) {
    if (!blockValid_) {
        if (block_ != Block::None) {
            note(line, "entry of " + blockName_ + ", which is passed over");
        } else if (endedAt_ > 0) {
            note(line, "entry outside a block (the empty line " + std::to_string(endedAt_) + " ended " +
                           endedBlock_ + ")");
        } else {
            note(line, "entry outside a block");
        }
        return;
    }
    const size_t i = static_cast<size_t>(blockIndex_);
    auto unknownKey = [&]() { note(line, "unknown key " + Quoted(upperKey_.view())); };
    switch (block_) {
    case Block::Thing:
        return storeField(line, Target::Thing, kThingRecordFields,
                          patchlookup::ThingFieldIndex(upperKey_.view()), tables_.things, i, value);
    case Block::Frame: {
        const int f = patchlookup::StateFieldIndex(upperKey_.view());
        storeField(line, Target::State, kStateRecordFields, f, tables_.states, i, value);
        // Whether the state's action reads it is known once the whole patch is read.
        if (f >= 0 && kStateRecordFields[static_cast<size_t>(f)].mayBeUnset)
            argumentLines_.push_back({i, f, line});
        return;
    }
    case Block::Sound: {
        const int f = patchlookup::SoundFieldIndex(upperKey_);
        if (f < 0) return unknownKey();
        tables_.sounds[i].*kSoundFields[f].member = modParse::LeadingInt32(value);
        return bind(Target::Sound, i, f);
    }
    case Block::Weapon:
        return storeField(line, Target::Weapon, kWeaponRecordFields,
                          patchlookup::WeaponFieldIndex(upperKey_.view()), tables_.weapons, i, value);
    case Block::Ammo: {
        const int f = patchlookup::AmmoFieldIndex(upperKey_);
        if (f < 0) return unknownKey();
        tables_.ammo[i].*kAmmoFields[f].member = modParse::LeadingInt32(value);
        return bind(Target::Ammo, i, f);
    }
    case Block::Misc: {
        const int f = patchlookup::MiscFieldIndex(upperKey_);
        if (f < 0) return unknownKey();
        int32_t v = modParse::LeadingInt32(value);
        // The byte-wide values are stored as the engine stores them: their low 8 bits.
        if (kMiscFields[f].width == 8) v &= 0xFF;
        tables_.misc.*kMiscFields[f].member = v;
        return bind(Target::Misc, 0, f);
    }
    case Block::Cheat: {
        const int c = patchlookup::CheatIndex(upperKey_);
        if (c < 0) return unknownKey();
        if (!InTable(c, tables_.cheats.size())) return;
        tables_.cheats[c].text = CheatFromPatchText(value);
        return bind(Target::Cheat, 0, c, true);
    }
    case Block::Pointer: {
        if (upperKey_.view() != "CODEP FRAME"sv) return unknownKey();
        const int64_t k = modParse::LeadingInt32(value);
        if (!ensureEntry(line, Refers::State, k, "Codep Frame " + std::to_string(k))) return;
        tables_.stateActions[i] = tables_.states[k].baseAction;
        return bind(Target::Action, i, 0);
    }
    case Block::CodePtr:
        return applyCodePointer(line, value);
    case Block::Strings:
        return applyString(line, value);
    case Block::Sprites:
        return applyLumpName(line, Refers::Sprite, value);
    case Block::Sounds:
        return applyLumpName(line, Refers::Sound, value);
    case Block::Unsupported:
    case Block::Text:
    case Block::Pars:
    case Block::None:
        note(line, "unknown key " + Quoted(upperKey_.view()));
        return;
    }
}

void Reader::applyCodePointer(int line, std::string_view value) {
    if (upperKey_.size() < 6 || upperKey_.view().substr(0, 5) != "FRAME"sv ||
        !patchlines::IsBlank(upperKey_[5])) {
        note(line, "unknown key " + Quoted(upperKey_.view()));
        return;
    }
    const int64_t frame = modParse::LeadingInt32(StripBlanks(upperKey_.view().substr(6)));
    if (!mnemonics_) {
        mnemonics_.emplace();
        if (engine_.codePointerMnemonics)
            for (const auto& [key, mnemonic] : *engine_.codePointerMnemonics) {
                std::string upper;
                UpperInto(upper, mnemonic.text());
                mnemonics_->emplace(std::move(upper), modParse::LeadingInt32(key));
            }
    }
    // Engines take a mnemonic in any case.
    upperWord_.set(value);
    const auto hit = mnemonics_->find(upperWord_.view());
    if (hit == mnemonics_->end()) {
        note(line, "unknown mnemonic " + Quoted(value));
        return;
    }
    if (!ensureEntry(line, Refers::State, frame, "Frame " + std::to_string(frame))) return;
    tables_.stateActions[frame] = static_cast<int32_t>(hit->second);
    bind(Target::Action, static_cast<size_t>(frame), 0, true);
}

// "[SPRITES]" and "[SOUNDS]": a number on the left names that entry, creating it; an
// engine's own name, in any case, names the entry that has it.
void Reader::applyLumpName(int line, Refers table, std::string_view value) {
    const bool sprites = table == Refers::Sprite;
    const std::string_view key = key_;
    const bool number = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
    const std::string problem =
        sprites ? modTables::SpriteNameProblem(value) : modTables::SoundNameProblem(value);
    if (!problem.empty()) {
        note(line, Quoted(value) + " is not a name engines take: " + problem);
        return;
    }
    int64_t index = -1;
    if (number && !engine_.growingTables) {
        note(line, std::string(sprites ? "a sprite" : "a sound") +
                       " is named by its number only in engines whose tables grow");
        return;
    }
    if (number) {
        // More digits than an int32 holds are beyond any table.
        index = key.size() > 10 ? std::numeric_limits<int64_t>::max() : std::stoll(std::string(key));
        if (!ensureEntry(line, table, index, (sprites ? "sprite " : "sound ") + std::string(key))) return;
    } else {
        const std::vector<std::string>& names = sprites ? defaults_.spriteNames : defaults_.soundNames;
        for (size_t i = 0; i < names.size() && index < 0; ++i)
            if (modUtil::UpperCase(modUtil::CleanName(names[i])) == upperKey_.view())
                index = static_cast<int64_t>(i);
        if (index < 0) {
            note(line,
                 std::string(sprites ? "no sprite" : "no sound") + " of the engine is named " + Quoted(key));
            return;
        }
    }
    // Sound 0 is no sound; engines never play it.
    if (!sprites && index == 0) {
        note(line, "sound 0 stands for no sound and takes no name");
        return;
    }
    (sprites ? tables_.spriteNames : tables_.soundNames)[static_cast<size_t>(index)] =
        sprites ? std::string(value) : modTables::StoredSoundName(value);
    bind(sprites ? Target::Sprite : Target::SoundName, static_cast<size_t>(index), 0);
}

void Reader::applyString(int line, std::string_view value) {
    if (!stringKeys_) {
        stringKeys_.emplace();
        if (engine_.boomStrings) {
            size_t i = 0;
            for (const auto& entry : *engine_.boomStrings) stringKeys_->emplace(entry.first, i++);
        }
    }
    const auto hit = stringKeys_->find(upperKey_.view());
    if (hit == stringKeys_->end()) {
        note(line, "unknown string mnemonic " + Quoted(upperKey_.view()));
        return;
    }
    std::string text(value);
    std::string_view last = value;
    // A backslash at the end of a line continues the text on the next line.
    while (!last.empty() && last.back() == '\\') {
        while (!text.empty() && patchlines::IsBlank(text.back())) text.pop_back();
        if (!text.empty() && text.back() == '\\') text.pop_back();
        if (cursor_.atEnd()) break;
        const std::string_view raw = nextLine(LineKind::Continued);
        text.append(StripLeadingBlanks(raw));
        last = StripBlanks(raw);
    }
    if (!InTable(static_cast<int64_t>(hit->second), tables_.strings.size())) {
        note(line, "string " + Quoted(upperKey_.view()) + " is outside the table");
        return;
    }
    tables_.strings[hit->second].text = UnescapeString(text);
    bind(Target::String, hit->second, 0, true);
    // A continued value runs to the end of its last line.
    source_.bindings.back().valueEnd = source_.lines.back().end;
}

void CopyMiscValues(MiscRecord& misc) {
    for (const MiscField& field : kMiscFields)
        if (field.firstCopy >= 0) misc.*field.member = misc.*kMiscFields[field.firstCopy].member;
}

// The source of a read that succeeded, with the tables as they were read.
PatchSource KeptSource(const EngineValues& engine, const EngineTables& tables, const PatchValues& patch,
                       std::string_view bytes, PatchSource read) {
    read.bytes.assign(bytes);
    const size_t lf = bytes.find('\n');
    // A file of one line gets the editor's own line ends.
    read.lineEnd = lf != std::string_view::npos && (lf == 0 || bytes[lf - 1] != '\r') ? "\n" : "\r\n";
    read.extended = engine.extendedMode;
    read.tables = tables;
    read.parTimes = patch.parTimes;
    read.parCount = patch.parCount;
    return read;
}

} // namespace

bool ReadPatchBytes(EngineState& program, std::string_view bytes, const std::string& path,
                    std::vector<PatchDiagnostic>* diagnostics, ReadMode mode, bool sayPassedOver) {
    if (diagnostics) diagnostics->clear();
    if (mode == ReadMode::Import) {
        const std::string refusal = ImportRefusal(bytes, path);
        if (!refusal.empty()) {
            program.ui->message(refusal, Icon::Exclamation, Buttons::OK);
            return false;
        }
    }
    const std::string formerName = program.patch.patchFileName;
    const bool formerNamed = program.patch.patchNamed, formerChanged = program.patch.patchChanged;
    modTables::ResetPatchData(program);

    Reader reader(program, bytes, mode);
    const std::string error = reader.run();
    if (diagnostics) *diagnostics = reader.diagnostics();
    if (!error.empty()) {
        program.patch.patchFileName = formerName;
        program.patch.patchNamed = formerNamed;
        program.patch.patchChanged = formerChanged;
        program.ui->message(error, Icon::Exclamation, Buttons::OK);
        return false;
    }

    PatchValues& patch = program.patch;
    patch.patchFileName = path;
    patch.patchNamed = true;
    patch.patchChanged = false;
    CopyMiscValues(program.patchTables.misc);
    patch.source = std::make_shared<const PatchSource>(
        KeptSource(program.engine, program.patchTables, patch, bytes, reader.takeSource()));
    // Whatever was passed over is said, so that saving does not lose it unnoticed.
    const auto& found = reader.diagnostics();
    if (sayPassedOver &&
        std::any_of(found.begin(), found.end(), [](const PatchDiagnostic& d) { return d.passedOver; }))
        program.ui->message(kUnsupportedEntries, Icon::Exclamation, Buttons::OK);
    return true;
}

void KeepSavedSource(EngineState& program, std::string_view bytes) {
    // Read again from the tables a read starts from, so that the values as read are
    // what the saved file holds.
    EngineState scratch(*program.ui);
    scratch.engine = program.engine;
    scratch.defaultTables = program.defaultTables;
    modTables::ResetPatchData(scratch);
    Reader reader(scratch, bytes, ReadMode::Open);
    program.patch.source.reset();
    if (!reader.run().empty()) return; // the next save then writes the editor's own layout
    CopyMiscValues(scratch.patchTables.misc);
    program.patch.source = std::make_shared<const PatchSource>(
        KeptSource(scratch.engine, scratch.patchTables, scratch.patch, bytes, reader.takeSource()));
}

bool ReadPatch(EngineState& program, const std::string& path, std::vector<PatchDiagnostic>* diagnostics,
               ReadMode mode) {
    if (diagnostics) diagnostics->clear();
    std::string bytes;
    const std::string refusal = ReadPatchFile(path, bytes);
    if (!refusal.empty()) {
        program.ui->message(refusal, Icon::Exclamation, Buttons::OK);
        return false;
    }
    return ReadPatchBytes(program, bytes, path, diagnostics, mode);
}

std::string ReadPatchFile(const std::string& path, std::string& bytes) {
    if (fileio::DirectoryExists(path)) return path + " is a folder, not a patch file.";
    std::optional<std::string> read = fileio::ReadFile(path);
    if (!read) return "Could not read the patch file " + path + ".";
    bytes = std::move(*read);
    return {};
}

std::string ImportRefusal(std::string_view bytes, const std::string& path) {
    if (bytes.empty()) return "The file " + path + " is empty, so there is no patch to import.";
    // Text holds no NUL bytes and next to no other control characters; DOS files may
    // end in an end-of-file mark.
    size_t control = 0;
    for (const char ch : bytes) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == 0) return "The file " + path + " is not a text file, so it cannot be a patch.";
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v' && c != 0x1A) ||
            c == 0x7F)
            ++control;
    }
    if (control * 10 > bytes.size())
        return "The file " + path + " is not a text file, so it cannot be a patch.";
    return {};
}

int32_t TextToBits(const EngineValues& engine, std::string_view text,
                   std::vector<std::string>* unknownNames) {
    return patchlookup::FlagIndex(engine).textToBits(text, unknownNames);
}

std::string ReadPatchText(int32_t count, std::string_view bytes, size_t& pos, bool* complete) {
    std::string text;
    int32_t read = 0;
    while (read < count && pos < bytes.size()) {
        // Runs without a carriage return are taken whole.
        const size_t run = std::min<size_t>(static_cast<size_t>(count - read), bytes.size() - pos);
        const size_t cr = bytes.substr(pos, run).find('\r');
        const size_t plain = cr == std::string_view::npos ? run : cr;
        if (plain > 0) {
            text.append(bytes.substr(pos, plain));
            pos += plain;
            read += static_cast<int32_t>(plain);
            continue;
        }
        const char c = bytes[pos++];
        if (c == '\r' && pos < bytes.size()) {
            const char d = bytes[pos++];
            if (d == '\n') {
                text.push_back('\n');
            } else {
                text.push_back(c);
                text.push_back(d);
            }
        } else {
            text.push_back(c);
        }
        ++read;
    }
    if (complete) *complete = read >= count;
    return text;
}

std::string CheatFromPatchText(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) == 255) c = ' ';
    return std::string(StripBlanks(out));
}

void AddParSlot(PatchValues& patch) {
    patch.parTimes.resize(static_cast<size_t>(patch.parCount) + 1);
    ++patch.parCount;
}

} // namespace modPatchFiles
