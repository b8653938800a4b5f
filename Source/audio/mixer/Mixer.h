// Our mixer: sounds, channels, channel and sound groups, one 3D listener and the software mix that
// SDL's audio callback pulls from. Without an output device it runs silent and every call still works.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include <SDL_audio.h>

#include "audio/mixer/MixerChannel.h"
#include "audio/mixer/MixerChannelGroup.h"
#include "audio/mixer/MixerSound.h"
#include "audio/mixer/MixerSoundGroup.h"
#include "audio/mixer/MixerTypes.h"

class MixerCore;

class Mixer
{
public:
    static constexpr int DefaultSampleRate = 44100;

    Mixer() = default;
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // The output rate asked of the device (which may give another); call before Init.
    AudioResult SetSoftwareFormat(int sampleRate);
    // maxChannels is the number of channels that can exist at once. Flags from AudioInit.
    // Succeeds without a device: IsSilent then says so and GetDeviceError why.
    AudioResult Init(int maxChannels, unsigned int flags);
    // Closes the device (only while SDL's audio subsystem is still up) and frees everything; handles go stale.
    AudioResult Close();
    // Per-frame work. A silent mixer that is not manual moves its channels on by the time that passed.
    AudioResult Update();

    // Renders interleaved stereo 16-bit frames, as the device callback does.
    AudioResult Mix(int16_t* out, int frames);

    AudioResult CreateSound(const std::string& path, unsigned int mode, MixerSound* sound);
    // A sound from interleaved float samples (1 or 2 channels) at the given rate.
    AudioResult CreateSoundFromSamples(const float* samples, int64_t frames, int channels, int rate, unsigned int mode,
                                       MixerSound* sound);
    AudioResult CreateChannelGroup(const std::string& name, MixerChannelGroup* group);
    AudioResult GetMasterChannelGroup(MixerChannelGroup* group);
    AudioResult CreateSoundGroup(const std::string& name, MixerSoundGroup* group);
    // A null group plays under the master group. A full sound group steals its quietest channel or refuses.
    AudioResult PlaySound(const MixerSound& sound, const MixerChannelGroup& group, bool paused, MixerChannel* channel);
    AudioResult GetChannelsPlaying(int* count);

    AudioResult SetReverbProperties(int instance, const AudioReverbProperties& properties);
    AudioResult GetReverbProperties(int instance, AudioReverbProperties* properties);
    // One listener only.
    AudioResult Set3DNumListeners(int count);
    AudioResult Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
    AudioResult Get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale);
    // Null pointers leave that attribute as it is.
    AudioResult Set3DListenerAttributes(int listener, const AudioVector* position, const AudioVector* velocity,
                                        const AudioVector* forward, const AudioVector* up);
    AudioResult Get3DListenerAttributes(int listener, AudioVector* position, AudioVector* velocity,
                                        AudioVector* forward, AudioVector* up);

    bool IsInitialized() const { return core != nullptr; }
    bool IsSilent() const { return device == 0; }
    const std::string& GetDeviceError() const { return deviceError; }
    int GetSampleRate() const;

private:
    void OpenDevice();
    static void DeviceCallback(void* userdata, Uint8* stream, int length);

    std::shared_ptr<MixerCore> core;
    int requestedRate = DefaultSampleRate;
    unsigned int flags = AudioInit::Normal;
    SDL_AudioDeviceID device = 0;
    bool audioSubsystem = false;
    std::string deviceError;
    std::chrono::steady_clock::time_point lastUpdate;
    double pendingFrames = 0.0;
};
