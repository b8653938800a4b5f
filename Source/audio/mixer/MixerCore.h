// The state behind every audio handle and the mixer that renders it, guarded by one lock.
// Handles reach it through a weak pointer, so a handle outliving its mixer finds nothing instead of freed memory.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <SDL_audio.h>

#include "audio/mixer/MixerTypes.h"

class MixerCore
{
public:
    struct SoundData
    {
        uint32_t generation = 1;
        bool live = false;
        std::vector<float> samples; // interleaved, 1 or 2 channels
        int channels = 1;
        int rate = 44100;
        int64_t frames = 0;
        unsigned int mode = AudioMode::Default;
        float minDistance = 1.0f;
        float maxDistance = 10000.0f;
        int soundGroup = -1;
    };

    struct ChannelData
    {
        uint32_t generation = 1;
        bool live = false;
        int sound = -1;
        int channelGroup = 0;
        double position = 0.0; // in frames of the sound
        float volume = 1.0f;
        float pitch = 1.0f;
        bool paused = false;
        unsigned int mode = AudioMode::Default;
        AudioVector position3D{0.0f};
        AudioVector velocity3D{0.0f};
    };

    struct ChannelGroupData
    {
        std::string name;
        bool live = true;
        int parent = -1;
        float volume = 1.0f;
        float pitch = 1.0f;
        float reverbWet[AudioReverbInstances] = {0.0f, 0.0f, 0.0f, 0.0f};
    };

    struct SoundGroupData
    {
        std::string name;
        bool live = true;
        int maxAudible = -1; // -1: no limit
        SoundGroupBehavior behavior = SoundGroupBehavior::Fail;
    };

    struct Listener
    {
        AudioVector position{0.0f};
        AudioVector velocity{0.0f};
        AudioVector forward{0.0f, 0.0f, 1.0f};
        AudioVector up{0.0f, 1.0f, 0.0f};
    };

    // Takes the device's lock while a device is open (the callback holds it while it mixes), else our own mutex.
    class Lock
    {
    public:
        explicit Lock(MixerCore& core);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        MixerCore& core;
        SDL_AudioDeviceID lockedDevice = 0;
    };

    MixerCore(int maxChannels, int sampleRate, unsigned int initFlags);

    // Renders frames of interleaved stereo; the mix saturates rather than wraps.
    void Mix(int16_t* out, int frames);
    void MixLocked(int16_t* out, int frames);

    // Lookups under the lock; null when the handle is stale.
    SoundData* FindSound(uint32_t index, uint32_t generation);
    ChannelData* FindChannel(uint32_t index, uint32_t generation);
    ChannelGroupData* FindChannelGroup(uint32_t index);
    SoundGroupData* FindSoundGroup(uint32_t index);

    // New slots; -1 when none is free.
    int AllocateSound();
    int AllocateChannel();
    void FreeChannel(int index);
    void ReleaseSound(int index);
    void ReleaseChannelGroup(int index);
    void ReleaseSoundGroup(int index);

    int CountInSoundGroup(int soundGroup) const;
    // The quietest channel whose sound is in the group, -1 when none plays.
    int QuietestInSoundGroup(int soundGroup) const;

    float ChannelGroupChainVolume(int group) const;
    float ChannelGroupChainPitch(int group) const;
    // Distance attenuation and left/right gains of a 3D channel; 1, 1, 1 for a 2D one.
    void SpatialGains(const ChannelData& channel, const SoundData& sound, float& attenuation, float& left,
                      float& right) const;
    float Audibility(const ChannelData& channel) const;

    int sampleRate;
    unsigned int initFlags;
    SDL_AudioDeviceID device = 0;

    std::vector<SoundData> sounds;
    std::vector<ChannelData> channels;
    std::vector<ChannelGroupData> channelGroups; // index 0 is the master group
    std::vector<SoundGroupData> soundGroups;

    Listener listener;
    int numListeners = 1;
    float dopplerScale = 1.0f;
    float distanceFactor = 1.0f;
    float rolloffScale = 1.0f;
    AudioReverbProperties reverb[AudioReverbInstances];

    // The steps of every handle call: the mixer still there, then the call's own argument check, then the
    // handle's data found under the lock and handed to f(core, data). A stale handle at either end answers
    // InvalidHandle, a failed check InvalidParam.
    template <auto Find, class F, class... Key>
    static AudioResult Reach(const std::weak_ptr<MixerCore>& handleCore, bool argumentsValid, F&& f, Key... key)
    {
        std::shared_ptr<MixerCore> core = handleCore.lock();
        if (!core)
            return AudioResult::InvalidHandle;
        if (!argumentsValid)
            return AudioResult::InvalidParam;
        Lock lock(*core);
        auto* data = ((*core).*Find)(key...);
        return data ? f(*core, *data) : AudioResult::InvalidHandle;
    }

private:
    std::recursive_mutex mutex;
    std::vector<float> mixBuffer;
};
