/*
 * Implements the sound-group handle's calls, each through Reach: a null index fails at once, then
 * MixerCore::Reach checks the mixer, the call's arguments and the group's live flag under the
 * lock. The stored limit and behavior are only data here, while the playing count is computed on
 * demand from the channel table.
 */
#include "audio/mixer/MixerSoundGroup.h"

#include <utility>

#include "audio/mixer/MixerCore.h"

template <class F> AudioResult MixerSoundGroup::Reach(bool argumentsValid, F&& f) const
{
    // A default handle has index -1 and answers InvalidHandle without touching the mixer.
    if (index < 0)
        return AudioResult::InvalidHandle;
    return MixerCore::Reach<&MixerCore::FindSoundGroup>(core, argumentsValid, std::forward<F>(f),
                                                        static_cast<uint32_t>(index));
}

AudioResult MixerSoundGroup::SetMaxAudible(int maxAudible) const
{
    // -1 means no limit and 0 is accepted; anything below -1 answers InvalidParam.
    return Reach(maxAudible >= -1,
                 [&](MixerCore&, MixerCore::SoundGroupData& group)
                 {
                     group.maxAudible = maxAudible;
                     return AudioResult::Ok;
                 });
}

AudioResult MixerSoundGroup::GetMaxAudible(int* maxAudible) const
{
    return Reach(maxAudible != nullptr,
                 [&](MixerCore&, MixerCore::SoundGroupData& group)
                 {
                     *maxAudible = group.maxAudible;
                     return AudioResult::Ok;
                 });
}

AudioResult MixerSoundGroup::SetMaxAudibleBehavior(SoundGroupBehavior behavior) const
{
    // Only the two known behaviors are stored; any other enumerator value is refused.
    return Reach(behavior == SoundGroupBehavior::Fail || behavior == SoundGroupBehavior::StealLowest,
                 [&](MixerCore&, MixerCore::SoundGroupData& group)
                 {
                     group.behavior = behavior;
                     return AudioResult::Ok;
                 });
}

AudioResult MixerSoundGroup::GetMaxAudibleBehavior(SoundGroupBehavior* behavior) const
{
    return Reach(behavior != nullptr,
                 [&](MixerCore&, MixerCore::SoundGroupData& group)
                 {
                     *behavior = group.behavior;
                     return AudioResult::Ok;
                 });
}

AudioResult MixerSoundGroup::GetNumPlaying(int* count) const
{
    return Reach(count != nullptr,
                 [&](MixerCore& owner, MixerCore::SoundGroupData&)
                 {
                     *count = owner.CountInSoundGroup(index);
                     return AudioResult::Ok;
                 });
}

AudioResult MixerSoundGroup::GetName(std::string* name) const
{
    return Reach(name != nullptr,
                 [&](MixerCore&, MixerCore::SoundGroupData& group)
                 {
                     *name = group.name;
                     return AudioResult::Ok;
                 });
}

AudioResult MixerSoundGroup::Release() const
{
    return Reach(true,
                 [&](MixerCore& owner, MixerCore::SoundGroupData&)
                 {
                     // Sounds in the group are detached to no group, and their channels keep
                     // playing.
                     owner.ReleaseSoundGroup(index);
                     return AudioResult::Ok;
                 });
}
