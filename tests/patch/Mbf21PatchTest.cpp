// MBF21 patches with the shipped MBF21 engine: the new fields of things, frames and
// weapons read, written and read again; the other engines pass them over as before.
#include "ShippedPatch.h"
#include "engine/TableGrowth.h"
#include "patch/PatchDump.h"
#include "patch/modPatchFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using modPatchFiles::PatchDiagnostic;

namespace {

using Loaded = ShippedPatch;
const std::string& kStart = kMbf21Start;

} // namespace

TEST(Mbf21Patch, EveryNewFieldFlagAndArgumentIsWrittenAndReadBack) {
    Loaded a;
    EngineTables& t = a.program.patchTables;
    // Things are numbered from 1 in patches, so index 11 is written as Thing 12.
    ThingRecord& imp = t.things[11];
    imp.infightingGroup = 3;
    imp.projectileGroup = 0; // a group of its own, not the engine's default
    imp.splashGroup = -1;
    // Sets the 19 lowest bits, so the written line must name every flag from LOGRAV to
    // FULLVOLSOUNDS.
    imp.mbf21Bits = (1 << 19) - 1; // every MBF21 thing flag
    // The last shipped sound, as 3999 below is the last shipped state, so writing is tried at the
    // end of the tables without growing them.
    imp.ripSound = 699;
    imp.fastSpeed = 20 << 16;
    imp.meleeRange = 100 << 16;
    // Holds the thing number as patches write it, counted from 1, not an index. That leaves 0 free
    // to mean that nothing is dropped.
    imp.droppedItem = 250;
    t.things[1].droppedItem = 0; // the zombieman drops nothing
    StateRecord& state = t.states[3999];
    // Args1 to Args8 get -4 to 3 in turn. Negative values and the 0 in Args5 must be written as
    // set values, not taken for unset ones.
    int32_t next = -4;
    for (const auto& f : FieldsOf(kStateRecordFields, FieldSet::Mbf21))
        if (f.mayBeUnset) state.*f.member = next++; // Args5 is 0
    state.mbf21Bits = 1;
    // SpawnObject reads all eight Args.
    for (const auto& [key, mnemonic] : *a.program.engine.codePointerMnemonics)
        if (mnemonic.text() == "SpawnObject") t.stateActions[3999] = std::stoi(key);
    t.weapons[1].mbf21Bits = (1 << 6) - 1;
    t.weapons[1].ammoPerShot = 1; // what the engines hold, written all the same

    const std::string text = a.written();
    for (const char* line :
         {"Doom version = 2021", "Thing 12 (Imp)", "Projectile group = 0", "Splash group = -1",
          "MBF21 Bits = LOGRAV + SHORTMRANGE + DMGIGNORED", "RIP + FULLVOLSOUNDS", "Rip sound = 699",
          "Dropped item = 250", "Thing 2 (Zombieman)\r\nDropped item = 0\r\n", "Frame 3999", "Args1 = -4",
          "Args5 = 0", "Args8 = 3", "MBF21 Bits = SKILL5FAST", "Frame 3999 = SpawnObject",
          "MBF21 Bits = NOTHRUST + SILENT + NOAUTOFIRE + FLEEMELEE + AUTOSWITCHFROM + NOAUTOSWITCHTO",
          "Ammo per shot = 1"})
        EXPECT_NE(std::string::npos, text.find(line)) << line << "\n" << text;

    Loaded b;
    EXPECT_EQ("", Reasons(b.read(text)));
    EXPECT_EQ(modPatchFiles::PatchDifferences(a.program), modPatchFiles::PatchDifferences(b.program));
    // The tables are compared directly too, so a field that PatchDifferences did not list would
    // still be noticed.
    EXPECT_EQ(t.things, b.program.patchTables.things);
    EXPECT_EQ(t.states, b.program.patchTables.states);
    EXPECT_EQ(t.weapons, b.program.patchTables.weapons);
    EXPECT_EQ(text, b.written());
}

TEST(Mbf21Patch, FlagWordsAreReadAsNamesOrNumbers) {
    const struct {
        const char* block;
        const char* value;
        // The whole value the field must hold afterwards. LOGRAV is bit 0 and RIP bit 17, so 1 +
        // 131072 = 131073 is the same value written as a number.
        int32_t bits;
        const char* unknown; // a name reported as unknown, or null
    } cases[] = {
        {"Thing 12", "LOGRAV+RIP", 1 | 1 << 17, nullptr},
        {"Thing 12", "lograv | rip", 1 | 1 << 17, nullptr},
        {"Thing 12", "131073", 1 | 1 << 17, nullptr},
        {"Thing 12", "0", 0, nullptr},
        {"Thing 12", "BOSS + NOSUCHFLAG", 1 << 9, "NOSUCHFLAG"},
        {"Frame 477", "0", 0, nullptr},
        {"Frame 10", "SKILL5FAST", 1, nullptr},
        {"Weapon 1", "SILENT|NOAUTOFIRE", 6, nullptr},
        {"Weapon 1", "SOLID", 0, "SOLID"}, // a thing flag is no weapon flag
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.block) + ": " + c.value);
        Loaded a;
        const auto diagnostics = a.read(kStart + c.block + "\nMBF21 Bits = " + c.value + "\n");
        const EngineTables& t = a.program.patchTables;
        // The first letter of the block picks the table. Adding 6 skips "Frame ", so "Frame 477"
        // gives 477. Thing 12 is index 11, but weapons count from 0, so Weapon 1 is index 1.
        const int32_t bits = c.block[0] == 'T'   ? t.things[11].mbf21Bits
                             : c.block[0] == 'F' ? t.states[std::stoi(c.block + 6)].mbf21Bits
                                                 : t.weapons[1].mbf21Bits;
        EXPECT_EQ(c.bits, bits);
        EXPECT_EQ(c.unknown ? "6: unknown flag name \"" + std::string(c.unknown) + "\"\n" : "",
                  Reasons(diagnostics));
    }
}

TEST(Mbf21Patch, DehextraNumbersAreOrdinaryEntriesAndTheTablesGoOnPastThem) {
    Loaded a;
    // Thing 250, frame 3999, sprite 244 and sound 699 are the last shipped entries of their
    // tables, so nothing has to grow here.
    EXPECT_EQ("", Reasons(a.read(kStart + "Thing 250 (Last)\nHit points = 7\nDropped item = 1\n\n"
                                          "Frame 3999\nSprite number = 244\nNext frame = 1089\n\n"
                                          "Sound 699\nValue = 9\n\n[CODEPTR]\nFrame 3999 = SpawnObject\n")));
    const EngineTables& t = a.program.patchTables;
    EXPECT_EQ(7, t.things[249].hitPoints);
    EXPECT_EQ("Last", t.thingNames[249]);
    EXPECT_EQ(1, t.things[249].droppedItem);
    EXPECT_EQ(244, t.states[3999].spriteNumber);
    EXPECT_EQ(9, t.sounds[699].priority);
    // stateActions holds a number, and the mnemonics are listed under that number written as text.
    EXPECT_EQ("SpawnObject",
              a.program.engine.codePointerMnemonics->get(std::to_string(t.stateActions[3999])).text());

    // The first numbers past them are entries too, made by naming them.
    const struct {
        const char* entries;
        Refers table;
        // The size after the read. Things count from 1, so thing 251 gives 251 entries; the other
        // tables count from 0, so frame 4000 gives 4001.
        size_t size;
    } past[] = {
        {"Thing 251\nHit points = 1\n", Refers::Thing, 251},
        {"Frame 4000\nDuration = 1\n", Refers::State, 4001},
        {"Thing 2\nDropped item = 251\n", Refers::Thing, 251},
        {"Thing 2\nRip sound = 700\n", Refers::Sound, 701},
        {"Frame 10\nSprite number = 245\n", Refers::Sprite, 246},
    };
    for (const auto& c : past) {
        SCOPED_TRACE(c.entries);
        Loaded b;
        EXPECT_EQ("", Reasons(b.read(kStart + c.entries)));
        EXPECT_EQ(c.size, modTables::TableSize(b.program.patchTables, c.table));
        // Growing alone makes no difference, as both sets of tables grow, so what is listed here
        // comes from the value the patch set.
        EXPECT_FALSE(modPatchFiles::PatchDifferences(b.program).empty());
    }

    const struct {
        const char* entries;
        const char* reason;
    } outside[] = {
        {"Thing 2\nDropped item = -1\n", "\"Dropped item\" -1 names no thing of the table"},
        {"Frame 10\nArgs2 = -2147483648\n", "\"Args2\" -2147483648 is the editor's mark for a value not set"},
    };
    for (const auto& c : outside) {
        SCOPED_TRACE(c.entries);
        Loaded b;
        const auto diagnostics = b.read(kStart + c.entries);
        ASSERT_FALSE(diagnostics.empty());
        EXPECT_EQ(c.reason, diagnostics.front().reason);
        EXPECT_TRUE(diagnostics.front().passedOver);
        // A value passed over must leave nothing behind in the tables.
        EXPECT_TRUE(modPatchFiles::PatchDifferences(b.program).empty());
    }
}

// An MBF21 patch read into MBF 2.03 loses its new fields, and says so line by line.
TEST(Mbf21Patch, OtherEnginesPassTheNewKeysOverAsBefore) {
    const std::string patch = "Patch File for DeHackEd v3.0\nDoom version = 21\nPatch format = 6\n\n"
                              "Thing 12 (Imp)\nHit points = 70\nDropped item = 5\nMBF21 Bits = LOGRAV\n\n"
                              "Frame 10\nArgs1 = 3\nMBF21 Bits = SKILL5FAST\n\n"
                              "Weapon 1 (Pistol)\nAmmo per shot = 2\n";
    Loaded mbf("mbf203.cfg");
    const auto diagnostics = mbf.read(patch);
    // One report for each new key, and none for the block headers or the Hit points line, which
    // this engine knows.
    EXPECT_EQ("7: unknown key \"DROPPED ITEM\"\n8: unknown key \"MBF21 BITS\"\n11: unknown key \"ARGS1\"\n"
              "12: unknown key \"MBF21 BITS\"\n15: unknown key \"AMMO PER SHOT\"\n",
              Reasons(diagnostics));
    // The known line of the Imp's block is still applied, although other lines of the same block
    // are passed over.
    EXPECT_EQ(std::vector<std::string>{"thing\t12\tHit points\t70"},
              modPatchFiles::PatchDifferences(mbf.program));
    EXPECT_EQ(std::string::npos, mbf.written().find("Dropped item"));

    // Read as written; the reader says what engines make of an Args value that the
    // state's action does not read.
    Loaded mbf21;
    const auto said = mbf21.read(patch);
    EXPECT_EQ("11: engines refuse to start with Args1 = 3 on frame 10, whose action reads no Args\n",
              Reasons(said));
    EXPECT_FALSE(said.front().passedOver);
    EXPECT_EQ(5, mbf21.program.patchTables.things[11].droppedItem);
    EXPECT_EQ(3, mbf21.program.patchTables.states[10].args1);
    // An argument the patch does not mention stays marked as unset, which is not the same as a
    // written 0.
    EXPECT_EQ(kUnsetValue, mbf21.program.patchTables.states[10].args2);
    EXPECT_EQ(2, mbf21.program.patchTables.weapons[1].ammoPerShot);
    // Written back with the version it says.
    EXPECT_NE(std::string::npos, mbf21.written().find("Doom version = 21\r\n"));
}

// The writer passes over long runs of unchanged records at once: a change at either
// end of such a run, or in the last record of a table, is still written.
TEST(Mbf21Patch, ChangesAtTheEdgesOfUnchangedRunsAreWritten) {
    Loaded a;
    EngineTables& t = a.program.patchTables;
    // Both sides of multiples of 64 are covered, such as 63 and 64, 127 and 128, and 3967 and 3968
    // (62 * 64), as well as the first and last state and one alone in the middle. The order must
    // be ascending, as the list is compared with the order in the text.
    const std::vector<size_t> states = {0, 1, 63, 64, 65, 127, 128, 1000, 3967, 3968, 3999};
    for (const size_t i : states) t.states[i].duration = 1234;
    const std::vector<size_t> actions = {63, 64, 3999};
    const SettingsMap& mnemonics = *a.program.engine.codePointerMnemonics;
    // The number of an action is looked up by its name, so the test does not depend on how the
    // configuration numbers them.
    int32_t scream = -1;
    for (size_t i = 0; i < mnemonics.size(); ++i)
        if (mnemonics.get(mnemonics.keyAt(i)).text() == "Scream") scream = std::stoi(mnemonics.keyAt(i));
    // Fatal, because -1 would otherwise be stored as an action below.
    ASSERT_GE(scream, 0);
    for (const size_t i : actions) t.stateActions[i] = scream;
    t.sounds.back().priority = 77;

    const std::string text = a.written();
    std::vector<size_t> frames, pointers;
    // Sorts each "Frame N" in the text into one of two lists: state blocks, where the line ends
    // after the number, and [CODEPTR] lines, where " = " and the action follow.
    for (size_t at = text.find("Frame "); at != std::string::npos; at = text.find("Frame ", at + 1)) {
        // Only a hit at the start of a line counts; one inside a line is skipped.
        const bool block = at == 0 || text[at - 1] == '\n';
        // The number starts 6 characters in, after "Frame ", and ends at a space or a CR: "Frame
        // 64 = Scream" gives 64.
        const size_t end = text.find_first_of(" \r", at + 6);
        // std::stoul throws if no digit follows, so this relies on every "Frame " in the text
        // standing before a number.
        const size_t number = std::stoul(text.substr(at + 6, end - at - 6));
        if (block && text.compare(end, 2, "\r\n") == 0)
            frames.push_back(number);
        else if (block)
            pointers.push_back(number);
    }
    // Compares order and count as well, so a frame written twice or one written without a change
    // would fail too.
    EXPECT_EQ(states, frames);
    EXPECT_EQ(actions, pointers);
    EXPECT_NE(std::string::npos, text.find("Sound 699\r\nValue = 77\r\n"));

    Loaded b;
    b.read(text);
    EXPECT_TRUE(b.program.patchTables == a.program.patchTables);
}
