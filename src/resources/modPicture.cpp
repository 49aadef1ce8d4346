/*
 * Decodes a Doom picture into a temporary bitmap and hands it to a picture box. DrawSprite turns a
 * sprite and frame number into a lump of the registered WADs and passes its bytes with the shared
 * palette to DrawDoomPicture.
 */
#include "resources/modPicture.h"

#include "core/modParse.h"
#include "resources/ResourceState.h"
#include "resources/clsWad.h"
#include "resources/modWADList.h"

namespace modPicture {

void DrawDoomPicture(std::string_view picture, std::string_view palette, PictureSurface& box, int32_t scale) {
    box.clearPicture();
    const int16_t w = ReadInt16(picture);
    const int16_t h = ReadInt16(picture.size() >= 2 ? picture.substr(2) : std::string_view());
    // A picture 64 wide in a box 320 wide starts at 160 - 32 = 128; one larger than the box gets a
    // negative start.
    const int32_t x = modParse::RoundToInt32(box.surfaceWidth() / 2.0 - w / 2.0);
    const int32_t y = modParse::RoundToInt32(box.surfaceHeight() / 2.0 - h / 2.0);
    clsBitmap bitmap;
    // The palette must be set before Create, which copies it into the colour table.
    bitmap.setPalette(palette);
    if (!bitmap.Create(w, h, 0)) return;
    bitmap.renderDoomImage(picture, 0, 0);
    box.showPicture(bitmap, x, y, scale);
}

std::string DrawSprite(const ResourceState& program, PictureSurface& box, int32_t sprite, int32_t frame) {
    const auto& names = program.defaultTables.spriteNames;
    // Frames past the last character code have no lump name.
    if (sprite < 0 || static_cast<size_t>(sprite) >= names.size() || frame < 0 || frame > 255 - 65) {
        box.clearPicture();
        return {};
    }
    const std::string& name = names[static_cast<size_t>(sprite)];
    // Frame 0 gives 'A', and 190, the highest let through, gives code 255.
    const char letter = static_cast<char>(65 + frame);
    const auto front = modWADList::FindSprite(program.wads, name, std::string{letter, '0'});
    const auto first = modWADList::FindSprite(program.wads, name, std::string{letter, '1'});
    // With neither found this picks the empty `first`, which the test below catches.
    const auto& chosen = !front ? first : !first ? front : first->wadIndex > front->wadIndex ? first : front;
    if (!chosen) {
        box.clearPicture();
        return {};
    }
    DrawDoomPicture(chosen->wad->ReadLumpString(chosen->num), program.wads.playpalData, box, 1);
    return chosen->name;
}

} // namespace modPicture
