#pragma once
// The audio calls the sound player makes: one sample is created from a sound lump,
// filled, and played on a channel of its own. The real implementation lives in the
// audio layer; tests substitute their own.
#include <cstdint>
#include <string_view>

namespace bass {

// Sample flag: 8-bit unsigned samples.
inline constexpr uint32_t kSample8Bits = 1;

// Error codes reported by BASS_ErrorGetCode.
inline constexpr int32_t kOk = 0;
inline constexpr int32_t kErrorMemory = 1;   // not enough memory, or a sample too big
inline constexpr int32_t kErrorDriver = 3;   // no audio driver could be started
inline constexpr int32_t kErrorHandle = 5;   // not a valid sample or channel handle
inline constexpr int32_t kErrorInit = 8;     // BASS_Init has not succeeded
inline constexpr int32_t kErrorStart = 9;    // the output could not be started
inline constexpr int32_t kErrorAlready = 14; // already initialised
inline constexpr int32_t kErrorIllegalParam = 20;
inline constexpr int32_t kErrorDevice = 23;       // no such output device, or it cannot be opened
inline constexpr int32_t kErrorNotAvailable = 37; // a sample format that is not supported
inline constexpr int32_t kErrorUnknown = -1;

} // namespace bass

struct BassApi {
    virtual ~BassApi() = default;

    // 1 on success. `device` -1 is the default output.
    virtual int32_t BASS_Init(int32_t device, uint32_t frequency, uint32_t flags, void* window,
                              const void* classId) = 0;
    virtual bool BASS_Free() = 0;
    // A sample of `length` bytes at `frequency` Hz; 0 on failure.
    virtual uint32_t BASS_SampleCreate(uint32_t length, uint32_t frequency, uint32_t channels,
                                       uint32_t maxPlaybacks, uint32_t flags) = 0;
    // Copies the sample's length in bytes from `data`; shorter data leaves the rest silent.
    virtual bool BASS_SampleSetData(uint32_t sample, std::string_view data) = 0;
    // A channel that plays the sample; 0 on failure.
    virtual uint32_t BASS_SampleGetChannel(uint32_t sample, bool onlyNew) = 0;
    // Starts playback and returns at once; the sound plays on its own.
    virtual bool BASS_ChannelPlay(uint32_t channel, bool restart) = 0;
    // Releases the sample and stops its playback; 0 or a stale handle is harmless.
    virtual bool BASS_SampleFree(uint32_t sample) = 0;
    // The error of the last call (kOk after a call that succeeded).
    virtual int32_t BASS_ErrorGetCode() = 0;
};
