/*
 * Channel handles hold a weak core reference, a slot index and a generation. Each call goes
 * through Reach, which passes these with FindChannel to MixerCore::Reach, together with a flag
 * saying whether the arguments are valid; the lambda then works on the found ChannelData. Position
 * and sound queries follow channel.sound into the core's sounds table. Stop frees the slot, and
 * the handle then goes stale.
 */
#include "audio/mixer/MixerChannel.h"

#include <cmath>
#include <utility>

#include "audio/mixer/MixerChannelGroup.h"
#include "audio/mixer/MixerCore.h"
#include "audio/mixer/MixerSound.h"

namespace
{
// All three components must be finite.
bool Finite(const AudioVector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

template <class F> AudioResult MixerChannel::Reach(bool argumentsValid, F&& f) const
{
    // The generation is passed together with the index, so a slot reused after a stop or a steal
    // does not match an old handle.
    return MixerCore::Reach<&MixerCore::FindChannel>(core, argumentsValid, std::forward<F>(f), index, generation);
}

AudioResult MixerChannel::SetPaused(bool paused) const
{
    return Reach(true,
                 [&](MixerCore&, MixerCore::ChannelData& channel)
                 {
                     // A paused channel stays live, so it still counts as playing and still
                     // occupies its slot.
                     channel.paused = paused;
                     return AudioResult::Ok;
                 });
}

AudioResult MixerChannel::GetPaused(bool* paused) const
{
    return Reach(paused != nullptr,
                 [&](MixerCore&, MixerCore::ChannelData& channel)
                 {
                     *paused = channel.paused;
                     return AudioResult::Ok;
                 });
}

AudioResult MixerChannel::SetVolume(float volume) const
{
    // Any finite value is accepted; there is no range clamp here.
    return Reach(std::isfinite(volume),
                 [&](MixerCore&, MixerCore::ChannelData& channel)
                 {
                     channel.volume = volume;
                     return AudioResult::Ok;
                 });
}

AudioResult MixerChannel::GetVolume(float* volume) const
{
    return Reach(volume != nullptr,
                 [&](MixerCore&, MixerCore::ChannelData& channel)
                 {
                     *volume = channel.volume;
                     return AudioResult::Ok;
                 });
}

AudioResult MixerChannel::SetPitch(float pitch) const
{
    return Reach(std::isfinite(pitch),
                 [&](MixerCore&, MixerCore::ChannelData& channel)
                 {
                     channel.pitch = pitch;
                     return AudioResult::Ok;
                 });
}

AudioResult MixerChannel::GetPitch(float* pitch) const
{
    return Reach(pitch != nullptr,
                 [&](MixerCore&, MixerCore::ChannelData& channel)
                 {
                     *pitch = channel.pitch;
                     return AudioResult::Ok;
                 });
}

AudioResult MixerChannel::SetMode(unsigned int mode) const
{
    const bool bothLoops = (mode & AudioMode::LoopOff) && (mode & AudioMode::LoopNormal);
    const bool bothSpaces = (mode & AudioMode::Mode2D) && (mode & AudioMode::Mode3D);
    // Mode bits are validated the same way as when a sound is created: both bits of a pair
    // together are refused.
    return Reach(!bothLoops && !bothSpaces,
                 [&](MixerCore&, MixerCore::ChannelData& channel)
                 {
                     // Only the named pairs change. For example, a channel with LoopOff|Mode3D
                     // given LoopNormal becomes LoopNormal|Mode3D; a mode with no pair bits
                     // changes nothing and still returns Ok.
                     if (mode & AudioMode::LoopOff)
                         channel.mode = (channel.mode & ~AudioMode::LoopNormal) | AudioMode::LoopOff;
                     if (mode & AudioMode::LoopNormal)
                         channel.mode = (channel.mode & ~AudioMode::LoopOff) | AudioMode::LoopNormal;
                     if (mode & AudioMode::Mode2D)
                         channel.mode = (channel.mode & ~AudioMode::Mode3D) | AudioMode::Mode2D;
                     if (mode & AudioMode::Mode3D)
                         channel.mode = (channel.mode & ~AudioMode::Mode2D) | AudioMode::Mode3D;
                     return AudioResult::Ok;
                 });
}

AudioResult MixerChannel::GetMode(unsigned int* mode) const
{
    return Reach(mode != nullptr,
                 [&](MixerCore&, MixerCore::ChannelData& channel)
                 {
                     *mode = channel.mode;
                     return AudioResult::Ok;
                 });
}

AudioResult MixerChannel::SetPosition(unsigned int milliseconds) const
{
    return Reach(true,
                 [&](MixerCore& owner, MixerCore::ChannelData& channel)
                 {
                     const MixerCore::SoundData& sound = owner.sounds[static_cast<size_t>(channel.sound)];
                     // Converts milliseconds to a frame at the sound's rate, with integer
                     // truncation; for example, 1500 ms at 44100 Hz gives frame 66150.
                     const int64_t frame = static_cast<int64_t>(milliseconds) * sound.rate / 1000;
                     // Frame 0 is always accepted, even for an empty sound, while any frame at or
                     // past the end is refused. For example, for 1000 frames at 1000 Hz, 999 ms
                     // passes but 1000 ms fails.
                     if (frame > 0 && frame >= sound.frames)
                         return AudioResult::InvalidParam;
                     channel.position = static_cast<double>(frame);
                     return AudioResult::Ok;
                 });
}

AudioResult MixerChannel::GetPosition(unsigned int* milliseconds) const
{
    return Reach(milliseconds != nullptr,
                 [&](MixerCore& owner, MixerCore::ChannelData& channel)
                 {
                     const MixerCore::SoundData& sound = owner.sounds[static_cast<size_t>(channel.sound)];
                     *milliseconds = static_cast<unsigned int>(channel.position * 1000.0 / sound.rate);
                     return AudioResult::Ok;
                 });
}

AudioResult MixerChannel::GetCurrentSound(MixerSound* sound) const
{
    return Reach(sound != nullptr,
                 [&](MixerCore& owner, MixerCore::ChannelData& channel)
                 {
                     const uint32_t soundIndex = static_cast<uint32_t>(channel.sound);
                     *sound = MixerSound(core, soundIndex, owner.sounds[soundIndex].generation);
                     return AudioResult::Ok;
                 });
}

AudioResult MixerChannel::GetChannelGroup(MixerChannelGroup* group) const
{
    return Reach(group != nullptr,
                 [&](MixerCore&, MixerCore::ChannelData& channel)
                 {
                     *group = MixerChannelGroup(core, channel.channelGroup);
                     return AudioResult::Ok;
                 });
}

AudioResult MixerChannel::Set3DAttributes(const AudioVector* position, const AudioVector* velocity) const
{
    // Both vectors are checked before the lambda, so a bad one leaves both attributes as they are.
    return Reach((!position || Finite(*position)) && (!velocity || Finite(*velocity)),
                 [&](MixerCore&, MixerCore::ChannelData& channel)
                 {
                     if (position)
                         channel.position3D = *position;
                     if (velocity)
                         channel.velocity3D = *velocity;
                     return AudioResult::Ok;
                 });
}

AudioResult MixerChannel::Get3DAttributes(AudioVector* position, AudioVector* velocity) const
{
    return Reach(true,
                 [&](MixerCore&, MixerCore::ChannelData& channel)
                 {
                     if (position)
                         *position = channel.position3D;
                     if (velocity)
                         *velocity = channel.velocity3D;
                     return AudioResult::Ok;
                 });
}

AudioResult MixerChannel::GetAudibility(float* audibility) const
{
    return Reach(audibility != nullptr,
                 [&](MixerCore& owner, MixerCore::ChannelData& channel)
                 {
                     *audibility = owner.Audibility(channel);
                     return AudioResult::Ok;
                 });
}

AudioResult MixerChannel::IsPlaying(bool* playing) const
{
    // Preset to false, so a stale handle answers false; the lambda only runs once the channel has
    // been found.
    if (playing)
        *playing = false;
    return Reach(playing != nullptr,
                 [&](MixerCore&, MixerCore::ChannelData&)
                 {
                     *playing = true;
                     return AudioResult::Ok;
                 });
}

AudioResult MixerChannel::Stop() const
{
    return Reach(true,
                 [&](MixerCore& owner, MixerCore::ChannelData&)
                 {
                     // Frees this slot; this handle, and any copies of it, then answer
                     // InvalidHandle.
                     owner.FreeChannel(static_cast<int>(index));
                     return AudioResult::Ok;
                 });
}
