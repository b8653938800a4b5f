// A bitmap font rasterised once by FreeType: one texture per character code 0 to 127, drawn glyph by glyph.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <glad/gl.h>
#include <glm/vec4.hpp>

#include "core/Object.h"

struct Glyph
{
    GLuint textureId = 0;
    std::int32_t width = 0;
    std::int32_t rows = 0;
    // From the pen position to the bitmap's left edge, and from the baseline up to its top row.
    std::int32_t bearingX = 0;
    std::int32_t bearingY = 0;
    // Pixels the pen moves after the glyph.
    std::uint32_t advance = 0;
};

class Font : public Object
{
public:
    Font() : Object("SpriteSource") {}
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The object factory's creator for "font".
    static Font* Create() { return new Font(); }

    // Reads a catalogue entry (the current node); the glyphs come with LoadGlyphs.
    void Read(Stream& stream) override;
    void Write(Stream& stream) override;

    void LoadGlyphs();
    // A character without a glyph gets an all-zero one, kept from then on.
    Glyph GetGlyph(char c);
    // Frees the glyph textures; the asset library calls it while the GL context still exists.
    void DeleteTextures();

    // The largest glyphs and rim a font is made with: 128 glyph textures of that size, each rim texel weighing
    // every texel within the rim's reach, still load in a moment. Beyond them a catalogue's value is refused.
    static constexpr int MaxSize = 256;
    static constexpr int MaxOutline = 8;
    // What a refused size falls back to.
    static constexpr int FallbackSize = 48;

    std::string path;
    int size = 0;
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    // Optional second font file whose digits and hyphen-minus replace this one's (lining figures for a face with
    // old-style ones).
    std::string figures;
    // Pixels of dark rim round every glyph (0: none); the glyphs grow by as much on each side.
    int outline = 0;
    std::map<char, Glyph> glyphs;
};
