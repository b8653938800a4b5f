/*
 * Runs the game's audio on top of the mixer. Initialize creates the master, music and sound-effect
 * channel groups and three limited sound groups, then applies the volumes read from the settings
 * file. Each Update reapplies changed volumes and mutes the master group while the window lacks
 * focus. It then moves playing entity sounds and the listener to their entities, updates the mixer
 * and steps the master pitch lerp. Messages play sounds through the system's own emitter, set a
 * group's volume, pitch and reverb, or start a lerp; the volumes are written back at destruction.
 */
#include "audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "audio/AudioEmitter.h"
#include "audio/Sound.h"
#include "core/ComponentManager.h"
#include "core/Entity.h"
#include "core/FileDirectory.h"
#include "core/Messages.h"
#include "core/SaveFolder.h"
#include "core/SceneSystem.h"
#include "core/Stream.h"
#include "core/Trace.h"
#include "core/Transform.h"
#include "gameplay/Physics.h"
#include "platform/PlatformSystem.h"

namespace
{
// Index i of the names and limits is sound group i, as named by a sound's soundGroup: at most 3
// damage, 3 attack and 1 death sound at once, with StealLowest set past that in Initialize.
const char* const SoundGroupNames[AudioSystem::SoundGroupCount] = {"damage", "attack", "death"};
constexpr int SoundGroupLimits[AudioSystem::SoundGroupCount] = {3, 3, 1};
constexpr int VirtualChannels = 512;

// The order matches ChannelGroup, so VolumeKeys[i] is the file key of volumes[i].
const char* const VolumeKeys[3] = {"Music", "Sfx", "Master"};

// x and y of the entity's Transform position and Physics velocity; zero for what it lacks.
void EntityMotion(int id, AudioVector& position, AudioVector& velocity)
{
    // Both are cleared first, so a missing manager or component leaves zero rather than the
    // caller's old value; z is always 0.
    position = AudioVector(0.0f);
    velocity = AudioVector(0.0f);
    ComponentManager* components = ComponentManager::InstanceIfCreated();
    if (!components)
        return;
    if (const Transform* transform = components->Get<Transform>(id))
        position = AudioVector(transform->position.x, transform->position.y, 0.0f);
    if (const Physics* physics = components->Get<Physics>(id))
        velocity = AudioVector(physics->velocity.x, physics->velocity.y, 0.0f);
}
} // namespace

AudioSystem::AudioSystem()
    : emitter(new AudioEmitter()), fmodSystem(std::make_unique<Mixer>()), pitchLerp(std::make_unique<PitchLerp>())
{
    name = "AudioSystem";
    // Pausing and going on change the music's volume: it is applied again on the next update.
    SceneSystem::hooks.pauseChanged = [this] { MarkVolumesDirty(); };
}

AudioSystem::~AudioSystem()
{
    // The hook captures this, so it is cleared first; a pause change after destruction would
    // otherwise call into a destroyed system.
    SceneSystem::hooks.pauseChanged = nullptr;
    // The emitter goes before the mixer closes, since its destructor stops its channels.
    delete emitter;
    emitter = nullptr;
    if (fmodSystem->IsInitialized())
        CheckResult(fmodSystem->Close());
    musicGroup.Release();
    sfxGroup.Release();
    for (MixerSoundGroup& group : soundGroups)
        group.Release();
    fmodSystem.reset();
    pitchLerp.reset();
    // Written last, whatever the mixer's state; WriteSettings itself skips the write when the file
    // was not read.
    WriteSettings();
}

bool AudioSystem::CheckResult(AudioResult result, const std::string& file)
{
    // Stored even on success, so GetLastResult reports the most recent checked call.
    lastResult = result;
    if (result == AudioResult::Ok)
        return true;
    if (file.empty())
        Trace::Print("There was an error in the audio system: (%d) %s", static_cast<int>(result),
                     AudioErrorString(result));
    else
        Trace::Print("There was an error in the audio system: (%d) %s: %s", static_cast<int>(result),
                     AudioErrorString(result), file.c_str());
    return false;
}

bool AudioSystem::Initialize()
{
    // Each step ends Initialize at its first failure; the volumes then stay at their zero start
    // and saveAtExit stays false, so nothing is written at exit.
    if (!CheckResult(fmodSystem->Init(VirtualChannels, AudioInit::RightHanded3D)))
        return false;
    // A silent device is only traced: initialization goes on and every step below still runs.
    if (fmodSystem->IsSilent())
        Trace::Print("No audio output device (%s); the game runs without sound", fmodSystem->GetDeviceError().c_str());
    fmodSystem->SetReverbProperties(0, AudioReverbPresetOff);
    if (!CheckResult(fmodSystem->GetMasterChannelGroup(&masterGroup)))
        return false;
    if (!CheckResult(fmodSystem->CreateChannelGroup("music", &musicGroup)))
        return false;
    if (!CheckResult(fmodSystem->CreateChannelGroup("soundEffects", &sfxGroup)))
        return false;
    for (int i = 0; i < SoundGroupCount; ++i)
    {
        if (!CheckResult(fmodSystem->CreateSoundGroup(SoundGroupNames[i], &soundGroups[i])))
            return false;
        soundGroups[i].SetMaxAudible(SoundGroupLimits[i]);
        soundGroups[i].SetMaxAudibleBehavior(SoundGroupBehavior::StealLowest);
    }
    if (!CheckResult(fmodSystem->Set3DNumListeners(1)))
        return false;
    if (!CheckResult(fmodSystem->Set3DSettings(0.5f, 2.0f, 1.0f)))
        return false;
    const AudioVector zero(0.0f);
    const AudioVector forward(0.0f, 1.0f, 0.0f);
    const AudioVector up(0.0f, 0.0f, 1.0f);
    // The listener starts at the origin facing +y with +z up, the same orientation PlaceListener
    // sets each frame.
    if (!CheckResult(fmodSystem->Set3DListenerAttributes(0, &zero, &zero, &forward, &up)))
        return false;

    // Settings are read only once the groups exist, so the three volumes can be applied at once.
    ReadSettings();
    musicGroup.SetVolume(volumes[static_cast<int>(ChannelGroup::Music)]);
    sfxGroup.SetVolume(volumes[static_cast<int>(ChannelGroup::Sfx)]);
    masterGroup.SetVolume(volumes[static_cast<int>(ChannelGroup::Master)]);
    return true;
}

void AudioSystem::ReadSettings()
{
    std::fill(std::begin(volumes), std::end(volumes), DefaultVolume);
    Stream stream(SettingsFile, false);
    // On a missing or malformed file the defaults stay; whether they are saved at exit follows
    // SetAsideUnreadable's result.
    if (!stream.ReadFile() || !stream.IsObject())
    {
        saveAtExit = SaveFolder::SetAsideUnreadable(SettingsFile);
        return;
    }
    saveAtExit = true;
    for (int i = 0; i < 3; ++i)
    {
        // A volume written as 1 rather than 1.0 is still that volume; a missing or mistyped one keeps the
        // default rather than muting its group.
        double value = DefaultVolume;
        int whole = 0;
        // ReadInt is tried only when ReadDouble fails; if both fail, value keeps DefaultVolume.
        // The clamp below then turns 1.7 into 1 and -0.2 into 0.
        if (!stream.ReadDouble(VolumeKeys[i], value) && stream.ReadInt(VolumeKeys[i], whole))
            value = whole;
        // The file is the user's to edit; a volume outside 0..1 would amplify or invert the mix.
        volumes[i] = std::clamp(static_cast<float>(value), 0.0f, 1.0f);
    }
}

void AudioSystem::WriteSettings() const
{
    if (!saveAtExit)
        return;
    Stream stream(SettingsFile, false);
    stream.NewDocument();
    for (int i = 0; i < 3; ++i)
        stream.WriteDouble(VolumeKeys[i], volumes[i]);
    stream.WriteFile();
}

void AudioSystem::Update(float dt)
{
    if (!fmodSystem->IsInitialized())
        return;

    if (volumesDirty)
    {
        const SceneSystem* scenes = SceneSystem::InstanceIfCreated();
        const float music = volumes[static_cast<int>(ChannelGroup::Music)];
        // Music is halved while the scene is paused, so 0.8 plays at 0.4; the stored volume is
        // unchanged. The master volume is handled by the focus check below, not here.
        musicGroup.SetVolume(scenes && scenes->IsPaused() ? music * 0.5f : music);
        sfxGroup.SetVolume(volumes[static_cast<int>(ChannelGroup::Sfx)]);
        volumesDirty = false;
    }

    // With no window there is no other window to hold the focus, so the game counts as focused.
    const PlatformSystem* platform = PlatformSystem::InstanceIfCreated();
    SDL_Window* window = platform ? platform->GetWindow() : nullptr;
    // Checked every frame; the master volume is set only when it differs from the stored one,
    // which also restores it after the unfocused mute.
    if (!window || (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0)
    {
        float current = 0.0f;
        masterGroup.GetVolume(&current);
        if (current != volumes[static_cast<int>(ChannelGroup::Master)])
            masterGroup.SetVolume(volumes[static_cast<int>(ChannelGroup::Master)]);
    }
    else
        masterGroup.SetVolume(0.0f);

    // Entity sounds and the listener are moved before the mixer update, so the new positions take
    // effect in this frame.
    PlaceEmitters();
    PlaceListener();
    CheckResult(fmodSystem->Update());

    PitchLerp& lerp = *pitchLerp;
    // A lerp runs while elapsed is below a non-negative duration; with duration 0 the test fails
    // and the pitch is left alone. From 1 to 0.5 over 2 s, a 0.5 s step sets 1 + (-0.5) * 0.5 / 2
    // = 0.875.
    if (lerp.duration >= 0.0f && lerp.duration > lerp.elapsed)
    {
        // elapsed is capped at duration, so the last step lands exactly on the target and later
        // frames fail the test above.
        lerp.elapsed = std::min(lerp.elapsed + dt, lerp.duration);
        masterGroup.SetPitch(lerp.from + (lerp.to - lerp.from) * lerp.elapsed / lerp.duration);
    }
}

void AudioSystem::PlaceEmitters()
{
    ComponentManager* components = ComponentManager::InstanceIfCreated();
    if (!components)
        return;
    auto walk = components->WalkOf<AudioEmitter>();
    while (AudioEmitter* entityEmitter = walk.Next())
    {
        // The system's own emitter is skipped, so its channels get no 3D attributes here.
        if (entityEmitter == emitter)
            continue;
        const int id = walk.Id();
        AudioVector position;
        AudioVector velocity;
        EntityMotion(id, position, velocity);
        for (const auto& [soundName, channel] : entityEmitter->GetChannels())
        {
            bool playing = false;
            // Paused or stopped channels, and those whose query fails, keep their last attributes.
            if (channel.IsNull() || channel.IsPlaying(&playing) != AudioResult::Ok || !playing)
                continue;
            channel.Set3DAttributes(&position, &velocity);
        }
    }
}

void AudioSystem::PlaceListener()
{
    AudioVector position(0.0f);
    AudioVector velocity(0.0f);
    const SceneSystem* scenes = SceneSystem::InstanceIfCreated();
    // The listener follows the entity named "Player"; with no scene system or no such entity it
    // sits at the origin, at rest.
    if (const Entity* player = scenes ? scenes->GetEntityByName("Player") : nullptr)
        EntityMotion(player->GetId(), position, velocity);
    const AudioVector forward(0.0f, 1.0f, 0.0f);
    const AudioVector up(0.0f, 0.0f, 1.0f);
    fmodSystem->Set3DListenerAttributes(0, &position, &velocity, &forward, &up);
}

bool AudioSystem::HandleMessage(Message* message)
{
    // Only a sound request reports the message as handled; the other two change state and still
    // return false.
    if (const FmodSoundMsg* sound = MessageAs<FmodSoundMsg>(message))
    {
        emitter->PlaySound(sound->soundName, sound->paused);
        return true;
    }
    if (const ControlChannel* control = MessageAs<ControlChannel>(message))
    {
        // Indices outside 0 to 2 are ignored, so volumes is never written past its ends.
        if (control->channel < 0 || control->channel > 2)
            return false;
        // The volume is only stored here and applied by the next Update; pitch and reverb go to
        // the group at once and are not stored.
        volumes[control->channel] = control->volume;
        volumesDirty = true;
        const MixerChannelGroup group = GetChannelGroup(control->channel);
        group.SetPitch(control->pitch);
        group.SetReverbProperties(0, control->reverbWet);
        return false;
    }
    // Replaces any running lerp, with elapsed reset to 0; it starts from the message's from value,
    // not from the current pitch.
    if (const LerpPitch* lerp = MessageAs<LerpPitch>(message))
    {
        *pitchLerp = PitchLerp{lerp->from, lerp->to, lerp->duration, 0.0f};
        return false;
    }
    return false;
}

MixerChannelGroup AudioSystem::GetChannelGroup(int group) const
{
    switch (group)
    {
    case static_cast<int>(ChannelGroup::Music):
        return musicGroup;
    case static_cast<int>(ChannelGroup::Sfx):
        return sfxGroup;
    default:
        // Any value other than 0 and 1, such as 2 or -1, gives the master group.
        return masterGroup;
    }
}

MixerSoundGroup AudioSystem::GetSoundGroup(int index) const
{
    // An index outside 0 to 2 gives a default-constructed handle rather than reading past the
    // array.
    return index >= 0 && index < SoundGroupCount ? soundGroups[index] : MixerSoundGroup{};
}

void AudioSystem::LoadSound(Sound* sound)
{
    if (!sound)
        return;
    // An unreadable path records FileNotFound without tracing it and leaves fmodSound untouched.
    if (!FileDirectory::IsReadableAsset(sound->soundPath))
    {
        lastResult = AudioResult::FileNotFound;
        return;
    }
    CheckResult(fmodSystem->CreateSound(sound->soundPath, sound->mode, &sound->fmodSound), sound->soundPath);
    // -1 means no sound group; Sound::Read already maps other out-of-range values to -1.
    if (sound->soundGroup != -1)
        CheckResult(sound->fmodSound.SetSoundGroup(GetSoundGroup(sound->soundGroup)));
    // Distances are set only when the mode equals Mode3D exactly.
    if (sound->mode == AudioMode::Mode3D)
        CheckResult(sound->fmodSound.Set3DMinMaxDistance(sound->minDistance, sound->maxDistance));
}

void AudioSystem::ReleaseSound(Sound* sound)
{
    if (!sound || sound->fmodSound.IsNull())
        return;
    CheckResult(sound->fmodSound.Release());
    // The handle is reset so that a second ReleaseSound sees a null sound and returns early.
    sound->fmodSound = MixerSound{};
}

AudioResult AudioSystem::StartChannel(const MixerSound& sound, int channelGroup, MixerChannel* channel)
{
    // Group 2 has no group of its own and plays straight under the master group.
    const MixerChannelGroup group =
        channelGroup == 0 || channelGroup == 1 ? GetChannelGroup(channelGroup) : MixerChannelGroup{};
    return fmodSystem->PlaySound(sound, group, true, channel);
}

float AudioSystem::GetVolume(int group)
{
    const AudioSystem* audio = InstanceIfCreated();
    // Returns the stored volume, not the group's current one, so neither a SetVolume call nor the
    // pause halving shows here; 0 when there is no system or the index is out of range.
    return audio && group >= 0 && group <= 2 ? audio->volumes[group] : 0.0f;
}

void AudioSystem::SetVolume(float volume, int group)
{
    // The index goes through GetChannelGroup, so any value other than 0 or 1 sets the master
    // group.
    if (AudioSystem* audio = InstanceIfCreated())
        audio->GetChannelGroup(group).SetVolume(volume);
}

float AudioSystem::GetCurrentPitch()
{
    float pitch = 0.0f;
    // 0 when no system exists or the read fails, since pitch starts at 0.
    if (const AudioSystem* audio = InstanceIfCreated())
        audio->masterGroup.GetPitch(&pitch);
    return pitch;
}

float AudioSystem::GetSoundRemaining(const std::string& soundName)
{
    const AudioSystem* audio = InstanceIfCreated();
    // This and ResetSound see only the system's own emitter, the one message-started sounds play
    // on, never an entity's emitter.
    return audio ? audio->emitter->GetRemainingTime(soundName) : 0.0f;
}

void AudioSystem::ResetSound(const std::string& soundName)
{
    if (const AudioSystem* audio = InstanceIfCreated())
        audio->emitter->Reset(soundName);
}
