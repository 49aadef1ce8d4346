/*
 * Checks how clsWad opens a WAD file, finds lumps by name or sprite frame and reads their bytes.
 * Nearly all tests write a small file into a TempDir, open it and compare the answers with a table
 * of expected lump numbers; one reads Freedoom files from fixed paths. WadBuilder makes the
 * well-formed files, while Header and Entry lay out raw bytes so that a directory can claim things
 * its file does not hold. ExpectClosed describes the state an instance has when it holds no WAD.
 */
#include "resources/clsWad.h"

#include "support/TempDir.h"
#include "support/WadBuilder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Fixed system paths: where a file is not installed, its test fails at the isOpen check instead of
// being skipped.
const char* const kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";
const char* const kFreedoom1 = "/usr/share/games/doom/freedoom1.wad";

// Gives the 12 bytes at the start of a WAD. The tag is written as passed, so it must be four
// characters long or both numbers land in the wrong place.
std::string Header(const std::string& tag, int32_t count, int32_t dirOffset) {
    ByteWriter w;
    w.bytes(tag);
    w.i32(count);
    w.i32(dirOffset);
    return w.take();
}

// Gives one 16-byte directory entry. Offset and size are not checked, which lets a test describe a
// lump that cannot exist.
std::string Entry(int32_t offset, int32_t size, std::string name) {
    ByteWriter w;
    w.i32(offset);
    w.i32(size);
    // Pads with zero bytes or cuts, so the name field is eight bytes whatever is passed: "A"
    // becomes A and seven zeros.
    name.resize(8, '\0');
    w.bytes(name);
    return w.take();
}

// Type 1 is also a valid type for an open WAD, and "-1" is also what an open WAD without lumps
// reports, so isOpen is the value that tells the two states apart.
void ExpectClosed(const clsWad& wad) {
    EXPECT_FALSE(wad.isOpen());
    EXPECT_EQ(wad.WadType(), 1);
    EXPECT_EQ(wad.WadFileName(), "");
    EXPECT_EQ(wad.WadLumps(), "-1");
    EXPECT_TRUE(wad.directory().empty());
    EXPECT_EQ(wad.NumForName("DATA"), -1);
}

TEST(clsWad, FreedoomIwadsOpenWithTheirPaletteAndSprites) {
    for (const char* path : {kFreedoom1, kFreedoom2}) {
        SCOPED_TRACE(path);
        clsWad wad;
        wad.OpenWad(path);
        // A failed ASSERT leaves the whole test, so the second file is not looked at when the
        // first does not open.
        ASSERT_TRUE(wad.isOpen());
        EXPECT_EQ(wad.WadType(), 0);
        EXPECT_EQ(wad.WadFileName(), path);
        EXPECT_EQ(wad.WadSize(), static_cast<int32_t>(std::filesystem::file_size(path)));
        const int32_t playpal = wad.NumForName("PLAYPAL");
        ASSERT_GE(playpal, 0);
        EXPECT_EQ(wad.lumpName(playpal), "PLAYPAL");
        const std::string palette = wad.ReadLumpString(playpal);
        EXPECT_EQ(palette.size(), static_cast<size_t>(wad.LumpSize(playpal)));
        // One palette is 256 colours of 3 bytes, 768 in all; the lump may hold several.
        EXPECT_GE(palette.size(), 768u);
        EXPECT_FALSE(wad.spriteIndex().empty());
        for (const char* sprite : {"PLAY", "TROO"}) {
            const int32_t n = wad.NumForSprite(sprite, "A1");
            ASSERT_GE(n, 0) << sprite;
            // Only six characters are compared because a lump name can go on with a second frame
            // pair, as in TROOA2A8.
            EXPECT_EQ(wad.lumpName(n).substr(0, 6), std::string(sprite) + "A1");
        }
        EXPECT_EQ(wad.NumForSprite("PLAY", "A0"), -1);
    }
}

// The key loses its outer spaces and is upper-cased. A stored name has zero bytes inside it read
// as spaces and is trimmed, but keeps its case, so a lump stored as "lower" cannot be found by any
// spelling.
TEST(clsWad, NumForNameCleansStoredNamesAndUpperCasesOnlyTheKey) {
    TempDir dir;
    clsWad wad;
    // Lumps are numbered from 0 in the order they are added, so the two PLAYPAL lumps are 0 and 2.
    // The explicit length 5 keeps the zero byte and the CD behind it in the string.
    wad.OpenWad(dir.write("names.wad", WadBuilder()
                                           .lump("PLAYPAL", "first")
                                           .lump("lower", "x")
                                           .lump("PLAYPAL", "second")
                                           .lump(std::string("AB\0CD", 5), "y")
                                           .lump("EIGHTCHR", "z")
                                           .lump(" SPACED", "w")
                                           .bytes()));
    ASSERT_TRUE(wad.isOpen());
    struct Case {
        std::string key;
        int32_t lump;
    };
    // "  playpal " becomes PLAYPAL and gives 0, not 2: the first of two equal names wins. "AB CD"
    // finds lump 3, whose zero byte counts as a space. Nine characters are not cut to eight, and a
    // tab is not trimmed.
    const Case cases[] = {
        {"PLAYPAL", 0}, {"  playpal ", 0}, {"PlayPal", 0}, {"lower", -1},     {"LOWER", -1},     {"AB CD", 3},
        {"AB", -1},     {"EIGHTCHR", 4},   {"SPACED", 5},  {"EIGHTCHRS", -1}, {"\tPLAYPAL", -1}, {"", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(wad.NumForName(c.key), c.lump) << "key \"" << c.key << "\"";
    EXPECT_EQ(wad.ReadLumpString(0), "first");
    // lumpName drops the zero padding but not the case; the directory entry below keeps all eight
    // bytes.
    EXPECT_EQ(wad.lumpName(1), "lower");
    EXPECT_EQ(wad.directory()[3].name, std::string("AB\0CD\0\0\0", 8)); // stored as read
}

// The index holds directory numbers, not positions in the block: in the plain block TROOA1 is lump
// 2 and TROOB1 lump 3. Collecting begins at the first start marker and stops at the first end
// marker after it, or at the last lump if there is none. A further start marker inside the block
// is left out of the index.
TEST(clsWad, SpriteIndexFollowsTheFirstMarkerBlock) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::vector<int32_t> index;
    };
    const Case cases[] = {
        {"plain block", {"PLAYPAL", "S_START", "TROOA1", "TROOB1", "S_END", "FLAT"}, {2, 3}},
        {"double-letter markers", {"SS_START", "TROOA1", "SS_END"}, {1}},
        {"end before start", {"S_END", "S_START", "TROOA1", "S_END"}, {}},
        {"second block ignored", {"S_START", "TROOA1", "S_END", "S_START", "BOSSA1", "S_END"}, {1}},
        {"start inside block", {"S_START", "TROOA1", "SS_START", "BOSSA1", "S_END"}, {1, 3}},
        {"no end marker", {"S_START", "TROOA1", "BOSSA1"}, {1, 2}},
        {"lower-case markers", {"s_start", "TROOA1", "s_end"}, {}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WadBuilder b;
        // Markers get a byte of data too, so they have to be recognised by name and not by a size
        // of zero.
        for (const auto& n : c.names) b.lump(n, "p");
        clsWad wad;
        wad.OpenWad(dir.write("sprites.wad", b.bytes()));
        ASSERT_TRUE(wad.isOpen());
        EXPECT_EQ(wad.spriteIndex(), c.index);
    }
}

// The lumps are numbered 0 to 6. TROO with A1 gives 3: lump 0 lies before S_START, lump 2 carries
// A2 and A8, and lump 4 repeats lump 3. Sprite and pair are neither trimmed nor upper-cased, so
// only "troo" with "b1" reaches lump 5.
TEST(clsWad, NumForSpriteMatchesEitherFramePairExactly) {
    TempDir dir;
    clsWad wad;
    wad.OpenWad(dir.write("sprites.wad", WadBuilder()
                                             .lump("TROOA1", "outside")
                                             .lump("S_START")
                                             .lump("TROOA2A8", "a")
                                             .lump("TROOA1", "b")
                                             .lump("TROOA1", "c")
                                             .lump("troob1", "d")
                                             .lump("S_END")
                                             .bytes()));
    struct Case {
        std::string sprite, pair;
        int32_t lump;
    };
    const Case cases[] = {
        {"TROO", "A2", 2},  {"TROO", "A8", 2}, {"TROO", "A1", 3},   {"TROO", "B1", -1}, {"troo", "b1", 5},
        {"troo", "A1", -1}, {"TRO", "A1", -1}, {"TROO ", "A1", -1}, {"TROO", "A", -1},  {"BOSS", "A1", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(wad.NumForSprite(c.sprite, c.pair), c.lump) << c.sprite << c.pair;
}

TEST(clsWad, LyingOrForeignFilesCountAsNotAWad) {
    const std::string payload = "0123456789abcdef";
    struct Case {
        const char* what;
        std::string bytes;
    };
    // With the payload the directory starts at 12 + 16 = 28 and one entry ends the file at 44, so
    // a lump at 12 of size 33 ends one byte too late, at 45. The count 0x10000001 times 16 is 16
    // in 32 bits, which would pass for a single entry. Offset -4 with size 8 ends inside the file,
    // so only a test of the sign rejects it.
    const Case cases[] = {
        {"empty file", ""},
        {"shorter than a header", "IWAD\1\0\0"},
        {"text file", "This is just some text, nothing like a WAD at all.\r\n"},
        {"lower-case tag", Header("iwad", 0, 12)},
        {"other tag", Header("WAD2", 0, 12)},
        {"negative lump count", Header("PWAD", -1, 12) + Entry(12, 0, "A")},
        {"count larger than the file can hold", Header("PWAD", 1000000, 12) + Entry(12, 0, "A")},
        {"count that overflows 32 bits times 16", Header("PWAD", 0x10000001, 12) + Entry(12, 0, "A")},
        {"negative directory offset", Header("PWAD", 1, -4) + Entry(0, 0, "A")},
        {"directory past the end", Header("PWAD", 1, 20) + Entry(0, 0, "A")},
        {"directory offset near 2^31", Header("PWAD", 1, 0x7FFFFFF8) + Entry(0, 0, "A")},
        {"lump past the end", Header("PWAD", 1, 28) + payload + Entry(12, 33, "A")},
        {"lump starting past the end", Header("PWAD", 1, 28) + payload + Entry(100, 1, "A")},
        {"negative lump size", Header("PWAD", 1, 28) + payload + Entry(12, -1, "A")},
        {"negative lump offset", Header("PWAD", 1, 28) + payload + Entry(-4, 8, "A")},
        {"offset plus size overflowing 32 bits",
         Header("PWAD", 1, 28) + payload + Entry(0x7FFFFFFF, 0x7FFFFFFF, "A")},
        {"second entry bad", Header("PWAD", 2, 28) + payload + Entry(12, 4, "A") + Entry(12, 49, "B")},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clsWad wad;
        wad.OpenWad(dir.write("bad.wad", c.bytes));
        ExpectClosed(wad);
        // An open instance that is handed such a file ends up closed as well.
        clsWad open;
        open.OpenWad(dir.write("good.wad", WadBuilder("IWAD").lump("DATA", "x").bytes()));
        ASSERT_TRUE(open.isOpen());
        // bad.wad still holds the bytes written at the top of this pass. Unlike a missing file, a
        // file that is there but is no WAD closes the one that was open.
        open.OpenWad(dir.file("bad.wad"));
        ExpectClosed(open);
    }
}

TEST(clsWad, EdgeDirectoriesThatTellTheTruthOpen) {
    const std::string payload = "0123456789abcdef";
    struct Case {
        const char* what;
        std::string bytes;
        int32_t lumps;
    };
    // The third case puts the directory first: 12 + 16 = 28 is where the payload starts, and 28 +
    // 16 = 44 is exactly the file size. For an empty lump the offset is not checked, since no byte
    // is read from it.
    const Case cases[] = {
        {"no lumps, bare header", Header("IWAD", 0, 12), 0},
        {"no lumps, offset at the end", Header("PWAD", 0, 12) + payload, 0},
        {"lump ending exactly at the file end", Header("PWAD", 1, 12) + Entry(28, 16, "A") + payload, 1},
        {"empty lump with a junk offset", Header("PWAD", 1, 28) + payload + Entry(-99999, 0, "A"), 1},
        {"directory inside the header region", Header("PWAD", 0, 0), 0},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clsWad wad;
        wad.OpenWad(dir.write("edge.wad", c.bytes));
        ASSERT_TRUE(wad.isOpen());
        // WadLumps gives the number of the last lump as text: "0" for one lump, "-1" for none.
        EXPECT_EQ(wad.WadLumps(), std::to_string(c.lumps - 1));
        EXPECT_EQ(wad.WadSize(), static_cast<int32_t>(c.bytes.size()));
    }
    // These rows are picked by position, so a row added above them in the table changes which file
    // is opened here.
    clsWad wad;
    wad.OpenWad(dir.write("edge.wad", cases[2].bytes));
    EXPECT_EQ(wad.ReadLump(0), payload);
    wad.OpenWad(dir.write("edge2.wad", cases[3].bytes));
    EXPECT_EQ(wad.ReadLump(0), "");
    EXPECT_EQ(wad.LumpOffset(0), -99999);
}

TEST(clsWad, MissingFileLeavesTheOpenWadSearchable) {
    TempDir dir;
    const std::string path = dir.write("a.wad", WadBuilder("IWAD").lump("DATA", "abc").bytes());
    clsWad wad;
    wad.OpenWad(dir.file("missing.wad"));
    ExpectClosed(wad);
    wad.OpenWad(path);
    // A path that cannot be opened as a file leaves the instance as it was; the read at the end
    // shows that its stream still works after two such attempts.
    wad.OpenWad(dir.file("missing.wad"));
    wad.OpenWad(dir.folder()); // a folder is no file either
    EXPECT_EQ(wad.WadFileName(), path);
    EXPECT_EQ(wad.ReadLump(wad.NumForName("DATA")), "abc");
}

TEST(clsWad, ReadsStayInsideTheDirectoryAndTheFile) {
    TempDir dir;
    // The literal is split because \xffb would be read as one hex number, and the length 4 keeps
    // the zero byte. DATA fills bytes 12 to 15 and TAIL starts at 16.
    const std::string path = dir.write("a.wad", WadBuilder("PWAD")
                                                    .lump("EMPTY")
                                                    .lump("DATA", std::string("a\0\xff"
                                                                              "b",
                                                                              4))
                                                    .lump("TAIL", std::string(100, 'z'))
                                                    .bytes());
    clsWad wad;
    wad.OpenWad(path);
    ASSERT_TRUE(wad.isOpen());
    EXPECT_EQ(wad.ReadLump(0), "");
    EXPECT_EQ(wad.ReadLumpString(1), std::string("a\0\xff"
                                                 "b",
                                                 4));
    // With three lumps the valid numbers are 0 to 2, so 3 is the first one past the end.
    for (int32_t bad : {-1, -2, 3, 1000}) EXPECT_EQ(wad.ReadLump(bad), "") << bad;
    EXPECT_EQ(wad.lumpName(3), "");
    EXPECT_EQ(wad.LumpSize(-5), 0);
    EXPECT_EQ(wad.SeekLump(3), nullptr);
    std::istream* in = wad.SeekLump(1);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->get(), 'a');

    // A file cut short behind our back yields the bytes that are still there.
    const auto fullSize = std::filesystem::file_size(path);
    // Keeps the header, DATA and ten of TAIL's 100 bytes. The directory on disk is cut off as
    // well, so the read relies on the entries kept since OpenWad.
    std::filesystem::resize_file(path, 12 + 4 + 10);
    EXPECT_EQ(wad.ReadLump(2), std::string(10, 'z'));
    // Growing the file fills it with zero bytes, so only DATA, which was never cut, can be
    // compared. Reading it shows that the short read before did not leave the stream unusable.
    std::filesystem::resize_file(path, fullSize);
    EXPECT_EQ(wad.ReadLump(1), std::string("a\0\xff"
                                           "b",
                                           4));
}

TEST(clsWad, WadTypeWritesOnlyKnownTags) {
    TempDir dir;
    clsWad wad;
    wad.OpenWad(dir.write("a.wad", WadBuilder("PWAD").bytes()));
    wad.WadType(0);
    EXPECT_EQ(wad.WadType(), 0);
    // The type is 0 at this point, so an ignored 7 can be told from one that falls back to 1.
    wad.WadType(7);
    EXPECT_EQ(wad.WadType(), 0);
    wad.WadType(1);
    EXPECT_EQ(wad.WadType(), 1);
}

} // namespace
