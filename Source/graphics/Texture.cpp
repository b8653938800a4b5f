#include "graphics/Texture.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <SDL2/SDL_ttf.h>
#include <stb_image.h>

#include "core/FileDirectory.h"
#include "core/Trace.h"
#include "graphics/Renderer.h"

unsigned char Texture::ColorByte(float component)
{
    const float clamped = component > 0.0f ? (component < 1.0f ? component : 1.0f) : 0.0f;
    return static_cast<unsigned char>(clamped * 255.0f);
}

GLenum Texture::FormatForChannels(int channels)
{
    switch (channels)
    {
    case 1:
        return GL_RED;
    case 2:
        return GL_RG;
    case 3:
        return GL_RGB;
    default:
        return GL_RGBA;
    }
}

std::vector<unsigned char> Texture::HalveImage(const unsigned char* pixels, int width, int height, int channels)
{
    const int halfWidth = std::max(1, width / 2);
    const int halfHeight = std::max(1, height / 2);
    std::vector<unsigned char> half(static_cast<std::size_t>(halfWidth) * static_cast<std::size_t>(halfHeight) *
                                    static_cast<std::size_t>(channels));
    const auto at = [&](int x, int y, int c)
    {
        return static_cast<unsigned>(
            pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
                       static_cast<std::size_t>(channels) +
                   static_cast<std::size_t>(c)]);
    };
    unsigned char* out = half.data();
    for (int y = 0; y < halfHeight; ++y)
    {
        const int top = std::min(2 * y, height - 1);
        const int bottom = std::min(2 * y + 1, height - 1);
        for (int x = 0; x < halfWidth; ++x)
        {
            const int left = std::min(2 * x, width - 1);
            const int right = std::min(2 * x + 1, width - 1);
            for (int c = 0; c < channels; ++c)
                *out++ = static_cast<unsigned char>(
                    (at(left, top, c) + at(right, top, c) + at(left, bottom, c) + at(right, bottom, c) + 2) / 4);
        }
    }
    return half;
}

bool Texture::AllOpaque(const unsigned char* pixels, int width, int height, int channels)
{
    if (channels == 1 || channels == 3)
        return true;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < count; ++i)
    {
        if (pixels[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channels - 1)] != 255)
            return false;
    }
    return true;
}

void Texture::LoadImage(const std::string& imagePath, bool linear)
{
    path = imagePath;
    const bool hasContext = Renderer::HasContext();
    if (hasContext)
    {
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
    }

    stbi_set_flip_vertically_on_load(1);
    width = 0;
    height = 0;
    int channels = 0;
    unsigned char* pixels = nullptr;
    std::FILE* file = FileDirectory::IsReadableAsset(path) ? std::fopen(path.c_str(), "rb") : nullptr;
    if (file)
    {
        pixels = stbi_load_from_file(file, &width, &height, &channels, 0);
        std::fclose(file);
    }
    GLint largest = 0;
    if (pixels && hasContext)
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (pixels && largest > 0 && (width > largest || height > largest))
    {
        // The GL would refuse the image without a word, and the sprite would draw blank.
        Trace::Print("[Render]Texture is %d x %d pixels, larger than the %d the GL takes: %s", width, height, largest,
                     path.c_str());
        stbi_image_free(pixels);
        pixels = nullptr;
        width = 0;
        height = 0;
    }
    opaque = pixels && AllOpaque(pixels, width, height, channels);
    if (!pixels)
    {
        Trace::Print("[Render]Failed to load texture: %s", path.c_str());
        if (hasContext)
            glBindTexture(GL_TEXTURE_2D, 0);
        return;
    }
    if (!hasContext)
    {
        stbi_image_free(pixels);
        return;
    }

    // Rows of 1 to 3 byte pixels are not 4-byte aligned; the default alignment would read past stb's buffer.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, FormatForChannels(channels), GL_UNSIGNED_BYTE, pixels);
    // The mip levels are made here, not by glGenerateMipmap: that draws them into the texture on the GL, and
    // Mesa's software renderer can then go on counting the texture as written by work long done, so that every
    // later draw sampling it stops for the whole frame's rasterizing so far (2 to 3 ms a frame, for as long as
    // such a sprite is on screen).
    std::vector<unsigned char> level;
    const unsigned char* above = pixels;
    for (int index = 1, levelWidth = width, levelHeight = height; levelWidth > 1 || levelHeight > 1; ++index)
    {
        // Made whole from the level above before it takes that level's place.
        level = HalveImage(above, levelWidth, levelHeight, channels);
        above = level.data();
        levelWidth = std::max(1, levelWidth / 2);
        levelHeight = std::max(1, levelHeight / 2);
        glTexImage2D(GL_TEXTURE_2D, index, GL_RGBA, levelWidth, levelHeight, 0, FormatForChannels(channels),
                     GL_UNSIGNED_BYTE, above);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (channels == 1 || channels == 2)
    {
        // Grey images keep their grey in all three colour channels (and their alpha, when they have one).
        const GLint swizzle[4] = {GL_RED, GL_RED, GL_RED, channels == 2 ? GL_GREEN : GL_ONE};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
    stbi_image_free(pixels);

    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    if (linear)
    {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    // Either way the minification filter reads the mip levels (GL's default one does too).
    samplesMipLevels = true;
    glBindTexture(GL_TEXTURE_2D, 0);
}

void Texture::UseNearestFilter()
{
    if (!id || !Renderer::HasContext())
        return;
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    samplesMipLevels = false;
}

void Texture::LoadText(const std::string& fontPath, const std::string& text, const glm::vec4& color)
{
    if (!FileDirectory::IsReadableAsset(fontPath))
        return;
    TTF_Font* font = TTF_OpenFont(fontPath.c_str(), 100);
    if (!font)
    {
        // Standard error alone is lost with the console; the trace is where a missing font is looked for.
        std::fprintf(stderr, "TTL_OpenFont Error: %s\n", TTF_GetError());
        Trace::Print("TTL_OpenFont Error: %s", TTF_GetError());
        return;
    }
    path = fontPath;
    if (!Renderer::HasContext())
    {
        TTF_CloseFont(font);
        return;
    }
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);

    const SDL_Color sdlColor = {ColorByte(color.r), ColorByte(color.g), ColorByte(color.b), ColorByte(color.a)};
    SDL_Surface* rendered = TTF_RenderText_Blended(font, text.c_str(), sdlColor);
    if (!rendered)
    {
        std::fprintf(stderr, "TTF_RenderText_Blended Error: %s\n", TTF_GetError());
        Trace::Print("TTF_RenderText_Blended Error: %s", TTF_GetError());
        TTF_CloseFont(font);
        glBindTexture(GL_TEXTURE_2D, 0);
        return;
    }
    // Read the pixels through a known layout whatever format the blended renderer chose.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!surface)
    {
        std::fprintf(stderr, "TTF_RenderText_Blended Error: %s\n", SDL_GetError());
        Trace::Print("TTF_RenderText_Blended Error: %s", SDL_GetError());
        TTF_CloseFont(font);
        glBindTexture(GL_TEXTURE_2D, 0);
        return;
    }

    width = surface->w;
    height = surface->h;
    std::vector<unsigned char> buffer(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    SDL_LockSurface(surface);
    for (int y = 0; y < height; ++y)
    {
        // Bottom row first, so the text is upright on the quad like a flipped image.
        const Uint8* row = static_cast<const Uint8*>(surface->pixels) + (height - 1 - y) * surface->pitch;
        const auto* source = reinterpret_cast<const Uint32*>(row);
        unsigned char* target = buffer.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
        for (int x = 0; x < width; ++x)
        {
            target[x * 4 + 0] = sdlColor.r;
            target[x * 4 + 1] = sdlColor.g;
            target[x * 4 + 2] = sdlColor.b;
            target[x * 4 + 3] = static_cast<unsigned char>(source[x] >> 24);
        }
    }
    SDL_UnlockSurface(surface);

    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, buffer.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Text is drawn at its own size, from the full-size image alone: it has no mip levels to make.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);

    TTF_CloseFont(font);
    SDL_FreeSurface(surface);
}
