// Save as an edit of the patch's own source: only the lines of values that changed
// since the read are written anew; every other byte stays as it was.
#include "core/TextEscapes.h"
#include "core/modUtil.h"
#include "engine/EngineState.h"
#include "engine/modTables.h"
#include "patch/PatchLines.h"
#include "patch/PatchSource.h"
#include "patch/PatchValueText.h"
#include "patch/modPatchFiles.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <span>
#include <unordered_map>

namespace modPatchFiles {
namespace {

// Replaces the bytes [begin, end) of the source; an empty range inserts.
struct Splice {
    // Both are offsets into the bytes as read, not into the result, so splices can be collected in
    // any table order and need sorting only once, in run.
    size_t begin, end;
    std::string text;
};

// Looks at the first character alone: "-5", "12+X" and "&H10" count as numeric, a flag name does
// not, and neither does an empty value. records uses it to choose how a flag field is written
// back.
bool LooksNumeric(std::string_view text) {
    return !text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-' ||
                             text[0] == '+' || text[0] == '&');
}

// Works from three states of the tables: now_, read_ and defaults_. A value equal to its read
// state is left alone; one that went back to its default loses its lines; another has its last
// binding rewritten, or gets a new line or block when the file has none. The methods only record
// splices and tail text, and run applies them. It keeps references to its arguments, so these must
// outlive it, and since the records pile up, an object is good for one run.
class SourceEditor {
public:
    SourceEditor(const EngineState& program, const PatchSource& source, const PatchInfoLines& info)
        : program_(program), engine_(program.engine), source_(source), info_(info), now_(program.patchTables),
          read_(source.tables), defaults_(program.defaultTables), end_(source.lineEnd),
          removed_(source.lines.size(), false) {
        order_.resize(source.bindings.size());
        for (size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<uint32_t>(i);
        // Stability matters: order_ starts in file order, so bindings with equal keys keep it. The
        // back() of a bindingsOf result is therefore the last setting of that value in the file,
        // which the edits rely on.
        std::stable_sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) {
            return source.bindings[a].key < source.bindings[b].key;
        });
        // With no version line lastVersion_ stays 0, so the comparisons of block headers with it
        // turn no block away.
        for (uint32_t l = 0; l < source.lines.size(); ++l)
            if (source.lines[l].kind == LineKind::Version) lastVersion_ = l;
        for (size_t b = 0; b < source.blocks.size(); ++b) {
            const SourceBlock& block = source.blocks[b];
            // Several blocks may share a key. They are pushed in ascending order, so back() of
            // such a list is the last block in the file.
            blocksOf_[BlockKey(block.table, block.index, block.pointer)].push_back(static_cast<uint32_t>(b));
        }
    }

    // `sourceLines`, when given, gets per line of the result the source's line it keeps
    // (1-based; 0 for a line the save adds).
    std::string run(std::vector<int32_t>* sourceLines = nullptr);

private:
    std::vector<int32_t> lineOrigins(const std::string& out,
                                     const std::vector<std::pair<size_t, size_t>>& stretches) const;
    // The index takes the low 32 bits, the pointer flag bit 32 and the table the bits above. Index
    // 5 with the flag set gives 0x100000005 plus the table part, so a pointer block never shares a
    // key with a plain block of the same table and index.
    static uint64_t BlockKey(Target table, uint32_t index, bool pointer) {
        return (static_cast<uint64_t>(table) << 33) | (static_cast<uint64_t>(pointer) << 32) | index;
    }
    // The bindings of a value, in file order.
    std::span<const uint32_t> bindingsOf(const SourceKey& key) const {
        const auto less = [&](uint32_t b, const SourceKey& k) { return source_.bindings[b].key < k; };
        // Binary search finds the first match and a linear walk finds the end. A value the file
        // doesn't set gives an empty span. The span points into order_, which must not change
        // after the constructor.
        const auto first = std::lower_bound(order_.begin(), order_.end(), key, less);
        auto last = first;
        while (last != order_.end() && source_.bindings[*last].key == key) ++last;
        return {first, last};
    }
    // Returns null, not an empty list, when the file has no such block, so callers can test and
    // use it in one step.
    const std::vector<uint32_t>* blocksOf(Target table, uint32_t index, bool pointer = false) const {
        const auto it = blocksOf_.find(BlockKey(table, index, pointer));
        return it == blocksOf_.end() ? nullptr : &it->second;
    }
    std::string_view bytes(size_t begin, size_t end) const {
        return std::string_view(source_.bytes).substr(begin, end - begin);
    }
    std::string_view valueOf(const SourceBinding& b) const { return bytes(b.valueBegin, b.valueEnd); }
    // The line holding the last byte of a binding's value.
    uint32_t lastLineOf(const SourceBinding& b) const {
        // A value may run over several lines. With a value ending at byte 140 and lines beginning
        // at 90, 120 and 140, the walk from the first line stops at the one beginning at 120,
        // because 140 is not below 140.
        uint32_t l = b.line;
        while (l + 1 < source_.lines.size() && source_.lines[l + 1].begin < b.valueEnd) ++l;
        return l;
    }

    bool textBlockSet(uint32_t binding) const {
        return source_.lines[source_.bindings[binding].line].kind == LineKind::TextBlock;
    }
    // Covers the bytes of the value only, so the label, the spacing and whatever follows the value
    // on its line stay as they were.
    void replace(const SourceBinding& b, std::string text) {
        splices_.push_back({b.valueBegin, b.valueEnd, std::move(text)});
    }
    // Both ends are included, and the splice runs to the start of the line after `last`, so the
    // line end goes too. The marks in removed_ must be set along with the splice: removeAll,
    // emptied and the renaming in records read them to see what is already gone.
    void removeLines(uint32_t first, uint32_t last) {
        for (uint32_t l = first; l <= last; ++l) removed_[l] = true;
        splices_.push_back({source_.lines[first].begin, source_.lines[last].next, {}});
    }
    // Takes out each binding of the value, not just the last. If an earlier line for the same
    // value were left, the file would still set it.
    void removeAll(std::span<const uint32_t> bindings) {
        for (const uint32_t b : bindings) {
            const SourceBinding& binding = source_.bindings[b];
            // Two bindings can sit on one line, or the line may already have been removed. A
            // second splice over the same bytes would overlap the first.
            if (removed_[binding.line]) continue;
            uint32_t last = lastLineOf(binding);
            // A Text block takes the line end after its text along.
            if (source_.lines[last].kind == LineKind::TextBlock && last + 1 < source_.lines.size() &&
                source_.lines[last + 1].kind == LineKind::Blank &&
                source_.lines[last + 1].begin == source_.lines[last + 1].end)
                ++last;
            removeLines(binding.line, last);
        }
    }
    // `lines` (each ending in the file's line end) after line `l`.
    void insertAfter(uint32_t l, const std::string& lines) {
        const SourceLine& line = source_.lines[l];
        // Where end equals next the line is the last one and has no line end of its own, so one is
        // put in front; otherwise the new text would be joined to that line.
        splices_.push_back({line.next, line.next, line.end == line.next ? end_ + lines : lines});
    }
    void addLine(std::string& out, std::string_view text) const {
        out.append(text);
        out.append(end_);
    }
    // Puts new entry lines into the last block of the entry, or into a new block at the end.
    void addEntries(Target table, uint32_t index, bool pointer, const std::string& entries,
                    const std::string& header) {
        // Callers may pass an empty text, and then not even a header is written.
        if (entries.empty()) return;
        // Entries before the version lines are passed over.
        if (const auto* blocks = blocksOf(table, index, pointer);
            blocks && source_.blocks[blocks->back()].header >= lastVersion_) {
            // The place is right after the block's last entry, so comments or blank lines that
            // trail the block stay behind the new lines.
            insertAfter(source_.blocks[blocks->back()].lastEntry, entries);
            return;
        }
        std::string block;
        addLine(block, header);
        newBlock(table, index, block + entries);
    }
    // The place of a table's blocks in the editor's own layout.
    static int layoutRank(Target table) {
        switch (table) {
        case Target::Thing:
            return 0;
        case Target::State:
            return 1;
        case Target::Sound:
            return 2;
        case Target::Sprite:
            return 3;
        case Target::SoundName:
            return 4;
        case Target::Action:
            return 5;
        case Target::Weapon:
            return 6;
        case Target::Ammo:
            return 7;
        case Target::Cheat:
            return 8;
        case Target::Misc:
            return 9;
        case Target::Par:
            return 10;
        case Target::String:
            return 11;
        case Target::Info:
            break;
        }
        // Ranks above the other tables, so a new block of one of those goes before a block that
        // carries Target::Info.
        return 12;
    }
    // A new block (its lines, each with its line end) goes before the first block that
    // the editor's own layout puts after it, with the comments right above that block;
    // after every block when there is none. A block header ends the block before it, so
    // either place keeps what every other line means.
    void newBlock(Target table, uint32_t index, const std::string& block) {
        // Pairs compare by table first and index second. A new Frame 10 has the key (1, 10): it
        // passes blocks with (0, 40) and (1, 9) and stops at the first with (1, 12) or (2, 0).
        const auto key = std::pair(layoutRank(table), index);
        for (const SourceBlock& next : source_.blocks) {
            if (next.header < lastVersion_ || std::pair(layoutRank(next.table), next.index) <= key) continue;
            uint32_t at = next.header;
            while (at > 0 && source_.lines[at - 1].kind == LineKind::Comment) --at;
            // The new block is set off by blank lines: one before it unless the place already
            // follows a blank line or the file's start, and one after it.
            const bool afterBlank = at == 0 || source_.lines[at - 1].kind == LineKind::Blank;
            splices_.push_back(
                {source_.lines[at].begin, source_.lines[at].begin, (afterBlank ? "" : end_) + block + end_});
            return;
        }
        // Text added to tail_ begins with a line end, which makes the blank line before the block.
        // run counts on that when it strips the first end_.size() bytes.
        tail_ += end_;
        tail_ += block;
    }
    // Whether a block holds nothing but its header, comments and blank lines once the
    // removals are made.
    bool emptied(uint32_t b) const {
        const SourceBlock& block = source_.blocks[b];
        // A block that had no entries to begin with is not "emptied": at least one line must have
        // been removed. This keeps a header that stood alone in the file from being dropped by a
        // save.
        bool removedAny = false;
        for (uint32_t l = block.header + 1; l <= block.lastEntry && l < source_.lines.size(); ++l) {
            const SourceLine& line = source_.lines[l];
            if (line.kind == LineKind::Comment || line.kind == LineKind::Blank) continue;
            if (!removed_[l]) return false;
            removedAny = true;
        }
        return removedAny;
    }
    // Removes just the header line, so comments inside the block survive. It judges by removed_,
    // so call it after the removeAll calls for the block.
    void dropEmptiedBlocks(Target table, uint32_t index, bool pointer = false) {
        if (const auto* blocks = blocksOf(table, index, pointer))
            for (const uint32_t b : *blocks)
                if (emptied(b)) removeLines(source_.blocks[b].header, source_.blocks[b].header);
    }

    template <typename Record>
    void records(Target table, const char* word, int numberOffset, std::span<const RecordField<Record>> all,
                 size_t engineFields, const std::vector<Record>& now, const std::vector<Record>& read,
                 const std::vector<Record>& defaults, const std::vector<std::string>* nowNames,
                 const std::vector<std::string>* readNames, const std::vector<std::string>* defaultNames);
    void actions();
    void strings();
    void cheats();
    void misc();
    void pars();
    void lumpNames(Target table, const char* header, const std::vector<std::string>& now,
                   const std::vector<std::string>& read, const std::vector<std::string>& defaults);
    void infoLines();
    std::string stringValue(size_t i, size_t prefix) const;
    std::string withLineEnds(std::string_view text) const;
    std::string textBlock(std::string_view oldText, std::string_view newText) const;
    void rewriteTextBlock(const SourceBinding& binding, std::string_view text);
    std::optional<std::string> actionValue(size_t frame, bool pointer) const;

    // The members below are references to the caller's data, and end_ refers to the source's own
    // line end, so added lines match the rest of the file.
    const EngineState& program_;
    const EngineValues& engine_;
    const PatchSource& source_;
    const PatchInfoLines& info_;
    const EngineTables& now_;
    const EngineTables& read_;
    const EngineTables& defaults_;
    const std::string& end_;
    std::vector<uint32_t> order_; // bindings by key, then file order
    std::unordered_map<uint64_t, std::vector<uint32_t>> blocksOf_;
    std::vector<bool> removed_;
    std::vector<Splice> splices_;
    std::string tail_;         // new blocks, at the end of the file
    uint32_t lastVersion_ = 0; // the last version line
};

std::string_view NameAt(const std::vector<std::string>* names, size_t i) {
    return names && i < names->size() ? std::string_view((*names)[i]) : std::string_view();
}

// Shared by the tables made of numbered records. `engineFields` limits the walk to the first
// fields of `all`, those the engine has. The name lists may be null, for tables whose headers
// carry no name. For each record, changed fields become splices or new entry lines, then the
// header is seen to, and the new lines are placed last.
template <typename Record>
void SourceEditor::records(Target table, const char* word, int numberOffset,
                           std::span<const RecordField<Record>> all, size_t engineFields,
                           const std::vector<Record>& now, const std::vector<Record>& read,
                           const std::vector<Record>& defaults, const std::vector<std::string>* nowNames,
                           const std::vector<std::string>* readNames,
                           const std::vector<std::string>* defaultNames) {
    // Entries the tables grew by since the read were as read what they are by default.
    const size_t count = std::min(now.size(), defaults.size());
    std::string entries;
    for (size_t i = 0; i < count; ++i) {
        // A record past the end of `read` was added after the read. Measuring it against the
        // defaults means only what differs from them is written.
        const Record& readRecord = i < read.size() ? read[i] : defaults[i];
        const std::string_view name = NameAt(nowNames, i);
        // With null name lists both sides come out empty, so a table without names never counts as
        // renamed.
        const bool renamed = name != (i < read.size() ? NameAt(readNames, i) : NameAt(defaultNames, i));
        if (now[i] == readRecord && !renamed) continue;
        const uint32_t index = static_cast<uint32_t>(i);
        entries.clear();
        for (size_t f = 0; f < engineFields; ++f) {
            const RecordField<Record>& field = all[f];
            const int32_t v = now[i].*field.member;
            if (!field.label || v == readRecord.*field.member) continue;
            // A field is found by its position in `all`, so the field numbers in the bindings have
            // to follow the same order as that list.
            const auto bound = bindingsOf({table, index, static_cast<int16_t>(f)});
            if (v == defaults[i].*field.member) {
                removeAll(bound);
            } else if (!bound.empty()) {
                // Only the last binding in file order is rewritten, being the one that decides the
                // value; earlier duplicates stay as they are. A flag field written as a number
                // goes through uint32_t, so -1 comes out as 4294967295.
                const SourceBinding& last = source_.bindings[bound.back()];
                // A number stays a number; flag names stay names where the engine has them.
                replace(last, field.flags != FlagWord::None && LooksNumeric(valueOf(last))
                                  ? std::to_string(static_cast<uint32_t>(v))
                                  : FieldValueText(engine_, field.flags, v));
            } else {
                // New lines are gathered here and placed after the loop, so the new fields of one
                // record end up together and in field order.
                addLine(entries, std::string(field.label) + " = " + FieldValueText(engine_, field.flags, v));
            }
        }
        // Where headers carry names, a header may still be needed for the name after its fields
        // are gone, so it is dropped only when both record and name are back to their defaults.
        // Without names an emptied header says nothing and can go at once.
        const bool restored = now[i] == defaults[i] && name == NameAt(defaultNames, i);
        if (restored && nowNames) dropEmptiedBlocks(table, index);
        if (!nowNames) dropEmptiedBlocks(table, index);
        // The offset turns the table position into the number used in the file: position 0 becomes
        // "Thing 1" with an offset of 1, and "Frame 0" with an offset of 0.
        std::string header = std::string(word) + " " + std::to_string(static_cast<int64_t>(i) + numberOffset);
        if (nowNames) header += " (" + std::string(name) + ")";
        if (renamed) {
            // The last header left names the entry.
            std::optional<uint32_t> last;
            // Headers dropped just above are already marked, so no replacement is recorded on
            // bytes that are being removed.
            for (const uint32_t b : bindingsOf({table, index, kNameField}))
                if (!removed_[source_.bindings[b].line]) last = b;
            if (last) {
                const SourceBinding& b = source_.bindings[*last];
                const std::string_view text = valueOf(b);
                // Keeps what stands before the parenthesis and writes the name anew: "12 (Old)"
                // becomes "12 (New)", and "12" without a name becomes "12 (New)" by way of the
                // added space.
                const size_t open = text.find('(');
                std::string rewritten(text.substr(0, open == std::string_view::npos ? text.size() : open));
                if (open == std::string_view::npos) rewritten += ' ';
                replace(b, rewritten + "(" + std::string(name) + ")");
            } else if (entries.empty() && !restored) {
                // A rename with no new fields and no header to rewrite needs a block made of the
                // header alone. With new fields, addEntries below writes the header if it makes a
                // new block, and a restored entry needs none.
                std::string block;
                addLine(block, header);
                newBlock(table, index, block);
            }
        }
        addEntries(table, index, false, entries, header);
    }
}

// Gives the text for a state's current action in one of two forms: the mnemonic listed under the
// action's number, or, for a pointer block, the number of a state. If states 30 and 31 both have
// that baseAction, the answer is "30". It is empty when nothing matches, and the callers then
// write nothing for that state.
std::optional<std::string> SourceEditor::actionValue(size_t frame, bool pointer) const {
    const int32_t action = now_.stateActions[frame];
    if (!pointer) {
        const SettingsValue* mnemonic = engine_.codePointerMnemonics
                                            ? engine_.codePointerMnemonics->find(std::to_string(action))
                                            : nullptr;
        if (!mnemonic) return std::nullopt;
        return mnemonic->text();
    }
    // A classic patch names the state whose own action it gives.
    for (size_t j = 0; j < now_.states.size(); ++j)
        if (now_.states[j].baseAction == action) return std::to_string(j);
    return std::nullopt;
}

// The form of an edit follows what the file already has: an existing binding is rewritten in its
// own form, then an existing pointer block for the state gets a line. Only a state the file
// doesn't mention takes the engine's form, a [CODEPTR] line in extended mode or a new Pointer
// block otherwise.
void SourceEditor::actions() {
    const size_t count = std::min(now_.stateActions.size(), defaults_.stateActions.size());
    std::string section;
    for (size_t i = 0; i < count; ++i) {
        const int32_t v = now_.stateActions[i];
        // The conditional picks the whole list first and the index applies to the result, so a
        // state added since the read is compared with its default action.
        if (v == (i < read_.stateActions.size() ? read_.stateActions : defaults_.stateActions)[i]) continue;
        const uint32_t index = static_cast<uint32_t>(i);
        const auto bound = bindingsOf({Target::Action, index, 0});
        if (v == defaults_.stateActions[i]) {
            removeAll(bound);
            // Only the state's own pointer block is checked here. The [CODEPTR] section is shared
            // by many states, so it is checked once, after the loop has made its removals.
            dropEmptiedBlocks(Target::Action, index, true);
            continue;
        }
        if (!bound.empty()) {
            const SourceBinding& last = source_.bindings[bound.back()];
            // A negative block number means the line belongs to no block, and its value is then
            // written as a mnemonic.
            const int32_t block = source_.lines[last.line].block;
            const bool pointer = block >= 0 && source_.blocks[static_cast<size_t>(block)].pointer;
            if (const auto text = actionValue(i, pointer)) replace(last, *text);
            continue;
        }
        if (blocksOf(Target::Action, index, true)) {
            if (const auto text = actionValue(i, true)) {
                std::string line;
                addLine(line, "Codep Frame = " + *text);
                addEntries(Target::Action, index, true, line, {});
            }
            continue;
        }
        if (engine_.extendedMode) {
            if (const auto text = actionValue(i, false))
                addLine(section, "Frame " + std::to_string(i) + " = " + *text);
            continue;
        }
        const auto text = actionValue(i, true);
        // The list's size stands for "not found". With codePointerStates holding 1, 2 and 4, state
        // 4 is at position 2 and its header reads "Pointer 2 (Frame 4)". A state missing from the
        // list has no pointer number, so no block is made for it.
        size_t pointer = engine_.codePointerStates.size();
        for (size_t k = 0; k < engine_.codePointerStates.size(); ++k)
            if (engine_.codePointerStates[k] == static_cast<int32_t>(i)) pointer = k;
        if (!text || pointer == engine_.codePointerStates.size()) continue;
        std::string block;
        addLine(block, "Pointer " + std::to_string(pointer) + " (Frame " + std::to_string(i) + ")");
        addLine(block, "Codep Frame = " + *text);
        newBlock(Target::Action, index, block);
    }
    addEntries(Target::Action, kSection, false, section, "[CODEPTR]");
    dropEmptiedBlocks(Target::Action, kSection);
}

// `prefix` is the number of bytes on the line before the value, which ContinuedStringsValue gets
// along with the line end. For an existing line it is measured from the source; for a new one it
// is the key plus three bytes for " = ".
std::string SourceEditor::stringValue(size_t i, size_t prefix) const {
    return ContinuedStringsValue(StringsValue(now_.strings[i].text), prefix, end_);
}

// Lone '\n' characters become the file's line end, so "a\nb" grows from three bytes to four in a
// CRLF file. A '\r' in the text is copied as it is.
std::string SourceEditor::withLineEnds(std::string_view text) const {
    std::string out;
    for (const char c : text) {
        if (c == '\n')
            out += end_;
        else
            out += c;
    }
    return out;
}

// A new Text block, with the file's own line ends in its texts.
std::string SourceEditor::textBlock(std::string_view oldText, std::string_view newText) const {
    // The counts must be taken from the converted texts. The old and new texts follow each other
    // with no separator, so the header's counts are all that tells where one ends and the other
    // begins.
    const std::string from = withLineEnds(oldText), to = withLineEnds(newText);
    return "Text " + std::to_string(TextBlockCount(from)) + " " + std::to_string(TextBlockCount(to)) + end_ +
           from + to;
}

// The old text stays byte for byte; the header's counts follow the new text.
void SourceEditor::rewriteTextBlock(const SourceBinding& binding, std::string_view text) {
    // The stretch from the line's start to the value holds the header and the old text. For "Text
    // 3 4\r\nabc" the line feed is at 9, the header ends at 8 because of the carriage return, and
    // the old text starts at 10, so the two bytes between are copied back as the header's line
    // end.
    const SourceLine& line = source_.lines[binding.line];
    const std::string_view head = bytes(line.begin, binding.valueBegin);
    const size_t lf = head.find('\n');
    const size_t headerEnd = lf == std::string_view::npos     ? head.size()
                             : lf > 0 && head[lf - 1] == '\r' ? lf - 1
                                                              : lf;
    const std::string_view oldText = lf == std::string_view::npos ? std::string_view() : head.substr(lf + 1);
    const std::string newText = withLineEnds(text);
    splices_.push_back({line.begin, binding.valueEnd,
                        "Text " + std::to_string(TextBlockCount(oldText)) + " " +
                            std::to_string(TextBlockCount(newText)) +
                            std::string(head.substr(headerEnd, oldText.data() - head.data() - headerEnd)) +
                            std::string(oldText) + newText});
}

// A changed string is written according to where it was set: a Text block stays a Text block, and
// a [STRINGS] line stays a line. A string not yet in the file becomes a [STRINGS] line for an
// extended engine with boomStrings, and otherwise a Text block of its own.
void SourceEditor::strings() {
    const auto& now = now_.strings;
    const auto& read = read_.strings;
    // The shortest of the three lists sets the limit, so the indexing below stays in range for
    // each of them.
    const size_t count = std::min({now.size(), read.size(), defaults_.strings.size()});
    const bool extended = engine_.extendedMode && engine_.boomStrings;
    std::string section;
    for (size_t i = 0; i < count; ++i) {
        if (now[i].text == read[i].text) continue;
        const uint32_t index = static_cast<uint32_t>(i);
        const auto bound = bindingsOf({Target::String, index, 0});
        // The test for "no longer changed" uses the text from StartingString, not the one in
        // defaults_. The old text of a new Text block further down does come from defaults_.
        const std::string own = modTables::StartingString(program_, i).text;
        if (now[i].text == own) {
            removeAll(bound);
            continue;
        }
        if (!bound.empty()) {
            const SourceBinding& last = source_.bindings[bound.back()];
            const SourceLine& line = source_.lines[last.line];
            if (line.kind == LineKind::TextBlock) {
                rewriteTextBlock(last, now[i].text);
            } else if (extended && StringsValueProblem(now[i].text).empty()) {
                replace(last, stringValue(i, last.valueBegin - line.begin));
            }
            continue;
        }
        if (extended) {
            // A text that StringsValueProblem objects to gets no line in the section.
            if (!StringsValueProblem(now[i].text).empty()) continue;
            const std::string& key = engine_.boomStrings->keyAt(i);
            addLine(section, key + " = " + stringValue(i, key.size() + 3));
        } else {
            // The extra line end closes the line on which the new text stops, because textBlock
            // adds none after it.
            newBlock(Target::String, index, textBlock(defaults_.strings[i].text, now[i].text) + end_);
        }
    }
    addEntries(Target::String, kSection, false, section, "[STRINGS]");
}

void SourceEditor::cheats() {
    const size_t count =
        std::min({kCheatLabels.size(), now_.cheats.size(), read_.cheats.size(), defaults_.cheats.size()});
    std::string entries;
    for (size_t c = 0; c < count; ++c) {
        if (now_.cheats[c].text == read_.cheats[c].text) continue;
        const auto bound = bindingsOf({Target::Cheat, 0, static_cast<int16_t>(c)});
        // Texts are compared as they are but written padded to the cheat's length.
        const std::string text = PadCheatText(now_.cheats[c].text, now_.cheats[c].length);
        if (now_.cheats[c].text == defaults_.cheats[c].text)
            removeAll(bound);
        else if (!bound.empty())
            replace(source_.bindings[bound.back()], text);
        else
            addLine(entries, std::string(kCheatLabels[c]) + " = " + text);
    }
    dropEmptiedBlocks(Target::Cheat, 0);
    addEntries(Target::Cheat, 0, false, entries, "Cheat 0");
}

void SourceEditor::misc() {
    std::string entries;
    for (size_t f = 0; f < kMiscFields.size(); ++f) {
        const MiscField& field = kMiscFields[f];
        const int32_t v = now_.misc.*field.member;
        if (!field.label || v == read_.misc.*field.member) continue;
        const auto bound = bindingsOf({Target::Misc, 0, static_cast<int16_t>(f)});
        // An eight-bit field is written as an unsigned byte, so -1 becomes 255, while the others
        // keep their sign. The comparisons use the unmasked value.
        const std::string text = std::to_string(field.width == 8 ? (v & 0xFF) : v);
        if (v == defaults_.misc.*field.member)
            removeAll(bound);
        else if (!bound.empty())
            replace(source_.bindings[bound.back()], text);
        else
            addLine(entries, std::string(field.label) + " = " + text);
    }
    dropEmptiedBlocks(Target::Misc, 0);
    addEntries(Target::Misc, 0, false, entries, "Misc 0");
}

// Episode 0 means the line has no episode: map 7 with 120 seconds gives "par 7 120", and episode
// 2, map 3 with 90 seconds gives "par 2 3 90". There is no line end, so the text serves both as a
// replacement and for addLine.
std::string ParText(const ParRecord& par) {
    std::string line = "par ";
    if (par.episode != 0) line += std::to_string(par.episode) + " ";
    return line + std::to_string(par.map) + " " + std::to_string(par.seconds);
}

// Takes rows of the same level off both ends, matches the middle by a longest common subsequence,
// then walks the matches in order. Read levels 1, 2, 3, 4 against 1, 3, 4 now: the head takes
// level 1, the tail 3 and 4, and the one row left, level 2, loses its line while the others are
// untouched.
void SourceEditor::pars() {
    const PatchValues& patch = program_.patch;
    // The stored count may disagree with the list, so it is clamped: -1 gives 0 rows, and 40 with
    // a list of 34 gives 34. The spans below can then not reach past their vectors.
    const auto countOf = [](const std::vector<ParRecord>& times, int32_t count) {
        return std::min(static_cast<size_t>(std::max(count, 0)), times.size());
    };
    const std::span<const ParRecord> was(source_.parTimes.data(),
                                         countOf(source_.parTimes, source_.parCount));
    const std::span<const ParRecord> is(patch.parTimes.data(), countOf(patch.parTimes, patch.parCount));
    // Rows come and go in the middle of the list, so the times as read are paired with
    // the times now over the longest run of the same levels: a removed or added row then
    // touches its own line only, and every other line keeps its comment. Between two
    // paired levels the rest pair up in order, so a row given another level is rewritten.
    const auto sameLevel = [&](size_t r, size_t c) {
        // The order of the arguments matters throughout: the first is a row of the times as read,
        // the second a row of the times now.
        return was[r].episode == is[c].episode && was[r].map == is[c].map;
    };
    std::string entries;
    const auto pair = [&](size_t r, size_t c) {
        // The key is the row's position in the list as read, which is why the row number passed in
        // must come from `was`. An unchanged row makes no splice at all.
        const auto bound = bindingsOf({Target::Par, static_cast<uint32_t>(r), 0});
        if (bound.empty())
            addLine(entries, ParText(is[c]));
        else if (!(is[c] == was[r]))
            replace(source_.bindings[bound.back()], ParText(is[c]));
    };
    size_t head = 0, tail = 0;
    while (head < was.size() && head < is.size() && sameLevel(head, head)) ++head;
    // Both limits leave out the head, so no row is counted twice. For A, A read and A now, the
    // head takes one row and the tail takes none, leaving one row to remove.
    while (tail < was.size() - head && tail < is.size() - head &&
           sameLevel(was.size() - 1 - tail, is.size() - 1 - tail))
        ++tail;
    const size_t rows = was.size() - head - tail, cols = is.size() - head - tail;
    std::vector<std::pair<size_t, size_t>> kept;    // in the middle, from its start
    constexpr size_t kMostPaired = size_t{1} << 22; // beyond it, plain order (a huge list is no hand edit)
    if (rows > 0 && cols > 0 && rows * cols <= kMostPaired) {
        // at(r, c) is the length of the longest run of matches from row r and column c to the end.
        // The extra row and column stay 0 and end the recurrence. Filling from the back lets the
        // walk after it go forward and collect pairs in ascending order.
        std::vector<uint32_t> common((rows + 1) * (cols + 1), 0);
        const auto at = [&](size_t r, size_t c) -> uint32_t& { return common[r * (cols + 1) + c]; };
        for (size_t r = rows; r-- > 0;)
            for (size_t c = cols; c-- > 0;)
                at(r, c) = sameLevel(head + r, head + c) ? at(r + 1, c + 1) + 1
                                                         : std::max(at(r + 1, c), at(r, c + 1));
        for (size_t r = 0, c = 0; r < rows && c < cols;) {
            if (sameLevel(head + r, head + c))
                kept.emplace_back(r++, c++);
            else if (at(r + 1, c) >= at(r, c + 1))
                ++r;
            else
                ++c;
        }
    }
    // An end mark just past the middle: the loop below then also flushes what follows the last
    // real match. Beyond the size limit it is the only entry, so the whole middle is paired in
    // plain order.
    kept.emplace_back(rows, cols);
    for (size_t i = 0; i < head; ++i) pair(i, i);
    size_t r = 0, c = 0;
    for (const auto& [keptRow, keptCol] : kept) {
        // Rows between two matches pair up first, and only the surplus is removed or added. Levels
        // 1, 2, 3 becoming 1, 5, 3 leave one row on each side, so the line of level 2 is rewritten
        // for level 5 in its place.
        for (; r < keptRow && c < keptCol; ++r, ++c) pair(head + r, head + c);
        for (; r < keptRow; ++r) removeAll(bindingsOf({Target::Par, static_cast<uint32_t>(head + r), 0}));
        for (; c < keptCol; ++c) addLine(entries, ParText(is[head + c]));
        // The end mark has keptRow equal to rows and stands for no row, so it is not paired.
        if (keptRow < rows) pair(head + keptRow, head + keptCol);
        r = keptRow + 1;
        c = keptCol + 1;
    }
    for (size_t i = 0; i < tail; ++i) pair(was.size() - tail + i, is.size() - tail + i);
    dropEmptiedBlocks(Target::Par, kSection);
    addEntries(Target::Par, kSection, false, entries, "[PARS]");
}

// The sprite and sound names of an engine of the extended form: an engine's own entry by
// its own name, a new one (where tables grow) by its number. A name a Text block set
// stays in that block, which a sprite keeps only with four characters. Where tables are
// fixed and the patch has no section for them, a new name is a Text block, as the
// editor's own layout writes it.
void SourceEditor::lumpNames(Target table, const char* header, const std::vector<std::string>& now,
                             const std::vector<std::string>& read, const std::vector<std::string>& defaults) {
    if (!engine_.extendedMode && !engine_.growingTables) return;
    const size_t count = std::min(now.size(), defaults.size());
    std::string entries;
    for (size_t i = 0; i < count; ++i) {
        if (now[i] == (i < read.size() ? read : defaults)[i]) continue;
        const auto bound = bindingsOf({table, static_cast<uint32_t>(i), 0});
        // Both names are cleaned before the comparison, so differences CleanName takes away do not
        // count. The choices below depend on their order: a sprite name from a Text block that is
        // not four characters long falls through to a section line. An entry without a name of its
        // own is keyed by its number, as in "1450 = NAME".
        const std::string name = modUtil::CleanName(now[i]), own = modUtil::CleanName(defaults[i]);
        if (name == own)
            removeAll(bound);
        else if (name.empty())
            continue;
        else if (!bound.empty() && !textBlockSet(bound.back()))
            replace(source_.bindings[bound.back()], name);
        else if (!bound.empty() && (table == Target::SoundName || name.size() == 4))
            rewriteTextBlock(source_.bindings[bound.back()], name);
        else if (engine_.growingTables || blocksOf(table, kSection))
            addLine(entries, (own.empty() ? std::to_string(i) : own) + " = " + name);
        else if (!own.empty())
            tail_ += end_ + LumpNameText(own, name, end_);
    }
    dropEmptiedBlocks(table, kSection);
    addEntries(table, kSection, false, entries, header);
}

// The editor's "Engine config", "Data WAD" and "IWAD" lines, and the header and version
// lines an imported file lacked, go after the version lines as the editor's layout has them.
void SourceEditor::infoLines() {
    // `header` keeps the first such line, while `version` and `info` keep the last, so what is
    // inserted after them lands behind the whole group.
    std::optional<uint32_t> header, version, info;
    for (uint32_t l = 0; l < source_.lines.size(); ++l) {
        const LineKind kind = source_.lines[l].kind;
        if (kind == LineKind::Header && !header) header = l;
        if (kind == LineKind::Version) version = l;
        if (kind == LineKind::Info) info = l;
    }
    std::string top, versions, added;
    if (source_.lacksHeader) addLine(top, kPatchHeader);
    if (source_.lacksVersion)
        addLine(versions, "Doom version = " + std::to_string(program_.patch.patchEngineVersion));
    if (source_.lacksFormat)
        addLine(versions, "Patch format = " + std::to_string(program_.patch.patchFormat));

    // The WADs by their file names alone, as the editor's own layout writes them. With no
    // IWAD loaded the file's own IWAD line, if any, stays as it is.
    const std::optional<std::string> wanted[] = {
        engine_.engineConfigFile,
        info_.iwad.empty() ? std::nullopt : std::optional<std::string>(InfoLineFileName(info_.iwad)),
        info_.dataWad ? std::optional<std::string>(InfoLineFileName(*info_.dataWad)) : std::nullopt};
    // `wanted` and kLabels are indexed by the InfoField value, in the order config, IWAD, data
    // WAD. The order of this loop is a different one and decides how added lines follow each
    // other. A change to the enum has to be carried into both arrays.
    for (const InfoField f : {kEngineConfigLine, kDataWadLine, kIwadLine}) {
        const auto bound = bindingsOf({Target::Info, 0, f});
        const std::optional<std::string>& value = wanted[f];
        if (!value && f == kIwadLine) continue;
        if (!value) {
            removeAll(bound);
        } else if (!bound.empty()) {
            const SourceBinding& last = source_.bindings[bound.back()];
            // An equal value makes no splice, so these lines stay byte for byte the same when
            // nothing about them changed.
            if (valueOf(last) != *value) replace(last, *value);
        } else {
            static constexpr const char* kLabels[] = {"Engine config", "IWAD", "Data WAD"};
            addLine(added, std::string(kLabels[f]) + " = " + *value);
        }
    }
    // Insertions at one place come out in the order they were recorded, so the header must be
    // pushed before the version lines, and those before the added info lines.
    if (!top.empty()) splices_.push_back({0, 0, top});
    if (!versions.empty()) {
        if (header)
            insertAfter(*header, versions);
        else
            splices_.push_back({0, 0, versions});
    }
    if (added.empty()) return;
    if (const std::optional<uint32_t> after = info ? info : version ? version : header)
        insertAfter(*after, added);
    else
        splices_.push_back({0, 0, added});
}

std::string SourceEditor::run(std::vector<int32_t>* sourceLines) {
    // The order of the calls shows in the result where two new blocks go to the same place or both
    // go to the tail: they appear in the order made. infoLines and the handling of tail_ come
    // last.
    const FieldSet set = engine_.fields;
    records(Target::Thing, "Thing", 1, std::span<const RecordField<ThingRecord>>(kThingRecordFields),
            FieldsOf(kThingRecordFields, set).size(), now_.things, read_.things, defaults_.things,
            &now_.thingNames, &read_.thingNames, &defaults_.thingNames);
    records(Target::State, "Frame", 0, std::span<const RecordField<StateRecord>>(kStateRecordFields),
            FieldsOf(kStateRecordFields, set).size(), now_.states, read_.states, defaults_.states, nullptr,
            nullptr, nullptr);
    records(Target::Sound, "Sound", 0, std::span<const RecordField<SoundRecord>>(kSoundFields),
            kSoundFields.size(), now_.sounds, read_.sounds, defaults_.sounds, nullptr, nullptr, nullptr);
    actions();
    records(Target::Weapon, "Weapon", 0, std::span<const RecordField<WeaponRecord>>(kWeaponRecordFields),
            FieldsOf(kWeaponRecordFields, set).size(), now_.weapons, read_.weapons, defaults_.weapons,
            &now_.weaponNames, &read_.weaponNames, &defaults_.weaponNames);
    records(Target::Ammo, "Ammo", 0, std::span<const RecordField<AmmoRecord>>(kAmmoFields),
            kAmmoFields.size(), now_.ammo, read_.ammo, defaults_.ammo, &now_.ammoNames, &read_.ammoNames,
            &defaults_.ammoNames);
    cheats();
    misc();
    pars();
    lumpNames(Target::Sprite, "[SPRITES]", now_.spriteNames, read_.spriteNames, defaults_.spriteNames);
    lumpNames(Target::SoundName, "[SOUNDS]", now_.soundNames, read_.soundNames, defaults_.soundNames);
    strings();
    infoLines();
    // A Text block at the end may run to the end of the file and would take in what
    // follows it, so new blocks go before it.
    if (!tail_.empty() && !source_.lines.empty() && source_.lines.back().kind == LineKind::TextBlock) {
        // The new blocks go in front of the final Text block. If a blank line is already there,
        // the line end that opens tail_ is cut off, and one is added behind so the Text block is
        // set off in turn. tail_ is cleared so it isn't written a second time.
        const uint32_t last = static_cast<uint32_t>(source_.lines.size() - 1);
        const bool afterBlank = last == 0 || source_.lines[last - 1].kind == LineKind::Blank;
        splices_.push_back({source_.lines[last].begin, source_.lines[last].begin,
                            (afterBlank ? tail_.substr(end_.size()) : tail_) + end_});
        tail_.clear();
    }

    // Insertions at a place go before a replacement that starts there, in the order made.
    std::stable_sort(splices_.begin(), splices_.end(), [](const Splice& a, const Splice& b) {
        // An insertion has begin equal to end and must sort first. After a replacement at the same
        // offset, pos would already lie past it, and the loop below would skip the insertion.
        return a.begin != b.begin ? a.begin < b.begin : (a.end == a.begin) > (b.end == b.begin);
    });
    const std::string& bytes = source_.bytes;
    std::string out;
    out.reserve(bytes.size() + tail_.size() + 256);
    // Where each stretch of the result starts, and where in the source it was copied
    // from (npos: new text).
    std::vector<std::pair<size_t, size_t>> stretches;
    // The first source byte not yet copied or replaced. Each splice copies the bytes up to its
    // start, adds its text and moves pos to its end.
    size_t pos = 0;
    for (const Splice& s : splices_) {
        if (s.begin < pos) continue; // overlaps an earlier one; cannot happen by construction
        stretches.emplace_back(out.size(), pos);
        out.append(bytes, pos, s.begin - pos);
        stretches.emplace_back(out.size(), std::string::npos);
        out += s.text;
        pos = s.end;
    }
    stretches.emplace_back(out.size(), pos);
    out.append(bytes, pos, std::string::npos);
    stretches.emplace_back(out.size(), std::string::npos);
    if (!tail_.empty()) {
        // A source without a final line end needs one to close its last line; the line end that
        // opens tail_ then still makes the blank line.
        if (!out.empty() && out.back() != '\n') out += end_;
        out += tail_;
    }
    if (sourceLines) *sourceLines = lineOrigins(out, stretches);
    return out;
}

// Judges each line of the result by where its first byte came from. A line whose value was
// replaced still starts with copied bytes and keeps its number, while a line that starts with
// inserted text gets 0.
std::vector<int32_t>
SourceEditor::lineOrigins(const std::string& out,
                          const std::vector<std::pair<size_t, size_t>>& stretches) const {
    std::vector<int32_t> origins;
    size_t stretch = 0;
    for (size_t start = 0; start < out.size();) {
        // The last stretch that starts at or before the line: empty ones give way.
        while (stretch + 1 < stretches.size() && stretches[stretch + 1].first <= start) ++stretch;
        const auto [outBegin, from] = stretches[stretch];
        int32_t line = 0;
        if (from != std::string::npos) {
            const size_t at = from + (start - outBegin);
            const auto next =
                std::upper_bound(source_.lines.begin(), source_.lines.end(), at,
                                 [](size_t offset, const SourceLine& l) { return offset < l.begin; });
            line = static_cast<int32_t>(next - source_.lines.begin());
        }
        origins.push_back(line);
        // The last line may lack a '\n'; moving to the end of the text then ends the loop.
        const size_t end = out.find('\n', start);
        start = end == std::string::npos ? out.size() : end + 1;
    }
    return origins;
}

} // namespace

// False when no source was kept, and also when the engine's extended mode differs from the one the
// source was read under, since the kinds of section and block to write depend on that mode.
bool SavesInPlace(const EngineState& program) {
    const auto& source = program.patch.source;
    return source && source->extended == program.engine.extendedMode;
}

std::string SavedPatchBytes(const EngineState& program, const PatchInfoLines& info, SaveLayout layout,
                            std::vector<int32_t>* sourceLines) {
    // The whole file is written from the tables here, so its lines have no counterpart in a
    // source. `sourceLines` is emptied to say so, rather than filled with zeros.
    if (layout == SaveLayout::Own || !SavesInPlace(program)) {
        std::string text = PatchFileText(program, info);
        if (sourceLines) sourceLines->clear();
        return text;
    }
    return SourceEditor(program, *program.patch.source, info).run(sourceLines);
}

} // namespace modPatchFiles
