// A bitmap font rasterised by FreeType: one texture per character, drawn glyph by glyph. Codes 0 to 127 are made
// when the font loads, the others the first time they are asked for.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <glad/gl.h>
#include <glm/vec4.hpp>

#include "core/Object.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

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
    // Closes the font files kept open for the glyphs made on demand.
    ~Font() override;

    // The object factory's creator for "font".
    static Font* Create() { return new Font(); }

    // Reads a catalogue entry (the current node); the glyphs come with LoadGlyphs.
    void Read(Stream& stream) override;
    void Write(Stream& stream) override;

    void LoadGlyphs();
    // A character without a glyph gets an all-zero one, kept from then on.
    Glyph GetGlyph(char32_t code);
    // Whether the font draws the character: a printable code its face (for figures, the figures face) has.
    bool HasGlyph(char32_t code) const;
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
    std::map<char32_t, Glyph> glyphs;

private:
    // The face that draws the code: the figures face for digits and the hyphen-minus when there is one.
    FT_FaceRec_* FaceOf(char32_t code) const;
    // Rasterises one glyph and, with a GL context, gives it a texture; false when the face has no such code.
    bool MakeGlyph(char32_t code, Glyph& glyph) const;

    FT_LibraryRec_* library = nullptr;
    FT_FaceRec_* face = nullptr;
    FT_FaceRec_* figuresFace = nullptr;
};
