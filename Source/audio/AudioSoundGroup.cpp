/*
 * Handles to mixer sound groups, built like the channel-group handles. Each method locks the weak
 * core and fails with InvalidHandle when it is gone or the index is negative. It then validates
 * its argument and runs a lambda on the group's data through WithSoundGroup, returning that call's
 * result. The limit and behaviour are only stored and read here, while counting and releasing are
 * left to the core's own methods.
 */
#include "audio/AudioSoundGroup.h"

#include "audio/AudioCore.h"

AudioResult AudioSoundGroup::SetMaxAudible(int maxAudible) const
{
    // Holding the locked core for the whole call keeps it alive while WithSoundGroup runs the
    // lambda, which captures by reference.
    std::shared_ptr<AudioCore> owner = core.lock();
    if (!owner || index < 0)
        return AudioResult::InvalidHandle;
    // -1 is the one negative value accepted; 0 and up are stored as given, so -2 fails while 0 is
    // kept.
    if (maxAudible < -1)
        return AudioResult::InvalidParam;
    return owner->WithSoundGroup(static_cast<uint32_t>(index),
                                 [&](AudioCore::SoundGroupData& group)
                                 {
                                     group.maxAudible = maxAudible;
                                     return AudioResult::Ok;
                                 });
}

AudioResult AudioSoundGroup::GetMaxAudible(int* maxAudible) const
{
    std::shared_ptr<AudioCore> owner = core.lock();
    if (!owner || index < 0)
        return AudioResult::InvalidHandle;
    if (!maxAudible)
        return AudioResult::InvalidParam;
    return owner->WithSoundGroup(static_cast<uint32_t>(index),
                                 [&](AudioCore::SoundGroupData& group)
                                 {
                                     *maxAudible = group.maxAudible;
                                     return AudioResult::Ok;
                                 });
}

AudioResult AudioSoundGroup::SetMaxAudibleBehavior(SoundGroupBehavior behavior) const
{
    std::shared_ptr<AudioCore> owner = core.lock();
    if (!owner || index < 0)
        return AudioResult::InvalidHandle;
    // Only the two known behaviours pass; a value cast from any other number fails before the
    // group is touched.
    if (behavior != SoundGroupBehavior::Fail && behavior != SoundGroupBehavior::StealLowest)
        return AudioResult::InvalidParam;
    return owner->WithSoundGroup(static_cast<uint32_t>(index),
                                 [&](AudioCore::SoundGroupData& group)
                                 {
                                     group.behavior = behavior;
                                     return AudioResult::Ok;
                                 });
}

AudioResult AudioSoundGroup::GetMaxAudibleBehavior(SoundGroupBehavior* behavior) const
{
    std::shared_ptr<AudioCore> owner = core.lock();
    if (!owner || index < 0)
        return AudioResult::InvalidHandle;
    if (!behavior)
        return AudioResult::InvalidParam;
    return owner->WithSoundGroup(static_cast<uint32_t>(index),
                                 [&](AudioCore::SoundGroupData& group)
                                 {
                                     *behavior = group.behavior;
                                     return AudioResult::Ok;
                                 });
}

AudioResult AudioSoundGroup::GetNumPlaying(int* count) const
{
    std::shared_ptr<AudioCore> owner = core.lock();
    if (!owner || index < 0)
        return AudioResult::InvalidHandle;
    if (!count)
        return AudioResult::InvalidParam;
    return owner->WithSoundGroup(static_cast<uint32_t>(index),
                                 [&](AudioCore::SoundGroupData&)
                                 {
                                     *count = owner->CountInSoundGroup(index);
                                     return AudioResult::Ok;
                                 });
}

AudioResult AudioSoundGroup::GetName(std::string* name) const
{
    std::shared_ptr<AudioCore> owner = core.lock();
    if (!owner || index < 0)
        return AudioResult::InvalidHandle;
    if (!name)
        return AudioResult::InvalidParam;
    return owner->WithSoundGroup(static_cast<uint32_t>(index),
                                 [&](AudioCore::SoundGroupData& group)
                                 {
                                     *name = group.name;
                                     return AudioResult::Ok;
                                 });
}

AudioResult AudioSoundGroup::Release() const
{
    std::shared_ptr<AudioCore> owner = core.lock();
    if (!owner || index < 0)
        return AudioResult::InvalidHandle;
    // Unlike the channel-group handle, no index is held back: any non-negative index goes to
    // ReleaseSoundGroup through the lookup.
    return owner->WithSoundGroup(static_cast<uint32_t>(index),
                                 [&](AudioCore::SoundGroupData&)
                                 {
                                     // The handle keeps its index afterwards; this const method
                                     // does not set it back to null.
                                     owner->ReleaseSoundGroup(index);
                                     return AudioResult::Ok;
                                 });
}
