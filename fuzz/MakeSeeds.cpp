// Writes the seed inputs that are built in code, from the test fixtures: small WADs,
// table files and engine configurations. Usage: z3fuzz-seeds FOLDER (one subfolder
// per target).
#include "engine/EngineFixtures.h"
#include "engine/TableFile.h"
#include "support/WadBuilder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::filesystem::path outFolder;

void Seed(const std::string& target, const std::string& name, const std::string& bytes) {
    const std::filesystem::path folder = outFolder / target;
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void WadSeeds() {
    Seed("wad", "sprites.wad",
         WadBuilder("IWAD")
             .lump("PLAYPAL", std::string(768, '\x10'))
             .lump("S_START")
             .lump("TROOA1", "a")
             .lump("TROOA2A8", "bc")
             .lump("S_END")
             .lump("SS_START")
             .lump("PLAYB1", "d")
             .lump("SS_END")
             .bytes());
    Seed("wad", "names.wad",
         WadBuilder()
             .lump("PLAYPAL", "x")
             .lump("PLAYPAL", "yy")
             .lump("playpal", "z")
             .lump(std::string("AB\0CD", 5), "nul")
             .lump("EMPTY")
             .bytes());
    Seed("wad", "end-before-start.wad",
         WadBuilder().lump("S_END").lump("S_START").lump("TROOA1", "x").bytes());
    Seed("wad", "empty.wad", WadBuilder().bytes());
}

void TableSeeds() {
    Seed("tablefile", "classic.tbl", modTables::SerializeTableFile(SmallTables(true), false));
    Seed("tablefile", "extended.tbl", modTables::SerializeTableFile(SmallTables(false), true));
    Seed("tablefile", "empty-tables.tbl", modTables::SerializeTableFile(EngineTables{}, false));
}

void EngineConfigSeeds() {
    Seed("engineconfig", "classic.cfg", ConfigText().str());
    Seed("engineconfig", "extended.cfg", ConfigText("Extended", 21, true).str());
    Seed("engineconfig", "without-optional.cfg",
         ConfigText()
             .without("offsets")
             .without("boomstrings")
             .without("cheatoffsets")
             .without("cheatlengths")
             .without("codepointerstostates")
             .str());
    Seed("engineconfig", "wrong-type.cfg", ConfigText().type("Something else").str());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    outFolder = argv[1];
    WadSeeds();
    TableSeeds();
    EngineConfigSeeds();
    return 0;
}
