// Writes the seed inputs that are built in code, from the test fixtures: small WADs,
// table files, engine configurations, pictures, sound lumps and patches written by the
// patch writer for the shipped engines. Usage: z3fuzz-seeds FOLDER (one subfolder
// per target).
#include "FuzzSupport.h"

#include "core/FileIO.h"
#include "engine/EngineConfig.h"
#include "engine/EngineFixtures.h"
#include "engine/TableFile.h"
#include "patch/modPatchFiles.h"
#include "program/Program.h"
#include "resources/clsWad.h"
#include "support/WadBuilder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Set by main before the first seed is written, since Seed builds its paths from it.
std::filesystem::path outFolder;

// Makes the target's subfolder when needed and replaces a file of the same name, so the program
// can run again into the same folder.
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
    // Name lookups at their edges: equal names with different contents, a lower-case twin, a name
    // with a zero byte inside (hence the length 5) and a lump without data.
    Seed("wad", "names.wad",
         WadBuilder()
             .lump("PLAYPAL", "x")
             .lump("PLAYPAL", "yy")
             .lump("playpal", "z")
             .lump(std::string("AB\0CD", 5), "nul")
             .lump("EMPTY")
             .bytes());
    // The markers stand in the wrong order, so the sprite lump follows a start that has no end.
    Seed("wad", "end-before-start.wad",
         WadBuilder().lump("S_END").lump("S_START").lump("TROOA1", "x").bytes());
    Seed("wad", "empty.wad", WadBuilder().bytes());
}

void TableSeeds() {
    // The two flags run opposite ways: SmallTables takes true for the classic layout, while the
    // serializer takes true for the extended one.
    Seed("tablefile", "classic.tbl", modTables::SerializeTableFile(SmallTables(true), false));
    Seed("tablefile", "extended.tbl", modTables::SerializeTableFile(SmallTables(false), true));
    Seed("tablefile", "empty-tables.tbl", modTables::SerializeTableFile(EngineTables{}, false));
    Seed("tablefile", "mbf21.tbl", modTables::SerializeTableFile(SmallTables(false), true, FieldSet::Mbf21));
}

void EngineConfigSeeds() {
    Seed("engineconfig", "classic.cfg", ConfigText().str());
    Seed("engineconfig", "extended.cfg", ConfigText("Extended", 21, true).str());
    // Leaves out all the optional entries at once, to reach the paths that do without them.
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

void PictureSeeds() {
    const std::string transparent(1, '\xff');
    Seed("picture", "small.lmp", PictureLump({"\x01\x02\xff\x04", "\xff\x05\x06\x07", "\x08\xff\xff\x09"}));
    Seed("picture", "one-pixel.lmp", PictureLump({"\x2a"}));
    clsWad iwad;
    // Where this file is absent the lookups find nothing and the seeds taken from it are left out,
    // so the set of seeds can differ between machines.
    iwad.OpenWad("/usr/share/games/doom/freedoom2.wad");
    for (const char* name : {"TROOA1", "BAR1A0", "PLAYN0"})
        if (const int32_t lump = iwad.NumForName(name); lump >= 0)
            Seed("picture", name, iwad.ReadLumpString(lump));
}

void SoundSeeds() {
    // The first byte of a sound seed tells the fake audio layer which calls fail.
    Seed("sound", "short.lmp", std::string(1, '\0') + SoundLump(11025, "\x80\x90\xa0\x70"));
    Seed("sound", "header-only.lmp", std::string(1, '\0') + SoundLump(22050, ""));
    // The leading 2 sets bit 1 of the control byte: the sample is created, but asking for its
    // channel returns 0.
    Seed("sound", "no-channel.lmp", std::string(1, '\2') + SoundLump(8000, "\x80\x80"));
    clsWad iwad;
    iwad.OpenWad("/usr/share/games/doom/freedoom2.wad");
    if (const int32_t lump = iwad.NumForName("DSPISTOL"); lump >= 0)
        Seed("sound", "DSPISTOL", std::string(1, '\0') + iwad.ReadLumpString(lump));
}

// A patch of each shipped engine that changes a little of everything.
void PatchSeed(const char* config, const char* name) {
    SilentUserInterface user;
    Program program(user);
    program.programFolder = std::string(Z3_PROGRAM_DIR) + fileio::kSeparator;
    // An engine that does not load gets no seed, and the remaining ones are still written.
    if (!modTables::LoadEngineConfiguration(program,
                                            program.programFolder + "config" + fileio::kSeparator + config) ||
        !modTables::LoadEngineTable(program))
        return;
    // The edits go into the patch tables alone. The default tables stay as loaded, so the two
    // differ and the writer has changes to write.
    EngineTables& t = program.patchTables;
    t.things[0].hitPoints = 60;
    // Sets the top bit and the lowest three, which makes the stored number negative: -2147483641.
    t.things[3].bits = static_cast<int32_t>(0x80000007u);
    t.thingNames[4] = "Renamed thing";
    t.states[10].duration = 3;
    t.states[11].nextFrame = 12;
    // Borrowing the action of another state keeps it one that the engine's own table holds.
    t.stateActions[20] = t.states[30].baseAction;
    t.sounds[3].priority = 99;
    t.weapons[1].ammoType = 2;
    t.ammo[1].maxAmmo = 400;
    // Not every engine need have this many cheats or, below, strings, so the index is tested
    // first.
    if (t.cheats.size() > 2) t.cheats[2].text = "abc";
    t.misc.maxHealth = 150;
    t.misc.soulsphereHealth = 250;
    if (t.strings.size() > 5) {
        t.strings[5].text = "A new text\nwith two lines";
        // The length is a field of its own and has to be set along with the text, here to 25 with
        // the line feed counted as one character.
        t.strings[5].length = static_cast<int32_t>(t.strings[5].text.size());
    }
    // Besides the extra fields, this guards state 1200, an index that a smaller state table would
    // not have.
    if (program.engine.fields == FieldSet::Mbf21) {
        t.things[11].projectileGroup = 0;
        t.things[11].mbf21Bits = 1 << 17;
        t.things[11].droppedItem = 64;
        t.states[1200].args1 = 12;
        t.states[1200].args3 = 0;
        t.states[1200].mbf21Bits = 1;
        t.weapons[1].ammoPerShot = 2;
    }
    // The slot has to exist before its par time is filled in by index, so each entry is added
    // first and then set.
    modPatchFiles::AddParSlot(program.patch);
    program.patch.parTimes[0] = {1, 2, 30};
    modPatchFiles::AddParSlot(program.patch);
    program.patch.parTimes[1] = {0, 7, 120};
    Seed("patch", name, modPatchFiles::PatchFileText(program, {"doom2.wad", std::string("extra.wad")}));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    // Comes before the builders, which would otherwise write relative to the current folder.
    outFolder = argv[1];
    WadSeeds();
    TableSeeds();
    EngineConfigSeeds();
    PictureSeeds();
    SoundSeeds();
    PatchSeed("doom19.cfg", "doom19-written.deh");
    PatchSeed("mbf203.cfg", "mbf203-written.bex");
    PatchSeed("mbf21.cfg", "mbf21-written.bex");
    return 0;
}
