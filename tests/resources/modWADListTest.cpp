/*
 * Checks the ordered set of WADs in which lumps and sprites are looked up. AddWad appends an
 * instance under a key made from its path, or replaces the one with that key; FindLump and
 * FindSprite then search from the newest entry back to the oldest and return the instance, the
 * lump number and the entry's index. The fixture's two WADs share some lump names, so each result
 * shows which of them answered.
 */
#include "resources/modWADList.h"

#include "core/modUtil.h"
#include "resources/clsWad.h"
#include "support/TempDir.h"
#include "support/WadBuilder.h"

#include <gtest/gtest.h>

using namespace modWADList;

namespace {

// Returns an instance even if the file is no WAD; it is then closed, which some tests want.
std::shared_ptr<clsWad> Open(const std::string& path) {
    auto wad = std::make_shared<clsWad>();
    wad->OpenWad(path);
    return wad;
}

// Each test gets fresh files and an empty set, and adds the WADs itself. dir must stay above iwad
// and pwad, because members are initialised in that order and both write into it. DUMMY shifts
// PLAYPAL to lump 1 in pwad while it is lump 0 in iwad, so a mixed-up number shows.
struct Registry : ::testing::Test {
    TempDir dir;
    WadSet wads;
    std::shared_ptr<clsWad> iwad = Open(dir.write("DOOM.WAD", WadBuilder("IWAD")
                                                                  .lump("PLAYPAL", "iwad palette")
                                                                  .lump("ONLYIWAD", "i")
                                                                  .lump("S_START")
                                                                  .lump("TROOA1", "iwad troo a1")
                                                                  .lump("TROOB0", "iwad troo b0")
                                                                  .lump("S_END")
                                                                  .bytes()));
    std::shared_ptr<clsWad> pwad = Open(dir.write("data.wad", WadBuilder("PWAD")
                                                                  .lump("DUMMY")
                                                                  .lump("PLAYPAL", "pwad palette")
                                                                  .lump("SS_START")
                                                                  .lump("TROOA1", "pwad troo a1")
                                                                  .lump("SS_END")
                                                                  .bytes()));
};

TEST_F(Registry, LaterRegisteredWadIsSearchedFirst) {
    ASSERT_TRUE(AddWad(wads, iwad));
    ASSERT_TRUE(AddWad(wads, pwad));
    // The key is the whole path in lower case, and index 0 is the WAD added first.
    EXPECT_EQ(wads.wadRegistry[0].first, modUtil::LowerCase(dir.file("DOOM.WAD")));

    struct Case {
        std::string name;
        std::shared_ptr<clsWad> wad;
        int32_t num, wadIndex;
    };
    // ONLYIWAD is absent from pwad, so the search goes on to index 0. So does S_START: pwad has
    // only SS_START, and names must match in full.
    const Case cases[] = {
        {"PLAYPAL", pwad, 1, 1},
        {" playpal", pwad, 1, 1},
        {"ONLYIWAD", iwad, 1, 0},
        {"S_START", iwad, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = FindLump(wads, c.name);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->wad, c.wad);
        EXPECT_EQ(found->num, c.num);
        EXPECT_EQ(found->wadIndex, c.wadIndex);
        EXPECT_EQ(found->name, c.name); // as passed, not cleaned
    }
    const auto palette = FindLump(wads, "PLAYPAL");
    EXPECT_EQ(palette->wad->ReadLumpString(palette->num), "pwad palette");
    EXPECT_FALSE(FindLump(wads, "NOSUCH"));

    const auto a1 = FindSprite(wads, "TROO", "A1");
    ASSERT_TRUE(a1);
    EXPECT_EQ(a1->wadIndex, 1);
    EXPECT_EQ(a1->name, "TROOA1");
    EXPECT_EQ(a1->wad->ReadLump(a1->num), "pwad troo a1");
    // The search falls back for each frame, not for the whole sprite: A1 comes from pwad, B0 from
    // iwad.
    const auto b0 = FindSprite(wads, "TROO", "B0");
    ASSERT_TRUE(b0);
    EXPECT_EQ(b0->wad, iwad);
    EXPECT_EQ(b0->wadIndex, 0);
    EXPECT_FALSE(FindSprite(wads, "BOSS", "A1"));
}

TEST_F(Registry, EmptyClosedAndAbsentInstances) {
    EXPECT_FALSE(FindLump(wads, "PLAYPAL"));
    EXPECT_FALSE(FindSprite(wads, "TROO", "A1"));
    EXPECT_FALSE(AddWad(wads, nullptr));
    EXPECT_TRUE(wads.wadRegistry.empty());

    // A closed instance registers under the empty key and answers nothing.
    auto closed = Open(dir.write("text.txt", "not a wad"));
    ASSERT_TRUE(AddWad(wads, iwad));
    ASSERT_TRUE(AddWad(wads, closed));
    EXPECT_EQ(wads.wadRegistry[1].first, "");
    // The closed instance at index 1 is asked first and finds nothing, which must not end the
    // search.
    const auto found = FindLump(wads, "PLAYPAL");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->wadIndex, 0);

    ClearWads(wads);
    EXPECT_FALSE(FindLump(wads, "PLAYPAL"));
}

TEST_F(Registry, SameKeyTwiceReplacesTheEntryInPlace) {
    ASSERT_TRUE(AddWad(wads, iwad));
    // A second instance on the same path has the same key, so the set stays at one entry and now
    // holds the new pointer.
    auto sameFile = Open(dir.file("DOOM.WAD"));
    ASSERT_TRUE(AddWad(wads, sameFile));
    ASSERT_EQ(wads.wadRegistry.size(), 1u);
    EXPECT_EQ(wads.wadRegistry[0].second, sameFile);

    // Two instances that both found no WAD share the empty key.
    ClearWads(wads);
    auto closed1 = std::make_shared<clsWad>(), closed2 = std::make_shared<clsWad>();
    // With iwad at index 0, the second closed instance has to replace the one at index 1 and leave
    // the first entry alone.
    ASSERT_TRUE(AddWad(wads, iwad));
    ASSERT_TRUE(AddWad(wads, closed1));
    ASSERT_TRUE(AddWad(wads, closed2));
    ASSERT_EQ(wads.wadRegistry.size(), 2u);
    EXPECT_EQ(wads.wadRegistry[1].second, closed2);
}

} // namespace
