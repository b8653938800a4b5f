/*
 * The public mixer owns one shared MixerCore, which Init creates and Close destroys; sound,
 * channel and group handles are given weak references to it. When a device opens, SDL's callback
 * pulls frames from the core; otherwise Update mixes into scratch memory by wall-clock time, or
 * the caller drives Mix itself in manual mode. SetSoftwareFormat must come before Init, and most
 * other calls answer Uninitialized until Init succeeds. Calls that touch core state do so under
 * MixerCore::Lock.
 */
#include "audio/mixer/Mixer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <SDL.h>

#include "audio/mixer/MixerCore.h"
#include "audio/mixer/SoundDecoder.h"

namespace
{
// Upper bound on the maxChannels that Init accepts.
constexpr int MaxChannelLimit = 4096;

// Rejects a mode that sets both bits of either pair, such as LoopOff|LoopNormal; a mode with
// neither bit of a pair passes.
bool ValidMode(unsigned int mode)
{
    const bool bothLoops = (mode & AudioMode::LoopOff) && (mode & AudioMode::LoopNormal);
    const bool bothSpaces = (mode & AudioMode::Mode2D) && (mode & AudioMode::Mode3D);
    return !bothLoops && !bothSpaces;
}

// A null pointer counts as finite, so that optional attributes pass this check.
bool Finite(const AudioVector* v)
{
    return !v || (std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z));
}
} // namespace

Mixer::~Mixer()
{
    // Close answers Uninitialized when Init never ran, so destroying an unused mixer does nothing.
    Close();
}

AudioResult Mixer::SetSoftwareFormat(int sampleRate)
{
    // The core is built with the requested rate, so changing it after Init would have no effect;
    // it is refused instead.
    if (core)
        return AudioResult::Initialized;
    if (sampleRate < 8000 || sampleRate > 192000)
        return AudioResult::InvalidParam;
    requestedRate = sampleRate;
    return AudioResult::Ok;
}

// On success the core always exists, even when no device could be opened.
AudioResult Mixer::Init(int maxChannels, unsigned int initFlags)
{
    if (core)
        return AudioResult::Initialized;
    if (maxChannels <= 0 || maxChannels > MaxChannelLimit)
        return AudioResult::InvalidParam;
    flags = initFlags;
    // The core is created before the device opens, because the callback's userdata points to it.
    core = std::make_shared<MixerCore>(maxChannels, requestedRate, initFlags);
    deviceError.clear();
    // Manual mode never opens a device; deviceError is filled in so that IsSilent is explained.
    if ((flags & AudioInit::Manual) == 0)
        OpenDevice();
    else
        deviceError = "manual mixing: no device opened";
    // The clock is reset so that the first silent Update does not count the time before Init.
    lastUpdate = std::chrono::steady_clock::now();
    pendingFrames = 0.0;
    return AudioResult::Ok;
}

// On any failure it sets deviceError and leaves device at 0, and the mixer then runs silent.
void Mixer::OpenDevice()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        deviceError = SDL_GetError();
        return;
    }
    // Records that this mixer started the subsystem, so Close only quits what it started.
    audioSubsystem = true;

    SDL_AudioSpec wanted;
    SDL_zero(wanted);
    wanted.freq = requestedRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    // Buffer size in sample frames per callback.
    wanted.samples = 1024;
    wanted.callback = &Mixer::DeviceCallback;
    wanted.userdata = core.get();
    SDL_AudioSpec obtained;
    SDL_zero(obtained);
    // Only the rate may differ; format and layout are the ones the mixer writes.
    const SDL_AudioDeviceID opened =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (opened == 0)
    {
        deviceError = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioSubsystem = false;
        return;
    }
    device = opened;
    // The core mixes at the rate the device actually granted, which may differ from requestedRate.
    core->sampleRate = obtained.freq;
    core->device = opened;
    // Unpausing starts the callback pulling from the core.
    SDL_PauseAudioDevice(opened, 0);
}

void Mixer::DeviceCallback(void* userdata, Uint8* stream, int length)
{
    // The length is in bytes, and one stereo S16 frame is 4 bytes; for example, 4096 bytes gives
    // 1024 frames.
    static_cast<MixerCore*>(userdata)->Mix(reinterpret_cast<int16_t*>(stream),
                                           length / static_cast<int>(2 * sizeof(int16_t)));
}

AudioResult Mixer::Close()
{
    if (!core)
        return AudioResult::Uninitialized;
    // SDL_Quit has already closed every device when the subsystem is down; its id must not be used then.
    const bool sdlAudioUp = SDL_WasInit(SDL_INIT_AUDIO) != 0;
    if (device != 0 && sdlAudioUp)
        SDL_CloseAudioDevice(device);
    // Cleared unconditionally, so IsSilent is true afterwards and the core keeps no stale device
    // id.
    device = 0;
    core->device = 0;
    if (audioSubsystem && sdlAudioUp)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioSubsystem = false;
    // The device is closed before the core is released, so the callback cannot run on a freed
    // core. The weak handles then expire.
    core.reset();
    return AudioResult::Ok;
}

AudioResult Mixer::Update()
{
    if (!core)
        return AudioResult::Uninitialized;
    // A device mixes on its own, and a manual mixer is driven through Mix, so only the silent
    // automatic case advances here.
    if (device != 0 || (flags & AudioInit::Manual) != 0)
        return AudioResult::Ok;

    // Silent: play into nothing so that one-shots still end and positions still move on.
    const auto now = std::chrono::steady_clock::now();
    // The elapsed time is capped at one second. For example, 0.016 s at 44100 Hz adds 705.6
    // frames: 705 are mixed and 0.6 carries to the next Update.
    const double seconds = std::min(std::chrono::duration<double>(now - lastUpdate).count(), 1.0);
    lastUpdate = now;
    pendingFrames += seconds * core->sampleRate;
    std::vector<int16_t> scratch;
    while (pendingFrames >= 1.0)
    {
        // Mixing in chunks of at most 4096 frames bounds the scratch buffer size.
        const int frames = static_cast<int>(std::min(pendingFrames, 4096.0));
        // Two int16 samples per stereo frame.
        scratch.resize(static_cast<size_t>(frames) * 2);
        core->Mix(scratch.data(), frames);
        pendingFrames -= frames;
    }
    return AudioResult::Ok;
}

AudioResult Mixer::Mix(int16_t* out, int frames)
{
    if (!core)
        return AudioResult::Uninitialized;
    // Zero frames is allowed.
    if (!out || frames < 0)
        return AudioResult::InvalidParam;
    core->Mix(out, frames);
    return AudioResult::Ok;
}

AudioResult Mixer::CreateSound(const std::string& path, unsigned int mode, MixerSound* sound)
{
    if (!core)
        return AudioResult::Uninitialized;
    if (!sound || !ValidMode(mode))
        return AudioResult::InvalidParam;
    *sound = MixerSound{};
    DecodedAudio decoded;
    const AudioResult result = SoundDecoder::Load(path, decoded);
    if (result != AudioResult::Ok)
        return result;
    // The frame count is the number of samples divided by channels; for example, 88200 stereo
    // samples give 44100 frames.
    return CreateSoundFromSamples(decoded.samples.data(),
                                  static_cast<int64_t>(decoded.samples.size()) / decoded.channels, decoded.channels,
                                  decoded.rate, mode, sound);
}

AudioResult Mixer::CreateSoundFromSamples(const float* samples, int64_t frames, int channels, int rate,
                                          unsigned int mode, MixerSound* sound)
{
    if (!core)
        return AudioResult::Uninitialized;
    // Zero frames with null samples is accepted; only one or two channels and a positive rate
    // pass.
    if (!sound || !ValidMode(mode) || frames < 0 || (frames > 0 && !samples) || channels < 1 || channels > 2 ||
        rate <= 0)
        return AudioResult::InvalidParam;
    // The samples are copied before the lock is taken.
    std::vector<float> data(samples, samples + frames * channels);

    MixerCore::Lock lock(*core);
    const int index = core->AllocateSound();
    MixerCore::SoundData& slot = core->sounds[static_cast<size_t>(index)];
    slot.live = true;
    slot.samples = std::move(data);
    slot.channels = channels;
    slot.rate = rate;
    slot.frames = frames;
    slot.mode = mode;
    *sound = MixerSound(core, static_cast<uint32_t>(index), slot.generation);
    return AudioResult::Ok;
}

AudioResult Mixer::CreateChannelGroup(const std::string& name, MixerChannelGroup* group)
{
    if (!core)
        return AudioResult::Uninitialized;
    if (!group)
        return AudioResult::InvalidParam;
    MixerCore::Lock lock(*core);
    MixerCore::ChannelGroupData data;
    data.name = name;
    // Every created group is parented to group 0, the one GetMasterChannelGroup returns.
    data.parent = 0;
    core->channelGroups.push_back(data);
    *group = MixerChannelGroup(core, static_cast<int>(core->channelGroups.size() - 1));
    return AudioResult::Ok;
}

AudioResult Mixer::GetMasterChannelGroup(MixerChannelGroup* group)
{
    if (!core)
        return AudioResult::Uninitialized;
    if (!group)
        return AudioResult::InvalidParam;
    *group = MixerChannelGroup(core, 0);
    return AudioResult::Ok;
}

AudioResult Mixer::CreateSoundGroup(const std::string& name, MixerSoundGroup* group)
{
    if (!core)
        return AudioResult::Uninitialized;
    if (!group)
        return AudioResult::InvalidParam;
    MixerCore::Lock lock(*core);
    MixerCore::SoundGroupData data;
    data.name = name;
    core->soundGroups.push_back(data);
    *group = MixerSoundGroup(core, static_cast<int>(core->soundGroups.size() - 1));
    return AudioResult::Ok;
}

AudioResult Mixer::PlaySound(const MixerSound& sound, const MixerChannelGroup& group, bool paused,
                             MixerChannel* channel)
{
    // The output is cleared first, so every failure path leaves a null channel.
    if (channel)
        *channel = MixerChannel{};
    if (!core)
        return AudioResult::Uninitialized;
    if (!channel)
        return AudioResult::InvalidParam;
    // A sound from another mixer, or from a closed one, fails this comparison.
    if (sound.core.lock() != core)
        return AudioResult::InvalidHandle;
    if (!group.IsNull() && group.core.lock() != core)
        return AudioResult::InvalidParam;

    MixerCore::Lock lock(*core);
    MixerCore::SoundData* data = core->FindSound(sound.index, sound.generation);
    if (!data)
        return AudioResult::InvalidHandle;
    // A null group plays under group 0.
    const int groupIndex = group.IsNull() ? 0 : group.index;
    if (!core->FindChannelGroup(static_cast<uint32_t>(groupIndex)))
        return AudioResult::InvalidParam;

    if (data->soundGroup >= 0)
    {
        const MixerCore::SoundGroupData* limit = core->FindSoundGroup(static_cast<uint32_t>(data->soundGroup));
        // A negative maxAudible means no limit. While the group is full, StealLowest frees the
        // quietest channel and checks again; for example, with a limit of 4 and 4 playing, one is
        // freed and play proceeds. Any other behaviour, or having nothing left to steal, answers
        // MaxAudible.
        while (limit && limit->maxAudible >= 0 && core->CountInSoundGroup(data->soundGroup) >= limit->maxAudible)
        {
            const int quietest = core->QuietestInSoundGroup(data->soundGroup);
            if (limit->behavior != SoundGroupBehavior::StealLowest || quietest < 0)
                return AudioResult::MaxAudible;
            core->FreeChannel(quietest);
        }
    }

    const int slot = core->AllocateChannel();
    // A negative slot means no free channel is left within maxChannels.
    if (slot < 0)
        return AudioResult::ChannelAlloc;
    MixerCore::ChannelData& state = core->channels[static_cast<size_t>(slot)];
    state.live = true;
    state.sound = static_cast<int>(sound.index);
    state.channelGroup = groupIndex;
    state.position = 0.0;
    state.volume = 1.0f;
    state.pitch = 1.0f;
    state.paused = paused;
    // The mode is copied from the sound, so a channel's SetMode leaves the sound and its other
    // channels as they are.
    state.mode = data->mode;
    *channel = MixerChannel(core, static_cast<uint32_t>(slot), state.generation);
    return AudioResult::Ok;
}

AudioResult Mixer::GetChannelsPlaying(int* count)
{
    if (!core)
        return AudioResult::Uninitialized;
    if (!count)
        return AudioResult::InvalidParam;
    // Counts live slots, so paused channels are included.
    MixerCore::Lock lock(*core);
    *count = static_cast<int>(std::count_if(core->channels.begin(), core->channels.end(),
                                            [](const MixerCore::ChannelData& c) { return c.live; }));
    return AudioResult::Ok;
}

AudioResult Mixer::SetReverbProperties(int instance, const AudioReverbProperties& properties)
{
    if (!core)
        return AudioResult::Uninitialized;
    if (instance < 0 || instance >= AudioReverbInstances)
        return AudioResult::InvalidParam;
    MixerCore::Lock lock(*core);
    core->reverb[instance] = properties;
    return AudioResult::Ok;
}

AudioResult Mixer::GetReverbProperties(int instance, AudioReverbProperties* properties)
{
    if (!core)
        return AudioResult::Uninitialized;
    if (instance < 0 || instance >= AudioReverbInstances || !properties)
        return AudioResult::InvalidParam;
    MixerCore::Lock lock(*core);
    *properties = core->reverb[instance];
    return AudioResult::Ok;
}

AudioResult Mixer::Set3DNumListeners(int count)
{
    if (!core)
        return AudioResult::Uninitialized;
    // Only one listener is supported, so any other count is refused.
    if (count != 1)
        return AudioResult::InvalidParam;
    MixerCore::Lock lock(*core);
    core->numListeners = count;
    return AudioResult::Ok;
}

AudioResult Mixer::Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale)
{
    if (!core)
        return AudioResult::Uninitialized;
    // distanceFactor must be strictly positive, while the other two may be zero.
    if (!std::isfinite(dopplerScale) || !std::isfinite(distanceFactor) || !std::isfinite(rolloffScale) ||
        dopplerScale < 0.0f || distanceFactor <= 0.0f || rolloffScale < 0.0f)
        return AudioResult::InvalidParam;
    MixerCore::Lock lock(*core);
    core->dopplerScale = dopplerScale;
    core->distanceFactor = distanceFactor;
    core->rolloffScale = rolloffScale;
    return AudioResult::Ok;
}

AudioResult Mixer::Get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale)
{
    if (!core)
        return AudioResult::Uninitialized;
    MixerCore::Lock lock(*core);
    // Null outputs are skipped.
    if (dopplerScale)
        *dopplerScale = core->dopplerScale;
    if (distanceFactor)
        *distanceFactor = core->distanceFactor;
    if (rolloffScale)
        *rolloffScale = core->rolloffScale;
    return AudioResult::Ok;
}

AudioResult Mixer::Set3DListenerAttributes(int listener, const AudioVector* position, const AudioVector* velocity,
                                           const AudioVector* forward, const AudioVector* up)
{
    if (!core)
        return AudioResult::Uninitialized;
    // Every given vector is checked before any is written, so a non-finite input changes nothing.
    if (listener != 0 || !Finite(position) || !Finite(velocity) || !Finite(forward) || !Finite(up))
        return AudioResult::InvalidParam;
    MixerCore::Lock lock(*core);
    if (position)
        core->listener.position = *position;
    if (velocity)
        core->listener.velocity = *velocity;
    if (forward)
        core->listener.forward = *forward;
    if (up)
        core->listener.up = *up;
    return AudioResult::Ok;
}

AudioResult Mixer::Get3DListenerAttributes(int listener, AudioVector* position, AudioVector* velocity,
                                           AudioVector* forward, AudioVector* up)
{
    if (!core)
        return AudioResult::Uninitialized;
    if (listener != 0)
        return AudioResult::InvalidParam;
    MixerCore::Lock lock(*core);
    if (position)
        *position = core->listener.position;
    if (velocity)
        *velocity = core->listener.velocity;
    if (forward)
        *forward = core->listener.forward;
    if (up)
        *up = core->listener.up;
    return AudioResult::Ok;
}

int Mixer::GetSampleRate() const
{
    // Before Init this is the requested rate; afterwards it is the core's rate, which is the
    // device's granted rate when a device opened.
    return core ? core->sampleRate : requestedRate;
}
