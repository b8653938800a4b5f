/*
 * Implements the sound handle's calls through Reach, which finds the sound by index and generation
 * in MixerCore under its lock and runs the lambda on the data it finds. A released sound or a
 * closed mixer makes every call answer InvalidHandle, and a failed argument check answers
 * InvalidParam before the lock is taken. Setters only store values, which the mixer reads when it
 * mixes or when sound-group counts are taken.
 */
#include "audio/mixer/MixerSound.h"

#include <cmath>
#include <utility>

#include "audio/mixer/MixerCore.h"
#include "audio/mixer/MixerSoundGroup.h"

template <class F> AudioResult MixerSound::Reach(bool argumentsValid, F&& f) const
{
    // A default handle has generation 0. SoundData starts at generation 1 and ReleaseSound skips 0
    // on wrap-around, so a null handle's generation does not match a slot here.
    return MixerCore::Reach<&MixerCore::FindSound>(core, argumentsValid, std::forward<F>(f), index, generation);
}

AudioResult MixerSound::Release() const
{
    return Reach(true,
                 [&](MixerCore& owner, MixerCore::SoundData&)
                 {
                     // ReleaseSound stops the sound's channels before clearing the slot, so
                     // handles to those channels go stale as well.
                     owner.ReleaseSound(static_cast<int>(index));
                     return AudioResult::Ok;
                 });
}

AudioResult MixerSound::GetLength(unsigned int* milliseconds) const
{
    return Reach(milliseconds != nullptr,
                 [&](MixerCore&, MixerCore::SoundData& sound)
                 {
                     *milliseconds = static_cast<unsigned int>(sound.frames * 1000 / sound.rate);
                     return AudioResult::Ok;
                 });
}

AudioResult MixerSound::GetMode(unsigned int* mode) const
{
    return Reach(mode != nullptr,
                 [&](MixerCore&, MixerCore::SoundData& sound)
                 {
                     *mode = sound.mode;
                     return AudioResult::Ok;
                 });
}

AudioResult MixerSound::GetFormat(int* channels, int* rate) const
{
    return Reach(true,
                 [&](MixerCore&, MixerCore::SoundData& sound)
                 {
                     // Either pointer may be null; only the ones given are filled.
                     if (channels)
                         *channels = sound.channels;
                     if (rate)
                         *rate = sound.rate;
                     return AudioResult::Ok;
                 });
}

AudioResult MixerSound::SetSoundGroup(const MixerSoundGroup& group) const
{
    return Reach(true,
                 [&](MixerCore& owner, MixerCore::SoundData& sound)
                 {
                     if (group.IsNull())
                     {
                         sound.soundGroup = -1;
                         return AudioResult::Ok;
                     }
                     // A group from another mixer, or one already released, is refused with
                     // InvalidParam. Comparing cores stops an index that belongs to another mixer
                     // from being taken as one here.
                     if (group.core.lock().get() != &owner || !owner.FindSoundGroup(static_cast<uint32_t>(group.index)))
                         return AudioResult::InvalidParam;
                     sound.soundGroup = group.index;
                     return AudioResult::Ok;
                 });
}

AudioResult MixerSound::GetSoundGroup(MixerSoundGroup* group) const
{
    return Reach(group != nullptr,
                 [&](MixerCore&, MixerCore::SoundData& sound)
                 {
                     *group = sound.soundGroup < 0 ? MixerSoundGroup{} : MixerSoundGroup(core, sound.soundGroup);
                     return AudioResult::Ok;
                 });
}

AudioResult MixerSound::Set3DMinMaxDistance(float minDistance, float maxDistance) const
{
    // Requires finite values with 0 ≤ minimum ≤ maximum; equal values are allowed.
    return Reach(std::isfinite(minDistance) && std::isfinite(maxDistance) && minDistance >= 0.0f &&
                     maxDistance >= minDistance,
                 [&](MixerCore&, MixerCore::SoundData& sound)
                 {
                     sound.minDistance = minDistance;
                     sound.maxDistance = maxDistance;
                     return AudioResult::Ok;
                 });
}

AudioResult MixerSound::Get3DMinMaxDistance(float* minDistance, float* maxDistance) const
{
    return Reach(true,
                 [&](MixerCore&, MixerCore::SoundData& sound)
                 {
                     if (minDistance)
                         *minDistance = sound.minDistance;
                     if (maxDistance)
                         *maxDistance = sound.maxDistance;
                     return AudioResult::Ok;
                 });
}
