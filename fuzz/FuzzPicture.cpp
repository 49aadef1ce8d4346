// The Doom picture decoder on any bytes: drawn as a picture box does (centred, into a
// bitmap of the header's size), at the picture's own offsets into a fixed bitmap, and
// as a sprite frame found through the WAD registry. The input doubles as the palette.
#include "FuzzSupport.h"

#include "program/Program.h"
#include "resources/clsWad.h"
#include "resources/modPicture.h"
#include "resources/modWADList.h"
#include "support/WadBuilder.h"

namespace {

struct CheckingBox : PictureSurface {
    int32_t shown = 0;
    int32_t surfaceWidth() const override { return 100; }
    int32_t surfaceHeight() const override { return 80; }
    void clearPicture() override {}
    void showPicture(const clsBitmap& bitmap, int32_t, int32_t, int32_t) override {
        ++shown;
        fuzz::Expect(bitmap.width() > 0 && bitmap.height() > 0 && bitmap.rowStride() % 4 == 0 &&
                         bitmap.rowStride() >= bitmap.width() &&
                         bitmap.pixels().size() ==
                             static_cast<size_t>(bitmap.rowStride()) * static_cast<size_t>(bitmap.height()),
                     "a shown bitmap does not hold its rows");
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view picture = fuzz::Bytes(data, size);

    CheckingBox box;
    modPicture::DrawDoomPicture(picture, picture, box, 2);

    clsBitmap bitmap;
    bitmap.setPalette(picture.substr(0, 100));
    if (bitmap.Create(64, 48, 0)) {
        const int16_t left = ReadInt16(picture.size() >= 6 ? picture.substr(4) : std::string_view());
        const int16_t top = ReadInt16(picture.size() >= 8 ? picture.substr(6) : std::string_view());
        bitmap.renderDoomImage(picture, -left, -top);
    }

    // The same picture as frame A of sprite 0, rotation 0 in the data WAD.
    static const std::string iwadPath = fuzz::WriteScratchFile(
        "sprites.wad", WadBuilder("IWAD").lump("S_START").lump("TROOA1", "\0\0").lump("S_END").bytes());
    const std::string dataPath =
        fuzz::WriteScratchFile("data.wad", WadBuilder()
                                               .lump("PLAYPAL", std::string(picture.substr(0, 768)))
                                               .lump("SS_START")
                                               .lump("TROOA0", std::string(picture))
                                               .lump("SS_END")
                                               .bytes());
    fuzz::QuietUser user;
    Program program(user);
    program.defaultTables.spriteNames = {"TROO"};
    auto iwad = std::make_shared<clsWad>();
    iwad->OpenWad(iwadPath);
    auto dataWad = std::make_shared<clsWad>();
    dataWad->OpenWad(dataPath);
    modWADList::AddWad(program.wads, iwad);
    modWADList::AddWad(program.wads, dataWad);
    if (const auto palette = modWADList::FindLump(program.wads, "PLAYPAL"))
        program.wads.playpalData = palette->wad->ReadLumpString(palette->num);
    const std::string drawn = modPicture::DrawSprite(program, box, 0, 0);
    fuzz::Expect(drawn == "TROOA0", "the data WAD's sprite frame was not the one drawn");
    (void)modPicture::DrawSprite(program, box, 0, 1);
    (void)modPicture::DrawSprite(program, box, 1, 0);
    return 0;
}
