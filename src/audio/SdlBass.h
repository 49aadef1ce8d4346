#pragma once
// The audio calls of the sound player on SDL2: 8-bit unsigned mono samples, played
// at their own rate through the default output, one at a time.
#include "resources/BassApi.h"

#include <cstdint>
#include <map>
#include <vector>

class SdlBass final : public BassApi {
public:
    // Limits of this layer: longer samples are refused with kErrorMemory, rates outside
    // the range with kErrorIllegalParam (a low rate would blow the sample up when it is
    // converted to the output rate).
    static constexpr uint32_t kMaxLength = 64u << 20;
    static constexpr uint32_t kMinFrequency = 1000;
    static constexpr uint32_t kMaxFrequency = 192000;

    SdlBass() = default;
    ~SdlBass() override;
    SdlBass(const SdlBass&) = delete;
    SdlBass& operator=(const SdlBass&) = delete;

    int32_t BASS_Init(int32_t device, uint32_t frequency, uint32_t flags, void* window,
                      const void* classId) override;
    bool BASS_Free() override;
    uint32_t BASS_SampleCreate(uint32_t length, uint32_t frequency, uint32_t channels, uint32_t maxPlaybacks,
                               uint32_t flags) override;
    bool BASS_SampleSetData(uint32_t sample, std::string_view data) override;
    uint32_t BASS_SampleGetChannel(uint32_t sample, bool onlyNew) override;
    bool BASS_ChannelPlay(uint32_t channel, bool restart) override;
    bool BASS_SampleFree(uint32_t sample) override;
    int32_t BASS_ErrorGetCode() override { return error_; }

    // Bytes of converted sound still waiting for the output (0 when silent).
    uint32_t queuedBytes() const;

private:
    struct Sample {
        uint32_t frequency = 0;
        std::vector<uint8_t> data;
        uint32_t channel = 0; // the one channel it may play on, 0 before GetChannel
    };
    bool fail(int32_t code) {
        error_ = code;
        return false;
    }
    bool succeed() {
        error_ = bass::kOk;
        return true;
    }

    bool initialised_ = false;
    uint32_t device_ = 0;
    int deviceFrequency_ = 0;
    uint16_t deviceFormat_ = 0;
    uint8_t deviceChannels_ = 0;
    std::map<uint32_t, Sample> samples_;
    uint32_t nextHandle_ = 1;
    uint32_t playing_ = 0; // the sample whose sound is queued, 0 for none
    int32_t error_ = bass::kOk;
};
