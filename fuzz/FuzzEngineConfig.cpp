// Engine configurations: listing and loading any text as one, then what the program
// does next with the engine values (fresh patch tables, the logged counts).
#include "FuzzSupport.h"

#include "core/FileIO.h"
#include "engine/EngineConfig.h"
#include "engine/TableFile.h"
#include "engine/modTables.h"
#include "program/Program.h"

#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Runs once per process. WriteScratchFile creates no folders, so without this one the first
    // write would end the run through Fail.
    static const std::string folder = [] {
        std::filesystem::create_directories(fuzz::ScratchFolder() + "config");
        return fuzz::ScratchFolder();
    }();
    const std::string path = fuzz::WriteScratchFile(std::string("config") + fileio::kSeparator + "engine.cfg",
                                                    fuzz::Bytes(data, size));
    fuzz::QuietUser user;
    Program program(user);
    program.programFolder = folder;

    modTables::ScanEngineConfigurations(program);
    // Kept for the check after loading; it also guards index 0 on the next line.
    const bool listed = program.engineConfigs.size() == 1;
    if (listed) (void)program.engineConfigs.readsVersion(0, program.engineConfigs.engineConfigVersions[0]);

    if (!modTables::LoadEngineConfiguration(program, path)) {
        // The user is new for each input, so the count covers listing and loading together:
        // listing must not add a message of its own.
        fuzz::Expect(user.messages == 1, "a refused configuration is not reported once");
        return 0;
    }
    // The check runs one way: a listed configuration may still be refused.
    fuzz::Expect(listed, "a configuration that loads is not listed");
    (void)program.engine.readsVersion(program.engine.engineVersion);
    modTables::ResetPatchData(program);
    modTables::LogTableCounts(program);
    return 0;
}
