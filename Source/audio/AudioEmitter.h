// The component through which an entity plays sounds: it remembers the channel last started for each sound
// name, so that scripts can pause, query, re-pitch or restart a sound by its name.
#pragma once

#include <string>
#include <unordered_map>

#include "audio/mixer/MixerChannel.h"
#include "core/Component.h"

class AudioEmitter : public Component
{
public:
    static constexpr ComponentType kType = ComponentType::AudioEmitter;

    AudioEmitter() : Component(kType) {}
    // Stops every channel it started, so an entity's sounds end with its components.
    ~AudioEmitter() override;
    static Component* Create() { return new AudioEmitter(); }
    // A clone starts with no channels: it neither shares nor copies the sounds playing.
    Component* Clone() const override { return new AudioEmitter(*this); }
    // The empty member "audioEmitter": the component has no fields, but reading the file back must give it again.
    void Write(Stream& stream) override;

    // Starts the sound, or only sets the paused state when its channel is still playing.
    void PlaySound(const std::string& soundName, bool paused);
    bool IsPlaying(const std::string& soundName) const;
    unsigned int GetMode(const std::string& soundName) const;
    void SetMode(const std::string& soundName, unsigned int mode);
    // Seconds left of the sound's current play; 0 when it has no channel.
    float GetRemainingTime(const std::string& soundName) const;
    void SetPitch(const std::string& soundName, float pitch);
    float GetPitch(const std::string& soundName) const;
    // A new random pitch from the sound's range.
    void ResetPitch(const std::string& soundName);
    // Back to the start of the sound.
    void Reset(const std::string& soundName);

    const std::unordered_map<std::string, MixerChannel>& GetChannels() const { return channels; }

private:
    AudioEmitter(const AudioEmitter& other) : Component(other) {}
    // The channel for the name, or null when there is none.
    const MixerChannel* Find(const std::string& soundName) const;

    std::unordered_map<std::string, MixerChannel> channels;
};
