#include "audio/Sound.h"

#include "audio/AudioSystem.h"
#include "core/AssetLibrary.h"
#include "core/ObjectFactory.h"
#include "core/PRNG.h"
#include "core/Stream.h"
#include "core/Trace.h"

namespace
{
// A key that is present with the wrong kind of value reads as 0; a missing key leaves the value alone.
void ReadIntOrZero(Stream& stream, const char* key, int& value)
{
    if (stream.HasMember(key) && !stream.ReadInt(key, value))
        value = 0;
}

void ReadFloatOrZero(Stream& stream, const char* key, float& value)
{
    double read = 0.0;
    if (stream.ReadDouble(key, read))
        value = static_cast<float>(read);
    else if (stream.HasMember(key))
        value = 0.0f;
}
} // namespace

void Sound::Read(Stream& stream)
{
    soundPath.clear();
    stream.ReadString("soundPath", soundPath);
    ReadIntOrZero(stream, "channelGroup", channelGroup);
    ReadIntOrZero(stream, "soundGroup", soundGroup);
    int readMode = 0;
    stream.ReadInt("mode", readMode);
    mode = static_cast<unsigned int>(readMode);
    double readVolume = 0.0;
    stream.ReadDouble("volume", readVolume);
    volume = static_cast<float>(readVolume);
    ReadFloatOrZero(stream, "pitchMinimum", pitchMinimum);
    ReadFloatOrZero(stream, "pitchMaximum", pitchMaximum);
    ReadFloatOrZero(stream, "minDistance", minDistance);
    ReadFloatOrZero(stream, "maxDistance", maxDistance);

    // The catalogue is game data: a group number out of range would pick a group that does not exist.
    if (channelGroup < 0 || channelGroup > 2)
    {
        Trace::Print("Sound %s: channelGroup %d is out of range; it plays under the master group", soundPath.c_str(),
                     channelGroup);
        channelGroup = 2;
    }
    if (soundGroup < -1 || soundGroup > 2)
    {
        Trace::Print("Sound %s: soundGroup %d is out of range; it belongs to no sound group", soundPath.c_str(),
                     soundGroup);
        soundGroup = -1;
    }
    if (!(volume >= 0.0f))
        volume = 0.0f;
}

void Sound::Write(Stream& stream)
{
    stream.WriteString("soundPath", soundPath);
    stream.WriteInt("channelGroup", channelGroup);
    stream.WriteInt("soundGroup", soundGroup);
    stream.WriteInt("mode", static_cast<int>(mode));
    stream.WriteDouble("volume", volume);
    stream.WriteDouble("pitchMinimum", pitchMinimum);
    stream.WriteDouble("pitchMaximum", pitchMaximum);
    stream.WriteDouble("minDistance", minDistance);
    stream.WriteDouble("maxDistance", maxDistance);
}

float Sound::RandomPitch() const
{
    // Every play draws, equal ends too, so the shared generator's later values do not depend on the pitch range.
    const float r = static_cast<float>(PRNG::Rand());
    // Equal ends would divide by zero; the formula's limit there is pitchMinimum.
    if (pitchMaximum == pitchMinimum)
        return pitchMinimum;
    return r / (32767.0f / (pitchMaximum - pitchMinimum)) + pitchMinimum;
}

namespace
{
// The catalogue's sounds; the audio system makes and frees their audio data.
[[maybe_unused]] const bool soundMakersInstalled = []
{
    AssetLibrary::Makers& makers = AssetLibrary::GetMakers();
    makers.sound = [](Stream& entry, const std::string& name)
    {
        auto* sound = static_cast<Sound*>(ObjectFactory::GetInstance()->BuildFromStream("sound", entry));
        if (sound)
            sound->SetName(name);
        return sound;
    };
    makers.loadSound = [](Sound* sound)
    {
        if (AudioSystem* audio = AudioSystem::GetInstance())
            audio->LoadSound(sound);
    };
    makers.freeSound = [](Sound* sound)
    {
        if (AudioSystem* audio = AudioSystem::InstanceIfCreated())
            audio->ReleaseSound(sound);
        delete sound;
    };
    return true;
}();
} // namespace
