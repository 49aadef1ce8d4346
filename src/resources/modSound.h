#pragma once
// Playing a sound's lump from the registered WADs.
#include <cstdint>

struct ResourceState;

namespace modSound {

// Plays sound n of the patch tables from its lump "DS" + name, cutting off the sound
// played before. Sound 0 and sounds linked to another sound are never played (and
// leave the previous one playing); so are numbers outside the table. A missing lump,
// a lump shorter than its 8-byte header or with a rate that reads negative plays
// nothing. Without an audio layer nothing happens.
void PlaySoundLump(ResourceState& program, int32_t n);

} // namespace modSound
