// A handle to a sound held by a Mixer; stale once the sound is released or the mixer closed.
#pragma once

#include <cstdint>
#include <memory>

#include "audio/mixer/MixerTypes.h"

class MixerCore;
class MixerSoundGroup;

class MixerSound
{
public:
    MixerSound() = default;

    // Stops every channel playing the sound, then frees it.
    AudioResult Release() const;
    AudioResult GetLength(unsigned int* milliseconds) const;
    AudioResult GetMode(unsigned int* mode) const;
    AudioResult GetFormat(int* channels, int* rate) const;
    AudioResult SetSoundGroup(const MixerSoundGroup& group) const;
    AudioResult GetSoundGroup(MixerSoundGroup* group) const;
    AudioResult Set3DMinMaxDistance(float minDistance, float maxDistance) const;
    AudioResult Get3DMinMaxDistance(float* minDistance, float* maxDistance) const;

    bool IsNull() const { return generation == 0; }
    bool operator==(const MixerSound& other) const
    {
        return index == other.index && generation == other.generation && !core.owner_before(other.core) &&
               !other.core.owner_before(core);
    }

private:
    // MixerCore::Reach on this sound's data.
    template <class F> AudioResult Reach(bool argumentsValid, F&& f) const;

    friend class Mixer;
    friend class MixerChannel;
    MixerSound(std::weak_ptr<MixerCore> core, uint32_t index, uint32_t generation)
        : core(std::move(core)), index(index), generation(generation)
    {
    }

    std::weak_ptr<MixerCore> core;
    uint32_t index = 0;
    uint32_t generation = 0;
};
