/*
 * Tests the asset library against a live GL context from RenderFixture. They check that renderers,
 * sprite sources and fonts are made once per name and handed back the same afterwards, and that
 * texture filters, mip levels and glyph rims come out as the catalogue asks. They also check that
 * asset paths outside ./Data/, or naming anything but a plain file, are refused and traced while
 * the asset is still made. Every test calls StartWindowed before AssetLibrary::GetInstance, and
 * the two path tests write their own Data/AssetLibrary.json before that call. Results are read
 * back either from GL state through the fixture helpers or from the trace lines the engine wrote.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <glad/gl.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <sys/stat.h>

#include "core/AssetLibrary.h"
#include "core/Stream.h"
#include "graphics/CircleRender.h"
#include "graphics/Font.h"
#include "graphics/RenderFixture.h"
#include "graphics/Renderer.h"
#include "graphics/SolidRender.h"
#include "graphics/SpriteSource.h"
#include "graphics/SpriteSourceText.h"
#include "graphics/Texture.h"

// Adds read-back helpers over the fixture: trace searches, and GL queries that bind a texture,
// read from it and bind 0 again, so no test is left with a helper's binding.
class AssetLibraryEngineTest : public RenderFixture
{
protected:
    // True only when some trace line equals the text as a whole, so a search string must carry any
    // prefix such as "[Render]" that the engine writes.
    bool TraceHas(const std::string& text) const
    {
        for (const std::string& line : TraceLines())
        {
            if (line == text)
                return true;
        }
        return false;
    }

    // Lines that begin with the prefix.
    int TraceCount(const std::string& prefix) const
    {
        // A prefix search: rfind with a start of 0 matches only at the front. For example,
        // "Refused File Outside the Data Folder: /etc/hosts" counts for the prefix "Refused File
        // Outside the Data Folder: " but not for "/etc/hosts".
        int count = 0;
        for (const std::string& line : TraceLines())
            count += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }

    // Returns the integer texture parameter of the 2D texture with this id, such as a filter or
    // wrap mode, and leaves texture 0 bound.
    static GLint TextureParameter(GLuint id, GLenum parameter)
    {
        GLint value = 0;
        glBindTexture(GL_TEXTURE_2D, id);
        glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
        glBindTexture(GL_TEXTURE_2D, 0);
        return value;
    }

    // The RGBA bytes of a texture's base level.
    static std::vector<unsigned char> Texels(GLuint id)
    {
        // A texture whose image never loaded reports 0 x 0 here, so the buffer is empty and
        // glGetTexImage is skipped rather than given a null destination.
        GLint width = 0;
        GLint height = 0;
        glBindTexture(GL_TEXTURE_2D, id);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        std::vector<unsigned char> texels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        // A pack alignment of 1 makes GL write rows tightly, matching the width * height * 4 bytes
        // allocated above.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        if (!texels.empty())
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return texels;
    }

    // Reads the value a float uniform currently holds in the renderer's program. The -1 start is a
    // value none of the checked uniforms are expected to hold.
    static float Uniform(const Renderer* renderer, GLint location)
    {
        float value = -1.0f;
        glGetUniformfv(renderer->program, location, &value);
        return value;
    }
};

// GetRenderer keys its cache by the name asked for. A name it does not know still gets a renderer:
// a plain one named "Render", stored under that unknown name.
TEST_F(AssetLibraryEngineTest, RenderersAreMadeOnceByNameAndUnknownNamesArePlain)
{
    StartWindowed();
    AssetLibrary* assets = AssetLibrary::GetInstance();
    Renderer* solid = assets->GetRenderer("SolidRender");
    EXPECT_EQ(assets->GetRenderer("SolidRender"), solid);
    EXPECT_NE(dynamic_cast<SolidRender*>(solid), nullptr);
    EXPECT_NE(dynamic_cast<CircleRender*>(assets->GetRenderer("CircleRender")), nullptr);

    Renderer* plain = assets->GetRenderer("Foo");
    EXPECT_EQ(plain->GetName(), "Render");
    EXPECT_EQ(dynamic_cast<SolidRender*>(plain), nullptr);
    EXPECT_EQ(assets->GetRenderers().count("Foo"), 1u);
    // The triangle and line counts the solid and circle renderers are built with.
    EXPECT_EQ(solid->triangleCount, 2);
    EXPECT_EQ(solid->lineCount, 4);
    EXPECT_EQ(assets->GetRenderer("CircleRender")->lineCount, 0);
}

TEST_F(AssetLibraryEngineTest, SpriteSourcesComeFromTheCatalogueUnderTheirKey)
{
    // One row per catalogue key: whether a source comes back at all, whether it is a text source,
    // and the rows and cols it must carry.
    struct Case
    {
        const char* name;
        bool exists;
        bool text;
        int rows, cols;
    };
    // "cellsNoRows" keeps its 0 rows as given, while "neither" and "absent" give null.
    const std::vector<Case> cases = {
        {.name = "cells", .exists = true, .text = false, .rows = 2, .cols = 4},
        {.name = "cellsNoRows", .exists = true, .text = false, .rows = 0, .cols = 4},
        {.name = "label", .exists = true, .text = true, .rows = 1, .cols = 1},
        {.name = "both", .exists = true, .text = false, .rows = 2, .cols = 4},
        {.name = "neither", .exists = false, .text = false, .rows = 0, .cols = 0},
        {.name = "absent", .exists = false, .text = false, .rows = 0, .cols = 0},
    };
    StartWindowed();
    AssetLibrary* assets = AssetLibrary::GetInstance();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SpriteSource* source = assets->GetSpriteSource(c.name);
        // ASSERT stops this case before the null source is used. The continue below skips the
        // remaining checks for sources that rightly do not exist.
        ASSERT_EQ(source != nullptr, c.exists);
        if (!source)
            continue;
        EXPECT_EQ(source->GetName(), c.name);
        EXPECT_EQ(dynamic_cast<SpriteSourceText*>(source) != nullptr, c.text);
        EXPECT_EQ(source->rows, c.rows);
        EXPECT_EQ(source->cols, c.cols);
        EXPECT_NE(source->GetTexture()->GetId(), 0u);
        // A second look-up must return the same object, not a fresh load.
        EXPECT_EQ(assets->GetSpriteSource(c.name), source);
    }
    // Every look-up leaves the catalogue at its root.
    EXPECT_EQ(assets->GetCatalogue()->GetStackDepth(), 1u);
}

TEST_F(AssetLibraryEngineTest, ImageFiltersFollowTheLinearFlag)
{
    // With "linear": true the texture uses trilinear mipmapped minification and repeats along S.
    StartWindowed();
    AssetLibrary* assets = AssetLibrary::GetInstance();
    const GLuint linear = assets->GetSpriteSource("cellsLinear")->GetTexture()->GetId();
    EXPECT_EQ(TextureParameter(linear, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(TextureParameter(linear, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(TextureParameter(linear, GL_TEXTURE_WRAP_S), GL_REPEAT);
    // "linear": false, and "linear" present but not a bool, leave GL's defaults.
    for (const char* name : {"cells", "cellsLinearOdd"})
    {
        SCOPED_TRACE(name);
        const GLuint id = assets->GetSpriteSource(name)->GetTexture()->GetId();
        // GL_NEAREST_MIPMAP_LINEAR and GL_LINEAR are GL's own default minification and
        // magnification filters, so these textures had no filter set on them.
        EXPECT_EQ(TextureParameter(id, GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_LINEAR);
        EXPECT_EQ(TextureParameter(id, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    }
}

TEST_F(AssetLibraryEngineTest, NearestOverridesTheFiltersAndAnythingButABoolIsTracedAndIgnored)
{
    // Each row gives the filters a catalogue key must end with once its "nearest" entry is read.
    struct Case
    {
        const char* name;
        GLint minFilter, magFilter;
    };
    // A "nearest" of true forces both filters to GL_NEAREST. False leaves the filters the linear
    // handling chose. A value that is not a bool is ignored and gives GL's defaults.
    const std::vector<Case> cases = {
        {.name = "cellsNearest", .minFilter = GL_NEAREST, .magFilter = GL_NEAREST},
        {.name = "cellsNearestOff", .minFilter = GL_LINEAR_MIPMAP_LINEAR, .magFilter = GL_LINEAR},
        {.name = "cellsNearestOdd", .minFilter = GL_NEAREST_MIPMAP_LINEAR, .magFilter = GL_LINEAR},
    };
    StartWindowed();
    AssetLibrary* assets = AssetLibrary::GetInstance();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const GLuint id = assets->GetSpriteSource(c.name)->GetTexture()->GetId();
        EXPECT_EQ(TextureParameter(id, GL_TEXTURE_MIN_FILTER), c.minFilter);
        EXPECT_EQ(TextureParameter(id, GL_TEXTURE_MAG_FILTER), c.magFilter);
        // The nearest handling touches only the filters, so the wrap stays GL_REPEAT in every
        // case.
        EXPECT_EQ(TextureParameter(id, GL_TEXTURE_WRAP_S), GL_REPEAT);
    }
    // The non-bool "nearest" is reported once, naming the texture file rather than the sprite
    // source key.
    EXPECT_TRUE(TraceHas("[Render]\"nearest\" is not a bool for texture: Data/images/rgba.png"));
    EXPECT_FALSE(TraceHas("is not a bool for texture: Data/images/cells.png"));
}

// Every mip level down to one texel is there, each the halving of the one above, whatever the image's channels.
TEST_F(AssetLibraryEngineTest, ImagesCarryEveryMipLevelHalvedFromTheOneAbove)
{
    // Walks the mip chain of each texture and rebuilds every level from the one above with
    // Texture::HalveImage, which must match byte for byte.
    StartWindowed();
    AssetLibrary* assets = AssetLibrary::GetInstance();
    for (const char* name : {"cells", "cellsNearestOdd"})
    {
        SCOPED_TRACE(name);
        glBindTexture(GL_TEXTURE_2D, assets->GetSpriteSource(name)->GetTexture()->GetId());
        // Reads a whole level as RGBA bytes, and stores that level's size in the caller's width
        // and height through the references.
        const auto readLevel = [](int level, GLint& width, GLint& height)
        {
            glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
            std::vector<unsigned char> texels(static_cast<std::size_t>(width * height * 4));
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
            return texels;
        };
        GLint width = 0;
        GLint height = 0;
        std::vector<unsigned char> above = readLevel(0, width, height);
        // A 1 x 1 base would have no chain to walk, so the test needs at least two texels.
        ASSERT_GT(width * height, 1);
        int level = 1;
        // The expected level is halved from the previous level's size before readLevel overwrites
        // width and height. For a 4 x 2 base, level 1 is 2 x 1 and level 2 is 1 x 1. The loop then
        // ends with level at 3.
        for (; width > 1 || height > 1; ++level)
        {
            const std::vector<unsigned char> expected = Texture::HalveImage(above.data(), width, height, 4);
            above = readLevel(level, width, height);
            ASSERT_EQ(above, expected) << "level " << level;
        }
        // The level past the 1 x 1 one must not exist, so GL reports a width of 0 for it.
        GLint beyond = -1;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &beyond);
        EXPECT_EQ(beyond, 0);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

TEST_F(AssetLibraryEngineTest, MissingImageIsTracedAndStillGivesASource)
{
    StartWindowed();
    // An image file that fails to load still yields a source whose texture keeps the path it was
    // given.
    SpriteSource* source = AssetLibrary::GetInstance()->GetSpriteSource("missingImage");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetTexture()->GetPath(), "Data/images/none.png");
    EXPECT_TRUE(TraceHas("[Render]Failed to load texture: Data/images/none.png"));
}

// Catalogue paths reach only files inside ./Data/ that can be read whole: a path outside was opened, a pipe or a
// device never ended (or blocked the start), and an image the GL cannot take loaded blank without a word. Each is
// refused or traced with the file's name, and the asset is still made, without its picture or sound.
TEST_F(AssetLibraryEngineTest, AssetFilesOutsideTheDataFolderOrNotPlainFilesAreRefusedAndNamed)
{
    // Builds three awkward files inside the data folder: a named pipe, a symlink to /dev/zero, and
    // a valid PNG 1 pixel wide and 100000 tall.
    const std::filesystem::path images = workspace->Root() / "Data" / "images";
    ASSERT_EQ(mkfifo((images / "pipe.png").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", images / "zero.png");
    const std::vector<unsigned char> column(100000 * 4, 255);
    // The stride of 4 bytes is one RGBA pixel, the whole row of a 1-pixel-wide image.
    ASSERT_NE(stbi_write_png((images / "tall.png").c_str(), 1, 100000, 4, column.data(), 4), 0);
    // Replaces the catalogue with entries that point outside ./Data/, at the special files above,
    // at an absolute font path, and at a sound file that is really JSON.
    workspace->WriteText("Data/AssetLibrary.json", R"({"spriteSources": {
        "passwd": {"rows": 1, "cols": 1, "texture": "/etc/passwd"},
        "upward": {"rows": 1, "cols": 1, "texture": "Data/../../etc/passwd"},
        "pipe": {"rows": 1, "cols": 1, "texture": "Data/images/pipe.png"},
        "zero": {"rows": 1, "cols": 1, "texture": "Data/images/zero.png"},
        "tall": {"rows": 1, "cols": 1, "texture": "Data/images/tall.png"},
        "text": {"rows": 1, "cols": 1, "fontPath": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "text": "HI",
                 "fontColor": [1.0, 1.0, 1.0, 1.0]}},
        "fonts": {"outside": {"path": "/etc/hosts", "size": 12, "color": [1.0, 1.0, 1.0, 1.0]}},
        "sounds": {"shadow": {"soundPath": "/etc/shadow"},
                   "notASound": {"soundPath": "Data/AssetLibrary.json"}}})");
    StartWindowed();
    AssetLibrary* assets = AssetLibrary::GetInstance();
    for (const char* name : {"passwd", "upward", "pipe", "zero", "tall", "text"})
    {
        SCOPED_TRACE(name);
        const SpriteSource* source = assets->GetSpriteSource(name);
        ASSERT_NE(source, nullptr);
        // A width of 0 means no image reached the texture, though the sprite source itself was
        // still made.
        EXPECT_EQ(source->GetTexture()->GetWidth(), 0);
    }
    const Font* font = assets->GetFont("outside");
    ASSERT_NE(font, nullptr);
    // A font whose file is refused is still returned, with no glyphs.
    EXPECT_TRUE(font->glyphs.empty());
    EXPECT_NE(assets->GetSound("shadow"), nullptr);
    EXPECT_NE(assets->GetSound("notASound"), nullptr);

    // Each message must appear exactly once, so a refused file is reported a single time even
    // where it is refused before opening. The last two entries are prefixes, because the text
    // after them is checked separately below.
    for (const std::string& line : {
             std::string("Refused File Outside the Data Folder: /etc/passwd"),
             std::string("Refused File Outside the Data Folder: Data/../../etc/passwd"),
             std::string("Refused File That Is Not a Regular File: Data/images/pipe.png"),
             std::string("Refused File That Is Not a Regular File: Data/images/zero.png"),
             std::string("[Render]Texture is 1 x 100000 pixels, larger than the "),
             std::string("Refused File Outside the Data Folder: /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
             std::string("Refused File Outside the Data Folder: /etc/hosts"),
             std::string("Refused File Outside the Data Folder: /etc/shadow"),
             std::string("There was an error in the audio system: "),
         })
    {
        EXPECT_EQ(TraceCount(line), 1) << line;
    }
    for (const std::string& line : TraceLines())
    {
        // The oversize message must name the file that was too tall.
        if (line.rfind("[Render]Texture is 1 x 100000", 0) == 0)
        {
            EXPECT_NE(line.find("Data/images/tall.png"), std::string::npos) << line;
        }
        // The audio failure message must end with the path of the file that was not a sound.
        if (line.rfind("There was an error in the audio system: ", 0) == 0)
        {
            EXPECT_NE(line.find(": Data/AssetLibrary.json"), std::string::npos) << line;
        }
    }
}

// The engine writes its own paths as "./Data/...": the same folder, so the same files load; a "./" in front does
// not open a way out of it.
TEST_F(AssetLibraryEngineTest, AssetPathsWrittenFromTheWorkingFolderLoadAndStillStayInside)
{
    // A "./" or "././" in front of "Data/" points at the same folder and must load.
    // "./Data/../../etc/passwd" climbs out after entering, and "./../Data/" names a Data folder
    // one level up, so both are refused.
    workspace->WriteText("Data/AssetLibrary.json", R"({"spriteSources": {
        "dotted": {"rows": 1, "cols": 1, "linear": false, "texture": "./Data/images/rgba.png"},
        "twiceDotted": {"rows": 1, "cols": 1, "linear": false, "texture": "././Data/images/rgba.png"},
        "dottedText": {"rows": 1, "cols": 1, "fontPath": "./Data/fonts/DejaVuSans-Bold.ttf", "text": "HI",
                       "fontColor": [1.0, 1.0, 1.0, 1.0]},
        "dottedUpward": {"rows": 1, "cols": 1, "texture": "./Data/../../etc/passwd"},
        "dottedAbove": {"rows": 1, "cols": 1, "texture": "./../Data/images/rgba.png"}},
        "fonts": {"dotted": {"path": "./Data/fonts/DejaVuSans-Bold.ttf", "size": 16, "color": [1.0, 1.0, 1.0, 1.0]}},
        "sounds": {}})");
    StartWindowed();
    AssetLibrary* assets = AssetLibrary::GetInstance();
    // Each case gives a catalogue key and whether its texture must end up with a real width.
    const struct
    {
        const char* name;
        bool loads;
    } cases[] = {
        {"dotted", true}, {"twiceDotted", true}, {"dottedText", true}, {"dottedUpward", false}, {"dottedAbove", false}};
    for (const auto& each : cases)
    {
        SCOPED_TRACE(each.name);
        const SpriteSource* source = assets->GetSpriteSource(each.name);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->GetTexture()->GetWidth() > 0, each.loads);
    }
    const Font* font = assets->GetFont("dotted");
    ASSERT_NE(font, nullptr);
    EXPECT_FALSE(font->glyphs.empty());
    // Paths that do load leave no refusal in the trace, while each escaping path is refused
    // exactly once.
    EXPECT_EQ(TraceCount("Refused File Outside the Data Folder: ./Data/images/"), 0);
    EXPECT_EQ(TraceCount("Refused File Outside the Data Folder: ./Data/fonts/"), 0);
    EXPECT_EQ(TraceCount("Refused File Outside the Data Folder: ./Data/../../etc/passwd"), 1);
    EXPECT_EQ(TraceCount("Refused File Outside the Data Folder: ./../Data/images/rgba.png"), 1);
}

// Checks the font cache, the glyph table and the glyph metrics, then reads back the colour
// actually stored in a glyph texture.
TEST_F(AssetLibraryEngineTest, FontsRasteriseTheirGlyphsInTheirColour)
{
    StartWindowed();
    AssetLibrary* assets = AssetLibrary::GetInstance();
    Font* font = assets->GetFont("glyphs");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(assets->GetFont("glyphs"), font);
    EXPECT_EQ(font->GetName(), "SpriteSource");
    EXPECT_EQ(font->size, 32);
    // One glyph per character code 0 to 127.
    EXPECT_EQ(font->glyphs.size(), 128u);
    const Glyph space = font->GetGlyph(' ');
    // A space has no bitmap, so its width is 0, but it still advances the pen.
    EXPECT_EQ(space.width, 0);
    EXPECT_GT(space.advance, 0u);
    const Glyph a = font->GetGlyph('A');
    EXPECT_GT(a.bearingY, 0);
    EXPECT_GT(a.advance, 0u);

    // A character above 127 has no glyph: zeros, kept from then on.
    const char high = static_cast<char>(200);
    const Glyph none = font->GetGlyph(high);
    EXPECT_EQ(none.textureId, 0u);
    EXPECT_EQ(none.advance, 0u);
    EXPECT_EQ(font->glyphs.count(high), 1u);
    // Glyphs are drawn whole, never repeated: their edges clamp.
    EXPECT_EQ(TextureParameter(a.textureId, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(TextureParameter(a.textureId, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);

    // Without "color" the glyphs are black, their alpha the coverage.
    Font* uncoloured = assets->GetFont("uncoloured");
    ASSERT_NE(uncoloured, nullptr);
    const Glyph b = uncoloured->GetGlyph('B');
    // The buffer holds exactly width * rows RGBA texels, read tightly packed with a pack alignment
    // of 1.
    std::vector<unsigned char> texels(static_cast<std::size_t>(b.width * b.rows * 4));
    glBindTexture(GL_TEXTURE_2D, b.textureId);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    // Every texel must be pure black. Counting those above half alpha shows the glyph really has
    // ink, not only a black empty box.
    int covered = 0;
    for (std::size_t i = 0; i < texels.size(); i += 4)
    {
        EXPECT_EQ(texels[i] + texels[i + 1] + texels[i + 2], 0);
        covered += texels[i + 3] > 128 ? 1 : 0;
    }
    EXPECT_GT(covered, 10);

    // An unknown font key gives null, unlike a sprite source or renderer key, which still yields
    // an object.
    EXPECT_EQ(assets->GetFont("absent"), nullptr);
}

TEST_F(AssetLibraryEngineTest, FontThatCannotBeOpenedIsTracedAndHasNoGlyphs)
{
    StartWindowed();
    Font* font = AssetLibrary::GetInstance()->GetFont("broken");
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->glyphs.empty());
    // The message runs on after the path with the loader's own reason, so the test counts by
    // prefix.
    EXPECT_EQ(TraceCount("ERROR: Failed to load font: Data/fonts/none.ttf: "), 1);

    // Text textures open their font through SDL_ttf, whose message reaches the trace too.
    SpriteSource* label = AssetLibrary::GetInstance()->GetSpriteSource("labelWithoutFont");
    ASSERT_NE(label, nullptr);
    // The trace prefix is matched exactly as the engine spells it.
    EXPECT_EQ(TraceCount("TTL_OpenFont Error: "), 1);
}

// The menu face's old-style figures make "100%" read "IOO%"; a font may take its digits (and its hyphen-minus)
// from a second file.
TEST_F(AssetLibraryEngineTest, FiguresFontGivesTheDigitsAndLeavesTheLetters)
{
    StartWindowed();
    AssetLibrary* assets = AssetLibrary::GetInstance();
    Font* book = assets->GetFont("bookFace");
    Font* lining = assets->GetFont("liningFace");
    Font* mixed = assets->GetFont("bookFaceLiningFigures");
    ASSERT_NE(book, nullptr);
    ASSERT_NE(lining, nullptr);
    ASSERT_NE(mixed, nullptr);
    // The mixed font records the path of its figures file, and still fills all 128 glyphs.
    EXPECT_EQ(mixed->figures, "Data/fonts/LinLibertine_R.otf");
    EXPECT_EQ(mixed->glyphs.size(), 128u);

    // Compares only metrics. Texture ids differ even for glyphs drawn from the same face.
    const auto same = [](const Glyph& a, const Glyph& b)
    {
        return a.width == b.width && a.rows == b.rows && a.bearingX == b.bearingX && a.bearingY == b.bearingY &&
               a.advance == b.advance;
    };
    for (char digit = '0'; digit <= '9'; ++digit)
    {
        SCOPED_TRACE(digit);
        EXPECT_TRUE(same(mixed->GetGlyph(digit), lining->GetGlyph(digit)));
        // Lining figures stand as tall as capitals.
        EXPECT_GE(mixed->GetGlyph(digit).bearingY * 10, mixed->GetGlyph('H').bearingY * 8);
    }
    // The hyphen-minus too: the volume's minus and the breakdown's dashes.
    EXPECT_TRUE(same(mixed->GetGlyph('-'), lining->GetGlyph('-')));
    // The book face's own "1" and "0" sit at its x-height: that is what the second file mends.
    EXPECT_LT(book->GetGlyph('1').bearingY * 10, book->GetGlyph('H').bearingY * 8);
    // Letters, punctuation and the space keep the book face's metrics. The differing texture ids
    // show the mixed font rasterised its own copies instead of sharing the book face's textures.
    for (const char letter : std::string("AHIOagx%+. "))
    {
        SCOPED_TRACE(letter);
        EXPECT_TRUE(same(mixed->GetGlyph(letter), book->GetGlyph(letter)));
        EXPECT_NE(mixed->GetGlyph(letter).textureId, book->GetGlyph(letter).textureId);
    }

    // A figures file that cannot be opened is traced; the font keeps its own digits.
    Font* missing = assets->GetFont("bookFaceMissingFigures");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(TraceCount("ERROR: Failed to load font: Data/fonts/none.otf: figures"), 1);
    EXPECT_TRUE(same(missing->GetGlyph('1'), book->GetGlyph('1')));
}

// HUD and score texts lay a dark rim round their letters, so that they read over a pale floor as well as a dark one.
TEST_F(AssetLibraryEngineTest, OutlinedFontsGrowEachGlyphByItsRimInDarkInk)
{
    StartWindowed();
    AssetLibrary* assets = AssetLibrary::GetInstance();
    Font* plain = assets->GetFont("glyphs");
    Font* outlined = assets->GetFont("glyphsOutlined");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(outlined, nullptr);
    // The rim width comes from the catalogue as 3, and fonts without one have 0.
    EXPECT_EQ(outlined->outline, 3);
    EXPECT_EQ(plain->outline, 0);

    const Glyph letter = plain->GetGlyph('I');
    const Glyph rimmed = outlined->GetGlyph('I');
    // The rim adds 3 pixels on each side, so each dimension grows by 6. The origin moves 3 left
    // and 3 up, while the advance is unchanged so spacing between letters stays the same.
    EXPECT_EQ(rimmed.width, letter.width + 6);
    EXPECT_EQ(rimmed.rows, letter.rows + 6);
    EXPECT_EQ(rimmed.bearingX, letter.bearingX - 3);
    EXPECT_EQ(rimmed.bearingY, letter.bearingY + 3);
    EXPECT_EQ(rimmed.advance, letter.advance);
    // A space has nothing to outline.
    EXPECT_EQ(outlined->GetGlyph(' ').width, 0);

    const std::vector<unsigned char> texels = Texels(rimmed.textureId);
    ASSERT_EQ(texels.size(), static_cast<std::size_t>(rimmed.width * rimmed.rows * 4));
    // Row-major offset of the texel at (x, y): (y * width + x) * 4 bytes.
    const auto at = [&](int x, int y) { return texels.data() + (static_cast<std::size_t>(y) * rimmed.width + x) * 4; };
    // The middle of the bar is the font's white; two pixels left of the bar's edge is opaque dark ink.
    const int middleRow = rimmed.rows / 2;
    const unsigned char* middle = at(rimmed.width / 2, middleRow);
    EXPECT_GT(middle[0], 240);
    EXPECT_GT(middle[3], 240);
    // With a rim of 3, the plain glyph's bitmap starts at x = 3 in the grown box, so x = 1 lies
    // two pixels left of the bar's edge, inside the rim.
    const unsigned char* rim = at(1, middleRow);
    EXPECT_LT(rim[0] + rim[1] + rim[2], 3 * 40);
    EXPECT_GT(rim[3], 200);
    // The corners of the grown box lie outside the rounded rim.
    EXPECT_EQ(at(0, 0)[3], 0);
}

// Each colour component is clamped to 0..1 before it is scaled to a byte, so 1.5 and 2.0 become
// 255 and -0.5 becomes 0.
TEST_F(AssetLibraryEngineTest, ColoursOutsideZeroToOneAreClampedBeforeTheyBecomeBytes)
{
    StartWindowed();
    AssetLibrary* assets = AssetLibrary::GetInstance();
    struct Case
    {
        const char* name;
        GLuint texture;
        int red, green, blue;
    };
    SpriteSource* label = assets->GetSpriteSource("hotLabel");
    ASSERT_NE(label, nullptr);
    Font* glyphs = assets->GetFont("hotGlyphs");
    ASSERT_NE(glyphs, nullptr);
    // Covers both paths that turn a catalogue colour into texels: a text sprite source's texture
    // and a font glyph.
    const Case cases[] = {
        {"text colour (1.5, -0.5, 2.0)", label->GetTexture()->GetId(), 255, 0, 255},
        {"glyph colour (2.0, -1.0, 1.5)", glyphs->GetGlyph('W').textureId, 255, 0, 255},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<unsigned char> texels = Texels(c.texture);
        int covered = 0;
        for (std::size_t i = 0; i < texels.size(); i += 4)
        {
            // Texels with no coverage are skipped, so only inked texels must carry the clamped
            // colour.
            if (texels[i + 3] == 0)
                continue;
            ++covered;
            ASSERT_EQ(texels[i], c.red);
            ASSERT_EQ(texels[i + 1], c.green);
            ASSERT_EQ(texels[i + 2], c.blue);
        }
        EXPECT_GT(covered, 10);
    }
}

TEST_F(AssetLibraryEngineTest, GrayscaleIsStoredAsGivenAndSentClamped)
{
    struct Case
    {
        float amount, thickness, sent;
    };
    // Each row gives the amount and thickness passed in and the amount the shader must receive.
    // The amount is clamped to 0..1 on the way to the uniform, for example 1.7 to 1.0, -3.0 to
    // 0.0, and 0.8 unchanged. The thickness is sent as given, even 420.
    const std::vector<Case> cases = {{1.7f, 0.2f, 1.0f}, {-3.0f, 0.0f, 0.0f}, {0.8f, 420.0f, 0.8f}};
    StartWindowed();
    Renderer* renderer = AssetLibrary::GetInstance()->GetRenderer("SolidRender");
    // A fresh renderer starts with no grayscale.
    EXPECT_EQ(renderer->grayscaleAmount, 0.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.amount);
        renderer->SetGrayscale(c.amount, c.thickness);
        // The stored fields keep the raw values. Only the uniforms are clamped.
        EXPECT_EQ(renderer->grayscaleAmount, c.amount);
        EXPECT_EQ(renderer->grayscaleThickness, c.thickness);
        EXPECT_FLOAT_EQ(Uniform(renderer, renderer->grayscaleLocation), c.sent);
        EXPECT_FLOAT_EQ(Uniform(renderer, renderer->grayThicknessLocation), c.thickness);
    }
}
