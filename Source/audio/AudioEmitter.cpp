/*
 * Keeps one mixer channel per sound name. PlaySound looks the sound up in the asset library,
 * starts it paused through the audio system, sets its pitch, volume and then its paused state, and
 * stores the channel under the name. Every other method finds that channel by name and forwards to
 * it, doing nothing or returning 0 or false when the name has no channel.
 */
#include "audio/AudioEmitter.h"

#include "audio/AudioSystem.h"
#include "audio/Sound.h"
#include "core/AssetLibrary.h"
#include "core/Stream.h"

AudioEmitter::~AudioEmitter()
{
    // Only non-null channels are stopped; the map itself goes with the object.
    for (auto& [name, channel] : channels)
    {
        if (!channel.IsNull())
            channel.Stop();
    }
}

const MixerChannel* AudioEmitter::Find(const std::string& soundName) const
{
    const auto found = channels.find(soundName);
    // A stored null channel counts as missing, so callers get only handles that Find has seen
    // non-null.
    return found == channels.end() || found->second.IsNull() ? nullptr : &found->second;
}

void AudioEmitter::Write(Stream& stream)
{
    // BeginObject followed at once by Pop writes an empty object under the key.
    stream.BeginObject("audioEmitter");
    stream.Pop();
}

void AudioEmitter::PlaySound(const std::string& soundName, bool paused)
{
    // An existing channel that is no longer playing falls through and is replaced by a new one
    // under the same name, so each name holds only its latest channel.
    if (const MixerChannel* existing = Find(soundName))
    {
        bool playing = false;
        // The result is ignored: if the query fails, playing stays false and the sound is started
        // again.
        existing->IsPlaying(&playing);
        if (playing)
        {
            existing->SetPaused(paused);
            return;
        }
    }

    AssetLibrary* library = AssetLibrary::GetInstance();
    Sound* sound = library ? library->GetSound(soundName) : nullptr;
    AudioSystem* audio = AudioSystem::GetInstance();
    // With no library, no sound of that name or no audio system, nothing plays and the map is left
    // as it was.
    if (!sound || !audio)
        return;

    MixerChannel channel;
    // Started paused so that its first samples already have their pitch and volume.
    audio->CheckResult(audio->StartChannel(sound->fmodSound, sound->channelGroup, &channel));
    // The pitch is drawn anew from the sound's range on each start.
    channel.SetPitch(sound->RandomPitch());
    channel.SetVolume(sound->volume);
    channel.SetPaused(paused);
    // A null handle is not stored; any older entry for the name then remains.
    if (!channel.IsNull())
        channels[soundName] = channel;
}

bool AudioEmitter::IsPlaying(const std::string& soundName) const
{
    const MixerChannel* channel = Find(soundName);
    bool playing = false;
    if (channel)
        channel->IsPlaying(&playing);
    return playing;
}

unsigned int AudioEmitter::GetMode(const std::string& soundName) const
{
    const MixerChannel* channel = Find(soundName);
    unsigned int mode = 0;
    // A failed query resets mode to 0, so a caller cannot tell mode 0 from an error.
    if (channel && channel->GetMode(&mode) != AudioResult::Ok)
        mode = 0;
    return mode;
}

void AudioEmitter::SetMode(const std::string& soundName, unsigned int mode)
{
    if (const MixerChannel* channel = Find(soundName))
        channel->SetMode(mode);
}

float AudioEmitter::GetRemainingTime(const std::string& soundName) const
{
    const MixerChannel* channel = Find(soundName);
    if (!channel)
        return 0.0f;
    MixerSound sound;
    unsigned int length = 0;
    unsigned int position = 0;
    if (channel->GetCurrentSound(&sound) != AudioResult::Ok || sound.GetLength(&length) != AudioResult::Ok ||
        channel->GetPosition(&position) != AudioResult::Ok)
        return 0.0f;
    // Length and position are in milliseconds: a 5000 ms sound at 1500 ms leaves (5000 - 1500) /
    // 1000 = 3.5 seconds.
    return (static_cast<float>(length) - static_cast<float>(position)) / 1000.0f;
}

void AudioEmitter::SetPitch(const std::string& soundName, float pitch)
{
    if (const MixerChannel* channel = Find(soundName))
        channel->SetPitch(pitch);
}

float AudioEmitter::GetPitch(const std::string& soundName) const
{
    const MixerChannel* channel = Find(soundName);
    float pitch = 0.0f;
    // As with the mode, 0 stands for both a failed query and a missing channel.
    if (channel && channel->GetPitch(&pitch) != AudioResult::Ok)
        pitch = 0.0f;
    return pitch;
}

void AudioEmitter::ResetPitch(const std::string& soundName)
{
    const MixerChannel* channel = Find(soundName);
    if (!channel)
        return;
    AssetLibrary* library = AssetLibrary::GetInstance();
    // No new pitch is drawn when the library or the sound is gone; the channel keeps its pitch.
    if (const Sound* sound = library ? library->GetSound(soundName) : nullptr)
        channel->SetPitch(sound->RandomPitch());
}

void AudioEmitter::Reset(const std::string& soundName)
{
    if (const MixerChannel* channel = Find(soundName))
        channel->SetPosition(0);
}
