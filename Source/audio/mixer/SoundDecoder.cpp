/*
 * Turns a sound file into interleaved float samples of one or two channels at the file's own
 * sample rate. Load sniffs the first four bytes and dispatches to one of two loaders. LoadWav
 * converts the data through SDL's audio converter, while LoadVorbis scales stb_vorbis's 16-bit
 * output by hand. Both loaders keep mono files mono and reduce anything wider to two channels.
 */
#include "audio/mixer/SoundDecoder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <SDL.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

AudioResult SoundDecoder::Load(const std::string& path, DecodedAudio& out)
{
    // Cleared first, so a failure found in Load itself leaves no data from an earlier call in out.
    out = DecodedAudio{};
    if (path.empty())
        return AudioResult::FileNotFound;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return AudioResult::FileNotFound;
    char magic[4] = {0, 0, 0, 0};
    const size_t got = std::fread(magic, 1, sizeof magic, file);
    // The file is closed again here; each loader opens the path itself.
    std::fclose(file);
    // A file of fewer than four bytes gives FileBad, while four readable bytes that match neither
    // tag give Format.
    if (got != sizeof magic)
        return AudioResult::FileBad;
    if (std::memcmp(magic, "RIFF", 4) == 0)
        return LoadWav(path, out);
    if (std::memcmp(magic, "OggS", 4) == 0)
        return LoadVorbis(path, out);
    return AudioResult::Format;
}

AudioResult SoundDecoder::LoadWav(const std::string& path, DecodedAudio& out)
{
    SDL_AudioSpec wavFormat;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &wavFormat, &buffer, &length))
        return AudioResult::FileBad;
    if (wavFormat.channels == 0 || wavFormat.freq <= 0)
    {
        SDL_FreeWAV(buffer);
        return AudioResult::Format;
    }

    // Wider WAV layouts keep two channels, because SDL's converter mixes them down to stereo in
    // the conversion below.
    const int channels = wavFormat.channels >= 2 ? 2 : 1;
    out.channels = channels;
    out.rate = wavFormat.freq;
    // An empty data chunk is a sound of no samples, which plays as silence.
    if (length == 0)
    {
        SDL_FreeWAV(buffer);
        return AudioResult::Ok;
    }
    SDL_AudioCVT cvt;
    // Only the sample format and channel count change; the rate is passed through unchanged.
    if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_F32SYS,
                          static_cast<Uint8>(channels), wavFormat.freq) < 0)
    {
        SDL_FreeWAV(buffer);
        return AudioResult::Format;
    }
    cvt.len = static_cast<int>(length);
    // SDL converts in place and needs len * len_mult bytes, since conversion can grow the data;
    // for example, 16-bit input becomes twice as many bytes as 32-bit float.
    std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(cvt.len_mult));
    std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    // When needed is zero, the data is already 32-bit float with the target channel count, so the
    // bytes are used as read.
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0)
        return AudioResult::Format;
    const size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : static_cast<size_t>(length);

    // The converter never reports more bytes than the work buffer holds, but a short last frame is dropped.
    const size_t frames = std::min(bytes, work.size()) / (sizeof(float) * static_cast<size_t>(channels));
    out.samples.resize(frames * static_cast<size_t>(channels));
    if (!out.samples.empty())
        std::memcpy(out.samples.data(), work.data(), out.samples.size() * sizeof(float));
    return AudioResult::Ok;
}

AudioResult SoundDecoder::LoadVorbis(const std::string& path, DecodedAudio& out)
{
    int fileChannels = 0;
    int rate = 0;
    short* decoded = nullptr;
    // stb_vorbis returns the frame count and a malloc'd buffer of interleaved shorts, which is
    // released with free below; a negative count means decoding failed.
    const int frames = stb_vorbis_decode_filename(path.c_str(), &fileChannels, &rate, &decoded);
    if (frames < 0 || !decoded)
        return AudioResult::FileBad;
    if (fileChannels <= 0 || rate <= 0)
    {
        std::free(decoded);
        return AudioResult::Format;
    }

    const int channels = fileChannels >= 2 ? 2 : 1;
    out.samples.resize(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    for (int frame = 0; frame < frames; ++frame)
    {
        const short* in = decoded + static_cast<size_t>(frame) * static_cast<size_t>(fileChannels);
        if (fileChannels <= 2)
        {
            for (int c = 0; c < channels; ++c)
                out.samples[static_cast<size_t>(frame) * channels + c] = in[c] / 32768.0f;
        }
        else
        {
            // Wider layouts are folded to mono: the game's sounds never need their surround placement.
            float sum = 0.0f;
            for (int c = 0; c < fileChannels; ++c)
                sum += in[c] / 32768.0f;
            // The average is written to both slots of the stereo frame; for example, six channels
            // summing to 3.0 give 0.5 on left and right.
            out.samples[static_cast<size_t>(frame) * 2] = sum / fileChannels;
            out.samples[static_cast<size_t>(frame) * 2 + 1] = sum / fileChannels;
        }
    }
    std::free(decoded);
    out.channels = channels;
    out.rate = rate;
    return AudioResult::Ok;
}
