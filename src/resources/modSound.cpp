/*
 * Plays a Doom sound lump through the BASS layer. PlaySoundLump finds the lump by the sound's
 * name, takes the rate from its header and loads the remaining bytes into a new sample. The
 * sample's handle is kept in the program state, so that the next call can free it.
 */
#include "resources/modSound.h"

#include "core/ByteReader.h"
#include "core/modUtil.h"
#include "engine/modTables.h"
#include "resources/BassApi.h"
#include "resources/ResourceState.h"
#include "resources/clsWad.h"
#include "resources/modWADList.h"

namespace modSound {

namespace {
constexpr size_t kHeaderSize = 8;
}

void PlaySoundLump(ResourceState& program, int32_t n) {
    const auto& sounds = program.patchTables.sounds;
    if (n <= 0 || static_cast<size_t>(n) >= sounds.size() || sounds[static_cast<size_t>(n)].link != 0) return;
    BassApi* audio = program.audio;
    if (!audio) return;

    // Freed before the lookup, so the previous sound stops even when the new one turns out to have
    // no usable lump.
    audio->BASS_SampleFree(program.currentSample);
    const std::string name = "DS" + modUtil::CleanName(modTables::SoundNameText(program.patchTables, n));
    const auto found = modWADList::FindLump(program.wads, name);
    if (!found) return;
    const std::string lump = found->wad->ReadLump(found->num);
    if (lump.size() < kHeaderSize) return;
    // The rate is read as a signed 16-bit number, so 11025 passes, while 44100 would read as
    // -21436 and be refused.
    const int16_t rate = ByteReader::I16At(lump, 2);
    if (rate < 0) return;
    const auto length = static_cast<uint32_t>(lump.size() - kHeaderSize);

    // One channel of 8-bit samples makes a byte a sample: a lump of 11033 bytes at 11025 Hz lasts
    // one second.
    program.currentSample =
        audio->BASS_SampleCreate(length, static_cast<uint32_t>(rate), 1, 1, bass::kSample8Bits);
    // BASS reports failure with a handle of 0.
    if (program.currentSample == 0) {
        program.programLog.Add("Could not create sample. BASS error code " +
                               std::to_string(audio->BASS_ErrorGetCode()));
        return;
    }
    audio->BASS_SampleSetData(program.currentSample, std::string_view(lump).substr(kHeaderSize));
    const uint32_t channel = audio->BASS_SampleGetChannel(program.currentSample, true);
    if (channel == 0) {
        program.programLog.Add("Could not create channel from sample. BASS error code " +
                               std::to_string(audio->BASS_ErrorGetCode()));
        return;
    }
    program.programLog.Add("Playing sound lump " + std::to_string(found->num) + " (" + name + ")");
    program.programLog.Add(std::to_string(rate) + " Hz, " + std::to_string(length) + " bytes");
    audio->BASS_ChannelPlay(channel, true);
}

} // namespace modSound
