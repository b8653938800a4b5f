// A handle to a sound group: a limit on how many of its sounds play at once and what happens past it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "audio/AudioTypes.h"

class AudioCore;

class AudioSoundGroup
{
public:
    AudioSoundGroup() = default;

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
    friend class AudioEngine;
    friend class AudioSound;
    AudioSoundGroup(std::weak_ptr<AudioCore> core, int index) : core(std::move(core)), index(index) {}

    std::weak_ptr<AudioCore> core;
    int index = -1;
};
