#include "core/FileIO.h"
#include "core/TextEscapes.h"
#include "core/modUtil.h"
#include "engine/EngineState.h"
#include "engine/Flags.h"
#include "patch/PatchLines.h"
#include "patch/PatchSource.h"
#include "patch/PatchValueText.h"
#include "patch/modPatchFiles.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <type_traits>
#include <unordered_map>

namespace modPatchFiles {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

void Line(std::string& out, std::string_view text) {
    out.append(text);
    out.append(kLineEnd);
}

void Entry(std::string& buffer, std::string_view label, std::string_view value) {
    buffer.append(label);
    buffer.append(" = ");
    buffer.append(value);
    buffer.append(kLineEnd);
}

// A block: its header line, then the buffer as one more line.
void Block(std::string& out, std::string_view header, const std::string& buffer) {
    Line(out, header);
    Line(out, buffer);
}

// The first record at or after `from` that differs from its default. Most records are
// unchanged, and records of plain numbers are equal exactly when their bytes are, so
// runs of them are passed over a block of bytes at a time.
template <typename Record>
size_t NextChanged(const std::vector<Record>& patch, const std::vector<Record>& defaults, size_t from,
                   size_t count) {
    if constexpr (std::has_unique_object_representations_v<Record>) {
        constexpr size_t kRun = 64;
        while (count - from >= kRun && std::memcmp(&patch[from], &defaults[from], kRun * sizeof(Record)) == 0)
            from += kRun;
    }
    while (from < count && patch[from] == defaults[from]) ++from;
    return from;
}

std::string_view NameOf(const std::vector<std::string>& names, size_t i) {
    return i < names.size() ? std::string_view(names[i]) : std::string_view();
}

// The entry lines of the fields the engine has whose values differ from the defaults.
template <typename Record>
void FieldLines(std::string& buffer, std::span<const RecordField<Record>> fields, const Record& patch,
                const Record& defaults, const EngineValues& engine) {
    for (const auto& field : fields) {
        if (!field.label || patch.*field.member == defaults.*field.member) continue;
        Entry(buffer, field.label, FieldValueText(engine, field.flags, patch.*field.member));
    }
}

// Tables whose entries are written as "Name n (name)" blocks with their fields.
template <typename Record>
void NamedSection(std::string& out, std::string& buffer, const char* word, int numberOffset,
                  std::span<const RecordField<Record>> fields, const EngineValues& engine,
                  const std::vector<Record>& patch, const std::vector<Record>& defaults,
                  const std::vector<std::string>& patchNames, const std::vector<std::string>& defaultNames) {
    bool any = false;
    const size_t count = std::min(patch.size(), defaults.size());
    for (size_t i = 0; i < count; ++i) {
        const std::string_view name = NameOf(patchNames, i);
        if (patch[i] == defaults[i] && name == NameOf(defaultNames, i)) continue; // most are unchanged
        buffer.clear();
        FieldLines(buffer, fields, patch[i], defaults[i], engine);
        if (buffer.empty() && name == NameOf(defaultNames, i)) continue;
        Block(out,
              std::string(word) + " " + std::to_string(i + numberOffset) + " (" + std::string(name) + ")",
              buffer);
        any = true;
    }
    if (any) out.append("\r\n\r\n");
}

template <typename Record>
void NumberedSection(std::string& out, std::string& buffer, const char* word,
                     std::span<const RecordField<Record>> fields, const EngineValues& engine,
                     const std::vector<Record>& patch, const std::vector<Record>& defaults) {
    bool any = false;
    const size_t count = std::min(patch.size(), defaults.size());
    for (size_t i = NextChanged(patch, defaults, 0, count); i < count;
         i = NextChanged(patch, defaults, i + 1, count)) {
        buffer.clear();
        FieldLines(buffer, fields, patch[i], defaults[i], engine);
        if (buffer.empty()) continue;
        Block(out, std::string(word) + " " + std::to_string(i), buffer);
        any = true;
    }
    if (any) out.append("\r\n\r\n");
}

// Changed actions that have no mnemonic (extended) or no engine state and pointer to
// express them (classic) cannot be written; they are left out.
void CodePointerSection(std::string& out, std::string& buffer, const EngineState& program) {
    const EngineTables& patch = program.patchTables;
    const EngineTables& defaults = program.defaultTables;
    const EngineValues& engine = program.engine;
    const size_t count = std::min(patch.stateActions.size(), defaults.stateActions.size());
    buffer.clear();
    if (engine.extendedMode || engine.growingTables) {
        for (size_t i = NextChanged(patch.stateActions, defaults.stateActions, 0, count); i < count;
             i = NextChanged(patch.stateActions, defaults.stateActions, i + 1, count)) {
            const SettingsValue* mnemonic =
                engine.codePointerMnemonics
                    ? engine.codePointerMnemonics->find(std::to_string(patch.stateActions[i]))
                    : nullptr;
            if (!mnemonic) continue;
            Entry(buffer, "Frame " + std::to_string(i), mnemonic->text());
        }
        if (!buffer.empty()) {
            Line(out, "[CODEPTR]");
            Line(out, buffer);
            out.append("\r\n\r\n");
        }
        return;
    }

    // Built at the first changed action only: most patches change none.
    std::unordered_map<int32_t, size_t> stateWithAction, pointerOfState;
    bool any = false;
    for (size_t i = NextChanged(patch.stateActions, defaults.stateActions, 0, count); i < count;
         i = NextChanged(patch.stateActions, defaults.stateActions, i + 1, count)) {
        if (stateWithAction.empty()) {
            for (size_t j = 0; j < patch.states.size(); ++j)
                stateWithAction.emplace(patch.states[j].baseAction, j);
            for (size_t k = 0; k < engine.codePointerStates.size(); ++k)
                pointerOfState.emplace(engine.codePointerStates[k], k);
        }
        const auto j = stateWithAction.find(patch.stateActions[i]);
        const auto k = pointerOfState.find(static_cast<int32_t>(i));
        if (j == stateWithAction.end() || k == pointerOfState.end()) continue;
        Line(out, "Pointer " + std::to_string(k->second) + " (Frame " + std::to_string(i) + ")");
        Line(out, "Codep Frame = " + std::to_string(j->second));
        Line(out, "");
        any = true;
    }
    if (any) out.append("\r\n\r\n");
}

void CheatSection(std::string& out, std::string& buffer, const EngineState& program) {
    const auto& patch = program.patchTables.cheats;
    const auto& defaults = program.defaultTables.cheats;
    buffer.clear();
    const size_t count = std::min({kCheatLabels.size(), patch.size(), defaults.size()});
    for (size_t i = 0; i < count; ++i)
        if (patch[i].text != defaults[i].text)
            Entry(buffer, kCheatLabels[i], PadCheatText(patch[i].text, patch[i].length));
    if (buffer.empty()) return;
    out.append("\r\n\r\n");
    Block(out, "Cheat 0", buffer);
}

void MiscSection(std::string& out, std::string& buffer, const EngineState& program) {
    const MiscRecord& patch = program.patchTables.misc;
    const MiscRecord& defaults = program.defaultTables.misc;
    buffer.clear();
    for (const MiscField& field : kMiscFields) {
        if (!field.label || patch.*field.member == defaults.*field.member) continue;
        const int32_t v = patch.*field.member;
        Entry(buffer, field.label, std::to_string(field.width == 8 ? (v & 0xFF) : v));
    }
    if (buffer.empty()) return;
    out.append("\r\n\r\n");
    Block(out, "Misc 0", buffer);
}

void ParSection(std::string& out, std::string& buffer, const PatchValues& patch) {
    buffer.clear();
    const size_t count = std::min(static_cast<size_t>(std::max(patch.parCount, 0)), patch.parTimes.size());
    for (size_t i = 0; i < count; ++i) {
        const ParRecord& par = patch.parTimes[i];
        std::string line = "par ";
        if (par.episode != 0) line += std::to_string(par.episode) + " ";
        line += std::to_string(par.map) + " " + std::to_string(par.seconds);
        AppendBlockLine(buffer, line);
    }
    if (buffer.empty()) return;
    Line(out, "[PARS]");
    Line(out, buffer);
    out.append("\r\n\r\n");
}

// Calls `visit(i)` for every [STRINGS] entry whose text differs from the engine's own.
template <typename Visit> void ChangedStrings(const EngineState& program, Visit visit) {
    const EngineValues& engine = program.engine;
    const auto& patch = program.patchTables.strings;
    if (!engine.extendedMode || !engine.boomStrings) return;
    const size_t count = std::min(engine.boomStrings->size(), patch.size());
    for (size_t i = 0; i < count; ++i)
        if (engine.boomTexts()[i] != patch[i].text) visit(i);
}

void TextSection(std::string& out, std::string& buffer, const EngineState& program) {
    const auto& patch = program.patchTables.strings;
    const auto& defaults = program.defaultTables.strings;
    const EngineValues& engine = program.engine;
    buffer.clear();
    if (engine.extendedMode || engine.growingTables) {
        // A text the section cannot carry is left out rather than written changed; the
        // caller learns of it through UnwritableStrings.
        ChangedStrings(program, [&](size_t i) {
            if (!StringsValueProblem(patch[i].text).empty()) return;
            const std::string& key = engine.boomStrings->keyAt(i);
            Entry(buffer, key, ContinuedStringsValue(StringsValue(patch[i].text), key.size() + 3, kLineEnd));
        });
        if (buffer.empty()) return;
        out.append("\r\n\r\n");
        Block(out, "[STRINGS]", buffer);
        return;
    }
    const size_t count = std::min(patch.size(), defaults.size());
    for (size_t i = 0; i < count; ++i) {
        if (patch[i].text == defaults[i].text) continue;
        Line(out, "Text " + std::to_string(TextBlockCount(defaults[i].text)) + " " +
                      std::to_string(TextBlockCount(patch[i].text)));
        out.append(defaults[i].text);
        Line(out, patch[i].text);
        Line(out, "");
    }
}

// "[SPRITES]" or "[SOUNDS]" of an engine whose tables grow: a renamed entry of the
// engine by its own name, a new one (which has no name of its own) by its number.
void LumpNameSection(std::string& out, std::string& buffer, const char* header,
                     const std::vector<std::string>& patch, const std::vector<std::string>& defaults) {
    buffer.clear();
    const size_t count = std::min(patch.size(), defaults.size());
    for (size_t i = 0; i < count; ++i) {
        if (patch[i] == defaults[i]) continue;
        const std::string name = modUtil::CleanName(patch[i]), own = modUtil::CleanName(defaults[i]);
        if (name == own || name.empty()) continue;
        Entry(buffer, own.empty() ? std::to_string(i) : own, name);
    }
    if (buffer.empty()) return;
    Line(out, header);
    Line(out, buffer);
    out.append("\r\n\r\n");
}

// Renamed sprites and sounds of an engine whose tables are fixed, as Text blocks that
// every Boom-family engine reads: a sprite's with four characters each.
void LumpNameTexts(std::string& out, const std::vector<std::string>& patch,
                   const std::vector<std::string>& defaults, bool sprites) {
    const size_t count = std::min(patch.size(), defaults.size());
    for (size_t i = sprites ? 0 : 1; i < count; ++i) {
        const std::string name = modUtil::CleanName(patch[i]), own = modUtil::CleanName(defaults[i]);
        if (name == own || name.empty() || own.empty() || (sprites && name.size() != 4)) continue;
        out.append(LumpNameText(own, name, kLineEnd));
        Line(out, "");
    }
}

} // namespace

std::string LumpNameText(std::string_view own, std::string_view name, std::string_view lineEnd) {
    return "Text " + std::to_string(own.size()) + " " + std::to_string(name.size()) + std::string(lineEnd) +
           std::string(own) + std::string(name) + std::string(lineEnd);
}

std::string InfoLineFileName(std::string_view path) {
    const size_t cut = path.find_last_of("/\\");
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

// The number of characters the reader counts in a Text block's text: a carriage
// return takes the character after it along.
int64_t TextBlockCount(std::string_view text) {
    int64_t count = 0;
    for (size_t i = 0; i < text.size(); ++i, ++count)
        if (text[i] == '\r' && i + 1 < text.size()) ++i;
    return count;
}

// Engines turn "\n" into a line feed and keep every other backslash, so a line feed
// is all a [STRINGS] value escapes.
std::string StringsValue(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    for (const char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

std::string ContinuedStringsValue(std::string_view value, size_t prefix, std::string_view lineEnd) {
    // Woof and DSDA-Doom cut a patch line at about 1 000 bytes.
    constexpr size_t kLine = 900;
    size_t room = prefix < kLine - 100 ? kLine - prefix : 100;
    if (value.size() <= room) return std::string(value);
    // The reader drops blanks on both sides of a cut, and a backslash before it would
    // be read as an escape with the next line.
    const auto cuttable = [&](size_t at) {
        return !patchlines::IsBlank(value[at - 1]) && !patchlines::IsBlank(value[at]) &&
               value[at - 1] != '\\';
    };
    std::string out;
    size_t pos = 0;
    while (value.size() - pos > room) {
        size_t cut = pos + room;
        while (cut > pos + 1 && !cuttable(cut)) --cut;
        if (cut == pos + 1) cut = pos + room; // no place keeps the text; cut anyway
        out.append(value.substr(pos, cut - pos));
        out += '\\';
        out.append(lineEnd);
        pos = cut;
        room = kLine;
    }
    // Woof and DSDA-Doom overrun their buffer by a byte, and may crash, when a continued
    // value's length is a multiple of 8. A blank at the start of its last line, which
    // they and the reader drop but count in that buffer, moves it off that size.
    if (value.size() % 8 == 0) out += ' ';
    out.append(value.substr(pos));
    return out;
}

std::string FieldValueText(const EngineValues& engine, FlagWord flags, int32_t value) {
    return flags == FlagWord::None ? std::to_string(value) : BitsToText(engine, value, flags);
}

std::string PatchFileText(const EngineState& program, const PatchInfoLines& info) {
    const EngineTables& patch = program.patchTables;
    const EngineTables& defaults = program.defaultTables;
    std::string out;
    out.reserve(4096);
    std::string buffer;

    Line(out, kPatchHeader);
    Line(out, "# Created with " + program.versionText);
    std::string switches;
    for (size_t i = 0; i < std::size(kEngineSwitches); ++i)
        if (program.patch.engineSwitches & (1u << i)) switches += std::string(" ") + kEngineSwitches[i];
    if (!switches.empty()) Line(out, "#" + switches);
    Line(out, "");
    Line(out, "# General version information");
    Line(out, "Doom version = " + std::to_string(program.patch.patchEngineVersion));
    Line(out, "Patch format = " + std::to_string(program.patch.patchFormat));
    Line(out, "");
    Line(out, "# Info for Zembrak3");
    Line(out, "Engine config = " + program.engine.engineConfigFile);
    if (info.dataWad) Line(out, "Data WAD = " + InfoLineFileName(*info.dataWad));
    Line(out, "IWAD = " + InfoLineFileName(info.iwad));
    Line(out, "");
    Line(out, "");

    const EngineValues& engine = program.engine;
    NamedSection(out, buffer, "Thing", 1, FieldsOf(kThingRecordFields, engine.fields), engine, patch.things,
                 defaults.things, patch.thingNames, defaults.thingNames);
    NumberedSection(out, buffer, "Frame", FieldsOf(kStateRecordFields, engine.fields), engine, patch.states,
                    defaults.states);
    NumberedSection(out, buffer, "Sound", std::span<const RecordField<SoundRecord>>(kSoundFields), engine,
                    patch.sounds, defaults.sounds);
    if (engine.growingTables) {
        LumpNameSection(out, buffer, "[SPRITES]", patch.spriteNames, defaults.spriteNames);
        LumpNameSection(out, buffer, "[SOUNDS]", patch.soundNames, defaults.soundNames);
    } else if (engine.extendedMode) {
        LumpNameTexts(out, patch.spriteNames, defaults.spriteNames, true);
        LumpNameTexts(out, patch.soundNames, defaults.soundNames, false);
    }
    CodePointerSection(out, buffer, program);
    NamedSection(out, buffer, "Weapon", 0, FieldsOf(kWeaponRecordFields, engine.fields), engine,
                 patch.weapons, defaults.weapons, patch.weaponNames, defaults.weaponNames);
    NamedSection(out, buffer, "Ammo", 0, std::span<const RecordField<AmmoRecord>>(kAmmoFields), engine,
                 patch.ammo, defaults.ammo, patch.ammoNames, defaults.ammoNames);
    CheatSection(out, buffer, program);
    MiscSection(out, buffer, program);
    ParSection(out, buffer, program.patch);
    TextSection(out, buffer, program);
    return out;
}

std::string StringsValueProblem(std::string_view text) {
    if (text.find('\r') != std::string_view::npos) return "it holds a carriage return";
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '\\') continue;
        const char next = text[i + 1];
        if (next == 'n') return "it holds a backslash followed by \"n\", which engines read as a line break";
        // Read back, these would turn into the escapes the editor has always read.
        if (next == '\\' || next == 'r' || next == 't' || next == '"')
            return std::string("it holds \"\\") + next + "\", which the editor reads back as an escape";
    }
    if (!text.empty() && text.back() == '\\') return "it ends in a backslash, which continues the line";
    if (!text.empty() && (patchlines::IsBlank(text.front()) || patchlines::IsBlank(text.back())))
        return "it begins or ends with a blank, which engines drop";
    // Whatever else the escapes the editor reads would change (a backslash before a
    // line feed, for one).
    if (UnescapeString(StringsValue(text)) != text)
        return "it holds a backslash that the editor reads back as an escape";
    return {};
}

std::vector<std::string> UnwritableStrings(const EngineState& program, SaveLayout layout) {
    std::vector<std::string> out;
    const PatchSource* source =
        layout == SaveLayout::Source && SavesInPlace(program) ? program.patch.source.get() : nullptr;
    ChangedStrings(program, [&](size_t i) {
        const std::string& text = program.patchTables.strings[i].text;
        if (source && i < source->tables.strings.size() && source->tables.strings[i].text == text) return;
        const std::string problem = StringsValueProblem(text);
        if (!problem.empty()) out.push_back(program.engine.boomStrings->keyAt(i) + ": " + problem);
    });
    return out;
}

std::vector<std::string> UnnamedEntries(const EngineState& program) {
    std::vector<std::string> out;
    if (!program.engine.growingTables) return out;
    const EngineTables& patch = program.patchTables;
    // The first user of each nameless sprite or sound, by entry.
    std::map<int32_t, std::string> sprites, sounds;
    auto nameless = [](const std::vector<std::string>& names, int32_t n) {
        return n >= 0 && static_cast<size_t>(n) < names.size() && modUtil::CleanName(names[n]).empty();
    };
    size_t firstArgument = 0;
    while (firstArgument < kStateRecordFields.size() && !kStateRecordFields[firstArgument].mayBeUnset)
        ++firstArgument;
    for (size_t i = 0; i < patch.states.size(); ++i) {
        const StateRecord& state = patch.states[i];
        if (nameless(patch.spriteNames, state.spriteNumber))
            sprites.emplace(state.spriteNumber, "frame " + std::to_string(i));
        if (i >= patch.stateActions.size()) continue;
        const std::vector<std::string> arguments = program.engine.argumentNames(patch.stateActions[i]);
        for (size_t k = 0; k < arguments.size() && firstArgument + k < kStateRecordFields.size(); ++k) {
            const int32_t sound = state.*kStateRecordFields[firstArgument + k].member;
            if (arguments[k] == "sound" && sound > 0 && nameless(patch.soundNames, sound))
                sounds.emplace(sound, "frame " + std::to_string(i));
        }
    }
    for (size_t i = 0; i < patch.things.size(); ++i)
        for (const auto& field : FieldsOf(kThingRecordFields, program.engine.fields)) {
            const int32_t sound = patch.things[i].*field.member;
            if (field.refers == Refers::Sound && sound > 0 && nameless(patch.soundNames, sound))
                sounds.emplace(sound, "thing " + std::to_string(i + 1));
        }
    for (const auto& [n, user] : sprites) out.push_back("sprite " + std::to_string(n) + ", shown by " + user);
    for (const auto& [n, user] : sounds) out.push_back("sound " + std::to_string(n) + ", played by " + user);
    return out;
}

bool WritePatch(EngineState& program, const std::string& path, const PatchInfoLines& info, bool backup,
                SaveLayout layout) {
    if (const std::vector<std::string> unnamed = UnnamedEntries(program); !unnamed.empty()) {
        std::string list;
        for (const std::string& entry : unnamed) list += "\n" + entry;
        program.ui->message(
            "The patch was not saved: engines create a new sprite or sound only when the patch "
            "names it, and these have no name:\n" +
                list + "\n\nName them in the sprite selector or the sound editor first.",
            Icon::Exclamation, Buttons::OK);
        return false;
    }
    const std::string text = SavedPatchBytes(program, info, layout);
    std::string error;
    if (backup && fileio::FileExists(path) && !fileio::CopyFileReplacing(path, path + ".bak", &error)) {
        program.ui->message("Could not make the backup copy " + path + ".bak, so the patch was not saved.\n" +
                                error,
                            Icon::Exclamation, Buttons::OK);
        return false;
    }
    if (!fileio::WriteFileAtomic(path, text, &error)) {
        program.ui->message("Could not write the patch file " + path + ".\n" + error, Icon::Exclamation,
                            Buttons::OK);
        return false;
    }
    KeepSavedSource(program, text);
    program.programLog.Add("Saved " + path);
    return true;
}

void AppendBlockLine(std::string& buffer, std::string_view line) {
    buffer.append(line);
    buffer.append(kLineEnd);
}

std::string BitsToText(const EngineValues& engine, int32_t bits) {
    return BitsToText(engine, bits, FlagWord::Thing);
}

std::string BitsToText(const EngineValues& engine, int32_t bits, FlagWord word) {
    if (bits == 0) return "0";
    if (!engine.extendedMode) return std::to_string(static_cast<uint32_t>(bits));
    const SettingsMap& names = *engine.flagNamesOf(word);
    const size_t count = std::min<size_t>(names.size(), 32);
    // The MBF21 words are new to patches: rather than drop a bit that has no name, such
    // a word is written as its number, which engines read as well.
    if (word != FlagWord::Thing && count < 32 && (static_cast<uint32_t>(bits) >> count) != 0)
        return std::to_string(static_cast<uint32_t>(bits));
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        if (GetFlag(bits, static_cast<int32_t>(i)) != 1) continue;
        if (!text.empty()) text += " + ";
        text += names.keyAt(i);
    }
    return text;
}

std::string PadCheatText(const std::string& text, int16_t length) {
    std::string out = text;
    if (static_cast<int>(out.size()) < length) out.append(static_cast<size_t>(length) - out.size(), '\xFF');
    return out;
}

bool NameReadsBack(std::string_view name) {
    // The header's word splitting drops parentheses, ends the line at "#" and strips the
    // blanks around the name; a line feed would end the header.
    if (name.find_first_of("()#\n") != std::string_view::npos) return false;
    return name.empty() || (!patchlines::IsBlank(name.front()) && !patchlines::IsBlank(name.back()));
}

} // namespace modPatchFiles
