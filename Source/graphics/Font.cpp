#include "graphics/Font.h"

#include <algorithm>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "core/AssetLibrary.h"
#include "core/FileDirectory.h"
#include "core/ObjectFactory.h"
#include "core/Stream.h"
#include "core/Trace.h"
#include "graphics/Renderer.h"
#include "graphics/Texture.h"

namespace
{
// Texels of a glyph bitmap, bottom row first: the font colour with the coverage as alpha. With a rim of r pixels
// the glyph grows by r on every side and a dark edge surrounds the letter, so that text reads over any floor.
std::vector<unsigned char> GlyphTexels(const FT_Bitmap& bitmap, int rim, const glm::vec4& color)
{
    const int inWidth = static_cast<int>(bitmap.width);
    const int inRows = static_cast<int>(bitmap.rows);
    const int width = inWidth + 2 * rim;
    const int rows = inRows + 2 * rim;
    // Coverage at (x, y) of the grown box, top row first; 0 outside the bitmap.
    const auto coverage = [&](int x, int y) -> int
    {
        const int bx = x - rim;
        const int by = y - rim;
        if (bx < 0 || by < 0 || bx >= inWidth || by >= inRows)
            return 0;
        return bitmap.buffer[static_cast<std::ptrdiff_t>(by) * bitmap.pitch + bx];
    };
    const float ink[3] = {0.07f, 0.05f, 0.1f};
    const float paint[3] = {color.r, color.g, color.b};
    std::vector<unsigned char> texels(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows) * 4);
    for (int y = 0; y < rows; ++y)
    {
        // The bitmap's bottom row becomes the texture's first.
        const std::size_t row = static_cast<std::size_t>(rows - 1 - y);
        unsigned char* target = texels.data() + row * static_cast<std::size_t>(width) * 4;
        for (int x = 0; x < width; ++x)
        {
            const int fill = coverage(x, y);
            int edge = fill;
            for (int dy = -rim; dy <= rim; ++dy)
                for (int dx = -rim; dx <= rim; ++dx)
                    if (dx * dx + dy * dy <= rim * rim)
                        edge = std::max(edge, coverage(x + dx, y + dy));
            // The letter over its rim: paint where it covers, ink in the rest of the rim.
            const float f = static_cast<float>(fill) / 255.0f;
            const float a = static_cast<float>(edge) / 255.0f;
            for (int channel = 0; channel < 3; ++channel)
            {
                const float mixed = a > 0.0f ? (paint[channel] * f + ink[channel] * (a - f)) / a : paint[channel];
                target[x * 4 + channel] = Texture::ColorByte(mixed);
            }
            target[x * 4 + 3] = static_cast<unsigned char>(edge);
        }
    }
    return texels;
}
} // namespace

void Font::Read(Stream& stream)
{
    path.clear();
    size = 0;
    stream.ReadString("path", path);
    stream.ReadInt("size", size);
    color = stream.ReadVec4("color");
    figures.clear();
    stream.ReadString("figures", figures);
    outline = 0;
    stream.ReadInt("outline", outline);
    // A huge size or rim once took gigabytes, or hung the start drawing the rims.
    if (size > MaxSize)
    {
        Trace::Print("%s: font %s size %d is above %d; %d is used", stream.GetFileName().c_str(), path.c_str(), size,
                     MaxSize, FallbackSize);
        size = FallbackSize;
    }
    if (outline > MaxOutline)
    {
        Trace::Print("%s: font %s outline %d is above %d; the font has none", stream.GetFileName().c_str(),
                     path.c_str(), outline, MaxOutline);
        outline = 0;
    }
}

void Font::Write(Stream& stream)
{
    stream.WriteString("path", path);
    stream.WriteInt("size", size);
    stream.WriteVec4("color", color);
    if (!figures.empty())
        stream.WriteString("figures", figures);
    if (outline > 0)
        stream.WriteInt("outline", outline);
}

Font::~Font()
{
    if (figuresFace)
        FT_Done_Face(figuresFace);
    if (face)
        FT_Done_Face(face);
    if (library)
        FT_Done_FreeType(library);
}

void Font::LoadGlyphs()
{
    if (!FileDirectory::IsReadableAsset(path))
        return;
    if (FT_Init_FreeType(&library))
    {
        Trace::Print("ERROR: Could not init FreeType Library");
        library = nullptr;
        return;
    }
    if (const FT_Error error = FT_New_Face(library, path.c_str(), 0, &face))
    {
        const char* reason = FT_Error_String(error);
        Trace::Print("ERROR: Failed to load font: %s: %s", path.c_str(), reason ? reason : "FreeType error");
        face = nullptr;
        return;
    }
    // A negative size from the catalogue would wrap to a huge height.
    const FT_UInt pixels = static_cast<FT_UInt>(size > 0 ? size : 0);
    FT_Set_Pixel_Sizes(face, 0, pixels);
    // The digits and the hyphen-minus may come from a second face: a book face with old-style figures reads "100"
    // as "IOO", and its hyphen is a small slanted stroke that reads as no minus.
    if (!figures.empty() && FileDirectory::IsReadableAsset(figures))
    {
        if (FT_New_Face(library, figures.c_str(), 0, &figuresFace))
        {
            Trace::Print("ERROR: Failed to load font: %s: figures", figures.c_str());
            figuresFace = nullptr;
        }
        else
            FT_Set_Pixel_Sizes(figuresFace, 0, pixels);
    }

    for (char32_t code = 0; code < 128; ++code)
    {
        Glyph glyph;
        if (!MakeGlyph(code, glyph))
        {
            Trace::Print("ERROR: Failed to load Glyph");
            continue;
        }
        glyphs.emplace(code, glyph);
    }
    if (Renderer::HasContext())
        glBindTexture(GL_TEXTURE_2D, 0);
}

FT_FaceRec_* Font::FaceOf(char32_t code) const
{
    const bool figure = (code >= '0' && code <= '9') || code == '-';
    return figuresFace && figure ? figuresFace : face;
}

bool Font::MakeGlyph(char32_t code, Glyph& glyph) const
{
    const FT_Face glyphFace = FaceOf(code);
    if (!glyphFace || FT_Load_Char(glyphFace, static_cast<FT_ULong>(code), FT_LOAD_RENDER))
        return false;
    const int rim = outline > 0 ? outline : 0;
    const FT_GlyphSlot slot = glyphFace->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // An empty bitmap (a space) gets no rim.
    const int grow = bitmap.width > 0 && bitmap.rows > 0 ? rim : 0;
    const int width = static_cast<int>(bitmap.width) + 2 * grow;
    const int rows = static_cast<int>(bitmap.rows) + 2 * grow;
    const std::vector<unsigned char> texels = GlyphTexels(bitmap, grow, color);
    if (Renderer::HasContext())
    {
        glGenTextures(1, &glyph.textureId);
        glBindTexture(GL_TEXTURE_2D, glyph.textureId);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, rows, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texels.empty() ? nullptr : texels.data());
        // Clamped, so that the edge texels of a glyph do not bleed into the opposite edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    glyph.width = width;
    glyph.rows = rows;
    glyph.bearingX = slot->bitmap_left - grow;
    glyph.bearingY = slot->bitmap_top + grow;
    glyph.advance = static_cast<std::uint32_t>(slot->advance.x >> 6);
    return true;
}

Glyph Font::GetGlyph(char32_t code)
{
    auto found = glyphs.find(code);
    if (found != glyphs.end())
        return found->second;
    Glyph glyph;
    // Made while a text is being drawn: the texture bound for that drawing is bound again afterwards.
    if (code >= 128 && HasGlyph(code))
    {
        GLint bound = 0;
        const bool hasContext = Renderer::HasContext();
        if (hasContext)
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        if (!MakeGlyph(code, glyph))
            glyph = Glyph{};
        if (hasContext)
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    }
    glyphs.emplace(code, glyph);
    return glyph;
}

bool Font::HasGlyph(char32_t code) const
{
    // Control characters draw nothing, whatever a face maps them to.
    if (code < 0x20 || (code >= 0x7F && code < 0xA0))
        return false;
    const FT_Face glyphFace = FaceOf(code);
    return glyphFace && FT_Get_Char_Index(glyphFace, static_cast<FT_ULong>(code)) != 0;
}

void Font::DeleteTextures()
{
    if (!Renderer::HasContext())
        return;
    for (auto& [code, glyph] : glyphs)
    {
        if (glyph.textureId)
            glDeleteTextures(1, &glyph.textureId);
        glyph.textureId = 0;
    }
}

namespace
{
// The catalogue's fonts come with their glyphs; their textures go while the GL context still exists.
[[maybe_unused]] const bool fontMakersInstalled = []
{
    AssetLibrary::Makers& makers = AssetLibrary::GetMakers();
    makers.font = [](Stream& entry)
    {
        auto* font = static_cast<Font*>(ObjectFactory::GetInstance()->BuildFromStream("font", entry));
        if (font)
            font->LoadGlyphs();
        return font;
    };
    makers.freeFont = [](Font* font)
    {
        font->DeleteTextures();
        delete font;
    };
    return true;
}();
} // namespace
