/*
 * Tests drive the Mixer without a sound device. SetUp initialises it in manual mode and requires
 * it to report silence at 44100 Hz, and Render pulls frames by calling Mix directly into a 16-bit
 * stereo buffer. Sounds are built from float samples or from WAV and Ogg files and played on
 * channels under channel groups. Frequency is measured by counting rising zero crossings, and
 * level by reading left and right samples. Handles for sounds, channels and groups are plain
 * values kept after a stop, release or close, so the tests can check that stale ones return
 * InvalidHandle. The last two tests pick SDL audio drivers through environment variables to cover
 * the device path.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <SDL.h>

#include "audio/TestWav.h"
#include "audio/mixer/Mixer.h"

namespace
{
// SetUp requires this output rate, and every expected level, position and frequency below is
// worked out from it.
constexpr int Rate = 44100;
constexpr float Pi = 3.14159265358979f;

// Sample i is amplitude times sin(2π·f·i/rate). For example, 441 Hz at 44100 Hz repeats every 100
// frames, and 441 Hz at 22050 Hz every 50 frames.
std::vector<float> Sine(float frequency, int rate, int frames, float amplitude = 0.5f)
{
    std::vector<float> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[static_cast<size_t>(i)] = amplitude * std::sin(2.0f * Pi * frequency * i / rate);
    return samples;
}

// A constant level makes each mixed sample equal the level times every gain, so a single sample
// can be checked against the product.
std::vector<float> Constant(float value, int frames)
{
    return std::vector<float>(static_cast<size_t>(frames), value);
}

// Rising zero crossings of the left channel per second of output.
double MeasureFrequency(const std::vector<int16_t>& stereo, int rate)
{
    int crossings = 0;
    // The buffer is interleaved stereo, so the frame count is half the element count and left
    // samples sit at even indices.
    const size_t frames = stereo.size() / 2;
    for (size_t i = 1; i < frames; ++i)
    {
        // A crossing is a negative left sample followed by one that is zero or above, so a sine
        // counts once per period.
        if (stereo[(i - 1) * 2] < 0 && stereo[i * 2] >= 0)
            ++crossings;
    }
    // Scales the count from frames to seconds. For example, 441 crossings over 44100 frames gives
    // 441 Hz. One crossing more or less moves the result by rate/frames, which is 1 Hz over a full
    // second.
    return crossings * static_cast<double>(rate) / static_cast<double>(frames);
}

// Takes the largest magnitude among the left samples. The int cast lets -32768 give 32768, and the
// double return lets tests compare with 0.0 and with fractional bounds.
double PeakLeft(const std::vector<int16_t>& stereo)
{
    int peak = 0;
    for (size_t i = 0; i < stereo.size(); i += 2)
        peak = std::max(peak, std::abs(static_cast<int>(stereo[i])));
    return peak;
}

class MixerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A Manual init is required to leave the mixer silent, so output exists only when a test
        // calls Render. The 32 is passed to Init as its first argument.
        ASSERT_EQ(mixer.Init(32, AudioInit::Manual | AudioInit::RightHanded3D), AudioResult::Ok);
        ASSERT_EQ(mixer.GetSampleRate(), Rate);
        ASSERT_TRUE(mixer.IsSilent());
    }

    // Frames are the sample count divided by the channel count, so four interleaved stereo floats
    // make two frames. A failed create is only an EXPECT, so the returned handle may then be
    // default-constructed.
    MixerSound MakeSound(const std::vector<float>& samples, int rate, unsigned int mode, int channels = 1)
    {
        MixerSound sound;
        EXPECT_EQ(mixer.CreateSoundFromSamples(samples.data(), static_cast<int64_t>(samples.size()) / channels,
                                               channels, rate, mode, &sound),
                  AudioResult::Ok);
        return sound;
    }

    std::vector<int16_t> Render(int frames)
    {
        // The buffer is pre-filled with 12345 so that any sample Mix fails to write stands out
        // instead of passing as silence; each frame takes two int16 values.
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 12345);
        EXPECT_EQ(mixer.Mix(out.data(), frames), AudioResult::Ok);
        return out;
    }

    // gtest builds a fresh fixture for each test, so each test gets a newly initialised mixer.
    Mixer mixer;
};
} // namespace

TEST_F(MixerTest, PitchAndSoundRateSetTheOutputFrequency)
{
    struct Case
    {
        int soundRate;
        float channelPitch;
        float groupPitch;
        float masterPitch;
        double expected;
    };
    const Case cases[] = {
        {.soundRate = Rate, .channelPitch = 1.0f, .groupPitch = 1.0f, .masterPitch = 1.0f, .expected = 441.0},
        {.soundRate = Rate, .channelPitch = 2.0f, .groupPitch = 1.0f, .masterPitch = 1.0f, .expected = 882.0},
        {.soundRate = Rate, .channelPitch = 0.5f, .groupPitch = 1.0f, .masterPitch = 1.0f, .expected = 220.5},
        {.soundRate = 22050, .channelPitch = 1.0f, .groupPitch = 1.0f, .masterPitch = 1.0f, .expected = 441.0},
        {.soundRate = 22050, .channelPitch = 2.0f, .groupPitch = 1.0f, .masterPitch = 1.0f, .expected = 882.0},
        {.soundRate = Rate, .channelPitch = 1.0f, .groupPitch = 2.0f, .masterPitch = 1.0f, .expected = 882.0},
        {.soundRate = Rate, .channelPitch = 2.0f, .groupPitch = 0.5f, .masterPitch = 0.5f, .expected = 220.5},
        {.soundRate = Rate, .channelPitch = 1.0f, .groupPitch = 1.0f, .masterPitch = 0.55f, .expected = 242.55},
    };
    MixerChannelGroup master;
    ASSERT_EQ(mixer.GetMasterChannelGroup(&master), AudioResult::Ok);
    MixerChannelGroup music;
    ASSERT_EQ(mixer.CreateChannelGroup("music", &music), AudioResult::Ok);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "rate " << c.soundRate << " pitch " << c.channelPitch << " group "
                                        << c.groupPitch << " master " << c.masterPitch);
        // Each case builds three seconds of looping sine at its own rate and releases the sound at
        // the end of the iteration. The group and master pitches carry over between cases, so
        // every case sets all three.
        MixerSound sound = MakeSound(Sine(441.0f, c.soundRate, c.soundRate * 3), c.soundRate, AudioMode::LoopNormal);
        MixerChannel channel;
        // The channel starts paused so that every pitch is in place before any frame is mixed.
        ASSERT_EQ(mixer.PlaySound(sound, music, true, &channel), AudioResult::Ok);
        ASSERT_EQ(channel.SetPitch(c.channelPitch), AudioResult::Ok);
        ASSERT_EQ(music.SetPitch(c.groupPitch), AudioResult::Ok);
        ASSERT_EQ(master.SetPitch(c.masterPitch), AudioResult::Ok);
        ASSERT_EQ(channel.SetPaused(false), AudioResult::Ok);

        // One second of output; the 2 Hz tolerance covers a crossing count that is off by one.
        const double measured = MeasureFrequency(Render(Rate), Rate);
        EXPECT_NEAR(measured, c.expected, 2.0);
        ASSERT_EQ(sound.Release(), AudioResult::Ok);
    }
}

// Each case expects 0.5 × channel × group × master × 32767 in both channels. For example, 0.25 × 2
// × 0.5 gives 0.25, about 4096; a group volume of 2 is accepted as a gain.
TEST_F(MixerTest, VolumesMultiplyDownMasterGroupAndChannel)
{
    struct Case
    {
        float channelVolume;
        float groupVolume;
        float masterVolume;
    };
    const Case cases[] = {{1.0f, 1.0f, 1.0f}, {0.5f, 1.0f, 1.0f}, {0.5f, 0.5f, 0.8f},
                          {1.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 0.0f}, {0.25f, 2.0f, 0.5f}};
    MixerChannelGroup master;
    ASSERT_EQ(mixer.GetMasterChannelGroup(&master), AudioResult::Ok);
    MixerChannelGroup sfx;
    ASSERT_EQ(mixer.CreateChannelGroup("soundEffects", &sfx), AudioResult::Ok);
    // Every case shares one looping sound, and each case stops its channel before the next starts,
    // so only one channel plays at a time.
    MixerSound sound = MakeSound(Constant(0.5f, Rate), Rate, AudioMode::LoopNormal | AudioMode::Mode2D);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.channelVolume << " x " << c.groupVolume << " x " << c.masterVolume);
        MixerChannel channel;
        ASSERT_EQ(mixer.PlaySound(sound, sfx, false, &channel), AudioResult::Ok);
        ASSERT_EQ(channel.SetVolume(c.channelVolume), AudioResult::Ok);
        ASSERT_EQ(sfx.SetVolume(c.groupVolume), AudioResult::Ok);
        ASSERT_EQ(master.SetVolume(c.masterVolume), AudioResult::Ok);
        const std::vector<int16_t> out = Render(256);
        const double expected = 0.5 * c.channelVolume * c.groupVolume * c.masterVolume * 32767.0;
        // Indices 0 and 1 are the left and right samples of the first frame, and 511 is the right
        // sample of the last of the 256 frames.
        EXPECT_NEAR(out[0], expected, 1.0);
        EXPECT_NEAR(out[1], expected, 1.0);
        EXPECT_NEAR(out[511], expected, 1.0);
        ASSERT_EQ(channel.Stop(), AudioResult::Ok);
    }
}

TEST_F(MixerTest, TheMixSaturatesInsteadOfWrapping)
{
    MixerSound sound = MakeSound(Constant(0.8f, 1000), Rate, AudioMode::LoopNormal);
    MixerSound negative = MakeSound(Constant(-0.8f, 1000), Rate, AudioMode::LoopNormal);
    MixerChannel a;
    MixerChannel b;
    ASSERT_EQ(mixer.PlaySound(sound, MixerChannelGroup{}, false, &a), AudioResult::Ok);
    ASSERT_EQ(mixer.PlaySound(sound, MixerChannelGroup{}, false, &b), AudioResult::Ok);
    std::vector<int16_t> out = Render(64);
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[127], 32767);

    // The Stop results are ignored; a and b are only reused as output handles for the negative
    // pair.
    a.Stop();
    b.Stop();
    ASSERT_EQ(mixer.PlaySound(negative, MixerChannelGroup{}, false, &a), AudioResult::Ok);
    ASSERT_EQ(mixer.PlaySound(negative, MixerChannelGroup{}, false, &b), AudioResult::Ok);
    out = Render(64);
    EXPECT_EQ(out[0], -32768);
}

// A 100-frame one-shot at 0.5 and a 100-frame loop at 0.25 play together. Up to frame 99 both
// sound, and from frame 100 only the loop remains.
TEST_F(MixerTest, AOneShotEndsAndItsHandleGoesStaleWhileALoopKeepsPlaying)
{
    MixerSound oneShot = MakeSound(Constant(0.5f, 100), Rate, AudioMode::LoopOff);
    MixerSound looping = MakeSound(Constant(0.25f, 100), Rate, AudioMode::LoopNormal);
    MixerChannel shot;
    MixerChannel loop;
    ASSERT_EQ(mixer.PlaySound(oneShot, MixerChannelGroup{}, false, &shot), AudioResult::Ok);
    ASSERT_EQ(mixer.PlaySound(looping, MixerChannelGroup{}, false, &loop), AudioResult::Ok);

    const std::vector<int16_t> out = Render(250);
    EXPECT_NEAR(out[99 * 2], (0.5 + 0.25) * 32767, 1.0);
    EXPECT_NEAR(out[100 * 2], 0.25 * 32767, 1.0);
    EXPECT_NEAR(out[249 * 2], 0.25 * 32767, 1.0);

    bool playing = true;
    // Once the one-shot has ended, its handle refuses every call, and IsPlaying still sets the
    // flag to false.
    EXPECT_EQ(shot.IsPlaying(&playing), AudioResult::InvalidHandle);
    EXPECT_FALSE(playing);
    float volume = 0.0f;
    EXPECT_EQ(shot.SetVolume(1.0f), AudioResult::InvalidHandle);
    EXPECT_EQ(shot.GetVolume(&volume), AudioResult::InvalidHandle);
    EXPECT_EQ(loop.IsPlaying(&playing), AudioResult::Ok);
    EXPECT_TRUE(playing);
    unsigned int position = 0;
    ASSERT_EQ(loop.GetPosition(&position), AudioResult::Ok);
    // 250 frames into a 100-frame loop is 50 frames in, and 50 × 1000 / 44100 truncates to 1 ms in
    // unsigned arithmetic.
    EXPECT_EQ(position, 50u * 1000u / Rate); // 250 frames into a 100-frame loop

    // Turning looping off lets the loop run to its end and finish.
    ASSERT_EQ(loop.SetMode(AudioMode::LoopOff), AudioResult::Ok);
    unsigned int mode = 0;
    ASSERT_EQ(loop.GetMode(&mode), AudioResult::Ok);
    // Only the two loop bits are compared, so any other mode bits the channel holds don't matter.
    EXPECT_EQ(mode & (AudioMode::LoopOff | AudioMode::LoopNormal), AudioMode::LoopOff);
    // The loop was 50 frames into its 100, so 60 more frames take it past its end.
    Render(60);
    EXPECT_EQ(loop.IsPlaying(&playing), AudioResult::InvalidHandle);

    // A new channel in the freed slot does not answer to the old handle.
    MixerChannel again;
    ASSERT_EQ(mixer.PlaySound(oneShot, MixerChannelGroup{}, false, &again), AudioResult::Ok);
    EXPECT_EQ(shot.IsPlaying(&playing), AudioResult::InvalidHandle);
    EXPECT_EQ(again.IsPlaying(&playing), AudioResult::Ok);
}

// The sound lasts one second, but the channel stays paused through two seconds of output. It must
// write only zeros, still count as playing, and stay at position 0. After unpausing, 1000 frames
// (ten periods at 441 Hz) must come close to the 0.5 amplitude.
TEST_F(MixerTest, APausedChannelIsPlayingButSilentAndHoldsItsPlace)
{
    MixerSound sound = MakeSound(Sine(441.0f, Rate, Rate), Rate, AudioMode::LoopOff);
    MixerChannel channel;
    ASSERT_EQ(mixer.PlaySound(sound, MixerChannelGroup{}, true, &channel), AudioResult::Ok);
    const std::vector<int16_t> out = Render(Rate * 2);
    EXPECT_EQ(PeakLeft(out), 0.0);
    bool playing = false;
    ASSERT_EQ(channel.IsPlaying(&playing), AudioResult::Ok);
    EXPECT_TRUE(playing);
    unsigned int position = 99;
    ASSERT_EQ(channel.GetPosition(&position), AudioResult::Ok);
    EXPECT_EQ(position, 0u);

    ASSERT_EQ(channel.SetPaused(false), AudioResult::Ok);
    EXPECT_GT(PeakLeft(Render(1000)), 0.4 * 32767);
}

// 44100 samples at 22050 Hz last 2000 ms. Rendering 22050 output frames at 44100 Hz moves the
// channel to 500 ms. A position of 1900 is accepted, while 2000, equal to the length, is refused,
// so valid positions lie below the length.
TEST_F(MixerTest, PositionsAndLengthsAreInMilliseconds)
{
    MixerSound sound = MakeSound(Constant(0.1f, 22050 * 2), 22050, AudioMode::Default);
    unsigned int length = 0;
    ASSERT_EQ(sound.GetLength(&length), AudioResult::Ok);
    EXPECT_EQ(length, 2000u);

    MixerChannel channel;
    ASSERT_EQ(mixer.PlaySound(sound, MixerChannelGroup{}, false, &channel), AudioResult::Ok);
    Render(Rate / 2);
    unsigned int position = 0;
    ASSERT_EQ(channel.GetPosition(&position), AudioResult::Ok);
    EXPECT_EQ(position, 500u);

    ASSERT_EQ(channel.SetPosition(1900), AudioResult::Ok);
    ASSERT_EQ(channel.GetPosition(&position), AudioResult::Ok);
    EXPECT_EQ(position, 1900u);
    EXPECT_EQ(channel.SetPosition(2000), AudioResult::InvalidParam);
    ASSERT_EQ(channel.SetPosition(0), AudioResult::Ok);
    MixerSound current;
    ASSERT_EQ(channel.GetCurrentSound(&current), AudioResult::Ok);
    // The == comparison is between handles: the channel must give back the very handle it was
    // played with.
    EXPECT_TRUE(current == sound);
}

// The group allows two audible channels. A third play from it steals the quieter member (0.2) and
// keeps the louder (0.9). The outsider at 0.01 is quieter still but is not in the group, so it is
// never a candidate.
TEST_F(MixerTest, AFullSoundGroupStealsItsQuietestChannel)
{
    MixerSoundGroup group;
    ASSERT_EQ(mixer.CreateSoundGroup("damage", &group), AudioResult::Ok);
    ASSERT_EQ(group.SetMaxAudible(2), AudioResult::Ok);
    ASSERT_EQ(group.SetMaxAudibleBehavior(SoundGroupBehavior::StealLowest), AudioResult::Ok);
    MixerSound sound = MakeSound(Constant(0.1f, Rate), Rate, AudioMode::Default);
    MixerSound outsider = MakeSound(Constant(0.1f, Rate), Rate, AudioMode::Default);
    ASSERT_EQ(sound.SetSoundGroup(group), AudioResult::Ok);

    MixerChannel loud;
    MixerChannel quiet;
    MixerChannel other;
    ASSERT_EQ(mixer.PlaySound(sound, MixerChannelGroup{}, false, &loud), AudioResult::Ok);
    loud.SetVolume(0.9f);
    ASSERT_EQ(mixer.PlaySound(sound, MixerChannelGroup{}, false, &quiet), AudioResult::Ok);
    quiet.SetVolume(0.2f);
    ASSERT_EQ(mixer.PlaySound(outsider, MixerChannelGroup{}, false, &other), AudioResult::Ok);
    other.SetVolume(0.01f);

    MixerChannel newest;
    ASSERT_EQ(mixer.PlaySound(sound, MixerChannelGroup{}, false, &newest), AudioResult::Ok);
    bool playing = false;
    EXPECT_EQ(quiet.IsPlaying(&playing), AudioResult::InvalidHandle);
    EXPECT_EQ(loud.IsPlaying(&playing), AudioResult::Ok);
    EXPECT_EQ(newest.IsPlaying(&playing), AudioResult::Ok);
    EXPECT_EQ(other.IsPlaying(&playing), AudioResult::Ok);
    int count = 0;
    ASSERT_EQ(group.GetNumPlaying(&count), AudioResult::Ok);
    EXPECT_EQ(count, 2);

    // With Fail, the full group refuses the play with MaxAudible, the output handle stays null and
    // the count stays at 2.
    ASSERT_EQ(group.SetMaxAudibleBehavior(SoundGroupBehavior::Fail), AudioResult::Ok);
    MixerChannel refused;
    EXPECT_EQ(mixer.PlaySound(sound, MixerChannelGroup{}, false, &refused), AudioResult::MaxAudible);
    EXPECT_TRUE(refused.IsNull());
    ASSERT_EQ(group.GetNumPlaying(&count), AudioResult::Ok);
    EXPECT_EQ(count, 2);
}

// The listener is at the origin facing +y with +z up, and the sound has a minimum distance of 1
// and a maximum of 100. The expected level is 0.5 × 32767 / max(d, 1): full level inside the
// minimum, half at 2, a quarter at 4.
TEST_F(MixerTest, ThreeDimensionalSoundsFallWithDistanceAndPanToTheirSide)
{
    const AudioVector forward{0.0f, 1.0f, 0.0f};
    const AudioVector up{0.0f, 0.0f, 1.0f};
    const AudioVector origin{0.0f};
    ASSERT_EQ(mixer.Set3DListenerAttributes(0, &origin, &origin, &forward, &up), AudioResult::Ok);
    MixerSound sound = MakeSound(Constant(0.5f, Rate), Rate, AudioMode::Mode3D | AudioMode::LoopNormal);
    ASSERT_EQ(sound.Set3DMinMaxDistance(1.0f, 100.0f), AudioResult::Ok);
    MixerChannel channel;
    ASSERT_EQ(mixer.PlaySound(sound, MixerChannelGroup{}, false, &channel), AudioResult::Ok);

    // previous starts high so that the first comparison passes; after that each step further away
    // must be strictly quieter.
    double previous = 1e9;
    for (float distance : {0.5f, 2.0f, 4.0f, 8.0f, 100.0f})
    {
        SCOPED_TRACE(distance);
        const AudioVector ahead{0.0f, distance, 0.0f};
        ASSERT_EQ(channel.Set3DAttributes(&ahead, nullptr), AudioResult::Ok);
        const std::vector<int16_t> out = Render(16);
        const double expected = 0.5 * 32767.0 / std::max(distance, 1.0f);
        EXPECT_NEAR(out[0], expected, 2.0);
        EXPECT_EQ(out[0], out[1]); // straight ahead: centred
        EXPECT_LT(out[0], previous);
        previous = out[0];
    }
    // Past the maximum distance the level stays where the maximum left it.
    const AudioVector far{0.0f, 1000.0f, 0.0f};
    channel.Set3DAttributes(&far, nullptr);
    EXPECT_NEAR(Render(16)[0], 0.5 * 32767.0 / 100.0, 2.0);

    // A source 0.5 to the right, inside the minimum distance, goes entirely to the right sample at
    // full level and leaves the left at 0. A source 3 to the left lands only on the left sample.
    const AudioVector right{0.5f, 0.0f, 0.0f};
    channel.Set3DAttributes(&right, nullptr);
    std::vector<int16_t> out = Render(16);
    EXPECT_EQ(out[0], 0);
    EXPECT_NEAR(out[1], 0.5 * 32767.0, 1.0);
    const AudioVector left{-3.0f, 0.0f, 0.0f};
    channel.Set3DAttributes(&left, nullptr);
    out = Render(16);
    EXPECT_GT(out[0], 0);
    EXPECT_EQ(out[1], 0);

    // A 2D channel ignores its 3D position.
    ASSERT_EQ(channel.SetMode(AudioMode::Mode2D), AudioResult::Ok);
    out = Render(16);
    EXPECT_NEAR(out[0], 0.5 * 32767.0, 1.0);
    EXPECT_NEAR(out[1], 0.5 * 32767.0, 1.0);
}

// Releasing the sound stops both its channels, including the paused one. The stale sound handle is
// then refused by Release, GetLength and PlaySound, and a silent render confirms that nothing is
// still mixed.
TEST_F(MixerTest, ReleasingASoundStopsItsChannelsAndStaleHandlesAreRefused)
{
    MixerSound sound = MakeSound(Constant(0.5f, Rate), Rate, AudioMode::LoopNormal);
    MixerChannel first;
    MixerChannel second;
    ASSERT_EQ(mixer.PlaySound(sound, MixerChannelGroup{}, false, &first), AudioResult::Ok);
    ASSERT_EQ(mixer.PlaySound(sound, MixerChannelGroup{}, true, &second), AudioResult::Ok);
    ASSERT_EQ(sound.Release(), AudioResult::Ok);

    bool playing = true;
    EXPECT_EQ(first.IsPlaying(&playing), AudioResult::InvalidHandle);
    EXPECT_EQ(second.IsPlaying(&playing), AudioResult::InvalidHandle);
    EXPECT_EQ(sound.Release(), AudioResult::InvalidHandle);
    unsigned int length = 0;
    EXPECT_EQ(sound.GetLength(&length), AudioResult::InvalidHandle);
    MixerChannel channel;
    EXPECT_EQ(mixer.PlaySound(sound, MixerChannelGroup{}, false, &channel), AudioResult::InvalidHandle);
    EXPECT_EQ(PeakLeft(Render(64)), 0.0);

    // A new sound in the freed slot is not reachable through the old handle.
    MixerSound replacement = MakeSound(Constant(0.5f, Rate), Rate, AudioMode::Default);
    EXPECT_FALSE(replacement == sound);
    EXPECT_EQ(sound.GetLength(&length), AudioResult::InvalidHandle);

    // Every handle outlives the mixer safely.
    MixerChannelGroup group;
    ASSERT_EQ(mixer.CreateChannelGroup("music", &group), AudioResult::Ok);
    ASSERT_EQ(mixer.PlaySound(replacement, group, false, &channel), AudioResult::Ok);
    // After Close, the channel, group and sound handles all return InvalidHandle, and PlaySound on
    // the closed mixer reports Uninitialized instead.
    ASSERT_EQ(mixer.Close(), AudioResult::Ok);
    EXPECT_EQ(channel.Stop(), AudioResult::InvalidHandle);
    EXPECT_EQ(group.SetVolume(0.5f), AudioResult::InvalidHandle);
    EXPECT_EQ(replacement.Release(), AudioResult::InvalidHandle);
    EXPECT_EQ(mixer.PlaySound(replacement, group, false, &channel), AudioResult::Uninitialized);
}

TEST_F(MixerTest, ReleasingAGroupMovesItsChannelsUnderTheMaster)
{
    MixerChannelGroup music;
    ASSERT_EQ(mixer.CreateChannelGroup("music", &music), AudioResult::Ok);
    ASSERT_EQ(music.SetVolume(0.0f), AudioResult::Ok);
    MixerSound sound = MakeSound(Constant(0.5f, Rate), Rate, AudioMode::LoopNormal);
    MixerChannel channel;
    ASSERT_EQ(mixer.PlaySound(sound, music, false, &channel), AudioResult::Ok);
    EXPECT_EQ(Render(16)[0], 0);

    MixerChannelGroup master;
    ASSERT_EQ(mixer.GetMasterChannelGroup(&master), AudioResult::Ok);
    EXPECT_EQ(master.Release(), AudioResult::InvalidParam);
    ASSERT_EQ(music.Release(), AudioResult::Ok);
    EXPECT_NEAR(Render(16)[0], 0.5 * 32767.0, 1.0);
    EXPECT_EQ(music.SetVolume(1.0f), AudioResult::InvalidHandle);
    EXPECT_EQ(mixer.PlaySound(sound, music, false, &channel), AudioResult::InvalidParam);
}

TEST_F(MixerTest, BadArgumentsAreRefusedWithACode)
{
    MixerSound sound = MakeSound(Constant(0.5f, 100), Rate, AudioMode::Default);
    MixerChannel channel;
    ASSERT_EQ(mixer.PlaySound(sound, MixerChannelGroup{}, false, &channel), AudioResult::Ok);
    // Each bad argument must be refused without changing the channel: a NaN volume, an infinite
    // pitch, both loop flags at once, null samples, three channels, both 2D and 3D, a second
    // listener, a second Init and a default channel handle.
    EXPECT_EQ(channel.SetVolume(NAN), AudioResult::InvalidParam);
    EXPECT_EQ(channel.SetPitch(INFINITY), AudioResult::InvalidParam);
    EXPECT_EQ(channel.SetMode(AudioMode::LoopOff | AudioMode::LoopNormal), AudioResult::InvalidParam);
    EXPECT_EQ(mixer.CreateSoundFromSamples(nullptr, 10, 1, Rate, AudioMode::Default, &sound),
              AudioResult::InvalidParam);
    // The temporary vector lives until the end of the full expression, so its pointer is valid
    // throughout the call.
    EXPECT_EQ(mixer.CreateSoundFromSamples(Constant(0, 4).data(), 1, 3, Rate, AudioMode::Default, &sound),
              AudioResult::InvalidParam);
    EXPECT_EQ(mixer.CreateSound("x.wav", AudioMode::Mode2D | AudioMode::Mode3D, &sound), AudioResult::InvalidParam);
    EXPECT_EQ(mixer.Set3DNumListeners(2), AudioResult::InvalidParam);
    EXPECT_EQ(mixer.Set3DListenerAttributes(1, nullptr, nullptr, nullptr, nullptr), AudioResult::InvalidParam);
    EXPECT_EQ(mixer.Init(32, AudioInit::Manual), AudioResult::Initialized);
    EXPECT_EQ(MixerChannel{}.Stop(), AudioResult::InvalidHandle);

    // Every code has its own text for the trace.
    const std::string ok = AudioErrorString(AudioResult::Ok);
    // The codes from 1 through Output are walked as consecutive integers, and each must map to
    // text that differs from the text for Ok.
    for (int code = 1; code <= static_cast<int>(AudioResult::Output); ++code)
        EXPECT_NE(AudioErrorString(static_cast<AudioResult>(code)), ok) << code;
}

TEST_F(MixerTest, SettingsAreStoredAndReadBack)
{
    ASSERT_EQ(mixer.Set3DSettings(0.5f, 2.0f, 1.0f), AudioResult::Ok);
    float doppler = 0.0f;
    float distance = 0.0f;
    float rolloff = 0.0f;
    ASSERT_EQ(mixer.Get3DSettings(&doppler, &distance, &rolloff), AudioResult::Ok);
    EXPECT_FLOAT_EQ(doppler, 0.5f);
    EXPECT_FLOAT_EQ(distance, 2.0f);
    // A distance factor of 0 is refused while 2.0 was accepted; reverb instance 4 is refused while
    // 0 is accepted.
    EXPECT_EQ(mixer.Set3DSettings(0.5f, 0.0f, 1.0f), AudioResult::InvalidParam);

    AudioReverbProperties properties = AudioReverbPresetOff;
    properties.wetLevel = -10.0f;
    ASSERT_EQ(mixer.SetReverbProperties(0, properties), AudioResult::Ok);
    AudioReverbProperties readBack;
    ASSERT_EQ(mixer.GetReverbProperties(0, &readBack), AudioResult::Ok);
    EXPECT_FLOAT_EQ(readBack.wetLevel, -10.0f);
    EXPECT_EQ(mixer.SetReverbProperties(4, properties), AudioResult::InvalidParam);

    MixerChannelGroup sfx;
    ASSERT_EQ(mixer.CreateChannelGroup("soundEffects", &sfx), AudioResult::Ok);
    // A group stores its own wet level for each reverb instance, and GetReverbProperties reads
    // back that single value.
    ASSERT_EQ(sfx.SetReverbProperties(0, -20.0f), AudioResult::Ok);
    float wet = 0.0f;
    ASSERT_EQ(sfx.GetReverbProperties(0, &wet), AudioResult::Ok);
    EXPECT_FLOAT_EQ(wet, -20.0f);
    std::string name;
    ASSERT_EQ(sfx.GetName(&name), AudioResult::Ok);
    EXPECT_EQ(name, "soundEffects");
}

namespace
{
// mkdtemp replaces the XXXXXX with unique characters and creates the directory; since C++17,
// data() on the string gives the writable buffer it needs. The destructor removes the whole tree.
class TempDir
{
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qw_audio_XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};
} // namespace

// A one-second 441 Hz tone written at 22050 Hz reports its own rate, one channel and 1000 ms.
// Played back, it still measures 441 Hz at the output rate, and the 200 tolerance on the peak
// allows for 16-bit rounding and resampling.
TEST_F(MixerTest, WavFilesDecodeAtTheirOwnRateAndBadFilesGiveCodes)
{
    TempDir dir;
    testwav::Write(dir.path / "tone.wav", Sine(441.0f, 22050, 22050), 22050, 1);
    MixerSound sound;
    ASSERT_EQ(mixer.CreateSound((dir.path / "tone.wav").string(), AudioMode::LoopNormal, &sound), AudioResult::Ok);
    int channels = 0;
    int rate = 0;
    ASSERT_EQ(sound.GetFormat(&channels, &rate), AudioResult::Ok);
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(rate, 22050);
    unsigned int length = 0;
    ASSERT_EQ(sound.GetLength(&length), AudioResult::Ok);
    EXPECT_EQ(length, 1000u);
    MixerChannel channel;
    ASSERT_EQ(mixer.PlaySound(sound, MixerChannelGroup{}, false, &channel), AudioResult::Ok);
    const std::vector<int16_t> out = Render(Rate);
    EXPECT_NEAR(MeasureFrequency(out, Rate), 441.0, 2.0);
    EXPECT_NEAR(PeakLeft(out), 0.5 * 32767.0, 200.0);

    // Four interleaved floats at two channels make two frames; only the channel count is checked.
    testwav::Write(dir.path / "stereo.wav", {0.25f, -0.25f, 0.25f, -0.25f}, 8000, 2);
    ASSERT_EQ(mixer.CreateSound((dir.path / "stereo.wav").string(), AudioMode::Default, &sound), AudioResult::Ok);
    ASSERT_EQ(sound.GetFormat(&channels, &rate), AudioResult::Ok);
    EXPECT_EQ(channels, 2);

    std::ofstream(dir.path / "text.wav") << "this is not a sound file";
    std::ofstream(dir.path / "broken.wav") << "RIFF1234WAVEjunk";
    struct Case
    {
        std::string file;
        AudioResult expected;
    };
    // A missing file and an empty path give FileNotFound. Plain text gives Format. A file that
    // starts with RIFF and WAVE but holds junk after them gives FileBad.
    const Case cases[] = {{"missing.wav", AudioResult::FileNotFound},
                          {"", AudioResult::FileNotFound},
                          {"text.wav", AudioResult::Format},
                          {"broken.wav", AudioResult::FileBad}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        // bad starts as a copy of the valid stereo handle, so IsNull shows that a failed
        // CreateSound clears its output handle rather than leaving it as it was.
        MixerSound bad = sound;
        const std::string path = c.file.empty() ? "" : (dir.path / c.file).string();
        EXPECT_EQ(mixer.CreateSound(path, AudioMode::Default, &bad), c.expected);
        EXPECT_TRUE(bad.IsNull());
    }
}

// A header-only WAV with a zero-byte data chunk, in mono and stereo and both one-shot and looping,
// must report length 0 and render a tenth of a second of silence. The PlaySound result is not
// checked; only the output must be silent.
TEST_F(MixerTest, AWavWithAnEmptyDataChunkPlaysAsSilence)
{
    TempDir dir;
    const std::string path = (dir.path / "empty.wav").string();
    for (const int channels : {1, 2})
    {
        SCOPED_TRACE(channels);
        testwav::Write(path, {}, 22050, channels);
        for (const unsigned int mode : {AudioMode::Default, AudioMode::LoopNormal})
        {
            MixerSound sound;
            ASSERT_EQ(mixer.CreateSound(path, mode, &sound), AudioResult::Ok);
            unsigned int length = 1;
            ASSERT_EQ(sound.GetLength(&length), AudioResult::Ok);
            EXPECT_EQ(length, 0u);
            MixerChannel channel;
            mixer.PlaySound(sound, MixerChannelGroup{}, false, &channel);
            const std::vector<int16_t> out = Render(Rate / 10);
            EXPECT_EQ(PeakLeft(out), 0.0);
        }
    }
}

// The file comes from a fixtures directory set at build time. Over a quarter-second render (11025
// frames), one crossing is worth 44100 / 11025 = 4 Hz, so the 8 Hz tolerance allows two. The 5 ms
// tolerance on the 500 ms length allows for the decoder.
TEST_F(MixerTest, OggVorbisFilesDecodeToo)
{
    const std::string path = std::string(QUARRELWICK_FIXTURES) + "/audio/Data/sounds/tone441.ogg";
    MixerSound sound;
    ASSERT_EQ(mixer.CreateSound(path, AudioMode::Default, &sound), AudioResult::Ok);
    int channels = 0;
    int rate = 0;
    ASSERT_EQ(sound.GetFormat(&channels, &rate), AudioResult::Ok);
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(rate, 22050);
    unsigned int length = 0;
    ASSERT_EQ(sound.GetLength(&length), AudioResult::Ok);
    EXPECT_NEAR(length, 500.0, 5.0);

    MixerChannel channel;
    ASSERT_EQ(mixer.PlaySound(sound, MixerChannelGroup{}, false, &channel), AudioResult::Ok);
    const std::vector<int16_t> out = Render(Rate / 4);
    EXPECT_NEAR(MeasureFrequency(out, Rate), 441.0, 8.0);
    EXPECT_NEAR(PeakLeft(out), 0.5 * 32767.0, 0.05 * 32767.0);
}

TEST(AudioDeviceTest, WithoutAnyDeviceTheEngineRunsSilentAndStillKeepsChannelState)
{
    // A driver name that SDL can't open still lets Init with Normal succeed, but the mixer runs
    // silent and records a device error. The variable stays set for the rest of the process.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Mixer mixer;
    ASSERT_EQ(mixer.Init(8, AudioInit::Normal), AudioResult::Ok);
    EXPECT_TRUE(mixer.IsSilent());
    EXPECT_FALSE(mixer.GetDeviceError().empty());
    std::vector<float> samples(100, 0.5f);
    MixerSound sound;
    ASSERT_EQ(mixer.CreateSoundFromSamples(samples.data(), 100, 1, Rate, AudioMode::LoopNormal, &sound),
              AudioResult::Ok);
    MixerChannel channel;
    ASSERT_EQ(mixer.PlaySound(sound, MixerChannelGroup{}, true, &channel), AudioResult::Ok);
    // Without a device, Update still succeeds and the paused channel keeps its state as playing.
    EXPECT_EQ(mixer.Update(), AudioResult::Ok);
    bool playing = false;
    ASSERT_EQ(channel.IsPlaying(&playing), AudioResult::Ok);
    EXPECT_TRUE(playing);
    EXPECT_EQ(mixer.Close(), AudioResult::Ok);
}

TEST(AudioDeviceTest, TheDiskDriverReceivesTheMix)
{
    TempDir dir;
    const std::string file = (dir.path / "out.raw").string();
    // SDL's disk driver writes each mixed buffer to SDL_DISKAUDIOFILE; the delay variable sets the
    // wait between buffers in milliseconds.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    Mixer mixer;
    ASSERT_EQ(mixer.Init(8, AudioInit::Normal), AudioResult::Ok);
    ASSERT_FALSE(mixer.IsSilent()) << mixer.GetDeviceError();

    std::vector<float> samples(static_cast<size_t>(Rate), 0.5f);
    MixerSound sound;
    ASSERT_EQ(mixer.CreateSoundFromSamples(samples.data(), Rate, 1, Rate, AudioMode::LoopNormal, &sound),
              AudioResult::Ok);
    const auto written = [&file]
    {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(file, error);
        // A missing file or a failed stat counts as zero bytes written.
        return error ? std::uintmax_t{0} : size;
    };
    // The device has been writing silence since it opened, as much as a slow machine took to get here: only what it
    // writes from now on can hold the sound.
    MixerChannel channel;
    ASSERT_EQ(mixer.PlaySound(sound, MixerChannelGroup{}, false, &channel), AudioResult::Ok);
    const std::uintmax_t before = written();
    // Wait for the device thread to write a few buffers more; the bound only keeps a broken driver from hanging.
    for (int i = 0; i < 3000 && written() < before + 64 * 1024; ++i)
        SDL_Delay(10);
    ASSERT_EQ(mixer.Close(), AudioResult::Ok);

    // Only the bytes written after the mark are read, two per int16 sample, starting at the offset
    // taken just after PlaySound.
    std::vector<int16_t> pcm(static_cast<size_t>(written() - before) / 2);
    std::ifstream in(file, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(before));
    in.read(reinterpret_cast<char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * 2));
    ASSERT_GE(pcm.size(), 2048u);
    int loud = 0;
    for (int16_t s : pcm)
        loud += std::abs(s - 16384) <= 2 ? 1 : 0;
    // A buffer mixed before the sound started may still be written after the mark.
    EXPECT_GT(loud, static_cast<int>(pcm.size() / 2));
}
