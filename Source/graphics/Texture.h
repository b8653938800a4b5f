// One GL texture, made from an image file or from a line of text; owned by its sprite source.
#pragma once

#include <string>
#include <vector>

#include <glad/gl.h>
#include <glm/vec4.hpp>

#include "core/Object.h"

class Texture : public Object
{
public:
    Texture() : Object("Texture") {}
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Decodes the file (flipped so its first row is the picture's bottom) into a new texture. A failure is
    // traced and leaves the texture without an image.
    void LoadImage(const std::string& imagePath, bool linear);
    // Samples the nearest texel of the full-size image, whatever the drawn size.
    void UseNearestFilter();
    // Renders one line of Latin-1 text at point size 100 in the colour; failures go to standard error and
    // to the trace.
    void LoadText(const std::string& fontPath, const std::string& text, const glm::vec4& color);

    GLuint GetId() const { return id; }
    const std::string& GetPath() const { return path; }
    // The full-size image's size in texels; 0 when nothing was loaded.
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    // Whether a draw may sample a level below the full-size image: images do unless set to nearest sampling;
    // text never does.
    bool SamplesMipLevels() const { return samplesMipLevels; }
    // Whether every texel is wholly opaque (an image without alpha, or all of its alpha at 255), so that drawn
    // at full alpha it hides what is under it.
    bool IsOpaque() const { return opaque; }

    // The GL pixel format matching a decoded image's channel count (grey, grey + alpha, RGB, RGBA).
    static GLenum FormatForChannels(int channels);
    // The next mip level of an image of that size and channel count (bytes per pixel, rows packed): half the size
    // rounded down, at least 1, each texel the rounded mean of the 2 x 2 texels it covers. An odd last row or
    // column is left out, as halving the size does; an image 1 texel wide or high averages along the other way.
    static std::vector<unsigned char> HalveImage(const unsigned char* pixels, int width, int height, int channels);
    // Whether no texel of a decoded image (rows packed) is see-through: 1 and 3 channels have no alpha, 2 and 4
    // keep it last.
    static bool AllOpaque(const unsigned char* pixels, int width, int height, int channels);
    // A colour component from data as a byte: clamped to 0..1 first (not a number gives 0), then times 255
    // and truncated.
    static unsigned char ColorByte(float component);

    GLuint id = 0;
    std::string path;

private:
    int width = 0;
    int height = 0;
    bool samplesMipLevels = false;
    bool opaque = false;
};
