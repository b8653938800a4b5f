// A handle to one playing instance of a sound. A channel that ends (a one-shot reaching its end), is stopped
// or is stolen by its sound group makes the handle stale: every call then answers InvalidHandle.
#pragma once

#include <cstdint>
#include <memory>

#include "audio/mixer/MixerTypes.h"

class MixerCore;
class MixerSound;
class MixerChannelGroup;

class MixerChannel
{
public:
    MixerChannel() = default;

    AudioResult SetPaused(bool paused) const;
    AudioResult GetPaused(bool* paused) const;
    AudioResult SetVolume(float volume) const;
    AudioResult GetVolume(float* volume) const;
    // 1 is the sound's own rate; the channel is resampled to the output rate.
    AudioResult SetPitch(float pitch) const;
    AudioResult GetPitch(float* pitch) const;
    // Loop and 2D/3D bits; setting one bit of a pair clears the other.
    AudioResult SetMode(unsigned int mode) const;
    AudioResult GetMode(unsigned int* mode) const;
    AudioResult SetPosition(unsigned int milliseconds) const;
    AudioResult GetPosition(unsigned int* milliseconds) const;
    AudioResult GetCurrentSound(MixerSound* sound) const;
    AudioResult GetChannelGroup(MixerChannelGroup* group) const;
    // Null pointers leave that attribute as it is.
    AudioResult Set3DAttributes(const AudioVector* position, const AudioVector* velocity) const;
    AudioResult Get3DAttributes(AudioVector* position, AudioVector* velocity) const;
    // The level the channel is heard at: its volume, its groups' volumes and the distance attenuation.
    AudioResult GetAudibility(float* audibility) const;
    // A paused channel counts as playing; a stale one answers InvalidHandle with false.
    AudioResult IsPlaying(bool* playing) const;
    AudioResult Stop() const;

    bool IsNull() const { return generation == 0; }

private:
    // MixerCore::Reach on this channel's data.
    template <class F> AudioResult Reach(bool argumentsValid, F&& f) const;

    friend class Mixer;
    MixerChannel(std::weak_ptr<MixerCore> core, uint32_t index, uint32_t generation)
        : core(std::move(core)), index(index), generation(generation)
    {
    }

    std::weak_ptr<MixerCore> core;
    uint32_t index = 0;
    uint32_t generation = 0;
};
