#include "audio/mixer/Bus.h"

#include <cmath>

#include "audio/mixer/MixerCore.h"

AudioResult Bus::SetVolume(float volume) const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner || index < 0)
        return AudioResult::InvalidHandle;
    if (!std::isfinite(volume))
        return AudioResult::InvalidParam;
    return owner->WithGroup(static_cast<uint32_t>(index),
                            [&](MixerCore::GroupData& group)
                            {
                                group.volume = volume;
                                return AudioResult::Ok;
                            });
}

AudioResult Bus::GetVolume(float* volume) const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner || index < 0)
        return AudioResult::InvalidHandle;
    if (!volume)
        return AudioResult::InvalidParam;
    return owner->WithGroup(static_cast<uint32_t>(index),
                            [&](MixerCore::GroupData& group)
                            {
                                *volume = group.volume;
                                return AudioResult::Ok;
                            });
}

AudioResult Bus::SetPitch(float pitch) const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner || index < 0)
        return AudioResult::InvalidHandle;
    if (!std::isfinite(pitch))
        return AudioResult::InvalidParam;
    return owner->WithGroup(static_cast<uint32_t>(index),
                            [&](MixerCore::GroupData& group)
                            {
                                group.pitch = pitch;
                                return AudioResult::Ok;
                            });
}

AudioResult Bus::GetPitch(float* pitch) const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner || index < 0)
        return AudioResult::InvalidHandle;
    if (!pitch)
        return AudioResult::InvalidParam;
    return owner->WithGroup(static_cast<uint32_t>(index),
                            [&](MixerCore::GroupData& group)
                            {
                                *pitch = group.pitch;
                                return AudioResult::Ok;
                            });
}

AudioResult Bus::SetReverbProperties(int instance, float wet) const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner || index < 0)
        return AudioResult::InvalidHandle;
    if (instance < 0 || instance >= AudioReverbInstances || !std::isfinite(wet))
        return AudioResult::InvalidParam;
    return owner->WithGroup(static_cast<uint32_t>(index),
                            [&](MixerCore::GroupData& group)
                            {
                                group.reverbWet[instance] = wet;
                                return AudioResult::Ok;
                            });
}

AudioResult Bus::GetReverbProperties(int instance, float* wet) const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner || index < 0)
        return AudioResult::InvalidHandle;
    if (instance < 0 || instance >= AudioReverbInstances || !wet)
        return AudioResult::InvalidParam;
    return owner->WithGroup(static_cast<uint32_t>(index),
                            [&](MixerCore::GroupData& group)
                            {
                                *wet = group.reverbWet[instance];
                                return AudioResult::Ok;
                            });
}

AudioResult Bus::GetName(std::string* name) const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner || index < 0)
        return AudioResult::InvalidHandle;
    if (!name)
        return AudioResult::InvalidParam;
    return owner->WithGroup(static_cast<uint32_t>(index),
                            [&](MixerCore::GroupData& group)
                            {
                                *name = group.name;
                                return AudioResult::Ok;
                            });
}

AudioResult Bus::Stop() const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner || index < 0)
        return AudioResult::InvalidHandle;
    return owner->WithGroup(static_cast<uint32_t>(index),
                            [&](MixerCore::GroupData&)
                            {
                                for (size_t i = 0; i < owner->channels.size(); ++i)
                                {
                                    if (owner->channels[i].live && owner->channels[i].group == index)
                                        owner->FreeChannel(static_cast<int>(i));
                                }
                                return AudioResult::Ok;
                            });
}

AudioResult Bus::Release() const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner || index < 0)
        return AudioResult::InvalidHandle;
    if (index == 0)
        return AudioResult::InvalidParam;
    return owner->WithGroup(static_cast<uint32_t>(index),
                            [&](MixerCore::GroupData&)
                            {
                                owner->ReleaseGroup(index);
                                return AudioResult::Ok;
                            });
}
