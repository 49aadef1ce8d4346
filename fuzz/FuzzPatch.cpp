// The patch reader (opening and importing) and the header probe on any bytes, with a
// shipped classic and a shipped extended engine. A patch that reads must write a patch
// that opens again to the same written form, apart from what the format cannot carry:
// in classic patches changes of a text that an earlier default text equals (a TEXT
// block changes the first). Texts a [STRINGS] section cannot carry are left out of
// the written form, so that form reads back exactly.
#include "FuzzSupport.h"

#include "core/FileIO.h"
#include "core/Program.h"
#include "engine/EngineConfig.h"
#include "engine/TableFile.h"
#include "patch/modPatchFiles.h"

#include <memory>
#include <unordered_set>

namespace {

struct Engine {
    fuzz::QuietUser user;
    Program program{user};

    explicit Engine(const char* config) {
        program.programFolder = std::string(Z3_PROGRAM_DIR) + fileio::kSeparator;
        const std::string path = program.programFolder + "config" + fileio::kSeparator + config;
        if (!modTables::LoadEngineConfiguration(program, path) || !modTables::LoadEngineTable(program))
            fuzz::Fail(std::string("cannot load the shipped engine ") + config);
    }
};

Engine& Classic() {
    static Engine engine("doom19.cfg");
    return engine;
}
Engine& Extended() {
    static Engine engine("mbf203.cfg");
    return engine;
}

// Whether the written form of the tables can be expected to read back unchanged.
bool WritesBackExactly(const Program& program) {
    const auto& patch = program.patchTables.strings;
    const auto& defaults = program.defaultTables.strings;
    if (program.engine.extendedMode) return true;
    std::unordered_set<std::string> earlier;
    for (size_t i = 0; i < patch.size() && i < defaults.size(); ++i) {
        const bool shared = !earlier.insert(defaults[i].text).second;
        if (shared && patch[i].text != defaults[i].text) return false;
    }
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
        return;
    }

    const modPatchFiles::PatchInfoLines info{"doom2.wad", std::string("data.wad")};
    const std::string written = modPatchFiles::PatchFileText(program, info);
    const bool exact = WritesBackExactly(program);

    (void)modPatchFiles::ProbePatchBytes(written, "written.deh");
    fuzz::Expect(modPatchFiles::ReadPatchBytes(program, written, "written.deh"),
                 "a written patch does not read back");
    if (exact)
        fuzz::Expect(modPatchFiles::PatchFileText(program, info) == written,
                     "a written patch does not read back to the same patch");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Classic();
    Extended();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes = fuzz::Bytes(data, size);
    (void)modPatchFiles::ProbePatchBytes(bytes, "fuzz.deh");
    for (const auto mode : {modPatchFiles::ReadMode::Open, modPatchFiles::ReadMode::Import}) {
        ReadWith(Classic(), bytes, mode);
        ReadWith(Extended(), bytes, mode);
    }
    return 0;
}
