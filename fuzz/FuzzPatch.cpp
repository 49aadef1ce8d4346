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
#include "engine/EngineConfig.h"
#include "engine/TableFile.h"
#include "patch/modPatchFiles.h"
#include "program/Program.h"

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
    if (now.states.size() != engine.shipped.states.size() || now.things.size() != engine.shipped.things.size() ||
        now.sounds.size() != engine.shipped.sounds.size() ||
        now.spriteNames.size() != engine.shipped.spriteNames.size())
        engine.program.defaultTables = engine.shipped;
    for (const auto mode : {modPatchFiles::ReadMode::Open, modPatchFiles::ReadMode::Import})
        ReadWith(engine, bytes, mode);
    return 0;
}
