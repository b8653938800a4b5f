/*
 * Holds the mixer's tables of sounds, channels, channel groups and sound groups, and renders live
 * channels into 16-bit interleaved stereo. Handles find their slot by index and, for sounds and
 * channels, also by a generation number that each free or release bumps, so an old handle stops
 * matching. Every access goes through Lock, which takes the SDL device lock while a device is open
 * and the core's recursive mutex otherwise; Mix takes that lock and hands over to MixLocked. Each
 * mix reads group volume and pitch up the parent chain and 3D gains from the listener.
 */
#include "audio/mixer/MixerCore.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <glm/geometric.hpp>

// The choice made here is remembered in lockedDevice, so the destructor releases the same lock
// that was taken even if the device or the audio subsystem changes in between.
MixerCore::Lock::Lock(MixerCore& core) : core(core)
{
    // After SDL_Quit the device is gone with its thread, and only our own mutex still means anything.
    if (core.device != 0 && SDL_WasInit(SDL_INIT_AUDIO))
    {
        lockedDevice = core.device;
        SDL_LockAudioDevice(lockedDevice);
    }
    else
        core.mutex.lock();
}

MixerCore::Lock::~Lock()
{
    if (lockedDevice != 0)
        SDL_UnlockAudioDevice(lockedDevice);
    else
        core.mutex.unlock();
}

// The channel table gets a fixed size here, and AllocateChannel never grows it. The master group
// is pushed first, so it sits at index 0 with parent -1 and ends every chain walk.
MixerCore::MixerCore(int maxChannels, int sampleRate, unsigned int initFlags)
    : sampleRate(sampleRate), initFlags(initFlags), channels(static_cast<size_t>(maxChannels))
{
    ChannelGroupData master;
    master.name = "master";
    channelGroups.push_back(master);
}

void MixerCore::Mix(int16_t* out, int frames)
{
    Lock lock(*this);
    MixLocked(out, frames);
}

void MixerCore::MixLocked(int16_t* out, int frames)
{
    if (frames <= 0)
        return;
    // One float pair per output frame, cleared on each call so that channels add into silence.
    mixBuffer.assign(static_cast<size_t>(frames) * 2, 0.0f);

    for (size_t index = 0; index < channels.size(); ++index)
    {
        ChannelData& channel = channels[index];
        if (!channel.live || channel.paused)
            continue;
        // The channel's sound index is used without a liveness check; ReleaseSound frees a sound's
        // channels before clearing the sound, so a live channel does not point at a released sound
        // through that path.
        const SoundData& sound = sounds[static_cast<size_t>(channel.sound)];
        if (sound.frames <= 0)
        {
            FreeChannel(static_cast<int>(index));
            continue;
        }

        float attenuation = 1.0f;
        float panLeft = 1.0f;
        float panRight = 1.0f;
        SpatialGains(channel, sound, attenuation, panLeft, panRight);
        // Gain combines the channel's volume, every group volume up to the master and the distance
        // attenuation; pan is applied per side below.
        const float gain = channel.volume * ChannelGroupChainVolume(channel.channelGroup) * attenuation;
        // Pitch is the channel's pitch times each group's pitch up the chain. The step turns it
        // into source frames per output frame: pitch 1 with a 22050 Hz sound and a 44100 Hz output
        // gives 0.5, so each source frame spans two output frames.
        const float pitch = channel.pitch * ChannelGroupChainPitch(channel.channelGroup);
        // A negative or broken pitch holds the channel still rather than reading before the start.
        const double step =
            std::isfinite(pitch) && pitch > 0.0f ? static_cast<double>(pitch) * sound.rate / sampleRate : 0.0;
        // Looping needs LoopNormal set and LoopOff clear; with both set, the sound plays once.
        const bool loop = (channel.mode & AudioMode::LoopNormal) != 0 && (channel.mode & AudioMode::LoopOff) == 0;
        const bool spatial = (channel.mode & AudioMode::Mode3D) != 0;
        const int64_t length = sound.frames;
        const float* data = sound.samples.data();
        const int stride = sound.channels;

        bool ended = false;
        for (int frame = 0; frame < frames; ++frame)
        {
            const int64_t i0 = static_cast<int64_t>(channel.position);
            const float frac = static_cast<float>(channel.position - static_cast<double>(i0));
            // Linear interpolation runs between frame i0 and the next frame. At the last frame,
            // the next is frame 0 when looping and i0 itself otherwise, so nothing past the end is
            // read.
            const int64_t i1 = i0 + 1 < length ? i0 + 1 : (loop ? 0 : i0);
            float left = data[i0 * stride] + (data[i1 * stride] - data[i0 * stride]) * frac;
            float right = left;
            if (stride == 2)
            {
                right = data[i0 * 2 + 1] + (data[i1 * 2 + 1] - data[i0 * 2 + 1]) * frac;
                // A stereo 3D sound is folded to mono so that the listener-based pan, not the
                // file's own balance, places it.
                if (spatial)
                    left = right = 0.5f * (left + right);
            }
            mixBuffer[static_cast<size_t>(frame) * 2] += left * gain * panLeft;
            mixBuffer[static_cast<size_t>(frame) * 2 + 1] += right * gain * panRight;

            channel.position += step;
            // A looping channel wraps with fmod, so a step larger than the whole sound still lands
            // inside it. A one-shot channel stops mixing at the end and is freed after the loop,
            // once the channel reference is no longer in use.
            if (channel.position >= static_cast<double>(length))
            {
                if (loop)
                    channel.position = std::fmod(channel.position, static_cast<double>(length));
                else
                {
                    ended = true;
                    break;
                }
            }
        }
        if (ended)
            FreeChannel(static_cast<int>(index));
    }

    for (size_t i = 0; i < mixBuffer.size(); ++i)
    {
        // The sum is scaled to 16-bit, rounded, turned to silence if NaN or infinite, and
        // saturated: a sum of 1.5 becomes 49150.5, rounds to 49151 and clamps to 32767.
        const float scaled = std::round(mixBuffer[i] * 32767.0f);
        out[i] = static_cast<int16_t>(std::clamp(std::isfinite(scaled) ? scaled : 0.0f, -32768.0f, 32767.0f));
    }
}

MixerCore::SoundData* MixerCore::FindSound(uint32_t index, uint32_t generation)
{
    // The generation must match as well, so a handle kept across a release finds nothing even
    // after its slot is reused.
    if (index >= sounds.size() || !sounds[index].live || sounds[index].generation != generation)
        return nullptr;
    return &sounds[index];
}

MixerCore::ChannelData* MixerCore::FindChannel(uint32_t index, uint32_t generation)
{
    if (index >= channels.size() || !channels[index].live || channels[index].generation != generation)
        return nullptr;
    return &channels[index];
}

MixerCore::ChannelGroupData* MixerCore::FindChannelGroup(uint32_t index)
{
    return index < channelGroups.size() && channelGroups[index].live ? &channelGroups[index] : nullptr;
}

MixerCore::SoundGroupData* MixerCore::FindSoundGroup(uint32_t index)
{
    return index < soundGroups.size() && soundGroups[index].live ? &soundGroups[index] : nullptr;
}

int MixerCore::AllocateSound()
{
    // Reuses the first dead slot and otherwise grows the table, so it does not return -1.
    for (size_t i = 0; i < sounds.size(); ++i)
    {
        if (!sounds[i].live)
            return static_cast<int>(i);
    }
    sounds.emplace_back();
    return static_cast<int>(sounds.size() - 1);
}

int MixerCore::AllocateChannel()
{
    for (size_t i = 0; i < channels.size(); ++i)
    {
        if (!channels[i].live)
            return static_cast<int>(i);
    }
    // Returns -1 only when every slot of the fixed-size table is live.
    return -1;
}

void MixerCore::FreeChannel(int index)
{
    ChannelData& channel = channels[static_cast<size_t>(index)];
    const uint32_t generation = channel.generation + 1;
    // Resetting to defaults clears live, sound, group and position. The generation kept is one
    // past the old one, so 0xFFFFFFFF wraps to 0 and is moved on to 1.
    channel = ChannelData{};
    // Generation 0 marks a null handle, so it is skipped on wrap-around.
    channel.generation = generation == 0 ? 1 : generation;
}

void MixerCore::ReleaseSound(int index)
{
    // Channels playing the sound are freed first, so the mixer never reads a sound whose samples
    // have been cleared.
    for (size_t i = 0; i < channels.size(); ++i)
    {
        if (channels[i].live && channels[i].sound == index)
            FreeChannel(static_cast<int>(i));
    }
    SoundData& sound = sounds[static_cast<size_t>(index)];
    const uint32_t generation = sound.generation + 1;
    sound = SoundData{};
    sound.generation = generation == 0 ? 1 : generation;
}

void MixerCore::ReleaseChannelGroup(int index)
{
    // What played in the group, or hung below it, carries on under the master group.
    for (ChannelData& channel : channels)
    {
        if (channel.live && channel.channelGroup == index)
            channel.channelGroup = 0;
    }
    for (ChannelGroupData& group : channelGroups)
    {
        if (group.parent == index)
            group.parent = 0;
    }
    // The slot is only marked dead, not erased, so other groups' indices and parent links stay
    // valid.
    channelGroups[static_cast<size_t>(index)].live = false;
}

void MixerCore::ReleaseSoundGroup(int index)
{
    for (SoundData& sound : sounds)
    {
        if (sound.soundGroup == index)
            sound.soundGroup = -1;
    }
    soundGroups[static_cast<size_t>(index)].live = false;
}

int MixerCore::CountInSoundGroup(int soundGroup) const
{
    int count = 0;
    for (const ChannelData& channel : channels)
    {
        if (channel.live && sounds[static_cast<size_t>(channel.sound)].soundGroup == soundGroup)
            ++count;
    }
    return count;
}

int MixerCore::QuietestInSoundGroup(int soundGroup) const
{
    int quietest = -1;
    float lowest = 0.0f;
    for (size_t i = 0; i < channels.size(); ++i)
    {
        const ChannelData& channel = channels[i];
        if (!channel.live || sounds[static_cast<size_t>(channel.sound)].soundGroup != soundGroup)
            continue;
        const float audibility = Audibility(channel);
        // The first match sets the baseline, and only a strictly quieter channel replaces it, so
        // ties keep the lowest index.
        if (quietest < 0 || audibility < lowest)
        {
            quietest = static_cast<int>(i);
            lowest = audibility;
        }
    }
    return quietest;
}

float MixerCore::ChannelGroupChainVolume(int group) const
{
    float volume = 1.0f;
    // The depth bound guards against a cycle; groups here are never deeper than a few levels.
    for (int depth = 0; group >= 0 && depth < 64; ++depth)
    {
        // Multiplies from the group up to the master, whose parent -1 ends the walk: 0.5 under a
        // master of 0.8 gives 0.4. A group of -1 gives 1.
        volume *= channelGroups[static_cast<size_t>(group)].volume;
        group = channelGroups[static_cast<size_t>(group)].parent;
    }
    return volume;
}

float MixerCore::ChannelGroupChainPitch(int group) const
{
    float pitch = 1.0f;
    for (int depth = 0; group >= 0 && depth < 64; ++depth)
    {
        // This is the same walk as for volume, so pitches multiply: 2.0 under a master of 0.5
        // plays at the original rate.
        pitch *= channelGroups[static_cast<size_t>(group)].pitch;
        group = channelGroups[static_cast<size_t>(group)].parent;
    }
    return pitch;
}

void MixerCore::SpatialGains(const ChannelData& channel, const SoundData& sound, float& attenuation, float& left,
                             float& right) const
{
    attenuation = 1.0f;
    left = 1.0f;
    right = 1.0f;
    if ((channel.mode & AudioMode::Mode3D) == 0)
        return;

    const AudioVector offset = channel.position3D - listener.position;
    const float distance = glm::length(offset);
    // Distances are sanitised locally: a negative minimum becomes 0, and a maximum below the
    // minimum becomes the minimum.
    const float minDistance = std::max(sound.minDistance, 0.0f);
    const float maxDistance = std::max(sound.maxDistance, minDistance);
    // Inverse roll-off: full level inside the minimum distance, no further fall beyond the maximum.
    const float clamped = std::clamp(distance, minDistance, maxDistance);
    // With minimum 1, maximum 10000 and roll-off scale 1, a source 5 units away gets 1 / (1 + 4) =
    // 0.2, and anything past 10000 keeps the value at 10000. A zero minimum silences everything
    // beyond it.
    if (clamped > minDistance && minDistance > 0.0f)
        attenuation = minDistance / (minDistance + rolloffScale * (clamped - minDistance));
    else if (clamped > minDistance)
        attenuation = 0.0f;

    // A source at the listener has no direction, so it keeps full level on both sides.
    if (distance <= 1e-6f)
        return;
    const bool rightHanded = (initFlags & AudioInit::RightHanded3D) != 0;
    // With the default forward (0, 0, 1) and up (0, 1, 0), the left-handed cross product gives
    // side (1, 0, 0), so a source on +x pans fully right.
    AudioVector side =
        rightHanded ? glm::cross(listener.forward, listener.up) : glm::cross(listener.up, listener.forward);
    const float sideLength = glm::length(side);
    // If forward is parallel to up, there is no side axis and panning is skipped.
    if (sideLength <= 1e-6f)
        return;
    // Pan is the cosine between the source direction and the side axis: 1 gives left 0 and right
    // 1, and 0 gives 1 on both sides.
    const float pan = std::clamp(glm::dot(offset / distance, side / sideLength), -1.0f, 1.0f);
    // Balance panning keeps a centred source at full level on both sides.
    left = std::min(1.0f, 1.0f - pan);
    right = std::min(1.0f, 1.0f + pan);
}

float MixerCore::Audibility(const ChannelData& channel) const
{
    float attenuation = 1.0f;
    float left = 1.0f;
    float right = 1.0f;
    SpatialGains(channel, sounds[static_cast<size_t>(channel.sound)], attenuation, left, right);
    // Pan and pitch are left out, so audibility is the level a centred source would have.
    return channel.volume * ChannelGroupChainVolume(channel.channelGroup) * attenuation;
}
