// The table file loader on any bytes, for classic and extended engines: a file it
// takes must write back byte for byte in its own layout (with or without the MBF21
// fields), and loading must leave consistent tables.
#include "FuzzSupport.h"

#include "engine/TableFile.h"
#include "engine/modTables.h"
#include "program/Program.h"

namespace {

void LoadAs(std::string_view bytes, bool extendedMode) {
    fuzz::QuietUser user;
    Program program(user);
    program.engine.extendedMode = extendedMode;
    program.defaultTables.strings.resize(3); // the shape an extended engine's configuration gives

    std::optional<EngineTables> tables =
        modTables::ParseTableFile(bytes, extendedMode, program.defaultTables);
    if (!tables) return;
    fuzz::Expect(modTables::SerializeTableFile(*tables, extendedMode, modTables::TableFileFields(bytes)) ==
                     bytes,
                 "a table file that was read does not write back unchanged");

    // The rest of what loading does.
    program.defaultTables = std::move(*tables);
    modTables::LogTableCounts(program);
    modTables::ResetPatchData(program);
    const EngineTables& t = program.patchTables;
    for (size_t i = 0; i < t.states.size(); ++i) (void)modTables::StateSpriteText(t, static_cast<int32_t>(i));
    for (size_t i = 0; i < t.sounds.size(); ++i) (void)modTables::SoundNameText(t, static_cast<int32_t>(i));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LoadAs(fuzz::Bytes(data, size), false);
    LoadAs(fuzz::Bytes(data, size), true);
    return 0;
}
