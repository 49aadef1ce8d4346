/*
 * Checks how wadfile replaces or appends a lump, first on WAD images in memory and then on files.
 * ReplaceLump and AppendLump take the whole image and return a new one, or nothing if they refuse
 * it. ExpectOnlyLumpChanged parses the images before and after, and compares them lump by lump.
 * WriteLump adds the work on disk: it compares a stamp of the bytes read earlier, can keep a
 * backup, and must leave the file as it was when it fails.
 */
#include "resources/WadWriter.h"

#include "core/FileIO.h"
#include "support/TempDir.h"
#include "support/WadBuilder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <unistd.h>

namespace {

const char* const kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";

// An empty lump returns before its offset is used: that offset need not lie inside the file, and
// substr throws when it starts past the end.
std::string LumpBytes(std::string_view wad, const LumpEntry& e) {
    return e.size == 0 ? std::string()
                       : std::string(wad.substr(static_cast<size_t>(e.offset), static_cast<size_t>(e.size)));
}

// Every lump but `changed` has the same name and bytes at the same place in the
// directory; `changed` holds `data`.
void ExpectOnlyLumpChanged(std::string_view before, std::string_view after, size_t changed,
                           std::string_view data) {
    // Lumps are compared by name and content, not by offset, since a writer may move data. After
    // an append, changed is the index just past the old lumps, so the loop does not reach it and
    // only the last check covers it.
    const auto a = wadfile::ParseWad(before);
    const auto b = wadfile::ParseWad(after);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->header.tag, b->header.tag);
    // Keeps b->lumps[i] within range in the loop below.
    ASSERT_GE(b->lumps.size(), a->lumps.size());
    ASSERT_LT(changed, b->lumps.size());
    for (size_t i = 0; i < a->lumps.size(); ++i) {
        EXPECT_EQ(a->lumps[i].name, b->lumps[i].name) << "lump " << i;
        if (i != changed) {
            EXPECT_EQ(LumpBytes(before, a->lumps[i]), LumpBytes(after, b->lumps[i])) << "lump " << i;
        }
    }
    EXPECT_EQ(LumpBytes(after, b->lumps[changed]), data);
}

const std::string kOld = "Patch File for DeHackEd v3.0\r\nDoom version = 21\r\n";

TEST(WadWriter, ReplacingALumpKeepsEveryOtherLumpAndItsPlace) {
    const std::string wad = WadBuilder("PWAD")
                                .lump("MAP01")
                                .lump("THINGS", std::string(40, 't'))
                                .lump("DEHACKED", kOld)
                                .lump("S_START")
                                .lump("TROOA1", "picture")
                                .lump("S_END")
                                .bytes();
    // The three lengths differ in whether the new data fits where the old lay: longer does not,
    // shorter does, and empty needs no room. Lump 2 has neighbours with and without data on both
    // sides.
    const struct {
        const char* what;
        std::string data;
    } cases[] = {{"longer", kOld + "Thing 1\r\nHit points = 9\r\n"}, {"shorter", "x"}, {"empty", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto out = wadfile::ReplaceLump(wad, 2, c.data);
        ASSERT_TRUE(out);
        ExpectOnlyLumpChanged(wad, *out, 2, c.data);
        // Replacing must reuse the directory entry and not add a seventh.
        EXPECT_EQ(wadfile::ParseWad(*out)->lumps.size(), 6u);
    }
}

TEST(WadWriter, ALumpWhoseDataAnotherSharesLeavesItToTheOther) {
    // Two entries over the same bytes: the second must still read them.
    std::string wad = WadBuilder("PWAD").lump("DEHACKED", kOld).lump("OTHER", kOld).bytes();
    auto image = wadfile::ParseWad(wad);
    ASSERT_TRUE(image);
    const int32_t shared = image->lumps[0].offset;
    ByteWriter at;
    at.i32(shared);
    // A directory entry is 16 bytes: offset, size, then an 8-byte name. Adding 16 therefore
    // reaches the offset of entry 1, which is pointed at the bytes of entry 0. Its size can stay,
    // as both lumps were built from kOld.
    wad.replace(static_cast<size_t>(image->header.directoryOffset + 16), 4, at.data());
    const auto out = wadfile::ReplaceLump(wad, 0, "new");
    ASSERT_TRUE(out);
    ExpectOnlyLumpChanged(wad, *out, 0, "new");
}

TEST(WadWriter, AppendingAddsTheLumpAfterTheLastAndKeepsTheRest) {
    // The second WAD has no lumps at all, so the appended one becomes number 0.
    for (const std::string& wad :
         {WadBuilder("IWAD").lump("PLAYPAL", std::string(768, 'p')).lump("E1M1").bytes(),
          WadBuilder("PWAD").bytes()}) {
        const auto out = wadfile::AppendLump(wad, "DEHACKED", kOld);
        ASSERT_TRUE(out);
        const auto image = wadfile::ParseWad(*out);
        ASSERT_TRUE(image);
        const size_t last = image->lumps.size() - 1;
        // The last index equals the old number of lumps, which shows that exactly one entry was
        // added.
        EXPECT_EQ(last, wadfile::ParseWad(wad)->lumps.size());
        ExpectOnlyLumpChanged(wad, *out, last, kOld);
        EXPECT_EQ(wadfile::DehackedLumps(image->lumps), std::vector<int32_t>{static_cast<int32_t>(last)});
    }
}

TEST(WadWriter, RefusesWhatIsNotAWadOrALumpOutsideIt) {
    const std::string wad = WadBuilder().lump("DEHACKED", "x").bytes();
    std::string lying = wad;
    // Byte 4 is the low byte of the lump count, raised here from 1 to 9.
    lying[4] = 9; // more entries than the file holds
    EXPECT_FALSE(wadfile::ReplaceLump("Patch File for DeHackEd v3.0", 0, "x"));
    EXPECT_FALSE(wadfile::ReplaceLump(lying, 0, "x"));
    EXPECT_FALSE(wadfile::AppendLump(lying, "DEHACKED", "x"));
    // The WAD has one lump, so 1 is the first index past the end.
    EXPECT_FALSE(wadfile::ReplaceLump(wad, 1, "x"));
    EXPECT_FALSE(wadfile::ReplaceLump(wad, -1, "x"));
}

TEST(WadWriter, RefusesAWadWhoseOtherLumpLiesInItsHeaderOrDirectory) {
    // Writing moves the directory or changes its entries, and the header's count and
    // directory offset with them: a lump over those bytes would change.
    const std::string wad = WadBuilder("PWAD").lump("DEHACKED", kOld).lump("OTHER", "other").bytes();
    const auto image = wadfile::ParseWad(wad);
    ASSERT_TRUE(image);
    // Bytes 4 to 7 of the header hold the count and 8 to 11 the directory offset; the second case
    // overlaps just the last two of these. The third starts 8 bytes into the directory, so it
    // covers the name of entry 0 and the offset and size of entry 1.
    const struct {
        const char* what;
        int32_t offset, size;
    } cases[] = {{"the header's count", 4, 4},
                 {"the directory offset", 10, 2},
                 {"the directory", image->header.directoryOffset + 8, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string odd = wad;
        ByteWriter entry;
        entry.i32(c.offset);
        entry.i32(c.size);
        // Replaces offset and size of OTHER, the second entry, and leaves its name alone.
        odd.replace(static_cast<size_t>(image->header.directoryOffset + 16), 8, entry.data());
        // The image must parse, or the refusals below would only show that the reader rejected it.
        ASSERT_TRUE(wadfile::ParseWad(odd)) << "the reader takes it";
        EXPECT_FALSE(wadfile::ReplaceLump(odd, 0, "new"));
        EXPECT_FALSE(wadfile::AppendLump(odd, "DEHACKED", "new"));
    }
}

TEST(WadWriter, FindsDehackedLumpsWhateverTheirCase) {
    const auto image = wadfile::ParseWad(
        WadBuilder().lump("DEHACKED").lump("MAP01").lump("dehacked").lump("DEHACKE").bytes());
    ASSERT_TRUE(image);
    // The lower-case name counts, while DEHACKE, one letter short, does not.
    EXPECT_EQ(wadfile::DehackedLumps(image->lumps), (std::vector<int32_t>{0, 2}));
}

TEST(WadWriter, FreedoomsDehackedLumpIsReplacedAloneInItsIwad) {
    const auto wad = fileio::ReadFile(kFreedoom2);
    ASSERT_TRUE(wad) << kFreedoom2 << " (Debian's freedoom package)";
    const auto image = wadfile::ParseWad(*wad);
    ASSERT_TRUE(image);
    const std::vector<int32_t> dehacked = wadfile::DehackedLumps(image->lumps);
    ASSERT_EQ(dehacked.size(), 1u);
    // Adds a line to the existing text, so the new lump is longer than the old one.
    const std::string data = LumpBytes(*wad, image->lumps[static_cast<size_t>(dehacked[0])]) + "# edited\r\n";
    const auto out = wadfile::ReplaceLump(*wad, dehacked[0], data);
    ASSERT_TRUE(out);
    ExpectOnlyLumpChanged(*wad, *out, static_cast<size_t>(dehacked[0]), data);
}

TEST(WadWriter, WritingRefusesAWadChangedOnDiskAndKeepsABackup) {
    TempDir dir;
    const std::string original = WadBuilder().lump("DEHACKED", kOld).bytes();
    const std::string path = dir.write("mod.wad", original);
    // Stands for the moment the WAD was read; the file is then changed behind the stamp's back.
    const wadfile::FileStamp stamp = wadfile::StampOf(original);

    std::string error;
    const std::string changed = WadBuilder().lump("DEHACKED", kOld + "#\r\n").bytes();
    dir.write("mod.wad", changed);
    // With a stale stamp nothing may be written: the file keeps the other change and no backup
    // appears.
    EXPECT_EQ(wadfile::WriteLump(path, 0, "new", stamp, true, &error), wadfile::WadWrite::ChangedOnDisk);
    EXPECT_NE(error.find("changed"), std::string::npos) << error;
    EXPECT_EQ(ReadAll(path), changed);
    EXPECT_FALSE(fileio::FileExists(path + ".bak"));

    EXPECT_EQ(wadfile::WriteLump(path, 0, "new", wadfile::StampOf(changed), true, &error),
              wadfile::WadWrite::Written)
        << error;
    // The backup holds the bytes that were on disk just before this write, not those the test
    // started with.
    EXPECT_EQ(ReadAll(path + ".bak"), changed);
    ExpectOnlyLumpChanged(changed, ReadAll(path), 0, "new");

    // Without a stamp the check for changes is skipped, so the result depends on the content
    // alone.
    EXPECT_EQ(wadfile::WriteLump(dir.write("text.wad", "not a wad"), 0, "x", std::nullopt, false, &error),
              wadfile::WadWrite::NotAWad);
}

TEST(WadWriter, AStampTellsAChangeOfTheSameSizeApart) {
    const std::string wad = WadBuilder().lump("DEHACKED", kOld).lump("MAP01").bytes();
    const wadfile::FileStamp stamp = wadfile::StampOf(wad);
    // In the first word, inside one further on, and among the bytes after the last whole word.
    for (const size_t at : {size_t{0}, size_t{21}, wad.size() - 1}) {
        std::string changed = wad;
        // Flipping one bit guarantees a different byte whatever was there, while the size stays
        // equal.
        changed[at] = static_cast<char>(changed[at] ^ 0x40);
        EXPECT_NE(stamp, wadfile::StampOf(changed)) << "byte " << at;
    }
    // A copy in another string gives the same stamp, so it depends on the bytes and not on where
    // they are held.
    EXPECT_EQ(stamp, wadfile::StampOf(std::string(wad)));
}

TEST(WadWriter, AFailedWriteLeavesTheWadIntact) {
    namespace fs = std::filesystem;
    // The super-user writes into read-only folders, so that case needs another user.
    const bool root = geteuid() == 0;
    const struct {
        const char* what;
        const char* locked; // made read-only, relative to the test folder
    } cases[] = {{"read-only WAD", "ro/mod.wad"}, {"read-only folder", "ro"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (root && std::string(c.locked) == "ro") continue;
        TempDir dir;
        fs::create_directories(dir.path() / "ro");
        const std::string original = WadBuilder().lump("DEHACKED", kOld).lump("MAP01").bytes();
        const std::string path = dir.write("ro/mod.wad", original);
        // Takes away write permission only. The execute bit matters for the folder case: without
        // it the WAD inside could not be reached, and the write would fail for a different reason.
        fs::permissions(dir.path() / c.locked, fs::perms::owner_read | fs::perms::owner_exec);
        std::string error;
        EXPECT_EQ(wadfile::WriteLump(path, 0, "new", wadfile::StampOf(original), false, &error),
                  wadfile::WadWrite::Failed);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(ReadAll(path), original);
        // Gives write permission back, because files in a read-only folder cannot be deleted when
        // the test folder is cleaned up.
        fs::permissions(dir.path() / c.locked, fs::perms::owner_all);
        // The folder must hold one entry, the WAD itself.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "ro"), fs::directory_iterator()), 1)
            << "no temporary file is left behind";
    }
}

} // namespace
