#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <SDL.h>

#include "audio/AudioEmitter.h"
#include "audio/AudioSystem.h"
#include "core/Engine.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "platform/PlatformSystem.h"
#include "support/EngineFixture.h"
#include "support/PrivateDisplay.h"

namespace
{
class AudioEngineTest : public EngineFixture
{
protected:
    std::string FixtureName() const override { return "audio"; }

    std::filesystem::path OutputFile() const { return workspace->Root() / "audio.raw"; }

    void UseDiskDriver()
    {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", OutputFile().c_str(), 1);
        // The driver otherwise waits a buffer's length between writes; the test only needs the bytes.
        setenv("SDL_DISKAUDIODELAY", "1", 1);
    }

    // Gives the window the input focus, since an unfocused game is muted. The window is alone on its own X
    // server, so no other test's window takes the focus away; the server may still take a few frames to give it.
    // Focus is asked for only while it is missing, and counts once it has held for a few frames: a request still
    // on its way when the focus arrives can take it away and back once more, muting a frame or two, and a 40 ms
    // click played in those frames of a slow, loaded run is silent.
    void Focus()
    {
        int held = 0;
        for (int attempt = 0; attempt < 200 && held < 5; ++attempt)
        {
            if (WindowHasFocus())
                ++held;
            else
            {
                held = 0;
                if (PlatformSystem* platform = PlatformSystem::InstanceIfCreated(); platform && platform->GetWindow())
                {
                    SDL_RaiseWindow(platform->GetWindow());
                    SDL_SetWindowInputFocus(platform->GetWindow());
                }
                SDL_Delay(10);
            }
            Step();
        }
    }

    // Plays "buttonClick" through the message queue, waits until it has ended and shuts the engine down.
    void PlayClickAndStop()
    {
        ASSERT_TRUE(display.Started()) << "Xvfb did not start";
        StartEngine();
        Focus();
        MessageSystem::QueueMessage(new FmodSoundMsg("buttonClick", false), 0.0f);
        // The audio system reads the focus in its update, from the flags the previous frame's event poll set: an
        // unfocused game is muted, and silence would then prove nothing.
        ASSERT_TRUE(WindowHasFocus()) << "the window never took the input focus";
        Step(2);
        ASSERT_TRUE(WindowHasFocus()) << "the window lost the input focus";
        AudioSystem* audio = AudioSystem::InstanceIfCreated();
        ASSERT_NE(audio, nullptr);
        ASSERT_EQ(audio->GetEmitter()->GetChannels().count("buttonClick"), 1u);
        // The bound only keeps a broken device from hanging the test; the click lasts 40 ms.
        for (int i = 0; i < 1000 && audio->GetEmitter()->IsPlaying("buttonClick"); ++i)
            SDL_Delay(5);
        EXPECT_FALSE(audio->GetEmitter()->IsPlaying("buttonClick"));
        // The disk driver writes a buffer after it has been mixed: wait until a few more buffers have reached the
        // file, so the click's last ones are in it however slowly the device thread runs.
        const std::uintmax_t mixed = CurrentOutputSize();
        for (int i = 0; i < 1000 && CurrentOutputSize() < mixed + 16 * 1024; ++i)
            SDL_Delay(10);
        StopEngine();
    }

    std::uintmax_t CurrentOutputSize() const
    {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(OutputFile(), error);
        return error ? 0 : size;
    }

    int PeakOfOutput() const
    {
        std::vector<int16_t> pcm(static_cast<size_t>(std::filesystem::file_size(OutputFile())) / 2);
        std::ifstream in(OutputFile(), std::ios::binary);
        in.read(reinterpret_cast<char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * 2));
        int peak = 0;
        for (int16_t sample : pcm)
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
        return peak;
    }

    bool WindowHasFocus() const
    {
        PlatformSystem* platform = PlatformSystem::InstanceIfCreated();
        return !platform || !platform->GetWindow() ||
               (SDL_GetWindowFlags(platform->GetWindow()) & SDL_WINDOW_INPUT_FOCUS) != 0;
    }

    // An X server of this test's own, so its window keeps the focus.
    PrivateDisplay display;
};
} // namespace

TEST_F(AudioEngineTest, AButtonClickReachesTheOutputDevice)
{
    UseDiskDriver();
    ASSERT_NO_FATAL_FAILURE(PlayClickAndStop());
    ASSERT_TRUE(std::filesystem::exists(OutputFile()));
    // Clearly above silence and dither; the exact level depends on where the device's buffers cut the click.
    EXPECT_GT(PeakOfOutput(), 1000);
}

TEST_F(AudioEngineTest, WithTheSoundEffectsGroupAtZeroTheSameRunWritesSilence)
{
    std::filesystem::create_directories(workspace->SaveFolder());
    workspace->WriteText(workspace->SaveFolder() / "sys_AudioSystem.json",
                         "{ \"Music\": 1.0, \"Sfx\": 0.0, \"Master\": 1.0 }");
    UseDiskDriver();
    ASSERT_NO_FATAL_FAILURE(PlayClickAndStop());
    ASSERT_TRUE(std::filesystem::exists(OutputFile()));
    EXPECT_GT(std::filesystem::file_size(OutputFile()), 0u);
    EXPECT_EQ(PeakOfOutput(), 0);
}

TEST_F(AudioEngineTest, WithoutAnyAudioDeviceTheGameStartsAndSaysSoOnce)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    StartEngine();
    Step(2);
    AudioSystem* audio = AudioSystem::InstanceIfCreated();
    ASSERT_NE(audio, nullptr);
    EXPECT_TRUE(audio->GetMixer()->IsSilent());
    MessageSystem::QueueMessage(new FmodSoundMsg("buttonClick", true), 0.0f);
    Step(2);
    EXPECT_TRUE(audio->GetEmitter()->IsPlaying("buttonClick"));
    StopEngine();

    int noDevice = 0;
    for (const std::string& line : TraceLines())
    {
        noDevice += line.find("No audio output device") != std::string::npos ? 1 : 0;
        EXPECT_EQ(line.find("There was an error in the audio system"), std::string::npos) << line;
    }
    EXPECT_EQ(noDevice, 1);
    EXPECT_TRUE(std::filesystem::exists(workspace->SaveFolder() / "sys_AudioSystem.json"));
}
