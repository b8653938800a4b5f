/*
 * Handles to one mixer channel group. Each method locks the weak reference to the core and fails
 * with InvalidHandle when the core is gone or the index is negative. It then checks its own
 * arguments and runs a small lambda on the group's data through WithGroup, handing back what
 * WithGroup returns. The handle keeps no group state of its own, so every copy of it reads and
 * writes the same group data.
 */
#include "audio/AudioChannelGroup.h"

#include <cmath>

#include "audio/AudioCore.h"

AudioResult AudioChannelGroup::SetVolume(float volume) const
{
    // The strong reference held here keeps the core alive until the lambda has run; a default
    // handle, with index -1, fails here too.
    std::shared_ptr<AudioCore> owner = core.lock();
    if (!owner || index < 0)
        return AudioResult::InvalidHandle;
    // NaN and infinities are refused; any finite value is stored as given, negatives and values
    // above 1 included.
    if (!std::isfinite(volume))
        return AudioResult::InvalidParam;
    // The lambda captures by reference, so it can only be run during this call; the index is
    // non-negative here, so the cast keeps its value.
    return owner->WithGroup(static_cast<uint32_t>(index),
                            [&](AudioCore::GroupData& group)
                            {
                                group.volume = volume;
                                return AudioResult::Ok;
                            });
}

AudioResult AudioChannelGroup::GetVolume(float* volume) const
{
    std::shared_ptr<AudioCore> owner = core.lock();
    if (!owner || index < 0)
        return AudioResult::InvalidHandle;
    // The output pointer is checked before the lookup, so a null one gives InvalidParam whatever
    // the index.
    if (!volume)
        return AudioResult::InvalidParam;
    return owner->WithGroup(static_cast<uint32_t>(index),
                            [&](AudioCore::GroupData& group)
                            {
                                *volume = group.volume;
                                return AudioResult::Ok;
                            });
}

AudioResult AudioChannelGroup::SetPitch(float pitch) const
{
    std::shared_ptr<AudioCore> owner = core.lock();
    if (!owner || index < 0)
        return AudioResult::InvalidHandle;
    if (!std::isfinite(pitch))
        return AudioResult::InvalidParam;
    return owner->WithGroup(static_cast<uint32_t>(index),
                            [&](AudioCore::GroupData& group)
                            {
                                group.pitch = pitch;
                                return AudioResult::Ok;
                            });
}

AudioResult AudioChannelGroup::GetPitch(float* pitch) const
{
    std::shared_ptr<AudioCore> owner = core.lock();
    if (!owner || index < 0)
        return AudioResult::InvalidHandle;
    if (!pitch)
        return AudioResult::InvalidParam;
    return owner->WithGroup(static_cast<uint32_t>(index),
                            [&](AudioCore::GroupData& group)
                            {
                                *pitch = group.pitch;
                                return AudioResult::Ok;
                            });
}

AudioResult AudioChannelGroup::SetReverbProperties(int instance, float wet) const
{
    std::shared_ptr<AudioCore> owner = core.lock();
    if (!owner || index < 0)
        return AudioResult::InvalidHandle;
    // instance indexes reverbWet directly, so it must lie in 0 to AudioReverbInstances - 1; the
    // wet level gets only the finiteness check.
    if (instance < 0 || instance >= AudioReverbInstances || !std::isfinite(wet))
        return AudioResult::InvalidParam;
    return owner->WithGroup(static_cast<uint32_t>(index),
                            [&](AudioCore::GroupData& group)
                            {
                                group.reverbWet[instance] = wet;
                                return AudioResult::Ok;
                            });
}

AudioResult AudioChannelGroup::GetReverbProperties(int instance, float* wet) const
{
    std::shared_ptr<AudioCore> owner = core.lock();
    if (!owner || index < 0)
        return AudioResult::InvalidHandle;
    if (instance < 0 || instance >= AudioReverbInstances || !wet)
        return AudioResult::InvalidParam;
    return owner->WithGroup(static_cast<uint32_t>(index),
                            [&](AudioCore::GroupData& group)
                            {
                                *wet = group.reverbWet[instance];
                                return AudioResult::Ok;
                            });
}

AudioResult AudioChannelGroup::GetName(std::string* name) const
{
    std::shared_ptr<AudioCore> owner = core.lock();
    if (!owner || index < 0)
        return AudioResult::InvalidHandle;
    if (!name)
        return AudioResult::InvalidParam;
    return owner->WithGroup(static_cast<uint32_t>(index),
                            [&](AudioCore::GroupData& group)
                            {
                                *name = group.name;
                                return AudioResult::Ok;
                            });
}

AudioResult AudioChannelGroup::Stop() const
{
    std::shared_ptr<AudioCore> owner = core.lock();
    if (!owner || index < 0)
        return AudioResult::InvalidHandle;
    return owner->WithGroup(static_cast<uint32_t>(index),
                            [&](AudioCore::GroupData&)
                            {
                                // Walks every channel of the core, not only this group's, and
                                // frees each live one whose group is this index; the group itself
                                // stays, with its settings.
                                for (size_t i = 0; i < owner->channels.size(); ++i)
                                {
                                    if (owner->channels[i].live && owner->channels[i].group == index)
                                        owner->FreeChannel(static_cast<int>(i));
                                }
                                return AudioResult::Ok;
                            });
}

AudioResult AudioChannelGroup::Release() const
{
    std::shared_ptr<AudioCore> owner = core.lock();
    if (!owner || index < 0)
        return AudioResult::InvalidHandle;
    // Index 0 is refused with InvalidParam and can never be released through a handle; every other
    // index goes on to ReleaseGroup.
    if (index == 0)
        return AudioResult::InvalidParam;
    return owner->WithGroup(static_cast<uint32_t>(index),
                            [&](AudioCore::GroupData&)
                            {
                                // Calling ReleaseGroup from inside WithGroup means the release
                                // happens only if WithGroup runs the lambda for this index.
                                owner->ReleaseGroup(index);
                                return AudioResult::Ok;
                            });
}
