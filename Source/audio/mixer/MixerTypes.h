// Result codes, mode bits and value types shared by every part of the audio layer.
#pragma once

#include <glm/vec3.hpp>

enum class AudioResult : int
{
    Ok = 0,
    InvalidParam = 1,
    InvalidHandle = 2,
    Uninitialized = 3,
    Initialized = 4,
    FileNotFound = 5,
    FileBad = 6,
    Format = 7,
    Memory = 8,
    ChannelAlloc = 9,
    MaxAudible = 10,
    Output = 11,
};

// The text traced next to a result code.
const char* AudioErrorString(AudioResult result);

// Mode bits of a sound and of a channel playing it.
namespace AudioMode
{
inline constexpr unsigned int Default = 0x00;
inline constexpr unsigned int LoopOff = 0x01;
inline constexpr unsigned int LoopNormal = 0x02;
inline constexpr unsigned int Mode2D = 0x08;
inline constexpr unsigned int Mode3D = 0x10;
} // namespace AudioMode

// Flags of Mixer::Init.
namespace AudioInit
{
inline constexpr unsigned int Normal = 0x00;
// 3D vectors are right-handed: right = forward x up.
inline constexpr unsigned int RightHanded3D = 0x01;
// No output device is opened and time only moves when Mix is called: for tests and offline rendering.
inline constexpr unsigned int Manual = 0x02;
} // namespace AudioInit

// What a full sound group does with a new sound.
enum class SoundGroupBehavior : int
{
    Fail = 0,
    StealLowest = 1,
};

// Stored for the output's reverb instances; the mixer applies no reverb of its own.
struct AudioReverbProperties
{
    float decayTime = 1000.0f;
    float earlyDelay = 7.0f;
    float lateDelay = 11.0f;
    float hfReference = 5000.0f;
    float hfDecayRatio = 100.0f;
    float diffusion = 100.0f;
    float density = 100.0f;
    float lowShelfFrequency = 250.0f;
    float lowShelfGain = 0.0f;
    float highCut = 20.0f;
    float earlyLateMix = 96.0f;
    float wetLevel = -80.0f;
};

// The "off" preset: no audible reverb.
inline constexpr AudioReverbProperties AudioReverbPresetOff{};

inline constexpr int AudioReverbInstances = 4;

using AudioVector = glm::vec3;
