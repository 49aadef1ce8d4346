/*
 * Plays one sound at a time through SDL2 behind BASS-style calls. A caller initialises the device,
 * creates a sample, fills it, asks for its channel and plays that channel. Playing converts the
 * whole sample to the device's format at once and queues the result, so no callback is involved.
 * Most calls leave their outcome in error_ through fail and succeed.
 */
#include "audio/SdlBass.h"

#include <SDL.h>

#include <algorithm>

SdlBass::~SdlBass() {
    if (initialised_) BASS_Free();
}

int32_t SdlBass::BASS_Init(int32_t device, uint32_t frequency, uint32_t, void*, const void*) {
    // The comma operator records the error and then returns 0, which is why 0 can never be a valid
    // handle and nextHandle_ starts at 1.
    if (initialised_) return fail(bass::kErrorAlready), 0;
    if (device != -1 && device != 1) return fail(bass::kErrorDevice), 0;
    if (frequency == 0 || frequency > kMaxFrequency) return fail(bass::kErrorIllegalParam), 0;
    // SDL would catch SIGINT and SIGTERM for an event loop we do not run, and the
    // program could then no longer be ended by them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(bass::kErrorDriver), 0;

    // The callback stays null, which puts SDL in queue mode; SDL_QueueAudio works only that way.
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(frequency);
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(
        nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (id == 0) {
        // Balances the SDL_InitSubSystem above, as SDL counts the uses of a subsystem.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(bass::kErrorDevice), 0;
    }
    device_ = id;
    // Rate and channel count may differ from the request, so what the device really uses is kept
    // for the conversion in BASS_ChannelPlay.
    deviceFrequency_ = have.freq;
    deviceFormat_ = have.format;
    deviceChannels_ = have.channels;
    // SDL opens devices paused. From here on it plays silence while the queue is empty.
    SDL_PauseAudioDevice(id, 0);
    initialised_ = true;
    succeed();
    return 1;
}

bool SdlBass::BASS_Free() {
    if (!initialised_) return fail(bass::kErrorInit);
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
    // nextHandle_ is not reset, so handles from before do not match samples created after a new
    // BASS_Init.
    samples_.clear();
    playing_ = 0;
    initialised_ = false;
    return succeed();
}

uint32_t SdlBass::BASS_SampleCreate(uint32_t length, uint32_t frequency, uint32_t channels,
                                    uint32_t maxPlaybacks, uint32_t flags) {
    if (!initialised_) return fail(bass::kErrorInit), 0;
    if (length == 0 || maxPlaybacks == 0 || frequency < kMinFrequency || frequency > kMaxFrequency)
        return fail(bass::kErrorIllegalParam), 0;
    if (channels != 1 || flags != bass::kSample8Bits) return fail(bass::kErrorNotAvailable), 0;
    if (length > kMaxLength) return fail(bass::kErrorMemory), 0;
    // Samples and channels draw from one counter: the first sample is 1, its channel 2, the next
    // sample 3. A sample handle passed as a channel is therefore not found.
    const uint32_t handle = nextHandle_++;
    Sample& s = samples_[handle];
    s.frequency = frequency;
    s.data.assign(length, 0x80); // unsigned silence
    succeed();
    return handle;
}

bool SdlBass::BASS_SampleSetData(uint32_t sample, std::string_view data) {
    const auto it = samples_.find(sample);
    if (it == samples_.end()) return fail(bass::kErrorHandle);
    auto& bytes = it->second.data;
    // Data that is too long is cut, and data that is too short leaves the rest unchanged: 60 bytes
    // in a new sample of 100 leave the last 40 silent.
    std::copy_n(reinterpret_cast<const uint8_t*>(data.data()), std::min(data.size(), bytes.size()),
                bytes.begin());
    return succeed();
}

uint32_t SdlBass::BASS_SampleGetChannel(uint32_t sample, bool) {
    const auto it = samples_.find(sample);
    if (it == samples_.end()) return fail(bass::kErrorHandle), 0;
    // One playback per sample: a new channel replaces the previous one.
    it->second.channel = nextHandle_++;
    succeed();
    return it->second.channel;
}

bool SdlBass::BASS_ChannelPlay(uint32_t channel, bool) {
    if (!initialised_) return fail(bass::kErrorInit);
    const auto it = std::find_if(samples_.begin(), samples_.end(), [&](const auto& entry) {
        // Samples without a channel hold 0, so a request for channel 0 would otherwise match one
        // of them.
        return channel != 0 && entry.second.channel == channel;
    });
    if (it == samples_.end()) return fail(bass::kErrorHandle);
    const Sample& s = it->second;

    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_U8, 1, static_cast<int>(s.frequency), deviceFormat_,
                                                 deviceChannels_, deviceFrequency_);
    if (!stream) return fail(bass::kErrorUnknown);
    std::vector<uint8_t> out;
    // The flush makes the stream give out the tail it holds back for resampling; without it the
    // end of the sound would be missing from the available bytes.
    bool ok = SDL_AudioStreamPut(stream, s.data.data(), static_cast<int>(s.data.size())) == 0 &&
              SDL_AudioStreamFlush(stream) == 0;
    if (ok) {
        out.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)));
        const int got = SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size()));
        ok = got >= 0;
        if (ok) out.resize(static_cast<size_t>(got));
    }
    SDL_FreeAudioStream(stream);
    if (!ok) return fail(bass::kErrorUnknown);

    // Restarting always: whatever was playing is cut off.
    SDL_ClearQueuedAudio(device_);
    if (SDL_QueueAudio(device_, out.data(), static_cast<Uint32>(out.size())) != 0)
        return fail(bass::kErrorStart);
    playing_ = it->first;
    return succeed();
}

bool SdlBass::BASS_SampleFree(uint32_t sample) {
    const auto it = samples_.find(sample);
    if (it == samples_.end()) return fail(bass::kErrorHandle);
    // Another sample's sound is left alone. The queue holds converted copies, so erasing a sample
    // never pulls data from under SDL.
    if (playing_ == sample) {
        SDL_ClearQueuedAudio(device_);
        playing_ = 0;
    }
    samples_.erase(it);
    return succeed();
}

uint32_t SdlBass::queuedBytes() const {
    return initialised_ ? SDL_GetQueuedAudioSize(device_) : 0;
}
