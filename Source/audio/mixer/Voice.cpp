/*
 * Implements the Voice handle, which names one playing channel of a MixerCore by slot index and
 * generation and holds the core weakly. Each method first locks that weak pointer and reports
 * InvalidHandle when the core is gone. It then checks its own arguments, and only after that hands
 * a lambda to WithChannel with the index and generation, so bad arguments are refused even on a
 * stale handle. The lambdas read or write the channel's fields. The position and current-sound
 * queries also index the core's sounds table with the channel's sound number.
 */
#include "audio/mixer/Voice.h"

#include <cmath>

#include "audio/mixer/Bus.h"
#include "audio/mixer/MixerCore.h"
#include "audio/mixer/Sample.h"

namespace
{
// Rejects NaN and infinities in any component, so the 3D setter stores only finite vectors.
bool Finite(const AudioVector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

AudioResult Voice::SetPaused(bool paused) const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner)
        return AudioResult::InvalidHandle;
    return owner->WithChannel(index, generation,
                              [&](MixerCore::ChannelData& channel)
                              {
                                  channel.paused = paused;
                                  return AudioResult::Ok;
                              });
}

AudioResult Voice::GetPaused(bool* paused) const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner)
        return AudioResult::InvalidHandle;
    // The null check comes after the core check, so a dead core reports InvalidHandle even when
    // paused is null; every getter below keeps that order.
    if (!paused)
        return AudioResult::InvalidParam;
    return owner->WithChannel(index, generation,
                              [&](MixerCore::ChannelData& channel)
                              {
                                  *paused = channel.paused;
                                  return AudioResult::Ok;
                              });
}

AudioResult Voice::SetVolume(float volume) const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner)
        return AudioResult::InvalidHandle;
    // Any finite volume is stored as given, including zero and negative values; only NaN and
    // infinities are refused.
    if (!std::isfinite(volume))
        return AudioResult::InvalidParam;
    return owner->WithChannel(index, generation,
                              [&](MixerCore::ChannelData& channel)
                              {
                                  channel.volume = volume;
                                  return AudioResult::Ok;
                              });
}

AudioResult Voice::GetVolume(float* volume) const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner)
        return AudioResult::InvalidHandle;
    if (!volume)
        return AudioResult::InvalidParam;
    return owner->WithChannel(index, generation,
                              [&](MixerCore::ChannelData& channel)
                              {
                                  *volume = channel.volume;
                                  return AudioResult::Ok;
                              });
}

AudioResult Voice::SetPitch(float pitch) const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner)
        return AudioResult::InvalidHandle;
    // Like volume, pitch is only checked for being finite, so a zero or negative pitch is stored
    // unchanged.
    if (!std::isfinite(pitch))
        return AudioResult::InvalidParam;
    return owner->WithChannel(index, generation,
                              [&](MixerCore::ChannelData& channel)
                              {
                                  channel.pitch = pitch;
                                  return AudioResult::Ok;
                              });
}

AudioResult Voice::GetPitch(float* pitch) const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner)
        return AudioResult::InvalidHandle;
    if (!pitch)
        return AudioResult::InvalidParam;
    return owner->WithChannel(index, generation,
                              [&](MixerCore::ChannelData& channel)
                              {
                                  *pitch = channel.pitch;
                                  return AudioResult::Ok;
                              });
}

AudioResult Voice::SetMode(unsigned int mode) const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner)
        return AudioResult::InvalidHandle;
    // Each pair of flags is exclusive, so asking for both members of a pair is refused before the
    // channel is touched.
    const bool bothLoops = (mode & AudioMode::LoopOff) && (mode & AudioMode::LoopNormal);
    const bool bothSpaces = (mode & AudioMode::Mode2D) && (mode & AudioMode::Mode3D);
    if (bothLoops || bothSpaces)
        return AudioResult::InvalidParam;
    return owner->WithChannel(index, generation,
                              [&](MixerCore::ChannelData& channel)
                              {
                                  // Only the pairs present in the argument change, each flag
                                  // replacing its partner. A channel at LoopOff | Mode2D given
                                  // LoopNormal ends at LoopNormal | Mode2D. Default (0) and any
                                  // other bits change nothing.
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

AudioResult Voice::GetMode(unsigned int* mode) const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner)
        return AudioResult::InvalidHandle;
    if (!mode)
        return AudioResult::InvalidParam;
    return owner->WithChannel(index, generation,
                              [&](MixerCore::ChannelData& channel)
                              {
                                  *mode = channel.mode;
                                  return AudioResult::Ok;
                              });
}

AudioResult Voice::SetPosition(unsigned int milliseconds) const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner)
        return AudioResult::InvalidHandle;
    return owner->WithChannel(index, generation,
                              [&](MixerCore::ChannelData& channel)
                              {
                                  // The channel's sound number indexes the core's table directly
                                  // to read the rate and length.
                                  const MixerCore::SoundData& sound = owner->sounds[static_cast<size_t>(channel.sound)];
                                  // The value is widened to 64 bits before the multiply, so large
                                  // times do not wrap. The division truncates: 1500 ms at 44100 Hz
                                  // gives frame 66150, and 1 ms at 22050 Hz gives frame 22.
                                  const int64_t frame = static_cast<int64_t>(milliseconds) * sound.rate / 1000;
                                  // Frame 0 always passes, even for a sound with no frames. Any
                                  // later frame must lie inside the sound, so 1000 ms on a
                                  // 44100-frame sound at 44100 Hz (frame 44100) is refused.
                                  if (frame > 0 && frame >= sound.frames)
                                      return AudioResult::InvalidParam;
                                  // The position is stored as a double frame count, but this
                                  // setter only ever writes a whole frame.
                                  channel.position = static_cast<double>(frame);
                                  return AudioResult::Ok;
                              });
}

AudioResult Voice::GetPosition(unsigned int* milliseconds) const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner)
        return AudioResult::InvalidHandle;
    if (!milliseconds)
        return AudioResult::InvalidParam;
    return owner->WithChannel(index, generation,
                              [&](MixerCore::ChannelData& channel)
                              {
                                  const MixerCore::SoundData& sound = owner->sounds[static_cast<size_t>(channel.sound)];
                                  *milliseconds = static_cast<unsigned int>(channel.position * 1000.0 / sound.rate);
                                  return AudioResult::Ok;
                              });
}

AudioResult Voice::GetCurrentSound(Sample* sound) const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner)
        return AudioResult::InvalidHandle;
    if (!sound)
        return AudioResult::InvalidParam;
    return owner->WithChannel(index, generation,
                              [&](MixerCore::ChannelData& channel)
                              {
                                  // The Sample is built with the slot's current generation, so it
                                  // names whatever sound occupies that slot now.
                                  const uint32_t soundIndex = static_cast<uint32_t>(channel.sound);
                                  *sound = Sample(owner, soundIndex, owner->sounds[soundIndex].generation);
                                  return AudioResult::Ok;
                              });
}

AudioResult Voice::GetChannelGroup(Bus* group) const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner)
        return AudioResult::InvalidHandle;
    if (!group)
        return AudioResult::InvalidParam;
    return owner->WithChannel(index, generation,
                              [&](MixerCore::ChannelData& channel)
                              {
                                  *group = Bus(owner, channel.group);
                                  return AudioResult::Ok;
                              });
}

AudioResult Voice::Set3DAttributes(const AudioVector* position, const AudioVector* velocity) const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner)
        return AudioResult::InvalidHandle;
    // Both vectors are checked before either is stored, so one bad vector leaves both unchanged; a
    // null pointer leaves that vector as it is.
    if ((position && !Finite(*position)) || (velocity && !Finite(*velocity)))
        return AudioResult::InvalidParam;
    return owner->WithChannel(index, generation,
                              [&](MixerCore::ChannelData& channel)
                              {
                                  if (position)
                                      channel.position3D = *position;
                                  if (velocity)
                                      channel.velocity3D = *velocity;
                                  return AudioResult::Ok;
                              });
}

AudioResult Voice::Get3DAttributes(AudioVector* position, AudioVector* velocity) const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner)
        return AudioResult::InvalidHandle;
    return owner->WithChannel(index, generation,
                              [&](MixerCore::ChannelData& channel)
                              {
                                  // Null out-pointers are skipped and the call still succeeds, so
                                  // either vector may be read alone.
                                  if (position)
                                      *position = channel.position3D;
                                  if (velocity)
                                      *velocity = channel.velocity3D;
                                  return AudioResult::Ok;
                              });
}

AudioResult Voice::GetAudibility(float* audibility) const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner)
        return AudioResult::InvalidHandle;
    if (!audibility)
        return AudioResult::InvalidParam;
    return owner->WithChannel(index, generation,
                              [&](MixerCore::ChannelData& channel)
                              {
                                  *audibility = owner->Audibility(channel);
                                  return AudioResult::Ok;
                              });
}

AudioResult Voice::IsPlaying(bool* playing) const
{
    // Cleared before any check, so a caller that ignores the result still reads false for a dead
    // core or stale channel; true is written only from inside the WithChannel lambda.
    if (playing)
        *playing = false;
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner)
        return AudioResult::InvalidHandle;
    if (!playing)
        return AudioResult::InvalidParam;
    return owner->WithChannel(index, generation,
                              [&](MixerCore::ChannelData&)
                              {
                                  *playing = true;
                                  return AudioResult::Ok;
                              });
}

AudioResult Voice::Stop() const
{
    std::shared_ptr<MixerCore> owner = core.lock();
    if (!owner)
        return AudioResult::InvalidHandle;
    return owner->WithChannel(index, generation,
                              [&](MixerCore::ChannelData&)
                              {
                                  // Freeing happens inside the callback, so the channel is matched
                                  // by index and generation before FreeChannel is given the index.
                                  owner->FreeChannel(static_cast<int>(index));
                                  return AudioResult::Ok;
                              });
}
