/*
 * Tests the audio system and its emitters with no output device, so the tests call Mix into local
 * buffers to move playback on. Each test builds its own AudioSystem through Start, then checks
 * stored and applied group volumes, pitch, the saved settings file and trace lines. SetUp gives
 * each test a fresh temporary workspace with a save folder and a trace. TearDown deletes the
 * singletons in a fixed order, and deleting the audio system is what writes the settings file.
 * Sounds are generated WAV files listed in a catalogue JSON written before Start; AudioEmitterTest
 * writes six such entries and starts the system in its own SetUp.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/AudioEmitter.h"
#include "audio/AudioSystem.h"
#include "audio/Sound.h"
#include "audio/TestWav.h"
#include "core/AssetLibrary.h"
#include "core/ComponentManager.h"
#include "core/Messages.h"
#include "core/ObjectFactory.h"
#include "core/SceneSystem.h"
#include "core/Stream.h"
#include "core/Trace.h"
#include "core/Transform.h"
#include "support/TempWorkspace.h"

namespace
{
// Rate the generated test WAVs are written at; the mixer's own rate is read through GetSampleRate,
// so the two need not match.
constexpr int WavRate = 22050;

// The system without an engine around it, with no output device, so the tests drive the mixer themselves.
class AudioSystemTest : public ::testing::Test
{
protected:
    // Creation is reopened before anything here calls GetInstance; a system asked for while
    // creation is closed would be missing from the test.
    void SetUp() override
    {
        // An unknown driver name leaves the system without a device, and Start still expects
        // Initialize to succeed.
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        // An engine shut down earlier in this process closes creation; these tests make their own systems.
        System::SetCreationClosed(false);
        workspace = std::make_unique<TempWorkspace>();
        // The save folder has to exist before a test writes a settings file into it or the system
        // saves one at exit.
        std::filesystem::create_directories(workspace->SaveFolder());
        trace = std::make_unique<Trace>();
    }

    void TearDown() override
    {
        // The game's order: the asset library (and its sounds) goes before the audio system.
        delete AssetLibrary::InstanceIfCreated();
        // Each delete is harmless when the test never made that system: InstanceIfCreated then
        // gives null and deleting null does nothing.
        delete AudioSystem::InstanceIfCreated();
        delete ComponentManager::InstanceIfCreated();
        delete ObjectFactory::InstanceIfCreated();
        // The trace goes before the workspace that holds its lines.
        trace.reset();
        workspace.reset();
    }

    // A failed Initialize is recorded as a test failure, but the system is still returned, so the
    // test goes on and reports its own checks too.
    AudioSystem* Start()
    {
        AudioSystem* audio = AudioSystem::GetInstance();
        EXPECT_TRUE(audio->Initialize());
        return audio;
    }

    // Plays the given seconds of output into nothing.
    void Advance(double seconds)
    {
        Mixer* mixer = AudioSystem::InstanceIfCreated()->GetMixer();
        // Mix counts stereo frames, and the buffer holds two samples per frame; at a 44100 Hz
        // mixer, Advance(0.1) mixes 4410 frames into 8820 samples, with the seconds cut to whole
        // frames.
        std::vector<int16_t> buffer(static_cast<size_t>(seconds * mixer->GetSampleRate()) * 2);
        ASSERT_EQ(mixer->Mix(buffer.data(), static_cast<int>(buffer.size() / 2)), AudioResult::Ok);
    }

    std::vector<int16_t> Render(int frames)
    {
        // Samples come back interleaved left then right, so [0] is the first left sample and [1]
        // the first right, which the distance test relies on.
        std::vector<int16_t> buffer(static_cast<size_t>(frames) * 2);
        EXPECT_EQ(AudioSystem::InstanceIfCreated()->GetMixer()->Mix(buffer.data(), frames), AudioResult::Ok);
        return buffer;
    }

    float GroupVolume(int group)
    {
        // Starts at -1 so a failed read also fails the comparison against any real volume.
        float volume = -1.0f;
        EXPECT_EQ(AudioSystem::InstanceIfCreated()->GetChannelGroup(group).GetVolume(&volume), AudioResult::Ok);
        return volume;
    }

    float GroupPitch(int group)
    {
        float pitch = -1.0f;
        EXPECT_EQ(AudioSystem::InstanceIfCreated()->GetChannelGroup(group).GetPitch(&pitch), AudioResult::Ok);
        return pitch;
    }

    void WriteCatalogue(const std::string& soundsMember)
    {
        // The argument is the bare members of the "sounds" object, without its braces, and the
        // path is relative to the workspace root.
        workspace->WriteText("Data/AssetLibrary.json", "{ \"sounds\": {" + soundsMember + "} }");
    }

    std::vector<std::string> TraceLines()
    {
        // Resetting the trace first puts all its lines in the workspace before they are read;
        // after this call the fixture holds no trace.
        trace.reset();
        return workspace->TraceLines();
    }

    static bool Contains(const std::vector<std::string>& lines, const std::string& text)
    {
        for (const std::string& line : lines)
        {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    std::unique_ptr<TempWorkspace> workspace;
    std::unique_ptr<Trace> trace;
};

// Returns nothing when the file cannot be read or lacks the key, so a missing value never matches
// an expected 0.
std::optional<double> SavedVolume(const std::string& key)
{
    Stream stream(AudioSystem::SettingsFile, false);
    double value = 0.0;
    if (!stream.ReadFile() || !stream.ReadDouble(key, value))
        return std::nullopt;
    return value;
}
} // namespace

TEST_F(AudioSystemTest, SettingsAreReadAtStartAppliedToTheGroupsAndWrittenAtExit)
{
    struct Case
    {
        // Each case gives the file text and the volumes every reading of it must show.
        const char* file; // null: no file at all
        float music;
        float sfx;
        float master;
    };
    // Out-of-range values end at the nearest bound: 3.5 becomes 1.0 and -1.0 becomes 0.0, while
    // strings, booleans, null, arrays and objects fall back to 1.0.
    const Case cases[] = {
        {.file = nullptr, .music = 1.0f, .sfx = 1.0f, .master = 1.0f},
        // A whole number is still the volume it says; a missing or mistyped one is the default, never 0.
        {.file = "{ \"Music\": 1, \"Sfx\": 0.5, \"Master\": 0 }", .music = 1.0f, .sfx = 0.5f, .master = 0.0f},
        {.file = "{ \"Sfx\": 0.25 }", .music = 1.0f, .sfx = 0.25f, .master = 1.0f},
        {.file = "{ \"Music\": \"0.5\", \"Sfx\": true, \"Master\": null }", .music = 1.0f, .sfx = 1.0f, .master = 1.0f},
        {.file = "{ \"Music\": [0.5], \"Sfx\": {}, \"Master\": 0.5 }", .music = 1.0f, .sfx = 1.0f, .master = 0.5f},
        {.file = "{ \"Music\": 3.5, \"Sfx\": -1.0, \"Master\": 0.75 }", .music = 1.0f, .sfx = 0.0f, .master = 0.75f},
        {.file = "{ not json", .music = 1.0f, .sfx = 1.0f, .master = 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file ? c.file : "(no file)");
        // The file is removed each round, because the previous case's system saved one at its
        // deletion and would otherwise be read again.
        std::filesystem::remove(workspace->SaveFolder() / AudioSystem::SettingsFile);
        if (c.file)
            workspace->WriteText(workspace->SaveFolder() / AudioSystem::SettingsFile, c.file);
        Start();
        // GetVolume reads the stored volumes and GroupVolume what was applied to the mixer groups;
        // after Start both must agree.
        EXPECT_FLOAT_EQ(AudioSystem::GetVolume(0), c.music);
        EXPECT_FLOAT_EQ(AudioSystem::GetVolume(1), c.sfx);
        EXPECT_FLOAT_EQ(AudioSystem::GetVolume(2), c.master);
        EXPECT_FLOAT_EQ(GroupVolume(0), c.music);
        EXPECT_FLOAT_EQ(GroupVolume(1), c.sfx);
        EXPECT_FLOAT_EQ(GroupVolume(2), c.master);
        // Deleting the system writes the settings file that SavedVolume reads next.
        delete AudioSystem::InstanceIfCreated();

        // The expected floats widen to double exactly, and 0.25, 0.5 and 0.75 are exact in both,
        // so plain equality holds.
        EXPECT_EQ(SavedVolume("Music"), std::optional<double>(c.music));
        EXPECT_EQ(SavedVolume("Sfx"), std::optional<double>(c.sfx));
        EXPECT_EQ(SavedVolume("Master"), std::optional<double>(c.master));
    }
    // The keys are written in their order, each with a fraction.
    const std::string text = workspace->ReadText(workspace->SaveFolder() / AudioSystem::SettingsFile);
    // The text checked is the one the last case saved, with Music 1.0, Sfx 1.0 and Master 1.0.
    EXPECT_LT(text.find("\"Music\""), text.find("\"Sfx\""));
    EXPECT_LT(text.find("\"Sfx\""), text.find("\"Master\""));
    EXPECT_NE(text.find("1.0"), std::string::npos);
}

// An editor on Windows saves the file with a byte-order mark: it is skipped and the volumes read as written.
TEST_F(AudioSystemTest, ASettingsFileWithAByteOrderMarkIsRead)
{
    workspace->WriteText(workspace->SaveFolder() / AudioSystem::SettingsFile,
                         "\xEF\xBB\xBF{ \"Music\": 0.5, \"Sfx\": 0.5, \"Master\": 0.5 }");
    Start();
    for (int group = 0; group < 3; ++group)
        EXPECT_FLOAT_EQ(AudioSystem::GetVolume(group), 0.5f);
    delete AudioSystem::InstanceIfCreated();
    // A readable file leaves no copy with the ".unreadable" suffix beside it.
    EXPECT_FALSE(std::filesystem::exists(workspace->SaveFolder() /
                                         (std::string(AudioSystem::SettingsFile) + ".unreadable")));
    EXPECT_EQ(SavedVolume("Music"), std::optional<double>(0.5));
}

TEST_F(AudioSystemTest, ControlChannelStoresTheVolumeAndSetsPitchAndReverbOfItsGroup)
{
    AudioSystem* audio = Start();
    for (int channel = 0; channel < 3; ++channel)
    {
        SCOPED_TRACE(channel);
        // Channels 0, 1 and 2 get volumes 0.3, 0.4 and 0.5, with pitch 0.8 and reverb -20 for
        // each.
        ControlChannel message(channel, 0.3f + 0.1f * static_cast<float>(channel), 0.8f, -20.0f);
        EXPECT_FALSE(audio->HandleMessage(&message));
        EXPECT_FLOAT_EQ(AudioSystem::GetVolume(channel), message.volume);
        // The message only stores the volume and marks it dirty; the groups take it at the next
        // Update, checked below.
        EXPECT_TRUE(audio->AreVolumesDirty());
        EXPECT_FLOAT_EQ(GroupPitch(channel), 0.8f);
        float wet = 0.0f;
        ASSERT_EQ(audio->GetChannelGroup(channel).GetReverbProperties(0, &wet), AudioResult::Ok);
        EXPECT_FLOAT_EQ(wet, -20.0f);
    }
    audio->Update(1.0f / 60.0f);
    EXPECT_FALSE(audio->AreVolumesDirty());
    EXPECT_FLOAT_EQ(GroupVolume(0), 0.3f);
    EXPECT_FLOAT_EQ(GroupVolume(1), 0.4f);
    // With no window the game counts as focused, and the focus step brings the stored master volume.
    EXPECT_FLOAT_EQ(GroupVolume(2), 0.5f);

    // Channels 3 and -1 change nothing: no stored volume, no dirty flag and not the master pitch,
    // unlike SetVolume, which sends any other group to the master.
    for (int channel : {3, -1})
    {
        ControlChannel other(channel, 0.9f, 2.0f, 0.0f);
        EXPECT_FALSE(audio->HandleMessage(&other));
    }
    EXPECT_FALSE(audio->AreVolumesDirty());
    EXPECT_FLOAT_EQ(AudioSystem::GetVolume(0), 0.3f);
    EXPECT_FLOAT_EQ(AudioSystem::GetVolume(1), 0.4f);
    EXPECT_FLOAT_EQ(AudioSystem::GetVolume(2), 0.5f);
    EXPECT_FLOAT_EQ(GroupPitch(2), 0.8f);
}

TEST_F(AudioSystemTest, SetVolumeActsAtOnceWithoutBeingStored)
{
    AudioSystem* audio = Start();
    AudioSystem::SetVolume(0.2f, 0);
    AudioSystem::SetVolume(0.1f, 2);
    // This overrides the 0.1 just given to group 2.
    AudioSystem::SetVolume(0.4f, 7); // any other group is the master group
    EXPECT_FLOAT_EQ(GroupVolume(0), 0.2f);
    EXPECT_FLOAT_EQ(GroupVolume(2), 0.4f);
    EXPECT_FLOAT_EQ(AudioSystem::GetVolume(0), 1.0f);

    audio->Update(0.016f);
    EXPECT_FLOAT_EQ(GroupVolume(2), 1.0f); // the focus step restores the master
    EXPECT_FLOAT_EQ(GroupVolume(0), 0.2f); // music waits for the next dirty update
    // Marking dirty makes the next update apply the stored volume of 1.0 over the 0.2 set
    // directly.
    audio->MarkVolumesDirty();
    audio->Update(0.016f);
    EXPECT_FLOAT_EQ(GroupVolume(0), 1.0f);
}

TEST_F(AudioSystemTest, LerpPitchMovesTheMasterPitchWithTheFrameTime)
{
    AudioSystem* audio = Start();
    // From 1.0 to 0.5 over 2 seconds; 60 frames of 1/60 s are one second, halfway, so 0.75.
    LerpPitch lerp(1.0f, 0.5f, 2.0f);
    EXPECT_FALSE(audio->HandleMessage(&lerp));
    EXPECT_FLOAT_EQ(AudioSystem::GetCurrentPitch(), 1.0f);
    for (int frame = 0; frame < 60; ++frame)
        audio->Update(1.0f / 60.0f);
    EXPECT_NEAR(AudioSystem::GetCurrentPitch(), 0.75f, 1e-4f);
    // Another 1.5 seconds runs past the end, and the pitch stays at 0.5 rather than going beyond
    // it.
    for (int frame = 0; frame < 90; ++frame)
        audio->Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(AudioSystem::GetCurrentPitch(), 0.5f);

    // A paused game (time scale 0) holds the lerp where it is.
    LerpPitch back(0.55f, 1.0f, 1.0f);
    audio->HandleMessage(&back);
    // After this zero-length update the pitch already sits at the lerp's start, 0.55.
    audio->Update(0.0f);
    EXPECT_FLOAT_EQ(AudioSystem::GetCurrentPitch(), 0.55f);
    // Half of the one-second lerp: 0.55 + (1.0 - 0.55) * 0.5 = 0.775.
    audio->Update(0.5f);
    EXPECT_NEAR(AudioSystem::GetCurrentPitch(), 0.775f, 1e-4f);

    // A zero duration never runs and leaves the pitch alone.
    LerpPitch none(2.0f, 3.0f, 0.0f);
    // With duration 0 the pitch stays at 0.775 rather than jumping to 2 or 3.
    audio->HandleMessage(&none);
    audio->Update(0.5f);
    EXPECT_NEAR(AudioSystem::GetCurrentPitch(), 0.775f, 1e-4f);
}

TEST_F(AudioSystemTest, TheMusicPlaysAtItsGroupPitchAndTheSoundsAtTheirGroupVolumes)
{
    // A one-second tone at constant level 0.5, so any sample shows the level times the volumes;
    // the 2.0 tolerance allows for rounding.
    testwav::Write(workspace->Root() / "Data/sounds/tone.wav", testwav::Level(0.5f, 1.0, WavRate), WavRate);
    WriteCatalogue(R"("music": { "soundPath": "Data/sounds/tone.wav", "channelGroup": 0, "mode": 10,
                                 "volume": 1.0 },
                      "click": { "soundPath": "Data/sounds/tone.wav", "channelGroup": 1, "mode": 8,
                                 "volume": 0.5 })");
    AudioSystem* audio = Start();
    FmodSoundMsg play("music", false);
    EXPECT_TRUE(audio->HandleMessage(&play));
    EXPECT_NEAR(Render(8)[0], 0.5 * 32767, 2.0);

    // Music group at 0.5, applied by the zero-time update: 0.5 * 0.5 = 0.25 of full scale.
    ControlChannel quieter(0, 0.5f, 1.0f, 0.0f);
    audio->HandleMessage(&quieter);
    audio->Update(0.0f);
    EXPECT_NEAR(Render(8)[0], 0.25 * 32767, 2.0);

    // The click plays at volume 0.5 on a muted effects group, so the output stays at the music's
    // 0.25.
    FmodSoundMsg click("click", false);
    audio->HandleMessage(&click);
    ControlChannel mutedSfx(1, 0.0f, 1.0f, 0.0f);
    audio->HandleMessage(&mutedSfx);
    audio->Update(0.0f);
    EXPECT_NEAR(Render(8)[0], 0.25 * 32767, 2.0);
    ControlChannel loudSfx(1, 1.0f, 1.0f, 0.0f);
    audio->HandleMessage(&loudSfx);
    audio->Update(0.0f);
    // Channels add up: the click gives 0.5 * 0.5 * 1.0 = 0.25 on top of the music's 0.25.
    EXPECT_NEAR(Render(8)[0], (0.25 + 0.25) * 32767, 2.0);
}

// Channel group 9 becomes 2 and sound group 7 becomes -1; a missing file and an unknown name each
// leave a trace line and no channel.
TEST_F(AudioSystemTest, CatalogueEntriesAreRangeCheckedAndFailuresTraced)
{
    testwav::Write(workspace->Root() / "Data/sounds/tone.wav", testwav::Level(0.5f, 0.1, WavRate), WavRate);
    WriteCatalogue(R"("wild": { "soundPath": "Data/sounds/tone.wav", "channelGroup": 9, "soundGroup": 7,
                                "mode": 8, "volume": 0.5 },
                      "gone": { "soundPath": "Data/sounds/none.wav", "mode": 8, "volume": 0.5 })");
    Start();
    AudioEmitter emitter;
    emitter.PlaySound("wild", false);
    emitter.PlaySound("gone", false);
    emitter.PlaySound("unknown", false);
    // The out-of-range entry still plays after its groups are corrected.
    EXPECT_TRUE(emitter.IsPlaying("wild"));
    EXPECT_FALSE(emitter.IsPlaying("gone"));
    EXPECT_EQ(emitter.GetChannels().count("gone"), 0u);
    EXPECT_EQ(emitter.GetChannels().count("unknown"), 0u);

    const Sound* wild = AssetLibrary::GetInstance()->GetSound("wild");
    ASSERT_NE(wild, nullptr);
    EXPECT_EQ(wild->channelGroup, 2);
    EXPECT_EQ(wild->soundGroup, -1);

    const std::vector<std::string> lines = TraceLines();
    EXPECT_TRUE(Contains(lines, "ERROR: AssetLibrary.json has no Sound asset: unknown"));
    EXPECT_TRUE(Contains(lines, "There was an error in the audio system: (5) File not found."));
    // Only the start of the second error line is fixed here.
    EXPECT_TRUE(Contains(lines, "There was an error in the audio system: (2) "));
}

namespace
{
class AudioEmitterTest : public AudioSystemTest
{
protected:
    void SetUp() override
    {
        AudioSystemTest::SetUp();
        // The long sound lasts 2.5 seconds and the short one 0.05, twenty times shorter than the
        // 0.1 s a test advances.
        testwav::Write(workspace->Root() / "Data/sounds/long.wav", testwav::Level(0.5f, 2.5, WavRate), WavRate);
        testwav::Write(workspace->Root() / "Data/sounds/short.wav", testwav::Level(0.5f, 0.05, WavRate), WavRate);
        WriteCatalogue(R"(
            "long": { "soundPath": "Data/sounds/long.wav", "channelGroup": 1, "mode": 8, "volume": 0.8 },
            "short": { "soundPath": "Data/sounds/short.wav", "channelGroup": 1, "mode": 8, "volume": 0.8 },
            "wobbly": { "soundPath": "Data/sounds/long.wav", "channelGroup": 1, "mode": 8, "volume": 0.8,
                        "pitchMinimum": 0.9, "pitchMaximum": 1.1 },
            "integerVolume": { "soundPath": "Data/sounds/long.wav", "mode": 8, "volume": 1 },
            "hurt": { "soundPath": "Data/sounds/long.wav", "channelGroup": 1, "soundGroup": 0, "mode": 8,
                      "volume": 0.8 },
            "placed": { "soundPath": "Data/sounds/long.wav", "channelGroup": 1, "mode": 16, "volume": 0.8,
                        "minDistance": 2.0, "maxDistance": 50.0 })");
        // Each emitter test starts with the system running and the catalogue already on disk.
        Start();
    }

    int LiveChannels()
    {
        // Starts at -1 so a failed count cannot pass as zero.
        int count = -1;
        EXPECT_EQ(AudioSystem::InstanceIfCreated()->GetMixer()->GetChannelsPlaying(&count), AudioResult::Ok);
        return count;
    }
};
} // namespace

TEST_F(AudioEmitterTest, PlayingASoundThatStillPlaysOnlySetsItsPausedState)
{
    AudioEmitter emitter;
    emitter.PlaySound("long", false);
    // A copy of the first handle is kept to show the later calls act on that same channel.
    const MixerChannel first = emitter.GetChannels().at("long");
    emitter.PlaySound("long", false);
    EXPECT_EQ(LiveChannels(), 1);

    // A third play of the still-playing sound only pauses it: one channel, and its volume still
    // 0.8.
    emitter.PlaySound("long", true);
    bool paused = false;
    ASSERT_EQ(emitter.GetChannels().at("long").GetPaused(&paused), AudioResult::Ok);
    EXPECT_TRUE(paused);
    EXPECT_TRUE(emitter.IsPlaying("long")); // paused still counts as playing
    EXPECT_EQ(LiveChannels(), 1);
    float volume = 0.0f;
    ASSERT_EQ(first.GetVolume(&volume), AudioResult::Ok);
    EXPECT_FLOAT_EQ(volume, 0.8f);
}

TEST_F(AudioEmitterTest, APausedStartWaitsAtTheBeginningUntilUnpaused)
{
    AudioEmitter emitter;
    emitter.PlaySound("long", true);
    // Started paused, a second of mixing leaves its full 2.5 seconds.
    Advance(1.0);
    EXPECT_NEAR(emitter.GetRemainingTime("long"), 2.5f, 1e-3f);
    emitter.PlaySound("long", false);
    Advance(1.0);
    // After unpausing, one second is used; the wider tolerance allows for frame rounding.
    EXPECT_NEAR(emitter.GetRemainingTime("long"), 1.5f, 2e-3f);
    EXPECT_FLOAT_EQ(emitter.GetRemainingTime("never played"), 0.0f);

    // Reset puts the sound back at its beginning, 2.5 seconds left.
    emitter.Reset("long");
    EXPECT_NEAR(emitter.GetRemainingTime("long"), 2.5f, 1e-3f);
    EXPECT_NEAR(AudioSystem::GetSoundRemaining("long"), 0.0f, 1e-6f); // the system's own emitter has none
}

TEST_F(AudioEmitterTest, AFinishedSoundIsReplacedByANewChannelOnItsNextPlay)
{
    AudioEmitter emitter;
    emitter.PlaySound("short", false);
    const MixerChannel first = emitter.GetChannels().at("short");
    Advance(0.1);
    // Past its end the handle is stale, and mode, pitch and remaining time all read 0.
    EXPECT_FALSE(emitter.IsPlaying("short"));
    EXPECT_EQ(emitter.GetMode("short"), 0u);
    EXPECT_FLOAT_EQ(emitter.GetPitch("short"), 0.0f);
    EXPECT_FLOAT_EQ(emitter.GetRemainingTime("short"), 0.0f);
    emitter.SetPitch("short", 2.0f); // refused by the stale channel, harmlessly

    emitter.PlaySound("short", false);
    EXPECT_TRUE(emitter.IsPlaying("short"));
    bool playing = true;
    // The old handle is invalid once the new play has taken a new channel, whose mode 8 matches
    // the catalogue.
    EXPECT_EQ(first.IsPlaying(&playing), AudioResult::InvalidHandle);
    EXPECT_EQ(emitter.GetMode("short"), 8u);
}

// Forty pitches are drawn, each inside [0.9, 1.1], and they must not all be equal.
TEST_F(AudioEmitterTest, EachPlayDrawsAPitchFromTheSoundsRange)
{
    AudioEmitter emitter;
    std::vector<float> pitches;
    for (int i = 0; i < 20; ++i)
    {
        emitter.PlaySound("wobbly", false);
        const float pitch = emitter.GetPitch("wobbly");
        EXPECT_GE(pitch, 0.9f);
        EXPECT_LE(pitch, 1.1f);
        pitches.push_back(pitch);
        emitter.ResetPitch("wobbly");
        EXPECT_GE(emitter.GetPitch("wobbly"), 0.9f);
        EXPECT_LE(emitter.GetPitch("wobbly"), 1.1f);
        pitches.push_back(emitter.GetPitch("wobbly"));
        // Stopped so the next PlaySound does not find it still playing.
        emitter.GetChannels().at("wobbly").Stop();
    }
    EXPECT_NE(*std::min_element(pitches.begin(), pitches.end()), *std::max_element(pitches.begin(), pitches.end()));

    // A sound with no pitch range plays at 1.0 until SetPitch changes it.
    emitter.PlaySound("long", false);
    EXPECT_FLOAT_EQ(emitter.GetPitch("long"), 1.0f);
    emitter.SetPitch("long", 1.5f);
    EXPECT_FLOAT_EQ(emitter.GetPitch("long"), 1.5f);
}

TEST_F(AudioEmitterTest, AnIntegerVolumeInTheCatalogueReadsAsSilence)
{
    AudioEmitter emitter;
    emitter.PlaySound("integerVolume", false);
    float volume = -1.0f;
    ASSERT_EQ(emitter.GetChannels().at("integerVolume").GetVolume(&volume), AudioResult::Ok);
    // The whole number 1 gives volume 0 here, unlike the settings file, where it reads as 1.0.
    EXPECT_FLOAT_EQ(volume, 0.0f);
    EXPECT_EQ(Render(8)[0], 0);
}

TEST_F(AudioEmitterTest, SetModeTurnsLoopingOnAndOff)
{
    AudioEmitter emitter;
    emitter.PlaySound("short", false);
    emitter.SetMode("short", AudioMode::LoopNormal);
    EXPECT_EQ(emitter.GetMode("short") & AudioMode::LoopNormal, AudioMode::LoopNormal);
    // Looping keeps the 0.05 s sound alive through 0.2 s; after LoopOff it ends within 0.1 s.
    Advance(0.2);
    EXPECT_TRUE(emitter.IsPlaying("short"));
    emitter.SetMode("short", AudioMode::LoopOff);
    Advance(0.1);
    EXPECT_FALSE(emitter.IsPlaying("short"));
    // A name never played is ignored, and its mode reads 0.
    emitter.SetMode("never played", AudioMode::LoopNormal);
    EXPECT_EQ(emitter.GetMode("never played"), 0u);
}

TEST_F(AudioEmitterTest, ACloneStartsEmptyAndDestroyingAnEmitterStopsItsSounds)
{
    auto* emitter = new AudioEmitter();
    emitter->PlaySound("long", false);
    emitter->PlaySound("short", true);
    // The clone has no channels while the original keeps both of its own.
    std::unique_ptr<Component> clone(emitter->Clone());
    auto* copy = static_cast<AudioEmitter*>(clone.get());
    EXPECT_TRUE(copy->GetChannels().empty());
    EXPECT_EQ(copy->GetType(), static_cast<int>(ComponentType::AudioEmitter));
    EXPECT_TRUE(emitter->IsPlaying("long"));
    EXPECT_EQ(LiveChannels(), 2);

    const MixerChannel channel = emitter->GetChannels().at("long");
    // Deleting the emitter stops both channels, the paused one too, which counted as live before.
    delete emitter;
    EXPECT_EQ(LiveChannels(), 0);
    bool playing = true;
    EXPECT_EQ(channel.IsPlaying(&playing), AudioResult::InvalidHandle);
}

// Sound group 0 keeps three sounds; the fourth play stops whichever is quietest.
TEST_F(AudioEmitterTest, TheDamageGroupKeepsThreeAndStealsTheQuietest)
{
    std::vector<std::unique_ptr<AudioEmitter>> emitters;
    for (int i = 0; i < 4; ++i)
    {
        emitters.push_back(std::make_unique<AudioEmitter>());
        emitters.back()->PlaySound("hurt", false);
        // The second emitter's sound is turned down to 0.1 right after it starts, so at the fourth
        // play it is the quietest of the three.
        if (i == 1)
            emitters.back()->GetChannels().at("hurt").SetVolume(0.1f);
    }
    EXPECT_TRUE(emitters[0]->IsPlaying("hurt"));
    EXPECT_FALSE(emitters[1]->IsPlaying("hurt"));
    EXPECT_TRUE(emitters[2]->IsPlaying("hurt"));
    EXPECT_TRUE(emitters[3]->IsPlaying("hurt"));
}

TEST_F(AudioEmitterTest, EntitySoundsAreVoicedFromTheirTransformAndFallWithDistance)
{
    ComponentManager* components = ComponentManager::GetInstance();
    // Any unused ids serve; each is made live through an EntityId message before its components
    // are added.
    const int placedId = 901;
    const int bareId = 902;
    for (int id : {placedId, bareId})
    {
        EntityId live(id);
        components->HandleMessage(&live);
        auto* emitter = new AudioEmitter();
        emitter->SetId(id);
        components->AddComponent(emitter);
    }
    auto* transform = new Transform();
    transform->SetId(placedId);
    transform->SetPosition(8.0f, 0.0f);
    components->AddComponent(transform);

    auto* placed = components->Get<AudioEmitter>(placedId);
    auto* bare = components->Get<AudioEmitter>(bareId);
    placed->PlaySound("placed", false);
    bare->PlaySound("long", true);
    // The update copies each emitter's Transform position onto its channels; an emitter without
    // one stays at the origin.
    AudioSystem::InstanceIfCreated()->Update(0.016f);

    AudioVector position(-1.0f);
    ASSERT_EQ(placed->GetChannels().at("placed").Get3DAttributes(&position, nullptr), AudioResult::Ok);
    EXPECT_EQ(position, AudioVector(8.0f, 0.0f, 0.0f));
    ASSERT_EQ(bare->GetChannels().at("long").Get3DAttributes(&position, nullptr), AudioResult::Ok);
    EXPECT_EQ(position, AudioVector(0.0f));

    // Minimum distance 2 at distance 8 from the listener at the origin: a quarter of the level, all on the right.
    const std::vector<int16_t> out = Render(8);
    // The unplaced sound started paused, so the output holds only the placed one.
    EXPECT_EQ(out[0], 0);
    // Level 0.5 times volume 0.8 times 2 / 8 from the distance.
    EXPECT_NEAR(out[1], 0.5 * 0.8 * 0.25 * 32767, 2.0);

    // At distance 4 the factor becomes 2 / 4 = 0.5.
    transform->SetPosition(4.0f, 0.0f);
    AudioSystem::InstanceIfCreated()->Update(0.016f);
    EXPECT_NEAR(Render(8)[1], 0.5 * 0.8 * 0.5 * 32767, 2.0);
}

TEST_F(AudioSystemTest, PausingTheGameHalvesTheMusicFromTheNextUpdate)
{
    AudioSystem* audio = Start();
    ControlChannel music(0, 0.8f, 1.0f, 0.0f);
    audio->HandleMessage(&music);
    audio->Update(0.016f);
    EXPECT_FLOAT_EQ(GroupVolume(0), 0.8f);

    SceneSystem* scenes = SceneSystem::GetInstance();
    // Pausing only marks the volumes dirty; the music halves at the next update, 0.8 to 0.4, and
    // the effects group stays at 1.0.
    scenes->Pause();
    EXPECT_TRUE(audio->AreVolumesDirty());
    EXPECT_FLOAT_EQ(GroupVolume(0), 0.8f);
    audio->Update(0.0f);
    EXPECT_FLOAT_EQ(GroupVolume(0), 0.4f);
    EXPECT_FLOAT_EQ(GroupVolume(1), 1.0f);
    // With the scene system gone, the next dirty update no longer halves the music.
    delete scenes;

    // Unpausing marks the volumes again, and the music is back at full volume.
    audio->MarkVolumesDirty();
    audio->Update(0.016f);
    EXPECT_FLOAT_EQ(GroupVolume(0), 0.8f);
}
