/*
 * Tests sound playback through real SDL audio without needing a sound card. The disk driver writes
 * the output to a file whose samples can be examined, the dummy driver plays into nothing, and an
 * unknown driver name stands for a machine without audio. Each test picks its driver, initialises
 * the library and then plays either through modSound or through the BASS calls directly. The
 * fixture supplies the WADs, the sound table and the log that the modSound tests check.
 */
#include "audio/SdlBass.h"

#include "program/Program.h"
#include "resources/clsWad.h"
#include "resources/modSound.h"
#include "resources/modWADList.h"
#include "support/LogLines.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "support/WadBuilder.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Every test picks its driver before SDL's audio starts; BASS_Free shuts it down again.
void UseDriver(const char* driver, const std::string& diskFile = {}) {
    // SDL reads these variables when its audio starts, so a call after BASS_Init would have no
    // effect on the running test. The 1 overwrites what an earlier test or the user's environment
    // has set.
    setenv("SDL_AUDIODRIVER", driver, 1);
    if (!diskFile.empty()) setenv("SDL_DISKAUDIOFILE", diskFile.c_str(), 1);
}

void WaitUntilPlayed(const SdlBass& audio) {
    // Gives up after 500 waits of 10 ms, about 5 seconds, so a stalled driver makes the later
    // checks fail instead of hanging the run.
    for (int i = 0; i < 500 && audio.queuedBytes() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Let the driver write out its last buffer.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

// Signed 16-bit output samples of a disk driver file.
std::vector<int16_t> Samples(const std::string& file) {
    const std::string bytes = ReadAll(file);
    // Two bytes make one sample, and an odd byte at the end is ignored. Copying with memcpy avoids
    // reading the characters through a pointer of another type.
    std::vector<int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

// The log path is made from dir, so dir has to be declared before it.
struct Playback : ::testing::Test {
    ScriptedUserInterface ui;
    Program program{ui};
    TempDir dir;
    SdlBass audio;
    std::string log = dir.file("test.log");

    void SetUp() override {
        program.audio = &audio;
        program.programLog.StartLog(log, false);
        // Sound 0 has no name, sound 1 is the pistol, and sound 2 is linked to sound 1. The three
        // tables entries have to match the three names by position.
        program.patchTables.soundNames = {"", "PISTOL", "LINKED"};
        program.patchTables.sounds.resize(3);
        program.patchTables.sounds[2].link = 1;
        auto wad = std::make_shared<clsWad>();
        // The tests need Freedoom installed at this path, as the pistol sound comes from it.
        wad->OpenWad("/usr/share/games/doom/freedoom2.wad");
        ASSERT_TRUE(modWADList::AddWad(program.wads, wad));
        // The linked sound has a loud lump of its own that must never be heard.
        auto pwad = std::make_shared<clsWad>();
        // In unsigned 8-bit sound silence is 0x80, so 4000 bytes of 0xff lie far from it and would
        // show up clearly in the output.
        pwad->OpenWad(
            dir.write("linked.wad",
                      WadBuilder().lump("DSLINKED", SoundLump(11025, std::string(4000, '\xff'))).bytes()));
        ASSERT_TRUE(modWADList::AddWad(program.wads, pwad));
    }
    // Also runs after tests that have freed the library themselves, so the result is not checked.
    // It keeps a failed test from leaving its driver open for the next one.
    void TearDown() override { audio.BASS_Free(); }
};

TEST_F(Playback, FreedoomPistolWritesNonSilentSamples) {
    const std::string out = dir.file("pistol.raw");
    UseDriver("disk", out);
    ASSERT_EQ(audio.BASS_Init(-1, 44100, 0, nullptr, nullptr), 1) << SDL_GetError();
    modSound::PlaySoundLump(program, 1);
    ASSERT_NE(program.currentSample, 0u);
    // The log is checked as a whole, so an extra line fails the test too. The lump number is left
    // open, because it depends on the installed WAD.
    const auto lines = LoggedLines(log);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("Playing sound lump ", 0), 0u);
    EXPECT_NE(lines[0].find("(DSPISTOL)"), std::string::npos);
    EXPECT_EQ(lines[1], "22050 Hz, 11026 bytes");
    WaitUntilPlayed(audio);
    // Freed before the file is read, so that the driver has closed it and everything is on disk.
    ASSERT_TRUE(audio.BASS_Free());

    const auto samples = Samples(out);
    // Samples beyond 4000 either way, about an eighth of full scale, count as loud. The sound
    // lasts about half a second, so more than 1000 of them are expected, far above what a stray
    // click would give.
    int loud = 0;
    for (int16_t s : samples) loud += s > 4000 || s < -4000;
    EXPECT_GT(loud, 1000) << samples.size() << " samples written";
}

TEST_F(Playback, SoundZeroAndLinkedSoundsWriteOnlySilence) {
    const std::string out = dir.file("silence.raw");
    UseDriver("disk", out);
    ASSERT_EQ(audio.BASS_Init(-1, 44100, 0, nullptr, nullptr), 1) << SDL_GetError();
    modSound::PlaySoundLump(program, 0);
    modSound::PlaySoundLump(program, 2);
    EXPECT_EQ(audio.queuedBytes(), 0u);
    // Gives the driver time to write silence; with an empty file the comparison of zeros below
    // would hold without proving anything.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(audio.BASS_Free());

    const auto samples = Samples(out);
    EXPECT_GT(samples.size(), 0u) << "the driver wrote nothing at all";
    EXPECT_EQ(std::count(samples.begin(), samples.end(), int16_t{0}),
              static_cast<std::ptrdiff_t>(samples.size()));
    // Neither call may log anything, which shows that they gave up before trying a lump.
    EXPECT_TRUE(LoggedLines(log).empty());
}

TEST_F(Playback, ANewSoundCutsOffTheOneStillPlaying) {
    UseDriver("dummy");
    ASSERT_EQ(audio.BASS_Init(-1, 44100, 0, nullptr, nullptr), 1) << SDL_GetError();
    const uint32_t longSample = audio.BASS_SampleCreate(22050, 11025, 1, 1, bass::kSample8Bits); // 2 s
    ASSERT_NE(longSample, 0u);
    ASSERT_TRUE(audio.BASS_ChannelPlay(audio.BASS_SampleGetChannel(longSample, true), true));
    // Two seconds at 44100 Hz in 16 bits are 176400 bytes even for one channel, so 100000 leaves
    // room for what the driver has already taken.
    EXPECT_GT(audio.queuedBytes(), 100000u);
    const uint32_t shortSample = audio.BASS_SampleCreate(110, 11025, 1, 1, bass::kSample8Bits); // 10 ms
    ASSERT_TRUE(audio.BASS_ChannelPlay(audio.BASS_SampleGetChannel(shortSample, true), true));
    // 10 ms are about 441 output frames, or 1764 bytes in stereo. Anything above 2000 would mean
    // that the long sound is still queued.
    EXPECT_LE(audio.queuedBytes(), 2000u);

    ASSERT_TRUE(audio.BASS_ChannelPlay(audio.BASS_SampleGetChannel(longSample, true), true));
    EXPECT_GT(audio.queuedBytes(), 100000u);
    EXPECT_TRUE(audio.BASS_SampleFree(longSample)); // freeing the playing sample stops it
    EXPECT_EQ(audio.queuedBytes(), 0u);
    // The handle went with the first call, so the second must fail and set the error code. Handle
    // 0 is refused as well.
    EXPECT_FALSE(audio.BASS_SampleFree(longSample));
    EXPECT_EQ(audio.BASS_ErrorGetCode(), bass::kErrorHandle);
    EXPECT_FALSE(audio.BASS_SampleFree(0));
}

TEST_F(Playback, RefusedSamplesReportTheirErrorCodes) {
    UseDriver("dummy");
    ASSERT_EQ(audio.BASS_Init(-1, 44100, 0, nullptr, nullptr), 1) << SDL_GetError();
    // A second start without a BASS_Free between is refused, and the running audio stays usable
    // for the cases below.
    EXPECT_EQ(audio.BASS_Init(-1, 44100, 0, nullptr, nullptr), 0);
    EXPECT_EQ(audio.BASS_ErrorGetCode(), bass::kErrorAlready);
    struct Case {
        uint32_t length, frequency, channels, flags;
        int32_t error;
    };
    // Each row spoils one value: a length of zero, three unusable frequencies, two channels,
    // missing flags, and a length one above the limit.
    const Case cases[] = {
        {0, 11025, 1, 1, bass::kErrorIllegalParam},
        {10, 0, 1, 1, bass::kErrorIllegalParam},
        {10, 999, 1, 1, bass::kErrorIllegalParam},
        {10, 192001, 1, 1, bass::kErrorIllegalParam},
        {10, 11025, 2, 1, bass::kErrorNotAvailable},
        {10, 11025, 1, 0, bass::kErrorNotAvailable},
        {SdlBass::kMaxLength + 1, 11025, 1, 1, bass::kErrorMemory},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(audio.BASS_SampleCreate(c.length, c.frequency, c.channels, 1, c.flags), 0u)
            << c.length << " " << c.frequency;
        // Read directly after the failed call, since the next call may replace the code.
        EXPECT_EQ(audio.BASS_ErrorGetCode(), c.error);
    }
    EXPECT_EQ(audio.BASS_SampleGetChannel(12345, true), 0u);
    EXPECT_EQ(audio.BASS_ErrorGetCode(), bass::kErrorHandle);
    EXPECT_FALSE(audio.BASS_ChannelPlay(0, true));
    EXPECT_EQ(audio.BASS_ErrorGetCode(), bass::kErrorHandle);
    // Data shorter than the sample is accepted; the rest stays silent.
    const uint32_t s = audio.BASS_SampleCreate(100, 11025, 1, 1, bass::kSample8Bits);
    // Only the one byte and its terminator are supplied for a sample of 100. The success must also
    // clear the handle error left by the failed calls above.
    EXPECT_TRUE(audio.BASS_SampleSetData(s, "\x90"));
    EXPECT_EQ(audio.BASS_ErrorGetCode(), bass::kOk);
}

TEST_F(Playback, NoAudioDeviceLeavesPlaybackFailingWithLogLines) {
    UseDriver("no-such-driver");
    EXPECT_EQ(audio.BASS_Init(-1, 44100, 0, nullptr, nullptr), 0);
    EXPECT_EQ(audio.BASS_ErrorGetCode(), bass::kErrorDriver);
    // The failed start must not stop the program: the sound call returns, leaves no current sample
    // and writes a single log line.
    modSound::PlaySoundLump(program, 1);
    EXPECT_EQ(program.currentSample, 0u);
    EXPECT_EQ(LoggedLines(log), std::vector<std::string>{"Could not create sample. BASS error code 8"});
    // Nothing was started, so there is nothing to free, and the call says so with its own error
    // code.
    EXPECT_FALSE(audio.BASS_Free());
    EXPECT_EQ(audio.BASS_ErrorGetCode(), bass::kErrorInit);
}

#ifndef _WIN32
// The editor answers no audio-library events, so the library must leave the process's
// signals alone: a caught SIGTERM would keep the program from ending when asked to.
TEST_F(Playback, StartingAudioLeavesTheProcessSignalsAlone) {
    UseDriver("dummy");
    // With a null new action sigaction only reports the present handler and changes nothing, so
    // looking does not disturb what is being tested.
    const auto handler = [](int signal) {
        struct sigaction action {};
        EXPECT_EQ(0, sigaction(signal, nullptr, &action));
        return action.sa_handler;
    };
    // Taken before the start and compared afterwards, so the test also holds where the test runner
    // has set handlers of its own.
    const auto term = handler(SIGTERM), interrupt = handler(SIGINT);
    ASSERT_EQ(audio.BASS_Init(-1, 44100, 0, nullptr, nullptr), 1);
    EXPECT_EQ(term, handler(SIGTERM));
    EXPECT_EQ(interrupt, handler(SIGINT));
    EXPECT_TRUE(audio.BASS_Free());
}
#endif

} // namespace
