/*
 * Configuration texts are written to real files in a temporary program folder and read back
 * through two entry points. ScanEngineConfigurations lists the usable files of the config
 * subfolder in program.engineConfigs, while LoadEngineConfiguration parses a single file into
 * program.engine and sizes program.defaultTables from its item counts. Tests start from a complete
 * ConfigText and replace or drop sections, so a failure points at the section that was touched. A
 * refused file has to leave both the engine values and the tables as the previous load left them.
 */
#include "EngineFixtures.h"

#include "core/FileIO.h"
#include "engine/EngineConfig.h"
#include "program/Program.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace {

// Member order matters here: program is built with a reference to ui, and the initializer of
// configFolder calls dir.folder(), so ui and dir must be constructed before the members that use
// them.
struct ConfigFixture {
    ScriptedUserInterface ui;
    Program program{ui};
    TempDir dir;
    std::string configFolder = dir.folder() + "config" + fileio::kSeparator;

    // The scan finds its files through programFolder, so this has to point at the temporary folder
    // before a test calls it. The config subfolder is created here because some tests build paths
    // or folders in it directly.
    ConfigFixture() {
        program.programFolder = dir.folder();
        std::filesystem::create_directories(configFolder);
    }
    // Returns the path that dir.write gives back, which the tests pass straight on to the loader.
    std::string write(const std::string& name, const std::string& text) const {
        return dir.write("config/" + name, text);
    }
    // The default name matters to callers, since the loader stores the bare file name in
    // engineConfigFile and TakesEveryKey expects "test.cfg" there.
    bool load(const ConfigText& config, const std::string& name = "test.cfg") {
        return modTables::LoadEngineConfiguration(program, write(name, config.str()));
    }
};

// Keys come out in the map's own iteration order, which lets a test check that order as well as
// the contents. The map pointer must not be null.
std::vector<std::string> KeysOf(const SettingsMapPtr& map) {
    std::vector<std::string> keys;
    for (const auto& entry : *map) keys.push_back(entry.first);
    return keys;
}

} // namespace

TEST(ScanEngineConfigurations, ListsValidConfigurationsByFileName) {
    ConfigFixture f;
    // This engine body has no readversions block, so the third configuration ends up with an empty
    // read list. The second one keeps the default body's 19 and 17.
    f.write("c_third.CfG", ConfigText("Third", 21).set("engine", "name = \"Third\"; version = 21;").str());
    f.write("other.CFG", ConfigText("Other").type("Zembrak3 IWAD detect configuration file").str());
    f.write("b_second.cfg", ConfigText("Second", 19).str());
    f.write("notes.txt", ConfigText("Text file").str());
    f.write("A_first.CFG", ConfigText("First", 21)
                               .set("engine", "name = \"First\"; version = 21; "
                                              "readversions { 19; 17; }")
                               .str());
    std::filesystem::create_directories(f.configFolder + "folder.cfg");

    modTables::ScanEngineConfigurations(f.program);
    const EngineConfigList& list = f.program.engineConfigs;
    // The files were written in the order c, b, A, so this expectation holds only if the scan
    // sorts by file name.
    const std::vector<std::pair<std::string, std::string>> names{{f.configFolder + "A_first.CFG", "First"},
                                                                 {f.configFolder + "b_second.cfg", "Second"},
                                                                 {f.configFolder + "c_third.CfG", "Third"}};
    EXPECT_EQ(names, list.engineConfigNames);
    // Names, versions and read versions are parallel lists: index 1 is b_second.cfg in all three.
    EXPECT_EQ((std::vector<int>{21, 19, 21}), list.engineConfigVersions);
    EXPECT_EQ((std::vector<std::vector<int>>{{19, 17}, {19, 17}, {}}), list.engineReadVersions);

    // A configuration reads its own version even when its read list lacks it, as with {2, 21,
    // true}, where that list is empty. Index 3 is one past the last entry and has to answer false
    // rather than read outside the lists.
    const struct {
        size_t config;
        int version;
        bool reads;
    } matches[] = {{0, 21, true},  {0, 19, true}, {0, 17, true},  {0, 20, false}, {1, 19, true},
                   {1, 21, false}, {2, 21, true}, {2, 19, false}, {3, 21, false}};
    for (const auto& m : matches)
        EXPECT_EQ(m.reads, list.readsVersion(m.config, m.version)) << m.config << " " << m.version;
    // Version 17 appears only in read lists, not as an engine's own version, so this needs the
    // lists to be searched too. No configuration mentions 18.
    EXPECT_TRUE(list.anyReadsVersion(17));
    EXPECT_FALSE(list.anyReadsVersion(18));

    // A second scan rebuilds the lists instead of adding to them.
    std::filesystem::remove(f.configFolder + "b_second.cfg");
    // With one file gone, the parallel lists must shrink together, or later indexes would pair a
    // name with another engine's read versions.
    modTables::ScanEngineConfigurations(f.program);
    EXPECT_EQ(2u, list.size());
    EXPECT_EQ(2u, list.engineReadVersions.size());
}

TEST(ScanEngineConfigurations, NoConfigFolderGivesAnEmptyList) {
    ConfigFixture f;
    // A leftover version is planted so that a scan which returns early on a missing folder without
    // clearing the lists would be caught.
    f.program.engineConfigs.engineConfigVersions = {21};
    f.program.programFolder = f.dir.folder() + "missing" + fileio::kSeparator;
    modTables::ScanEngineConfigurations(f.program);
    EXPECT_EQ(0u, f.program.engineConfigs.size());
    EXPECT_TRUE(f.program.engineConfigs.engineConfigVersions.empty());
}

TEST(LoadEngineConfiguration, TakesEveryKey) {
    ConfigFixture f;
    // Filled tables stand in for those of an earlier engine. The load must replace them with blank
    // records, which the comparisons against default-constructed vectors below check.
    f.program.defaultTables = SmallTables(true);
    ASSERT_TRUE(f.load(ConfigText("Test engine", 21, true)));
    const EngineValues& e = f.program.engine;
    EXPECT_EQ("Test engine", e.engineName);
    EXPECT_EQ(21, e.engineVersion);
    EXPECT_EQ((std::vector<int>{19, 17}), e.readVersions);
    EXPECT_TRUE(e.readsVersion(19));
    EXPECT_FALSE(e.readsVersion(20));
    EXPECT_EQ("test.cfg", e.engineConfigFile);
    EXPECT_EQ("test.tbl", e.engineTableFile);
    EXPECT_TRUE(e.allowExeRead);
    EXPECT_EQ(709905, e.exeSize);
    EXPECT_TRUE(e.extendedMode);
    EXPECT_EQ(108, e.offsets.datasegment);
    EXPECT_EQ(3000, e.offsets.sounds);
    EXPECT_EQ(9000, e.offsets.cheats);
    // SPECIAL before SOLID is the order of the file, not the alphabet, so the map must keep
    // insertion order.
    EXPECT_EQ((std::vector<std::string>{"SPECIAL", "SOLID"}), KeysOf(e.flagNames));
    // Tooltips are fetched by position, so their keys f0 and f1 play no part. The descriptions and
    // mnemonics below are looked up by key, with the number as text.
    EXPECT_EQ("Blocks movement", e.flagTooltips->valueAt(1).text());
    EXPECT_EQ("Look around", e.actionDescriptions->get("1").text());
    EXPECT_EQ("Look", e.codePointerMnemonics->get("1").text());
    EXPECT_EQ((std::vector<int32_t>{1, 3}), e.codePointerStates);
    EXPECT_EQ((std::vector<int32_t>{44, 88}), e.codePointerOffsets);
    ASSERT_TRUE(e.boomStrings);
    EXPECT_EQ("GOTMEGA", e.boomStrings->keyAt(1));
    // Each miscellaneous key has a fixed slot, whatever its place in the file: monstersinfight is
    // written second but lands in slot 21. A key that is not listed leaves its slot at 0, as slot
    // 1 shows.
    EXPECT_EQ(11, e.miscOffsets[0]);  // inithealth
    EXPECT_EQ(33, e.miscOffsets[10]); // soulspherehealth
    EXPECT_EQ(22, e.miscOffsets[21]); // monstersinfight
    EXPECT_EQ(0, e.miscOffsets[1]);

    const EngineTables& t = f.program.defaultTables;
    // A count in the file is the highest index, so things = 2 gives 3 records and states = 3 gives
    // 4.
    EXPECT_EQ((std::vector<ThingRecord>(3)), t.things);
    EXPECT_EQ((std::vector<std::string>{"Player", "Trooper", "Barrel"}), t.thingNames);
    EXPECT_EQ((std::vector<StateRecord>(4)), t.states);
    EXPECT_EQ((std::vector<int32_t>(4)), t.stateActions);
    EXPECT_EQ((std::vector<SoundRecord>(3)), t.sounds);
    EXPECT_EQ((std::vector<std::string>(3)), t.soundNames);
    EXPECT_EQ((std::vector<int32_t>(2)), t.spriteValues);
    EXPECT_EQ((std::vector<std::string>(2)), t.spriteNames);
    EXPECT_EQ((std::vector<StringRecord>(2)), t.strings);
    EXPECT_EQ((std::vector<WeaponRecord>(2)), t.weapons);
    EXPECT_EQ((std::vector<std::string>{"Fist", "Pistol"}), t.weaponNames);
    EXPECT_EQ((std::vector<AmmoRecord>(2)), t.ammo);
    EXPECT_EQ((std::vector<std::string>{"Bullets", "Shells"}), t.ammoNames);
    // Lengths and offsets come from two separate sections and are paired by position: 5 with 1234,
    // 6 with 5678.
    EXPECT_EQ((std::vector<CheatRecord>{{5, "", 1234}, {6, "", 5678}}), t.cheats);
}

// The item counts decide the table sizes and the name lists are fitted to them. With things = 136
// there are 137 names, the last 134 of them empty, while weapons = 0 leaves one weapon and drops
// "Pistol".
TEST(LoadEngineConfiguration, ListsThatDoNotFitTheTables) {
    ConfigFixture f;
    ASSERT_TRUE(
        f.load(ConfigText().set("itemcounts", "things = 136; states = 0; sounds = 0; sprites = 0; "
                                              "strings = -1; weapons = 0; ammunition = 4; cheats = 3;")));
    const EngineTables& t = f.program.defaultTables;
    ASSERT_EQ(137u, t.things.size());
    EXPECT_EQ("Barrel", t.thingNames[2]);
    EXPECT_EQ("", t.thingNames[136]);
    // A count of -1 is accepted and means an empty table, since -1 + 1 is 0.
    EXPECT_TRUE(t.strings.empty());
    EXPECT_EQ((std::vector<std::string>{"Fist"}), t.weaponNames);
    EXPECT_EQ((std::vector<std::string>{"Bullets", "Shells", "", "", ""}), t.ammoNames);
    // Two offsets and lengths are given for four cheats, so the last two records keep their
    // default values.
    EXPECT_EQ((std::vector<CheatRecord>{{5, "", 1234}, {6, "", 5678}, {}, {}}), t.cheats);
}

// The first load fills the optional values and the second file lacks them. Anything still set
// afterwards would have leaked from the first engine into the second.
TEST(LoadEngineConfiguration, OptionalPartsLeftOutStartEmpty) {
    ConfigFixture f;
    ASSERT_TRUE(f.load(ConfigText("First", 21, true), "first.cfg"));
    ASSERT_TRUE(f.load(ConfigText("Second", 19)
                           .without("offsets")
                           .without("boomstrings")
                           .without("cheatoffsets")
                           .without("cheatlengths")
                           .without("codepointerstostates")
                           .without("codepointeroffsets")
                           .without("miscellaneousoffsets")
                           .set("engine", "name = \"Second\"; version = 19; table = \"second.tbl\";"),
                       "second.cfg"));
    const EngineValues& e = f.program.engine;
    EXPECT_EQ("second.cfg", e.engineConfigFile);
    EXPECT_FALSE(e.extendedMode);
    EXPECT_FALSE(e.allowExeRead);
    EXPECT_TRUE(e.readVersions.empty());
    EXPECT_EQ(0, e.offsets.sounds);
    EXPECT_EQ(0, e.offsets.datasegment);
    EXPECT_FALSE(e.boomStrings);
    EXPECT_TRUE(e.codePointerStates.empty());
    EXPECT_TRUE(e.codePointerOffsets.empty());
    EXPECT_EQ((std::array<int32_t, 22>{}), e.miscOffsets);
    EXPECT_EQ((std::vector<CheatRecord>(2)), f.program.defaultTables.cheats);
}

TEST(LoadEngineConfiguration, RefusedFilesChangeNothing) {
    // The same values as the default itemcounts body, kept as a string so that single entries can
    // be cut out or replaced.
    const std::string counts = "things = 2; states = 3; sounds = 2; sprites = 1; strings = 1; weapons = 1; "
                               "ammunition = 1; cheats = 1;";
    // The first case differs from the accepted type only in letter case, so the comparison is
    // exact. Cutting just after the first "\r\n" removes the type line. The count -2 would ask for
    // -1 entries, and 2000000000 fits in 32 bits but is still refused.
    std::vector<std::pair<std::string, std::string>> cases{
        {"wrong type", ConfigText().type("Zembrak3 engine configuration file").str()},
        {"type as a number",
         "type = 5;\r\n" + ConfigText().str().substr(ConfigText().str().find("\r\n") + 2)},
        {"no type", ConfigText().str().substr(ConfigText().str().find("\r\n") + 2)},
        {"empty file", ""},
        {"flag names as a number", ConfigText().without("flagnames").str() + "flagnames = 3;\r\n"},
        {"negative count",
         ConfigText().set("itemcounts", "things = -2;" + counts.substr(counts.find(';') + 1)).str()},
        {"huge count",
         ConfigText().set("itemcounts", "things = 2000000000;" + counts.substr(counts.find(';') + 1)).str()},
    };
    // These nine sections are required. The other seven that ConfigText writes are the ones
    // OptionalPartsLeftOutStartEmpty removes.
    for (const char* key : {"engine", "itemcounts", "flagnames", "flagtooltips", "thingnames", "weaponnames",
                            "ammonames", "actiondescriptions", "codepointermnemonics"})
        cases.emplace_back(std::string("without ") + key, ConfigText().without(key).str());
    for (const char* count :
         {"things", "states", "sounds", "sprites", "strings", "weapons", "ammunition", "cheats"}) {
        std::string body = counts;
        const size_t at = body.find(std::string(count) + " =");
        // Erases from the key up to and including its semicolon: for states, at is 12 and the
        // semicolon is at 22, so 11 characters go.
        body.erase(at, body.find(';', at) + 1 - at);
        cases.emplace_back(std::string("without count of ") + count,
                           ConfigText().set("itemcounts", body).str());
    }

    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        ConfigFixture f;
        ASSERT_TRUE(f.load(ConfigText("Previous", 19, true), "previous.cfg"));
        // This has to follow the first load, which puts its own tables in defaultTables. The
        // distinct values then reveal even a partial overwrite by the refused file.
        f.program.defaultTables = SmallTables(true);
        f.ui.expectMessage("Invalid engine configuration file.", Icon::Exclamation);
        EXPECT_FALSE(modTables::LoadEngineConfiguration(f.program, f.write("bad.cfg", text)));
        EXPECT_EQ("Previous", f.program.engine.engineName);
        EXPECT_EQ("previous.cfg", f.program.engine.engineConfigFile);
        EXPECT_TRUE(f.program.engine.extendedMode);
        EXPECT_EQ(SmallTables(true), f.program.defaultTables);
        f.ui.verify();
    }

    // A path that does not exist gets the same message as a malformed file, and trying to read it
    // must not create it.
    ConfigFixture f;
    f.ui.expectMessage("Invalid engine configuration file.", Icon::Exclamation);
    EXPECT_FALSE(modTables::LoadEngineConfiguration(f.program, f.configFolder + "absent.cfg"));
    EXPECT_FALSE(std::filesystem::exists(f.configFolder + "absent.cfg"));
}
