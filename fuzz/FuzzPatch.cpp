// The patch reader (opening and importing) and the header probe on any bytes, with one
// shipped engine (Z3_FUZZ_ENGINE: the build makes one target for each kind of engine,
// so that each gets a fuzzer of its own), loaded once: every read starts from the
// engine's own tables again, grown ones too. A patch that reads must write a patch that opens
// again to the same written form, apart from what the format cannot carry:
// in classic patches changes of a text that an earlier default text equals (a TEXT
// block changes the first). Texts a [STRINGS] section cannot carry are left out of
// the written form, so that form reads back exactly.
#include "FuzzSupport.h"

#include "core/FileIO.h"
#include "core/modUtil.h"
#include "engine/EngineConfig.h"
#include "engine/TableFile.h"
#include "patch/PatchDump.h"
#include "patch/PatchSource.h"
#include "patch/modPatchFiles.h"
#include "program/Program.h"

#include <functional>
#include <memory>
#include <unordered_set>

namespace {

struct Engine {
    fuzz::QuietUser user;
    Program program{user};
    // Default texts equal to an earlier default text: a classic patch cannot change
    // them (a Text block changes the first).
    std::vector<bool> sharedText;
    // The written form of this input's open read when it read back exactly, so that an
    // import that reads the same is not written and read back a second time.
    std::string lastWritten;
    // The engine's own tables: a read may grow the default tables of an engine whose
    // tables grow, and the next input starts from these again.
    EngineTables shipped;

    explicit Engine(const char* config) {
        program.programFolder = std::string(Z3_PROGRAM_DIR) + fileio::kSeparator;
        const std::string path = program.programFolder + "config" + fileio::kSeparator + config;
        if (!modTables::LoadEngineConfiguration(program, path) || !modTables::LoadEngineTable(program))
            fuzz::Fail(std::string("cannot load the shipped engine ") + config);
        shipped = program.defaultTables;
        std::unordered_set<std::string> earlier;
        for (const StringRecord& text : program.defaultTables.strings)
            sharedText.push_back(!earlier.insert(text.text).second);
    }
};

Engine& TheEngine() {
    static Engine engine(Z3_FUZZ_ENGINE);
    return engine;
}

// Whether the written form of the tables can be expected to read back unchanged.
bool WritesBackExactly(const Engine& engine) {
    const Program& program = engine.program;
    if (program.engine.extendedMode) return true;
    const auto& patch = program.patchTables.strings;
    const auto& defaults = program.defaultTables.strings;
    for (size_t i = 0; i < patch.size() && i < defaults.size(); ++i)
        if (engine.sharedText[i] && patch[i].text != defaults[i].text) return false;
    return true;
}

// The lines of `text`, each with a line end, without the editor's info lines and, where
// an import lacked them, the header and version lines put at the top or after the header.
std::string WithoutEditorsLines(std::string_view text, const modPatchFiles::PatchSource* added) {
    bool header = added && added->lacksHeader;
    int versions = added ? int(added->lacksVersion) + int(added->lacksFormat) : 0;
    bool afterHeader = false;
    std::string out;
    for (size_t pos = 0; pos < text.size();) {
        size_t lf = text.find('\n', pos);
        lf = lf == std::string_view::npos ? text.size() : lf + 1;
        const std::string_view line = text.substr(pos, lf - pos);
        pos = lf;
        const std::string key = modUtil::UpperCase(modUtil::TrimBlanks(line.substr(0, line.find('='))));
        if (line.find('=') != std::string_view::npos &&
            (key == "ENGINE CONFIG" || key == "IWAD" || key == "DATA WAD"))
            continue;
        if (header) { // the added header is the first line
            header = false;
            afterHeader = true;
            continue;
        }
        if (afterHeader && versions > 0) {
            --versions;
            continue;
        }
        std::string_view bare = line;
        while (!bare.empty() && (bare.back() == '\n' || bare.back() == '\r')) bare.remove_suffix(1);
        afterHeader = afterHeader || modUtil::TrimBlanks(bare) == modPatchFiles::kPatchHeader;
        out.append(line);
        // Lines put after a last line without a line end give it one.
        if (line.back() != '\n') out += '\n';
    }
    return out;
}

// Saved untouched, a patch is its own bytes apart from the editor's lines; after an edit
// chosen by the input, the saved patch reads back to the tables with that edit.
void SavesInPlace(Engine& engine, std::string_view bytes, modPatchFiles::ReadMode mode) {
    Program& program = engine.program;
    const modPatchFiles::PatchInfoLines info{"doom2.wad", std::nullopt};
    fuzz::Expect(modPatchFiles::SavesInPlace(program), "a patch just read is not saved in place");
    const std::string untouched = modPatchFiles::SavedPatchBytes(program, info);
    fuzz::Expect(WithoutEditorsLines(untouched, program.patch.source.get()) ==
                     WithoutEditorsLines(bytes, nullptr),
                 "an untouched patch is not saved as its own bytes");

    // An opened patch without both version lines has its entries passed over, a new one too.
    if (!program.patch.source->versionsRead) return;
    const uint32_t pick = static_cast<uint32_t>(std::hash<std::string_view>()(bytes));
    EngineTables& t = program.patchTables;
    const EngineTables asRead = t;
    const int32_t value = static_cast<int32_t>(pick >> 8) % 1000;
    switch (pick % 3) {
    case 0:
        t.things[(pick >> 2) % t.things.size()].hitPoints = value;
        break;
    case 1:
        t.states[(pick >> 2) % t.states.size()].duration = value;
        break;
    default:
        t.ammo[(pick >> 2) % t.ammo.size()].maxAmmo = value;
        break;
    }
    const std::vector<std::string> expected = modPatchFiles::PatchDifferences(program);
    const std::string edited = modPatchFiles::SavedPatchBytes(program, info);
    EngineState again(engine.user);
    again.engine = program.engine;
    again.defaultTables = program.defaultTables;
    fuzz::Expect(modPatchFiles::ReadPatchBytes(again, edited, "edited.deh", nullptr, mode),
                 "an edited patch does not read back");
    fuzz::Expect(modPatchFiles::PatchDifferences(again) == expected,
                 "an edited patch reads back to other tables than the edited ones");
    t = asRead; // the next checks start from the tables as read
}

void ReadWith(Engine& engine, std::string_view bytes, modPatchFiles::ReadMode mode) {
    Program& program = engine.program;
    std::vector<modPatchFiles::PatchDiagnostic> diagnostics;
    const int before = engine.user.messages;
    const bool read = modPatchFiles::ReadPatchBytes(program, bytes, "fuzz.deh", &diagnostics, mode);
    if (!read) {
        fuzz::Expect(engine.user.messages == before + 1, "a refused patch is not reported once");
        fuzz::Expect(mode == modPatchFiles::ReadMode::Open ||
                         !modPatchFiles::ImportRefusal(bytes, "fuzz.deh").empty(),
                     "an import is refused for another reason than not being text");
        engine.lastWritten.clear();
        return;
    }

    const modPatchFiles::PatchInfoLines info{"doom2.wad", std::string("data.wad")};
    SavesInPlace(engine, bytes, mode);
    const std::string written = modPatchFiles::PatchFileText(program, info);
    // An import that read what the open read writes the same and reads back the same.
    if (mode == modPatchFiles::ReadMode::Import && written == engine.lastWritten) return;
    const bool exact = WritesBackExactly(engine);

    (void)modPatchFiles::ProbePatchBytes(written, "written.deh");
    fuzz::Expect(modPatchFiles::ReadPatchBytes(program, written, "written.deh"),
                 "a written patch does not read back");
    if (exact)
        fuzz::Expect(modPatchFiles::PatchFileText(program, info) == written,
                     "a written patch does not read back to the same patch");
    engine.lastWritten = exact ? written : std::string();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TheEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes = fuzz::Bytes(data, size);
    (void)modPatchFiles::ProbePatchBytes(bytes, "fuzz.deh");
    Engine& engine = TheEngine();
    engine.lastWritten.clear();
    const EngineTables& now = engine.program.defaultTables;
    if (now.states.size() != engine.shipped.states.size() ||
        now.things.size() != engine.shipped.things.size() ||
        now.sounds.size() != engine.shipped.sounds.size() ||
        now.spriteNames.size() != engine.shipped.spriteNames.size())
        engine.program.defaultTables = engine.shipped;
    for (const auto mode : {modPatchFiles::ReadMode::Open, modPatchFiles::ReadMode::Import})
        ReadWith(engine, bytes, mode);
    return 0;
}
