/*
 * Checks the path from raw picture and palette bytes to what a picture box shows. The first tests
 * drive clsBitmap directly: a palette is set, Create allocates the pixels and takes the colours,
 * then renderDoomImage draws posts into them. The modPicture tests go one layer up, with
 * RecordingSurface in the place of the widget, and check position, colours and clearing. The
 * Sprites fixture registers two small WADs to pin down which lump a sprite frame resolves to, and
 * a last test does the same with the installed Freedoom IWAD. Pixels are compared as rows of
 * palette indices.
 */
#include "resources/modPicture.h"

#include "core/modParse.h"
#include "program/Program.h"
#include "resources/clsWad.h"
#include "resources/modWADList.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "support/WadBuilder.h"

#include <gtest/gtest.h>

namespace {

// Remembers what was shown, as the picture box widget would.
struct RecordingSurface : PictureSurface {
    // The box size that centring is computed from; tests may overwrite it before drawing.
    int32_t w = 100, h = 80;
    int clears = 0;
    bool shown = false;
    int32_t x = 0, y = 0, scale = 0, width = 0, height = 0;
    std::vector<std::string> rows; // palette indices, top to bottom
    std::array<RgbQuad, 256> colors{};

    int32_t surfaceWidth() const override { return w; }
    int32_t surfaceHeight() const override { return h; }
    // Resetting shown here makes the order visible: a test that finds shown true and clears equal
    // to 1 knows the box was cleared before the picture was shown, not after.
    void clearPicture() override {
        ++clears;
        shown = false;
    }
    // Copies everything out of the bitmap, because the reference need not stay valid after the
    // call. Rows hold palette indices; the colours they map to are kept apart in colors.
    void showPicture(const clsBitmap& b, int32_t px, int32_t py, int32_t s) override {
        shown = true;
        x = px, y = py, scale = s, width = b.width(), height = b.height();
        colors = b.colorTable();
        rows.clear();
        for (int32_t r = 0; r < b.height(); ++r) {
            std::string row;
            for (int32_t c = 0; c < b.width(); ++c) row.push_back(static_cast<char>(b.pixel(c, r)));
            rows.push_back(row);
        }
    }
};

// Builds 256 red, green, blue triples in which the three channels differ, so that swapped channels
// show up in a comparison. Entry 200 is red 200, green 55, blue 100.
std::string Palette() {
    std::string p;
    for (int i = 0; i < 256; ++i)
        p += {static_cast<char>(i), static_cast<char>(255 - i), static_cast<char>(i / 2)};
    return p;
}

// Reads through pixel() instead of the raw buffer, so the padding bytes at the end of a stride
// never enter the comparison.
std::vector<std::string> Rows(const clsBitmap& b) {
    std::vector<std::string> rows;
    for (int32_t r = 0; r < b.height(); ++r) {
        std::string row;
        for (int32_t c = 0; c < b.width(); ++c) row.push_back(static_cast<char>(b.pixel(c, r)));
        rows.push_back(row);
    }
    return rows;
}

const char X = static_cast<char>(255); // transparent in PictureLump

TEST(clsBitmap, RowStrideRoundsTheWidthUpToFourBytes) {
    // Each row takes the next multiple of four bytes: width 5 needs 8 and width 9 needs 12, while
    // 4, 8 and 320 stay as they are.
    const std::pair<int32_t, int32_t> cases[] = {{1, 4}, {3, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 12}, {320, 320}};
    for (const auto& [width, stride] : cases) {
        clsBitmap b;
        ASSERT_TRUE(b.Create(width, 2, 7));
        EXPECT_EQ(b.rowStride(), stride) << width;
        EXPECT_EQ(b.pixels().size(), static_cast<size_t>(2 * stride));
        EXPECT_EQ(b.pixels(), std::vector<uint8_t>(static_cast<size_t>(2 * stride), 7)); // padding filled too
    }
}

TEST(clsBitmap, CreateRefusesSizesThatAreNotPositiveOrTooBig) {
    // The last pair is just past the limit: 4096 x 4096 is accepted below, one more column is not.
    // 32767 x 32767 covers the largest size a 16-bit picture header can state.
    const std::pair<int32_t, int32_t> cases[] = {{0, 5},  {5, 0},         {-3, 5},
                                                 {5, -1}, {32767, 32767}, {4097, 4096}};
    for (const auto& [w, h] : cases) {
        clsBitmap b;
        EXPECT_FALSE(b.Create(w, h, 0)) << w << "x" << h;
        EXPECT_FALSE(b.isCreated());
        b.renderDoomImage(PictureLump({"\1"}), 0, 0); // harmless on no image
        b.Inject("abc");
    }
    clsBitmap b;
    EXPECT_TRUE(b.Create(4096, 4096, 0));
    // Injected bytes fill the buffer, padding included, and stop at its end.
    ASSERT_TRUE(b.Create(3, 2, 0));
    // Width 3 gives a stride of 4, so two rows make a buffer of 8 bytes. Ten bytes are offered and
    // the last two, "ij", are dropped.
    b.Inject("abcdefghij");
    EXPECT_EQ(std::string(b.pixels().begin(), b.pixels().end()), "abcdefgh");
}

TEST(clsBitmap, PaletteComesFromRgbTriplesAndShortDataLeavesBlack) {
    clsBitmap b;
    // Five bytes make one whole triple and two thirds of the next. The input runs red, green,
    // blue, but RgbQuad is laid out blue, green, red, which is why the expected values appear
    // reversed.
    b.setPalette(std::string("\x10\x20\x30\x40\x50", 5));
    ASSERT_TRUE(b.Create(1, 1, 0));
    EXPECT_EQ(b.colorTable()[0], (RgbQuad{0x30, 0x20, 0x10, 0}));
    EXPECT_EQ(b.colorTable()[1], (RgbQuad{0, 0x50, 0x40, 0})); // its blue byte is missing
    EXPECT_EQ(b.colorTable()[255], RgbQuad{});

    const std::string full = Palette();
    // Setting a palette does not touch an image that already exists, so entry 1 still has its old
    // colour until Create runs again. Callers have to set the palette first and create the bitmap
    // second.
    b.setPalette(full + "trailing bytes ignored");
    EXPECT_EQ(b.colorTable()[1], (RgbQuad{0, 0x50, 0x40, 0})) << "the colour table is copied by Create";
    ASSERT_TRUE(b.Create(1, 1, 0));
    EXPECT_EQ(b.colorTable()[200], (RgbQuad{100, 55, 200, 0}));
}

TEST(clsBitmap, DecodesPostsAndLeavesUncoveredPixelsInTheFillColour) {
    // The columns cover the different shapes: pixels at the top only, none at all, a full column,
    // and pixels at the bottom only.
    const std::vector<std::string> rows = {
        {1, X, 3, X},
        {4, X, 6, 7},
        {X, X, 9, 10},
    };
    clsBitmap b;
    ASSERT_TRUE(b.Create(4, 3, 0));
    b.renderDoomImage(PictureLump(rows), 0, 0);
    const std::vector<std::string> expected = {
        {1, 0, 3, 0},
        {4, 0, 6, 7},
        {0, 0, 9, 10},
    };
    EXPECT_EQ(Rows(b), expected);

    // Drawn shifted, pixels outside the image are dropped.
    ASSERT_TRUE(b.Create(4, 3, 5));
    // Source pixel (c, r) lands at (c - 1, r + 1). Column 0 falls off the left edge and row 2 off
    // the bottom, so the 3 from (2, 0) ends up at (1, 1), and the fill colour 5 remains wherever
    // nothing was drawn.
    b.renderDoomImage(PictureLump(rows), -1, 1);
    const std::vector<std::string> shifted = {
        {5, 5, 5, 5},
        {5, 3, 5, 5},
        {5, 6, 7, 5},
    };
    EXPECT_EQ(Rows(b), shifted);
}

TEST(clsBitmap, DamagedPicturesDrawOnlyWhatLiesInsideTheData) {
    // The 8-byte header and two 4-byte column offsets take 16 bytes. Each column is then 7 bytes
    // long: top row, count, a pad byte, two pixels, a pad byte and the closing 255. The first one
    // therefore ends with its 255 at 22, and the second has its count at 24 and its pixels at 26
    // and 27. The cases below cut or redirect the data at these places.
    const std::string good = PictureLump({{1, 2}, {3, 4}}); // columns at 16 and 23
    // Overwrites four bytes of a copy in little-endian order, going through uint32_t so that a
    // negative value gives its two's complement bytes. Position 0 covers width and height
    // together, 8 the first column's offset and 12 the second's.
    auto withI32 = [](std::string s, size_t at, int32_t v) {
        for (int i = 0; i < 4; ++i)
            s[at + i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
        return s;
    };
    struct Case {
        const char* what;
        std::string data;
        std::vector<std::string> rows;
    };
    // One damaged column must not spoil the other: with the first offset out of range, the second
    // column still shows 2 and 4. Cutting at 24 + 3 keeps bytes 0 to 26, so the pixel 2 survives
    // and the 4 below it is lost. In the last case 0x00020040 reads as width 64 and height 2,
    // though only two columns were written.
    const Case cases[] = {
        {"intact", good, {{1, 2}, {3, 4}}},
        {"empty data", "", {{0, 0}, {0, 0}}},
        {"column table cut short", good.substr(0, 13), {{0, 0}, {0, 0}}},
        {"column offset past the end", withI32(good, 8, 1000), {{0, 2}, {0, 4}}},
        {"negative column offset", withI32(good, 12, -8), {{1, 0}, {3, 0}}},
        {"offset at the last byte",
         withI32(good, 8, static_cast<int32_t>(good.size() - 1)),
         {{0, 2}, {0, 4}}},
        {"post cut inside its pixels", good.substr(0, 24 + 3), {{1, 2}, {3, 0}}},
        {"post cut after its count", good.substr(0, 24 + 2), {{1, 0}, {3, 0}}},
        {"column starts with 255", withI32(good, 8, 22), {{0, 2}, {0, 4}}},
        {"width claims more columns", withI32(good, 0, 0x00020040), {{1, 2}, {3, 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clsBitmap b;
        // The bitmap keeps its own size of 2 x 2 whatever the header claims, so columns beyond the
        // second have nowhere to go.
        ASSERT_TRUE(b.Create(2, 2, 0));
        b.renderDoomImage(c.data, 0, 0);
        EXPECT_EQ(Rows(b), c.rows);
    }
}

// One column of the given posts (top row, pixels), ended by 255.
std::string OneColumnPicture(int16_t height, const std::vector<std::pair<uint8_t, std::string>>& posts) {
    ByteWriter w;
    w.i16(1);
    w.i16(height);
    w.i32(0);
    // The only column starts right after the 8-byte header and its single 4-byte offset.
    w.i32(12);
    for (const auto& [top, pixels] : posts) {
        w.u8(top);
        // The count is one byte, so a post can hold at most 255 pixels.
        w.u8(static_cast<uint8_t>(pixels.size()));
        w.u8(0);
        w.bytes(pixels);
        w.u8(0);
    }
    w.u8(255);
    return w.take();
}

// A lump whose columns all run down one long chain of empty posts once took time
// growing with the square of its size; a column now stops once it has written as many
// pixels as it has rows, or walked more posts than rows and bridging posts can need.
TEST(clsBitmap, ColumnsStopOnceTheirRowsAreWritten) {
    // These two inputs bound the limit on posts from both sides. 200 posts of one pixel each are
    // all needed for 200 rows and must not be cut short; 300 empty posts ahead of a single pixel
    // are far more than a picture one row high can need.
    std::vector<std::pair<uint8_t, std::string>> oneRowEach, longChain(300, {0, ""});
    for (int row = 0; row < 200; ++row) oneRowEach.push_back({static_cast<uint8_t>(row), std::string(1, 7)});
    longChain.push_back({0, "\x09"});
    struct Case {
        const char* what;
        int16_t height;
        std::vector<std::pair<uint8_t, std::string>> posts;
        std::string column; // expected, top to bottom
    };
    // With overlapping posts the first one already writes two pixels for two rows, so the second
    // is not drawn and 1 and 2 stay. In the long chain the walk ends before the pixel 9 is
    // reached, which leaves the fill colour 0.
    const Case cases[] = {
        {"a post for every row", 200, oneRowEach, std::string(200, 7)},
        {"overlapping posts", 2, {{0, "\x01\x02"}, {0, "\x03\x04"}}, "\x01\x02"},
        {"more posts than any column needs", 1, longChain, std::string(1, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clsBitmap b;
        ASSERT_TRUE(b.Create(1, c.height, 0));
        b.renderDoomImage(OneColumnPicture(c.height, c.posts), 0, 0);
        std::string column;
        for (const auto& row : Rows(b)) column += row;
        EXPECT_EQ(column, c.column);
    }
}

TEST(modPicture, DrawDoomPictureCentresWithHalvesToEven) {
    struct Case {
        int32_t boxW, boxH, picW, picH, x, y;
    };
    // The position is half the difference between box and picture, with halves going to the even
    // neighbour. (100 - 33) / 2 = 33.5 gives 34 and (100 - 35) / 2 = 32.5 gives 32; truncating
    // would break the first and rounding halves up the second. A picture larger than its box gets
    // a negative position: (10 - 30) / 2 = -10.
    const Case cases[] = {
        {100, 80, 33, 20, 34, 30}, // 33.5 -> 34
        {100, 80, 35, 21, 32, 30}, // 32.5 -> 32, 29.5 -> 30
        {100, 80, 34, 23, 33, 28}, // 28.5 -> 28
        {101, 81, 34, 20, 34, 30}, // 33.5 -> 34, 30.5 -> 30
        {10, 10, 30, 30, -10, -10},
    };
    for (const auto& c : cases) {
        RecordingSurface box;
        box.w = c.boxW, box.h = c.boxH;
        modPicture::DrawDoomPicture(PictureLump(std::vector<std::string>(c.picH, std::string(c.picW, '\3'))),
                                    Palette(), box, 1);
        ASSERT_TRUE(box.shown);
        EXPECT_EQ(box.clears, 1);
        EXPECT_EQ(box.x, c.x) << c.boxW << " / " << c.picW;
        EXPECT_EQ(box.y, c.y) << c.boxH << " / " << c.picH;
        EXPECT_EQ(box.width, c.picW);
        EXPECT_EQ(box.height, c.picH);
        EXPECT_EQ(box.scale, 1);
        // The picture is filled with index 3, whose palette entry is red 3, green 252, blue 1.
        EXPECT_EQ(box.colors[3], (RgbQuad{1, 252, 3, 0}));
    }
}

TEST(modPicture, DrawDoomPictureOfABadHeaderOnlyClears) {
    std::string negative = PictureLump({{1}});
    negative[1] = static_cast<char>(0x80); // width -32767
    // No data, half a width, a width of 5 with height 0, and a negative width. The third string
    // needs its explicit length, as the zero bytes would otherwise end it after the 5.
    for (const std::string& data : {std::string(), std::string("\5"), std::string("\5\0\0\0", 4), negative}) {
        RecordingSurface box;
        modPicture::DrawDoomPicture(data, Palette(), box, 1);
        EXPECT_FALSE(box.shown);
        EXPECT_EQ(box.clears, 1);
    }
}

struct Sprites : ::testing::Test {
    ScriptedUserInterface ui;
    Program program{ui};
    TempDir dir;
    RecordingSurface box;

    // Sprite numbers index defaultTables.spriteNames; the patch table holds different names so
    // that a lookup there would give the wrong lump. BOSS and PLAY have names but no lumps. The
    // IWAD has to be registered before the data WAD, since the later one wins. The pictures differ
    // in size or colour, so the rows alone tell which lump was drawn.
    void SetUp() override {
        program.defaultTables.spriteNames = {"TROO", "SARG", "BOSS", "PLAY"};
        program.patchTables.spriteNames = {"BOSS", "BOSS", "TROO", "TROO"}; // never consulted
        program.wads.playpalData = Palette();
        Register(WadBuilder("IWAD")
                     .lump("S_START")
                     .lump("TROOA0", PictureLump({{1}}))
                     .lump("TROOB0", PictureLump({{2}}))
                     .lump("SARGA1", PictureLump({{3, 3}}))
                     .lump("SARGB2B8", PictureLump({{9}}))
                     .lump("SARGB1", PictureLump({{4, 4, 4}}))
                     .lump("SARGB0", PictureLump({{5, 5, 5, 5}}))
                     .lump("S_END")
                     .bytes(),
                 "iwad.wad");
        Register(WadBuilder()
                     .lump("SS_START")
                     .lump("TROOA1", PictureLump({{6}, {6}}))
                     .lump("SARGA0", PictureLump({{7}}))
                     .lump("SS_END")
                     .bytes(),
                 "data.wad");
    }
    void Register(const std::string& bytes, const std::string& name) {
        auto wad = std::make_shared<clsWad>();
        wad->OpenWad(dir.write(name, bytes));
        ASSERT_TRUE(modWADList::AddWad(program.wads, wad));
    }
};

TEST_F(Sprites, LaterWadWinsAndRotationZeroWinsWithinOneWad) {
    struct Case {
        int32_t sprite, frame;
        std::string lump;
        std::vector<std::string> rows;
    };
    // The order of the WADs counts before the rotation: TROOA1 from the data WAD beats TROOA0 from
    // the IWAD. Within one WAD rotation 0 wins even if it comes later in the directory, as SARGB0
    // does after SARGB1.
    const Case cases[] = {
        {0, 0, "TROOA1", {{6}, {6}}},     // rotation 0 in the IWAD, rotation 1 in the data WAD
        {0, 1, "TROOB0", {{2}}},          // only rotation 0
        {1, 0, "SARGA0", {{7}}},          // rotation 1 in the IWAD, rotation 0 in the data WAD
        {1, 1, "SARGB0", {{5, 5, 5, 5}}}, // both in the IWAD
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lump);
        // A fresh box keeps the picture of the previous case from satisfying this one.
        box = RecordingSurface{};
        EXPECT_EQ(modPicture::DrawSprite(program, box, c.sprite, c.frame), c.lump);
        ASSERT_TRUE(box.shown);
        EXPECT_EQ(box.rows, c.rows);
    }
}

TEST_F(Sprites, FrameFoundOnlyAsRotationOneIsDrawn) {
    // Removes the data WAD, registered last, and with it SARGA0; what is left for this frame is
    // SARGA1 in the IWAD.
    program.wads.wadRegistry.pop_back();
    EXPECT_EQ(modPicture::DrawSprite(program, box, 1, 0), "SARGA1");
    EXPECT_EQ(box.rows, (std::vector<std::string>{{3, 3}}));
}

TEST_F(Sprites, NoLumpOrNoSuchSpriteClearsTheBox) {
    // Sprites 2 and 3 have no lumps and TROO has no frame 25. Sprite 4 is one past the names, and
    // the negative numbers lie before the first sprite or frame. Frame 191 would need the letter
    // 'A' + 191 = 256, which no longer fits in a byte.
    const std::pair<int32_t, int32_t> cases[] = {{2, 0}, {3, 0}, {0, 25}, {4, 0}, {-1, 0}, {0, -1}, {0, 191}};
    for (const auto& [sprite, frame] : cases) {
        box = RecordingSurface{};
        EXPECT_EQ(modPicture::DrawSprite(program, box, sprite, frame), "") << sprite << "/" << frame;
        EXPECT_FALSE(box.shown);
        EXPECT_EQ(box.clears, 1);
    }
}

TEST(FreedoomPictures, SpriteFramesDecodeToTheirHeaderSizes) {
    ScriptedUserInterface ui;
    Program program{ui};
    auto wad = std::make_shared<clsWad>();
    wad->OpenWad("/usr/share/games/doom/freedoom2.wad");
    ASSERT_TRUE(modWADList::AddWad(program.wads, wad));
    const auto playpal = modWADList::FindLump(program.wads, "PLAYPAL");
    ASSERT_TRUE(playpal);
    // The palette is loaded by hand here, since this test registers the WAD without the Sprites
    // fixture that fills playpalData.
    program.wads.playpalData = playpal->wad->ReadLumpString(playpal->num);
    program.defaultTables.spriteNames = {"TROO", "PLAY", "POSS"};

    for (int32_t sprite = 0; sprite < 3; ++sprite) {
        RecordingSurface box;
        box.w = 120, box.h = 120;
        const std::string lump = modPicture::DrawSprite(program, box, sprite, 0);
        SCOPED_TRACE(lump);
        ASSERT_EQ(lump, program.defaultTables.spriteNames[sprite] + "A1");
        const std::string data = wad->ReadLumpString(wad->NumForName(lump));
        ASSERT_TRUE(box.shown);
        // A picture header starts with width and height, two bytes each, so the expected size is
        // read from the lump itself.
        EXPECT_EQ(box.width, ReadInt16(data));
        EXPECT_EQ(box.height, ReadInt16(data.substr(2)));
        EXPECT_EQ(box.x, modParse::RoundToInt32(60 - box.width / 2.0));
        // A monster seen from the front: opaque pixels in its middle column, transparent corners.
        int opaque = 0;
        // Index 0 counts as transparent here because it is what uncovered pixels show, as the
        // corner check below expects. More than half the rows must have something else in the
        // middle column.
        for (const auto& row : box.rows) opaque += row[box.width / 2] != 0;
        EXPECT_GT(opaque, box.height / 2);
        EXPECT_EQ(box.rows[0][0], 0);
        EXPECT_EQ(box.colors[0], (RgbQuad{static_cast<uint8_t>(program.wads.playpalData[2]),
                                          static_cast<uint8_t>(program.wads.playpalData[1]),
                                          static_cast<uint8_t>(program.wads.playpalData[0]), 0}));
    }
}

} // namespace
