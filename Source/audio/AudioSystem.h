// Plays sounds in their channel groups, keeps the saved group volumes, places entity sounds and the listener
// in 3D each frame and lerps the master pitch.
#pragma once

#include <memory>
#include <string>

#include "audio/ChannelGroup.h"
#include "audio/mixer/Mixer.h"
#include "audio/mixer/MixerChannelGroup.h"
#include "audio/mixer/MixerSoundGroup.h"
#include "audio/mixer/MixerTypes.h"
#include "core/System.h"

class AudioEmitter;
class Sound;

struct PitchLerp
{
    float from = 1.0f;
    float to = 1.0f;
    float duration = 0.0f;
    float elapsed = 0.0f;
};

class AudioSystem : public SingletonSystem<AudioSystem>
{
public:
    static constexpr const char* SettingsFile = "sys_AudioSystem.json";
    // Every volume when the file is missing or unreadable, and a volume whose key is missing or mistyped.
    static constexpr float DefaultVolume = 1.0f;
    static constexpr int SoundGroupCount = 3;

    AudioSystem();
    // Stops the system's own sounds, closes the mixer and writes the volumes.
    ~AudioSystem() override;

    bool Initialize() override;
    void Update(float dt) override;
    void Render() override {}
    bool HandleMessage(Message* message) override;

    static float GetVolume(int group);
    // Applied at once and not stored: the next dirty-volume or focus step puts the stored volume back.
    static void SetVolume(float volume, int group);
    static float GetCurrentPitch();
    static float GetSoundRemaining(const std::string& soundName);
    static void ResetSound(const std::string& soundName);

    // Stores the result and traces it when it is not success, naming the file it concerns when one is given; true
    // on success.
    bool CheckResult(AudioResult result, const std::string& file = {});

    // Creates the sound's audio data from its path and mode, with its sound group and 3D distances.
    void LoadSound(Sound* sound);
    // Frees the sound's audio data (its channels stop first).
    void ReleaseSound(Sound* sound);
    // A new channel, paused, for the sound in the group of that ChannelGroup index.
    AudioResult StartChannel(const MixerSound& sound, int channelGroup, MixerChannel* channel);

    // Writes the volumes to the save folder (also done at shut-down); not over a file it could not read.
    void WriteSettings() const;

    // Asks the next update to apply the music and sound-effect volumes again.
    void MarkVolumesDirty() { volumesDirty = true; }
    bool AreVolumesDirty() const { return volumesDirty; }
    Mixer* GetMixer() const { return fmodSystem.get(); }
    AudioEmitter* GetEmitter() const { return emitter; }
    // The channel group of a ChannelGroup index; the master group for any other value.
    MixerChannelGroup GetChannelGroup(int group) const;
    MixerSoundGroup GetSoundGroup(int index) const;
    const PitchLerp& GetPitchLerp() const { return *pitchLerp; }
    AudioResult GetLastResult() const { return lastResult; }

private:
    void ReadSettings();
    void PlaceEmitters();
    void PlaceListener();

    bool volumesDirty = false;
    // Set once the settings were read, or set aside: never write over a file that was not read.
    bool saveAtExit = false;
    AudioEmitter* emitter;
    std::unique_ptr<Mixer> fmodSystem;
    MixerChannelGroup masterGroup;
    std::unique_ptr<PitchLerp> pitchLerp;
    MixerChannelGroup musicGroup;
    MixerChannelGroup sfxGroup;
    MixerSoundGroup soundGroups[SoundGroupCount];
    AudioResult lastResult = AudioResult::Ok;
    float volumes[3] = {0.0f, 0.0f, 0.0f};
};
