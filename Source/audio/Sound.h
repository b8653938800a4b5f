// One sound of the asset catalogue: its file, how it is opened, where it plays, how loud and how pitched.
#pragma once

#include <string>

#include "audio/mixer/MixerSound.h"
#include "core/Object.h"

class Sound : public Object
{
public:
    Sound() : Object("Sound") {}
    static Object* Create() { return new Sound(); }

    // Reads the catalogue entry at the stream's current node.
    void Read(Stream& stream) override;
    void Write(Stream& stream) override;

    // A pitch drawn from [pitchMinimum, pitchMaximum] with the seeded generator.
    float RandomPitch() const;

    std::string soundPath;
    // Created by the audio system when the asset library first builds the sound; null until then.
    MixerSound fmodSound;
    int channelGroup = 2;
    int soundGroup = -1;
    unsigned int mode = 8;
    float volume = 0.8f;
    float pitchMinimum = 1.0f;
    float pitchMaximum = 1.0f;
    float minDistance = 1.0f;
    float maxDistance = 10000.0f;
};
