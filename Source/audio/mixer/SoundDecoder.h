// Reads a sound file (WAV through SDL, Ogg Vorbis through stb_vorbis) into float samples at the file's own rate.
#pragma once

#include <string>
#include <vector>

#include "audio/mixer/MixerTypes.h"

struct DecodedAudio
{
    std::vector<float> samples; // interleaved
    int channels = 0;           // 1 or 2: wider files are folded down
    int rate = 0;
};

class SoundDecoder
{
public:
    static AudioResult Load(const std::string& path, DecodedAudio& out);

private:
    static AudioResult LoadWav(const std::string& path, DecodedAudio& out);
    static AudioResult LoadVorbis(const std::string& path, DecodedAudio& out);
};
