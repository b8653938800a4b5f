/*
 * Implements the channel-group handle's calls, each one running through Reach. A null index fails
 * at once; then MixerCore::Reach checks that the mixer still exists, checks the call's own
 * arguments and finds the group under the lock before the lambda reads or writes its data. Setters
 * only store values, and the mixer reads volume and pitch by walking the group's parent chain on
 * each mix. Stop and Release work on MixerCore's channel and group tables, not on the group alone.
 */
#include "audio/mixer/MixerChannelGroup.h"

#include <cmath>
#include <utility>

#include "audio/mixer/MixerCore.h"

template <class F> AudioResult MixerChannelGroup::Reach(bool argumentsValid, F&& f) const
{
    // A default-constructed handle has index -1 and answers InvalidHandle before its arguments are
    // checked, so a null handle with bad arguments still reports InvalidHandle.
    if (index < 0)
        return AudioResult::InvalidHandle;
    return MixerCore::Reach<&MixerCore::FindChannelGroup>(core, argumentsValid, std::forward<F>(f),
                                                          static_cast<uint32_t>(index));
}

AudioResult MixerChannelGroup::SetVolume(float volume) const
{
    // Only NaN and infinities are refused; zero or negative volumes are stored as given.
    return Reach(std::isfinite(volume),
                 [&](MixerCore&, MixerCore::ChannelGroupData& group)
                 {
                     group.volume = volume;
                     return AudioResult::Ok;
                 });
}

AudioResult MixerChannelGroup::GetVolume(float* volume) const
{
    return Reach(volume != nullptr,
                 [&](MixerCore&, MixerCore::ChannelGroupData& group)
                 {
                     *volume = group.volume;
                     return AudioResult::Ok;
                 });
}

AudioResult MixerChannelGroup::SetPitch(float pitch) const
{
    // Zero or negative pitch is accepted; the mixer then holds the group's channels still instead
    // of playing them.
    return Reach(std::isfinite(pitch),
                 [&](MixerCore&, MixerCore::ChannelGroupData& group)
                 {
                     group.pitch = pitch;
                     return AudioResult::Ok;
                 });
}

AudioResult MixerChannelGroup::GetPitch(float* pitch) const
{
    return Reach(pitch != nullptr,
                 [&](MixerCore&, MixerCore::ChannelGroupData& group)
                 {
                     *pitch = group.pitch;
                     return AudioResult::Ok;
                 });
}

AudioResult MixerChannelGroup::SetReverbProperties(int instance, float wet) const
{
    // The instance bound is checked before the lambda runs, so reverbWet is never indexed out of
    // range.
    return Reach(instance >= 0 && instance < AudioReverbInstances && std::isfinite(wet),
                 [&](MixerCore&, MixerCore::ChannelGroupData& group)
                 {
                     group.reverbWet[instance] = wet;
                     return AudioResult::Ok;
                 });
}

AudioResult MixerChannelGroup::GetReverbProperties(int instance, float* wet) const
{
    return Reach(instance >= 0 && instance < AudioReverbInstances && wet != nullptr,
                 [&](MixerCore&, MixerCore::ChannelGroupData& group)
                 {
                     *wet = group.reverbWet[instance];
                     return AudioResult::Ok;
                 });
}

AudioResult MixerChannelGroup::GetName(std::string* name) const
{
    return Reach(name != nullptr,
                 [&](MixerCore&, MixerCore::ChannelGroupData& group)
                 {
                     *name = group.name;
                     return AudioResult::Ok;
                 });
}

AudioResult MixerChannelGroup::Stop() const
{
    return Reach(true,
                 [&](MixerCore& owner, MixerCore::ChannelGroupData&)
                 {
                     for (size_t i = 0; i < owner.channels.size(); ++i)
                     {
                         // Only channels whose own group is this one are freed; channels in child
                         // groups keep playing.
                         if (owner.channels[i].live && owner.channels[i].channelGroup == index)
                             owner.FreeChannel(static_cast<int>(i));
                     }
                     return AudioResult::Ok;
                 });
}

AudioResult MixerChannelGroup::Release() const
{
    // Index 0 is the master group, so releasing it answers InvalidParam.
    return Reach(index != 0,
                 [&](MixerCore& owner, MixerCore::ChannelGroupData&)
                 {
                     owner.ReleaseChannelGroup(index);
                     return AudioResult::Ok;
                 });
}
