#include "audio/mixer/SampleGroup.h"

#include "audio/mixer/MixerCore.h"

AudioResult SampleGroup::SetMaxAudible(int maxAudible) const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner || index < 0)
        return AudioResult::InvalidHandle;
    if (maxAudible < -1)
        return AudioResult::InvalidParam;
    return owner->WithSoundGroup(static_cast<uint32_t>(index),
                                 [&](MixerCore::SoundGroupData& group)
                                 {
                                     group.maxAudible = maxAudible;
                                     return AudioResult::Ok;
                                 });
}

AudioResult SampleGroup::GetMaxAudible(int* maxAudible) const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner || index < 0)
        return AudioResult::InvalidHandle;
    if (!maxAudible)
        return AudioResult::InvalidParam;
    return owner->WithSoundGroup(static_cast<uint32_t>(index),
                                 [&](MixerCore::SoundGroupData& group)
                                 {
                                     *maxAudible = group.maxAudible;
                                     return AudioResult::Ok;
                                 });
}

AudioResult SampleGroup::SetMaxAudibleBehavior(SampleGroupBehavior behavior) const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner || index < 0)
        return AudioResult::InvalidHandle;
    if (behavior != SampleGroupBehavior::Fail && behavior != SampleGroupBehavior::StealLowest)
        return AudioResult::InvalidParam;
    return owner->WithSoundGroup(static_cast<uint32_t>(index),
                                 [&](MixerCore::SoundGroupData& group)
                                 {
                                     group.behavior = behavior;
                                     return AudioResult::Ok;
                                 });
}

AudioResult SampleGroup::GetMaxAudibleBehavior(SampleGroupBehavior* behavior) const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner || index < 0)
        return AudioResult::InvalidHandle;
    if (!behavior)
        return AudioResult::InvalidParam;
    return owner->WithSoundGroup(static_cast<uint32_t>(index),
                                 [&](MixerCore::SoundGroupData& group)
                                 {
                                     *behavior = group.behavior;
                                     return AudioResult::Ok;
                                 });
}

AudioResult SampleGroup::GetNumPlaying(int* count) const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner || index < 0)
        return AudioResult::InvalidHandle;
    if (!count)
        return AudioResult::InvalidParam;
    return owner->WithSoundGroup(static_cast<uint32_t>(index),
                                 [&](MixerCore::SoundGroupData&)
                                 {
                                     *count = owner->CountInSoundGroup(index);
                                     return AudioResult::Ok;
                                 });
}

AudioResult SampleGroup::GetName(std::string* name) const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner || index < 0)
        return AudioResult::InvalidHandle;
    if (!name)
        return AudioResult::InvalidParam;
    return owner->WithSoundGroup(static_cast<uint32_t>(index),
                                 [&](MixerCore::SoundGroupData& group)
                                 {
                                     *name = group.name;
                                     return AudioResult::Ok;
                                 });
}

AudioResult SampleGroup::Release() const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner || index < 0)
        return AudioResult::InvalidHandle;
    return owner->WithSoundGroup(static_cast<uint32_t>(index),
                                 [&](MixerCore::SoundGroupData&)
                                 {
                                     owner->ReleaseSoundGroup(index);
                                     return AudioResult::Ok;
                                 });
}
