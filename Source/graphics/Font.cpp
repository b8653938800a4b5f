#include "graphics/Font.h"

#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "core/Stream.h"
#include "core/Trace.h"
#include "graphics/Renderer.h"
#include "graphics/Texture.h"

void Font::Read(Stream& stream)
{
    path.clear();
    size = 0;
    stream.ReadString("path", path);
    stream.ReadInt("size", size);
    color = stream.ReadVec4("color");
}

void Font::Write(Stream& stream)
{
    stream.WriteString("path", path);
    stream.WriteInt("size", size);
    stream.WriteVec4("color", color);
}

void Font::LoadGlyphs()
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library))
    {
        Trace::Print("ERROR: Could not init FreeType Library");
        return;
    }
    FT_Face face = nullptr;
    if (const FT_Error error = FT_New_Face(library, path.c_str(), 0, &face))
    {
        const char* reason = FT_Error_String(error);
        Trace::Print("ERROR: Failed to load font: %s: %s", path.c_str(), reason ? reason : "FreeType error");
        FT_Done_FreeType(library);
        return;
    }
    // A negative size from the catalogue would wrap to a huge height.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size > 0 ? size : 0));

    const bool hasContext = Renderer::HasContext();
    const unsigned char red = Texture::ColorByte(color.r);
    const unsigned char green = Texture::ColorByte(color.g);
    const unsigned char blue = Texture::ColorByte(color.b);
    for (int code = 0; code < 128; ++code)
    {
        if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER))
        {
            Trace::Print("ERROR: Failed to load Glyph");
            continue;
        }
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        const int width = static_cast<int>(bitmap.width);
        const int rows = static_cast<int>(bitmap.rows);
        std::vector<unsigned char> texels(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows) * 4);
        for (int y = 0; y < rows; ++y)
        {
            // The bitmap's bottom row becomes the texture's first; the pitch may pad each row.
            const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(rows - 1 - y) * bitmap.pitch;
            unsigned char* target = texels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
            for (int x = 0; x < width; ++x)
            {
                target[x * 4 + 0] = red;
                target[x * 4 + 1] = green;
                target[x * 4 + 2] = blue;
                target[x * 4 + 3] = source[x];
            }
        }

        Glyph glyph;
        if (hasContext)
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
        glyph.bearingX = slot->bitmap_left;
        glyph.bearingY = slot->bitmap_top;
        glyph.advance = static_cast<std::uint32_t>(slot->advance.x >> 6);
        glyphs.emplace(static_cast<char>(code), glyph);
    }
    if (hasContext)
        glBindTexture(GL_TEXTURE_2D, 0);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

Glyph Font::GetGlyph(char c)
{
    return glyphs[c];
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
