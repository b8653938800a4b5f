// A handle to a sound group: a limit on how many of its sounds play at once and what happens past it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "audio/mixer/MixerTypes.h"

class MixerCore;

class MixerSoundGroup
{
public:
    MixerSoundGroup() = default;

    // -1 means no limit.
    AudioResult SetMaxAudible(int maxAudible) const;
    AudioResult GetMaxAudible(int* maxAudible) const;
    AudioResult SetMaxAudibleBehavior(SoundGroupBehavior behavior) const;
    AudioResult GetMaxAudibleBehavior(SoundGroupBehavior* behavior) const;
    // Channels of the group's sounds that exist now, paused ones included.
    AudioResult GetNumPlaying(int* count) const;
    AudioResult GetName(std::string* name) const;
    // Its sounds keep playing and belong to no group from then on.
    AudioResult Release() const;

    bool IsNull() const { return index < 0; }

private:
    // MixerCore::Reach on this sound group's data.
    template <class F> AudioResult Reach(bool argumentsValid, F&& f) const;

    friend class Mixer;
    friend class MixerSound;
    MixerSoundGroup(std::weak_ptr<MixerCore> core, int index) : core(std::move(core)), index(index) {}

    std::weak_ptr<MixerCore> core;
    int index = -1;
};
