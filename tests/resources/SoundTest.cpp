#include "resources/modSound.h"

#include "program/Program.h"
#include "resources/BassApi.h"
#include "resources/clsWad.h"
#include "resources/modWADList.h"
#include "support/LogLines.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "support/WadBuilder.h"

#include <gtest/gtest.h>

namespace {

// Records every call as text and answers with scripted handles.
struct RecordingBass : BassApi {
    std::vector<std::string> calls;
    // Setting either handle to 0 plays the part of a refusal by the library; errorCode is what it
    // then reports.
    uint32_t sampleHandle = 7, channelHandle = 9;
    int32_t errorCode = 0;
    std::string data;

    // Init and Free succeed without an entry in calls, so the expected lists hold sample and
    // channel calls only.
    int32_t BASS_Init(int32_t, uint32_t, uint32_t, void*, const void*) override { return 1; }
    bool BASS_Free() override { return true; }
    uint32_t BASS_SampleCreate(uint32_t length, uint32_t frequency, uint32_t channels, uint32_t max,
                               uint32_t flags) override {
        calls.push_back("create " + std::to_string(length) + " " + std::to_string(frequency) + " " +
                        std::to_string(channels) + " " + std::to_string(max) + " " + std::to_string(flags));
        return sampleHandle;
    }
    bool BASS_SampleSetData(uint32_t sample, std::string_view d) override {
        calls.push_back("setdata " + std::to_string(sample));
        // Copies the bytes, because a string_view does not keep them alive after the call returns.
        data = d;
        return true;
    }
    uint32_t BASS_SampleGetChannel(uint32_t sample, bool onlyNew) override {
        calls.push_back("channel " + std::to_string(sample) + (onlyNew ? " new" : ""));
        return channelHandle;
    }
    bool BASS_ChannelPlay(uint32_t channel, bool restart) override {
        calls.push_back("play " + std::to_string(channel) + (restart ? " restart" : ""));
        return true;
    }
    bool BASS_SampleFree(uint32_t sample) override {
        calls.push_back("free " + std::to_string(sample));
        return true;
    }
    int32_t BASS_ErrorGetCode() override { return errorCode; }
};

struct Sounds : ::testing::Test {
    ScriptedUserInterface ui;
    Program program{ui};
    TempDir dir;
    RecordingBass audio;
    // Initialised from dir, so it has to stay declared after it.
    std::string log = dir.file("test.log");
    const std::string pistol = std::string("\x80\x90\x70\x80", 4);

    // Sound numbers are positions in soundNames, 0 to 7. POP carries trailing zero bytes that have
    // to be stripped before DSPOP can be found. DSSHORT is 7 bytes, one less than the 8-byte
    // header. DSFAST has a rate of 40000, which reads as -25536 in a signed 16-bit field. NOSUCH
    // has no lump, and DSEMPTY is a header without samples.
    void SetUp() override {
        program.audio = &audio;
        program.programLog.StartLog(log, false);
        program.patchTables.soundNames = {
            "", "PISTOL", std::string("POP\0\0\0", 6), "LINKED", "SHORT", "FAST", "NOSUCH", "EMPTY"};
        program.patchTables.sounds.resize(program.patchTables.soundNames.size());
        program.patchTables.sounds[3].link = 1;
        // Copied last, so that both tables agree on the names and on the link.
        program.defaultTables = program.patchTables;
        Register(WadBuilder("IWAD")
                     .lump("DSPISTOL", SoundLump(11025, pistol))
                     .lump("DSPOP", SoundLump(22050, "\x81\x82"))
                     .lump("DSLINKED", SoundLump(11025, "\x99"))
                     .lump("DSSHORT", std::string("\3\0\x11\x2b\0\0\0", 7))
                     .lump("DSFAST", SoundLump(40000, "\x81"))
                     .lump("DSEMPTY", SoundLump(11025, ""))
                     .bytes(),
                 "iwad.wad");
    }
    void Register(const std::string& bytes, const std::string& name) {
        auto wad = std::make_shared<clsWad>();
        wad->OpenWad(dir.write(name, bytes));
        ASSERT_TRUE(modWADList::AddWad(program.wads, wad));
    }
};

TEST_F(Sounds, PlaysTheLumpSamplesAtItsRateAndLogsIt) {
    program.currentSample = 3;
    // The header's sample count lies; the length is what follows the header.
    std::string lump = SoundLump(11025, pistol + "\x80\x80");
    // Byte 4 is the low byte of the sample count, which now says 100 instead of 6. The created
    // sample must still be 6 bytes long.
    lump[4] = 100;
    // Drops the fixture's IWAD, so the altered lump is the only DSPISTOL and has number 0 in the
    // log.
    program.wads.wadRegistry.clear();
    Register(WadBuilder("IWAD").lump("DSPISTOL", lump).bytes(), "lying.wad");

    modSound::PlaySoundLump(program, 1);
    // The old sample 3 is freed before the new one is created, and currentSample ends up as the
    // new handle 7.
    const std::vector<std::string> calls = {"free 3", "create 6 11025 1 1 1", "setdata 7", "channel 7 new",
                                            "play 9 restart"};
    EXPECT_EQ(audio.calls, calls);
    EXPECT_EQ(audio.data, pistol + "\x80\x80");
    EXPECT_EQ(program.currentSample, 7u);
    EXPECT_EQ(LoggedLines(log),
              (std::vector<std::string>{"Playing sound lump 0 (DSPISTOL)", "11025 Hz, 6 bytes"}));
}

TEST_F(Sounds, NameIsCleanedAndTheDataWadWins) {
    // The IWAD's DSPOP is also lump 1, but has 22050 Hz and two bytes; 8000 Hz and three bytes
    // prove that the data WAD's copy was played.
    Register(WadBuilder().lump("PAD").lump("DSPOP", SoundLump(8000, "\x10\x20\x30")).bytes(), "data.wad");
    modSound::PlaySoundLump(program, 2);
    ASSERT_EQ(audio.calls.size(), 5u);
    EXPECT_EQ(audio.calls[1], "create 3 8000 1 1 1");
    EXPECT_EQ(audio.data, "\x10\x20\x30");
    EXPECT_EQ(LoggedLines(log),
              (std::vector<std::string>{"Playing sound lump 1 (DSPOP)", "8000 Hz, 3 bytes"}));
}

TEST_F(Sounds, NeverPlayedSoundsMakeNoCallAtAll) {
    program.currentSample = 5;
    // Number 0 has an empty name and 3 is a link, so it stays silent although DSLINKED exists; 8
    // is one past the table. These return before the free, so sample 5 is left alone.
    for (int32_t n : {0, 3, -1, 8, 1000}) modSound::PlaySoundLump(program, n);
    EXPECT_TRUE(audio.calls.empty());
    EXPECT_EQ(program.currentSample, 5u);
    EXPECT_TRUE(LoggedLines(log).empty());
}

TEST_F(Sounds, UnplayableLumpsStopThePreviousSoundAndPlayNothing) {
    // Missing lump, a lump shorter than its header, a rate that reads negative.
    for (int32_t n : {6, 4, 5}) {
        SCOPED_TRACE(n);
        audio.calls.clear();
        // Set again on each pass, so the free to be seen does not depend on what the previous pass
        // left there.
        program.currentSample = 5;
        modSound::PlaySoundLump(program, n);
        EXPECT_EQ(audio.calls, std::vector<std::string>{"free 5"});
    }
    EXPECT_TRUE(LoggedLines(log).empty());
}

TEST_F(Sounds, RefusedSampleOrChannelIsLoggedWithTheErrorCode) {
    audio.sampleHandle = 0;
    audio.errorCode = 8;
    // A length of 0 is passed on to the library instead of being rejected earlier. Handle 0 ends
    // the attempt, so create is the last call.
    modSound::PlaySoundLump(program, 7); // header only: a sample of length 0
    EXPECT_EQ(audio.calls.back(), "create 0 11025 1 1 1");
    audio.sampleHandle = 7;
    audio.channelHandle = 0;
    audio.errorCode = 5;
    audio.calls.clear();
    modSound::PlaySoundLump(program, 1);
    EXPECT_EQ(audio.calls.back(), "channel 7 new");
    // Neither attempt logs "Playing sound lump": those lines are written only once a channel has
    // been obtained.
    EXPECT_EQ(LoggedLines(log),
              (std::vector<std::string>{"Could not create sample. BASS error code 8",
                                        "Could not create channel from sample. BASS error code 5"}));
}

TEST_F(Sounds, WithoutAnAudioLayerNothingHappens) {
    program.audio = nullptr;
    modSound::PlaySoundLump(program, 1);
    EXPECT_TRUE(LoggedLines(log).empty());
}

} // namespace
