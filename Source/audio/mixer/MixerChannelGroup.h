// A handle to a channel group: a volume, a pitch and reverb send levels applied to every channel under it,
// multiplied down from the master group.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "audio/mixer/MixerTypes.h"

class MixerCore;

class MixerChannelGroup
{
public:
    MixerChannelGroup() = default;

    AudioResult SetVolume(float volume) const;
    AudioResult GetVolume(float* volume) const;
    // Multiplies the rate of every channel under the group; 0.5 plays an octave lower and half as fast.
    AudioResult SetPitch(float pitch) const;
    AudioResult GetPitch(float* pitch) const;
    // The send level in dB to one of the output's reverb instances (kept; the mixer adds no reverb).
    AudioResult SetReverbProperties(int instance, float wet) const;
    AudioResult GetReverbProperties(int instance, float* wet) const;
    AudioResult GetName(std::string* name) const;
    // Stops every channel playing directly in this group.
    AudioResult Stop() const;
    // Its channels and child groups move under the master group. The master group cannot be released.
    AudioResult Release() const;

    bool IsNull() const { return index < 0; }

private:
    // MixerCore::Reach on this group's data.
    template <class F> AudioResult Reach(bool argumentsValid, F&& f) const;

    friend class Mixer;
    friend class MixerChannel;
    MixerChannelGroup(std::weak_ptr<MixerCore> core, int index) : core(std::move(core)), index(index) {}

    std::weak_ptr<MixerCore> core;
    int index = -1;
};
