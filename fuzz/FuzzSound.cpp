// The sound lump player on any lump, up to the audio calls: a fake audio layer checks
// what it is handed and fails when the input asks it to.
#include "FuzzSupport.h"

#include "core/ByteReader.h"
#include "program/Program.h"
#include "resources/BassApi.h"
#include "resources/clsWad.h"
#include "resources/modSound.h"
#include "resources/modWADList.h"
#include "support/WadBuilder.h"

namespace {

struct FakeBass : BassApi {
    std::string lump;
    bool failCreate = false, failChannel = false;
    // `live` is the handle of the one sample in use, 0 when there is none. `nextHandle` only
    // counts up, so a handle that was freed does not match a later sample.
    uint32_t created = 0, live = 0, played = 0, nextHandle = 0;
    uint32_t length = 0;

    int32_t BASS_Init(int32_t, uint32_t, uint32_t, void*, const void*) override { return 1; }
    bool BASS_Free() override { return true; }
    uint32_t BASS_SampleCreate(uint32_t bytes, uint32_t frequency, uint32_t channels, uint32_t,
                               uint32_t) override {
        // The first 8 bytes of a lump are its header, so a lump of 11 bytes asks for 3. The size
        // test comes first because the subtraction would wrap on a shorter lump.
        fuzz::Expect(lump.size() >= 8 && bytes == lump.size() - 8,
                     "a sample of the wrong length was asked for");
        // A negative rate turns into a huge unsigned number (-1 becomes 4294967295), which the
        // limit of 32767 catches.
        fuzz::Expect(frequency == static_cast<uint32_t>(ByteReader::I16At(lump, 2)) && frequency <= 32767,
                     "a sample of the wrong rate was asked for");
        fuzz::Expect(channels == 1, "a sound lump is mono");
        if (failCreate) return 0;
        ++created;
        length = bytes;
        live = ++nextHandle;
        return live;
    }
    bool BASS_SampleSetData(uint32_t sample, std::string_view data) override {
        fuzz::Expect(sample == live && data.size() == length && data == std::string_view(lump).substr(8),
                     "the sample was filled with other bytes than the lump's");
        return true;
    }
    uint32_t BASS_SampleGetChannel(uint32_t sample, bool) override {
        fuzz::Expect(sample == live, "a channel was asked of a released sample");
        // The offset keeps channel numbers apart from sample handles: sample 1 gets channel 1001.
        // Playing that channel after the sample was freed fails the check below, which then
        // expects 1000.
        return failChannel ? 0 : 1000 + sample;
    }
    bool BASS_ChannelPlay(uint32_t channel, bool) override {
        fuzz::Expect(channel == 1000 + live, "a channel was played that was not handed out");
        ++played;
        return true;
    }
    bool BASS_SampleFree(uint32_t sample) override {
        if (sample == live) live = 0;
        return true;
    }
    int32_t BASS_ErrorGetCode() override { return bass::kErrorMemory; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte steers the fake layer and the rest is the lump: bit 0 makes creating a sample
    // fail, bit 1 makes asking for a channel fail.
    const uint8_t control = data[0];
    const std::string lump(fuzz::Bytes(data + 1, size - 1));

    // Sound 1 plays DSPISTOL; sound 2 is linked to it and never plays.
    const std::string path = fuzz::WriteScratchFile(
        "sounds.wad", WadBuilder("IWAD").lump("DSPISTOL", lump).lump("DSSHOTGN", "short").bytes());
    fuzz::QuietUser user;
    Program program(user);
    // The length 7 is given so that the last name keeps its zero byte and what follows it.
    program.patchTables.soundNames = {"", "pistol", "shotgn", std::string("pis\0tol", 7)};
    program.patchTables.sounds.resize(4);
    program.patchTables.sounds[2].link = 1;
    auto wad = std::make_shared<clsWad>();
    wad->OpenWad(path);
    modWADList::AddWad(program.wads, wad);

    FakeBass audio;
    audio.lump = lump;
    audio.failCreate = control & 1;
    audio.failChannel = control & 2;
    program.audio = &audio;

    modSound::PlaySoundLump(program, 1);
    // A lump of just the header counts as playable: 8 bytes with a rate of 22050 must play once,
    // with no sample data.
    const bool playable = lump.size() >= 8 && ByteReader::I16At(lump, 2) >= 0;
    fuzz::Expect(audio.played == (playable && !audio.failCreate && !audio.failChannel ? 1u : 0u),
                 "a playable lump did not play, or an unplayable one did");
    // The play count is not checked after these calls, but the checks inside the fake layer still
    // apply. 4 and -1 lie outside the table of four sounds.
    for (const int32_t n : {0, 2, 3, 4, -1}) modSound::PlaySoundLump(program, n);
    return 0;
}
