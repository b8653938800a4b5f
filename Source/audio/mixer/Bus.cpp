/*
 * Bus handles are thin wrappers over a shared MixerCore group record, identified only by an index.
 * Every accessor funnels through Reach, which passes an argument-validity flag, FindGroup and the
 * index to MixerCore::Reach; the lambda then reads or writes the found GroupData. Stop and Release
 * act on the owning core rather than on the record alone.
 */
#include "audio/mixer/Bus.h"

#include <cmath>
#include <utility>

#include "audio/mixer/MixerCore.h"

template <class F> AudioResult Bus::Reach(bool argumentsValid, F&& f) const
{
    // A negative index answers InvalidHandle here, before the core is consulted, so the cast to
    // uint32_t below never sees a negative value.
    if (index < 0)
        return AudioResult::InvalidHandle;
    return MixerCore::Reach<&MixerCore::FindGroup>(core, argumentsValid, std::forward<F>(f),
                                                   static_cast<uint32_t>(index));
}

AudioResult Bus::SetVolume(float volume) const
{
    // Any finite value is accepted; there is no range clamp here.
    return Reach(std::isfinite(volume),
                 [&](MixerCore&, MixerCore::GroupData& group)
                 {
                     group.volume = volume;
                     return AudioResult::Ok;
                 });
}

AudioResult Bus::GetVolume(float* volume) const
{
    return Reach(volume != nullptr,
                 [&](MixerCore&, MixerCore::GroupData& group)
                 {
                     *volume = group.volume;
                     return AudioResult::Ok;
                 });
}

AudioResult Bus::SetPitch(float pitch) const
{
    return Reach(std::isfinite(pitch),
                 [&](MixerCore&, MixerCore::GroupData& group)
                 {
                     group.pitch = pitch;
                     return AudioResult::Ok;
                 });
}

AudioResult Bus::GetPitch(float* pitch) const
{
    return Reach(pitch != nullptr,
                 [&](MixerCore&, MixerCore::GroupData& group)
                 {
                     *pitch = group.pitch;
                     return AudioResult::Ok;
                 });
}

AudioResult Bus::SetReverbProperties(int instance, float wet) const
{
    // The instance is bounds-checked against AudioReverbInstances before the lambda indexes
    // reverbWet with it.
    return Reach(instance >= 0 && instance < AudioReverbInstances && std::isfinite(wet),
                 [&](MixerCore&, MixerCore::GroupData& group)
                 {
                     group.reverbWet[instance] = wet;
                     return AudioResult::Ok;
                 });
}

AudioResult Bus::GetReverbProperties(int instance, float* wet) const
{
    return Reach(instance >= 0 && instance < AudioReverbInstances && wet != nullptr,
                 [&](MixerCore&, MixerCore::GroupData& group)
                 {
                     *wet = group.reverbWet[instance];
                     return AudioResult::Ok;
                 });
}

AudioResult Bus::GetName(std::string* name) const
{
    return Reach(name != nullptr,
                 [&](MixerCore&, MixerCore::GroupData& group)
                 {
                     *name = group.name;
                     return AudioResult::Ok;
                 });
}

AudioResult Bus::Stop() const
{
    return Reach(true,
                 [&](MixerCore& owner, MixerCore::GroupData&)
                 {
                     // Scans every channel slot, and frees each live one whose group field equals
                     // this bus's index.
                     for (size_t i = 0; i < owner.channels.size(); ++i)
                     {
                         if (owner.channels[i].live && owner.channels[i].group == index)
                             owner.FreeChannel(static_cast<int>(i));
                     }
                     return AudioResult::Ok;
                 });
}

AudioResult Bus::Release() const
{
    // Index 0 is rejected as an invalid argument, so that group can never be released through a
    // Bus.
    return Reach(index != 0,
                 [&](MixerCore& owner, MixerCore::GroupData&)
                 {
                     owner.ReleaseGroup(index);
                     return AudioResult::Ok;
                 });
}
