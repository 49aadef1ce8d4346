// The MBF21 engine's things, states, sprites and sounds grow to the numbers a patch
// names; the other engines' tables stay as they are.
#include "ShippedPatch.h"
#include "core/FileIO.h"
#include "core/modUtil.h"
#include "engine/TableGrowth.h"
#include "patch/PatchDump.h"
#include "patch/modPatchFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using modPatchFiles::PatchDiagnostic;

namespace {

using Loaded = ShippedPatch;
const std::string& kStart = kMbf21Start;

// Gives the index of the first sprite with exactly this name, with regard to case, or -1 if there
// is none.
int32_t SpriteIndex(const EngineTables& t, const char* name) {
    const auto hit = std::find(t.spriteNames.begin(), t.spriteNames.end(), name);
    return hit == t.spriteNames.end() ? -1 : static_cast<int32_t>(hit - t.spriteNames.begin());
}

// A new monster the way compiled mods write one: new frames without Duration or
// Sprite number lines, a jump target named only in Args, names given by number.
const std::string kNewMonster =
    kStart + "Thing 600 (Drake)\nInitial frame = 7000\nAlert sound = 700\nHit points = 90\n\n"
             "Frame 7000\nSprite number = 245\nNext frame = 7001\n\n"
             "Frame 7001\nArgs1 = 7359\nArgs2 = 50\n\n"
             "Sound 721\nValue = 12\n\n"
             "[CODEPTR]\nFrame 7001 = JumpIfHealthBelow\n\n"
             "[SPRITES]\n245 = DROK\n\n"
             "[SOUNDS]\n700 = FSTMIS\n721 = MBLD00\n";

} // namespace

TEST(GrowingTables, NamedNumbersMakeEveryEntryUpToThemWithTheNewEntryValues) {
    Loaded a;
    EXPECT_EQ("", Reasons(a.read(kNewMonster)));
    const EngineTables& t = a.program.patchTables;
    const EngineTables& d = a.program.defaultTables;
    // Things are numbered from 1, the other tables from 0: Thing 600 is index 599 and needs 600
    // entries, while sound 721 needs 722 and sprite 245 needs 246.
    EXPECT_EQ(600u, t.things.size());
    EXPECT_EQ(7360u, t.states.size()); // Args1 of the jump names 7359
    EXPECT_EQ(722u, t.sounds.size());
    EXPECT_EQ(246u, t.spriteNames.size());
    // The default tables grow with them, so an entry nobody changed differs from nothing.
    EXPECT_EQ(t.things.size(), d.things.size());
    EXPECT_EQ(t.states.size(), d.states.size());
    EXPECT_EQ(t.stateActions.size(), d.stateActions.size());
    EXPECT_EQ(t.soundNames.size(), d.soundNames.size());
    EXPECT_EQ(t.spriteValues.size(), d.spriteValues.size());

    // No line of the patch names frame 7100. It exists only because 7359 was named, so it shows
    // the plain values of a new entry.
    const StateRecord& unset = t.states[7100];
    EXPECT_EQ(SpriteIndex(t, "TNT1"), unset.spriteNumber);
    EXPECT_EQ(-1, unset.duration);
    EXPECT_EQ(7100, unset.nextFrame);
    // Frame 7001 has only Args lines, so its other fields must keep the new entry's values, with
    // itself as the next frame.
    EXPECT_EQ(-1, t.states[7001].duration);
    EXPECT_EQ(7001, t.states[7001].nextFrame);
    EXPECT_EQ(245, t.states[7000].spriteNumber);
    // Index 500 lies between the 250 shipped things and index 599, so it was made on the way and
    // never set.
    const ThingRecord& blank = t.things[500];
    EXPECT_EQ(-1, blank.fastSpeed);
    // This is 64 << 16, a distance with 16 fraction bits.
    EXPECT_EQ(4194304, blank.meleeRange);
    EXPECT_EQ(0, blank.hitPoints);
    EXPECT_EQ(90, t.things[599].hitPoints);
    EXPECT_EQ("Drake", t.thingNames[599]);
    // Sound 710 lies between the two named sounds, 700 and 721. Its values are the ones sound 721
    // had before its Value line replaced the priority.
    const SoundRecord& quiet = t.sounds[710];
    EXPECT_EQ(127, quiet.priority);
    EXPECT_EQ(-1, quiet.negOne1);
    EXPECT_EQ(-1, quiet.negOne2);
    EXPECT_EQ(12, t.sounds[721].priority);
    EXPECT_EQ("DROK", t.spriteNames[245]);
    EXPECT_EQ("FSTMIS", t.soundNames[700]);
    // Sprite 244 is the last shipped one, so the new name went into the next entry and not over
    // this one.
    EXPECT_FALSE(t.spriteNames[244].empty());

    // The writer ends lines with CR LF although the patch was read with LF. In [SOUNDS], 721 must
    // follow 700 directly, so the unnamed sounds between them are left out.
    const std::string text = a.written();
    for (const char* line :
         {"Thing 600 (Drake)\r\n", "Frame 7001\r\nArgs1 = 7359\r\n", "[SPRITES]\r\n245 = DROK\r\n",
          "[SOUNDS]\r\n700 = FSTMIS\r\n721 = MBLD00\r\n", "Frame 7001 = JumpIfHealthBelow"})
        EXPECT_NE(std::string::npos, text.find(line)) << line << "\n" << text;
    // Entries that only exist hold nothing to write.
    EXPECT_EQ(std::string::npos, text.find("Frame 7100"));

    Loaded b;
    EXPECT_EQ("", Reasons(b.read(text)));
    // Sizes are compared as well, so the written text must name the same highest numbers,
    // including the 7359 that stands only in Args1.
    EXPECT_EQ(a.program.patchTables, b.program.patchTables);
    EXPECT_EQ(modPatchFiles::PatchDifferences(a.program), modPatchFiles::PatchDifferences(b.program));
    EXPECT_EQ(text, b.written());
}

TEST(GrowingTables, NamesOnTheLeftRenameTheEnginesOwnEntriesWithoutRegardToCase) {
    Loaded a;
    EXPECT_EQ("", Reasons(a.read(kStart + "[SPRITES]\ntroo = IMPX\n\n[SOUNDS]\nPistol = BANG\n")));
    // The name on the left finds the entry to change: "troo" matches TROO at index 0.
    EXPECT_EQ("IMPX", a.program.patchTables.spriteNames[0]);
    // Stored sound names are filled up with zeros, so "BANG" compares equal only once CleanName
    // has taken them off. Sprite names are always four characters and need no such step.
    EXPECT_EQ("BANG", modUtil::CleanName(a.program.patchTables.soundNames[1]));
    // Still the shipped size: a rename changes an entry and adds none.
    EXPECT_EQ(245u, a.program.patchTables.spriteNames.size());
    const std::string text = a.written();
    // The engine's own entries are written under their shipped names and spelling, so TROO and
    // pistol come out however the patch spelled them. New entries are written by number.
    EXPECT_NE(std::string::npos, text.find("[SPRITES]\r\nTROO = IMPX\r\n")) << text;
    EXPECT_NE(std::string::npos, text.find("[SOUNDS]\r\npistol = BANG\r\n")) << text;
    Loaded b;
    EXPECT_EQ("", Reasons(b.read(text)));
    EXPECT_EQ(a.program.patchTables, b.program.patchTables);
}

TEST(GrowingTables, NumbersNoEntryCanHoldAndNamesEnginesRefuseArePassedOver) {
    const struct {
        // Each text follows the header and holds one bad number or name. 262144 itself is refused
        // as a next frame, since frames count from 0 and 262143 is the last. A number too large
        // for 32 bits is still reported as written, not wrapped into range.
        const char* entries;
        // The reason of the first diagnostic. More may follow, as for the lines under a refused
        // block header.
        const char* reason;
    } cases[] = {
        {"Frame -1\nDuration = 1\n", "Frame -1 is outside the table"},
        {"Frame 2147483000\nDuration = 1\n",
         "Frame 2147483000 is beyond the 262144 entries a table can grow to"},
        {"Thing 2147483647\nHit points = 1\n",
         "Thing 2147483647 is beyond the 262144 entries a table can grow to"},
        {"Thing 2\nDropped item = -1\n", "\"Dropped item\" -1 names no thing of the table"},
        {"Thing 2\nRip sound = 2147483647\n",
         "\"Rip sound\" 2147483647 is beyond the 262144 entries a table can grow to"},
        {"Frame 10\nNext frame = 262144\n",
         "\"Next frame\" 262144 is beyond the 262144 entries a table can grow to"},
        {"[CODEPTR]\nFrame 999999999 = Look\n",
         "Frame 999999999 is beyond the 262144 entries a table can grow to"},
        {"[SPRITES]\n99999999999 = ABCD\n",
         "sprite 99999999999 is beyond the 262144 entries a table can grow to"},
        {"[SPRITES]\n245 = DROKX\n", "\"DROKX\" is not a name engines take: a sprite name has 4 characters"},
        {"[SPRITES]\n245 = DRO\n", "\"DRO\" is not a name engines take: a sprite name has 4 characters"},
        {"[SOUNDS]\n700 = FSTMIS1\n",
         "\"FSTMIS1\" is not a name engines take: a sound name has 1 to 6 characters"},
        {"[SOUNDS]\n700 = \n", "\"\" is not a name engines take: a sound name has 1 to 6 characters"},
        {"[SOUNDS]\n0 = NONE\n", "sound 0 stands for no sound and takes no name"},
        {"[SPRITES]\nNOPE = ABCD\n", "no sprite of the engine is named \"NOPE\""},
        {"[SOUNDS]\n-5 = ABCD\n", "no sound of the engine is named \"-5\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        // A fresh engine for each case, since the checks below expect no differences and the
        // shipped sizes.
        Loaded a;
        const auto diagnostics = a.read(kStart + c.entries);
        // Fatal, because front() needs at least one diagnostic.
        ASSERT_FALSE(diagnostics.empty());
        EXPECT_EQ(c.reason, diagnostics.front().reason);
        EXPECT_TRUE(diagnostics.front().passedOver);
        EXPECT_TRUE(modPatchFiles::PatchDifferences(a.program).empty());
        // Nothing grew: a refused number costs no memory.
        for (const EngineTables* t : {&a.program.defaultTables, &a.program.patchTables}) {
            EXPECT_EQ(4000u, t->states.size());
            EXPECT_EQ(250u, t->things.size());
            EXPECT_EQ(700u, t->sounds.size());
            EXPECT_EQ(245u, t->spriteNames.size());
        }
    }
}

TEST(GrowingTables, OtherEnginesKeepTheirTablesAndPassTheSectionsOver) {
    for (const char* config : kShippedEngines) {
        SCOPED_TRACE(config);
        Loaded a(config);
        // Copies taken before the read, to compare every entry afterwards and not only the sizes.
        const EngineTables before = a.program.patchTables, defaults = a.program.defaultTables;
        const size_t states = before.states.size();
        // The first number past the table, which is its size, since frames count from 0.
        const std::string frame = "Frame " + std::to_string(states);
        const auto diagnostics =
            a.read("Patch File for DeHackEd v3.0\nDoom version = 21\nPatch format = 6\n\n" + frame +
                   "\nDuration = 1\n\nThing 2\nAlert sound = 9999\n\n"
                   "[SPRITES]\n1 = ABCD\n");
        // Extended engines take sprite renames by name alone.
        EXPECT_EQ(
            "5: " + frame + " is outside the table\n6: entry of " + frame + ", which is passed over\n" +
                "9: \"Alert sound\" 9999 names no sound of the table\n" +
                (a.program.engine.extendedMode
                     ? "12: a sprite is named by its number only in engines whose tables grow\n"
                     : "11: unsupported block \"[SPRITES]\"\n12: entry of [SPRITES], which is passed over\n"),
            Reasons(diagnostics));
        EXPECT_EQ(defaults, a.program.defaultTables);
        EXPECT_EQ(before, a.program.patchTables);
        EXPECT_EQ(modTables::AddEntry(a.program, Refers::State), std::nullopt);
    }
}

TEST(GrowingTables, ArgsNameFramesSoundsAndThingsAsFieldsDo) {
    Loaded a;
    // The Args stand before [CODEPTR], so what they name is known only once the actions have been
    // read: a sound for WeaponSound, a thing for SpawnObject, a frame for JumpIfHealthBelow. Frame
    // 13 names sound 0, which stands for no sound and brings no complaint.
    const auto said = a.read(
        kStart + "Frame 10\nArgs1 = 800\n\nFrame 11\nArgs1 = 300\n\nFrame 12\nArgs1 = 5000\nArgs2 = 1\n\n"
                 "Frame 13\nArgs1 = 0\n\n[CODEPTR]\nFrame 10 = WeaponSound\nFrame 11 = SpawnObject\n"
                 "Frame 12 = JumpIfHealthBelow\nFrame 13 = WeaponSound\n\n[SOUNDS]\n800 = WHOOSH\n");
    EXPECT_EQ("", Reasons(said));
    EXPECT_EQ(801u, a.program.patchTables.sounds.size());
    EXPECT_EQ(300u, a.program.patchTables.things.size()); // thing 300 is index 299
    EXPECT_EQ(5001u, a.program.patchTables.states.size());

    // A second engine, since the first has already grown and could not show that the table stayed
    // at 4000.
    Loaded far;
    const auto refused =
        far.read(kStart + "Frame 10\nArgs1 = 2147483647\n\n[CODEPTR]\nFrame 10 = JumpIfHealthBelow\n");
    EXPECT_EQ("6: Args1 = 2147483647 is beyond the 262144 entries a table can grow to\n", Reasons(refused));
    EXPECT_EQ(4000u, far.program.patchTables.states.size());
}

TEST(GrowingTables, SavingRefusesNewSpritesAndSoundsThatAreUsedButHaveNoName) {
    TempDir dir;
    const std::string path = dir.file("out.bex");
    Loaded a;
    EXPECT_EQ("", Reasons(a.read(kStart + "Frame 10\nSprite number = 250\n\nThing 2\nPain sound = 701\n\n"
                                          "Frame 11\nArgs1 = 702\n\n[CODEPTR]\nFrame 11 = WeaponSound\n")));
    // Sprite 250 also made 245 to 249, and sound 701 made 700. Those have no name either, but
    // nothing uses them, so they are not listed. Sound 702 counts as used through Args1.
    EXPECT_EQ((std::vector<std::string>{"sprite 250, shown by frame 10", "sound 701, played by thing 2",
                                        "sound 702, played by frame 11"}),
              modPatchFiles::UnnamedEntries(a.program));
    // Drops earlier messages, so that the single one counted below comes from the refused save.
    a.ui.clear();
    EXPECT_FALSE(modPatchFiles::WritePatch(a.program, path, {"doom2.wad", std::nullopt}, false));
    ASSERT_EQ(1u, a.ui.messages.size());
    EXPECT_NE(std::string::npos, a.ui.messages[0].find("sprite 250, shown by frame 10")) << a.ui.messages[0];
    // The refusal must come before the file is created, so that no incomplete patch is left on
    // disk.
    EXPECT_FALSE(fileio::FileExists(path));

    // Named, they are written; a new entry nothing uses needs no name.
    a.program.patchTables.spriteNames[250] = "NEWS";
    // Stored in the zero-filled form the tables hold, as reading a patch would do.
    a.program.patchTables.soundNames[701] = modTables::StoredSoundName("OUCH");
    a.program.patchTables.soundNames[702] = modTables::StoredSoundName("ZAP");
    EXPECT_TRUE(modPatchFiles::UnnamedEntries(a.program).empty());
    EXPECT_TRUE(modPatchFiles::WritePatch(a.program, path, {"doom2.wad", std::nullopt}, false));
    const std::string text = *fileio::ReadFile(path);
    // Saved into the patch as it was read, with its own line ends.
    EXPECT_NE(std::string::npos, text.find("\n\n[SPRITES]\n250 = NEWS\n")) << text;
    EXPECT_NE(std::string::npos, text.find("\n\n[SOUNDS]\n701 = OUCH\n702 = ZAP\n")) << text;
    // A rename of one of them is made on its line.
    a.program.patchTables.soundNames[701] = modTables::StoredSoundName("AARGH");
    EXPECT_TRUE(modPatchFiles::WritePatch(a.program, path, {"doom2.wad", std::nullopt}, false));
    // The old name must be gone: the line is changed in place and no second entry for 701 is
    // added.
    EXPECT_EQ(std::string::npos, fileio::ReadFile(path)->find("OUCH"));
    EXPECT_NE(std::string::npos, fileio::ReadFile(path)->find("\n[SOUNDS]\n701 = AARGH\n702 = ZAP\n"));
}

TEST(GrowingTables, DoomVersion2024ReadsIntoTheMbf21EngineAndIsWrittenBack) {
    const std::string patch = "Patch File for DeHackEd v3.0\nDoom version = 2024\nPatch format = 6\n\n"
                              "Frame 4100\nDuration = 3\n\nThing 1\nID24 Bits = 1\n";
    Loaded a;
    // The unknown key costs only its own line; the frame before it is still read.
    EXPECT_EQ("9: unknown key \"ID24 BITS\"\n", Reasons(a.read(patch)));
    EXPECT_EQ(2024, a.program.patch.patchEngineVersion);
    // Frame 4100 is past the 4000 shipped frames, so version 2024 lets the tables grow too.
    EXPECT_EQ(3, a.program.patchTables.states[4100].duration);
    // The version the patch gave is kept, not replaced by the engine's own 2021.
    EXPECT_NE(std::string::npos, a.written().find("Doom version = 2024\r\n"));

    for (const char* config : kShippedEngines) {
        SCOPED_TRACE(config);
        // The other engines refuse the whole patch for its version, instead of passing over the
        // lines they do not know.
        Loaded other(config);
        EXPECT_FALSE(modPatchFiles::ReadPatchBytes(other.program, patch, "test.bex", nullptr));
    }
}
