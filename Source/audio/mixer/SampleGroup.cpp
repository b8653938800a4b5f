/*
 * Implements the SampleGroup handle, which names a sound group of a MixerCore by index and holds
 * the core weakly. Every method goes through Reach, which hands the caller's own argument check
 * and a lambda to MixerCore::Reach, parameterised with FindSoundGroup and the index. The lambdas
 * receive both the core and the group's data.
 */
#include "audio/mixer/SampleGroup.h"

#include <utility>

#include "audio/mixer/MixerCore.h"

template <class F> AudioResult SampleGroup::Reach(bool argumentsValid, F&& f) const
{
    // A negative index names no group, so it is rejected before the core is reached.
    if (index < 0)
        return AudioResult::InvalidHandle;
    return MixerCore::Reach<&MixerCore::FindSoundGroup>(core, argumentsValid, std::forward<F>(f),
                                                        static_cast<uint32_t>(index));
}

AudioResult SampleGroup::SetMaxAudible(int maxAudible) const
{
    // -1 is the lowest accepted value; 0 and any positive count pass too, while -2 and below give
    // InvalidParam.
    return Reach(maxAudible >= -1,
                 [&](MixerCore&, MixerCore::SoundGroupData& group)
                 {
                     group.maxAudible = maxAudible;
                     return AudioResult::Ok;
                 });
}

AudioResult SampleGroup::GetMaxAudible(int* maxAudible) const
{
    return Reach(maxAudible != nullptr,
                 [&](MixerCore&, MixerCore::SoundGroupData& group)
                 {
                     *maxAudible = group.maxAudible;
                     return AudioResult::Ok;
                 });
}

AudioResult SampleGroup::SetMaxAudibleBehavior(SampleGroupBehavior behavior) const
{
    // Only the two named behaviours pass, so a value cast from any other integer is refused.
    return Reach(behavior == SampleGroupBehavior::Fail || behavior == SampleGroupBehavior::StealLowest,
                 [&](MixerCore&, MixerCore::SoundGroupData& group)
                 {
                     group.behavior = behavior;
                     return AudioResult::Ok;
                 });
}

AudioResult SampleGroup::GetMaxAudibleBehavior(SampleGroupBehavior* behavior) const
{
    return Reach(behavior != nullptr,
                 [&](MixerCore&, MixerCore::SoundGroupData& group)
                 {
                     *behavior = group.behavior;
                     return AudioResult::Ok;
                 });
}

AudioResult SampleGroup::GetNumPlaying(int* count) const
{
    return Reach(count != nullptr,
                 [&](MixerCore& owner, MixerCore::SoundGroupData&)
                 {
                     *count = owner.CountInSoundGroup(index);
                     return AudioResult::Ok;
                 });
}

AudioResult SampleGroup::GetName(std::string* name) const
{
    return Reach(name != nullptr,
                 [&](MixerCore&, MixerCore::SoundGroupData& group)
                 {
                     *name = group.name;
                     return AudioResult::Ok;
                 });
}

AudioResult SampleGroup::Release() const
{
    // No argument needs checking here, so the flag is simply true.
    return Reach(true,
                 [&](MixerCore& owner, MixerCore::SoundGroupData&)
                 {
                     owner.ReleaseSoundGroup(index);
                     return AudioResult::Ok;
                 });
}
