/*
 * Implements the Sample handle, which names one sound of a MixerCore by slot index and generation
 * and holds the core only weakly. Every method first locks the weak pointer, so a handle that
 * outlives its core reports InvalidHandle. The rest of each method either takes the core's lock
 * and calls FindSound itself, or hands a lambda to WithSound with the same index and generation.
 * Where the core is gone and an out-pointer is also null, the dead core is what gets reported.
 */
#include "audio/mixer/Sample.h"

#include <cmath>

#include "audio/mixer/MixerCore.h"
#include "audio/mixer/SampleGroup.h"

AudioResult Sample::Release() const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner)
        return AudioResult::InvalidHandle;
    // The lock is held from the FindSound check through ReleaseSound, so both calls see the same
    // state of the sound table.
    MixerCore::Lock lock(*owner);
    if (!owner->FindSound(index, generation))
        return AudioResult::InvalidHandle;
    owner->ReleaseSound(static_cast<int>(index));
    return AudioResult::Ok;
}

AudioResult Sample::GetLength(unsigned int* milliseconds) const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner || !milliseconds)
        return owner ? AudioResult::InvalidParam : AudioResult::InvalidHandle;
    return owner->WithSound(index, generation,
                            [&](MixerCore::SoundData& sound)
                            {
                                *milliseconds = static_cast<unsigned int>(sound.frames * 1000 / sound.rate);
                                return AudioResult::Ok;
                            });
}

AudioResult Sample::GetMode(unsigned int* mode) const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner || !mode)
        return owner ? AudioResult::InvalidParam : AudioResult::InvalidHandle;
    return owner->WithSound(index, generation,
                            [&](MixerCore::SoundData& sound)
                            {
                                *mode = sound.mode;
                                return AudioResult::Ok;
                            });
}

AudioResult Sample::GetFormat(int* channels, int* rate) const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner)
        return AudioResult::InvalidHandle;
    return owner->WithSound(index, generation,
                            [&](MixerCore::SoundData& sound)
                            {
                                // Either out-pointer may be null; only the non-null ones are
                                // filled, and the call still succeeds.
                                if (channels)
                                    *channels = sound.channels;
                                if (rate)
                                    *rate = sound.rate;
                                return AudioResult::Ok;
                            });
}

AudioResult Sample::SetSoundGroup(const SampleGroup& group) const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner)
        return AudioResult::InvalidHandle;
    MixerCore::Lock lock(*owner);
    MixerCore::SoundData* sound = owner->FindSound(index, generation);
    if (!sound)
        return AudioResult::InvalidHandle;
    // A null group detaches the sound; -1 is the value GetSoundGroup reads back as no group.
    if (group.IsNull())
    {
        sound->soundGroup = -1;
        return AudioResult::Ok;
    }
    // The group must belong to this same core and still be found there. Otherwise the sound keeps
    // its current group and InvalidParam is returned. A stale sound has already been reported as
    // InvalidHandle before the group is looked at.
    if (group.core.lock() != owner || !owner->FindSoundGroup(static_cast<uint32_t>(group.index)))
        return AudioResult::InvalidParam;
    sound->soundGroup = group.index;
    return AudioResult::Ok;
}

AudioResult Sample::GetSoundGroup(SampleGroup* group) const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner || !group)
        return owner ? AudioResult::InvalidParam : AudioResult::InvalidHandle;
    return owner->WithSound(index, generation,
                            [&](MixerCore::SoundData& sound)
                            {
                                *group = sound.soundGroup < 0 ? SampleGroup{} : SampleGroup(owner, sound.soundGroup);
                                return AudioResult::Ok;
                            });
}

AudioResult Sample::Set3DMinMaxDistance(float minDistance, float maxDistance) const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner)
        return AudioResult::InvalidHandle;
    // These values are checked before the sound is looked up, so bad values give InvalidParam even
    // on a stale handle. Zero and equal bounds pass, so 0 and 0 is accepted, while NaN,
    // infinities, a negative minimum or a maximum below the minimum are refused.
    if (!std::isfinite(minDistance) || !std::isfinite(maxDistance) || minDistance < 0.0f || maxDistance < minDistance)
        return AudioResult::InvalidParam;
    return owner->WithSound(index, generation,
                            [&](MixerCore::SoundData& sound)
                            {
                                sound.minDistance = minDistance;
                                sound.maxDistance = maxDistance;
                                return AudioResult::Ok;
                            });
}

AudioResult Sample::Get3DMinMaxDistance(float* minDistance, float* maxDistance) const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner)
        return AudioResult::InvalidHandle;
    return owner->WithSound(index, generation,
                            [&](MixerCore::SoundData& sound)
                            {
                                // Null out-pointers are skipped, so a caller may ask for just one
                                // bound.
                                if (minDistance)
                                    *minDistance = sound.minDistance;
                                if (maxDistance)
                                    *maxDistance = sound.maxDistance;
                                return AudioResult::Ok;
                            });
}
