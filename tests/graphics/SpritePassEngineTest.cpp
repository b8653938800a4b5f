#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <glad/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <gtest/gtest.h>

#include "core/AssetLibrary.h"
#include "core/ComponentManager.h"
#include "core/Messages.h"
#include "core/SceneSystem.h"
#include "core/Trace.h"
#include "core/Transform.h"
#include "graphics/Font.h"
#include "graphics/GraphicsSystem.h"
#include "graphics/RenderFixture.h"
#include "graphics/Renderer.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteSource.h"
#include "graphics/Texture.h"

namespace
{
// Clip-space x, y to window pixels (origin top left) at 1280 x 720.
int PixelX(float x)
{
    return static_cast<int>((x + 1.0f) * 0.5f * 1280.0f);
}

int PixelY(float y)
{
    return static_cast<int>((1.0f - y) * 0.5f * 720.0f);
}

const Pixel kBlack{0, 0, 0};
} // namespace

class SpritePassEngineTest : public RenderFixture
{
protected:
    // One frame drawn batched or each sprite on its own, read back.
    std::vector<unsigned char> FrameDrawn(bool batched)
    {
        GraphicsSystem::InstanceIfCreated()->batched = batched;
        DrawFrame();
        glFinish();
        return ReadFrame();
    }

    // A frame drawn batched, then one by one: the pixels must be the same. Returns the comparison.
    FrameComparison CompareBatchedWithOneByOne()
    {
        const std::vector<unsigned char> batched = FrameDrawn(true);
        const std::vector<unsigned char> oneByOne = FrameDrawn(false);
        if (oneByOne.size() != batched.size())
        {
            ADD_FAILURE() << "frames of " << oneByOne.size() << " and " << batched.size() << " bytes";
            return {};
        }
        const FrameComparison comparison = CompareFrames(oneByOne, batched);
        EXPECT_EQ(comparison.differing, 0u);
        return comparison;
    }
};

TEST_F(SpritePassEngineTest, SpriteOfKnownColourLandsWhereItsTransformPutsIt)
{
    struct Case
    {
        float x, y, size;
        glm::vec4 color;
        Pixel expected;
    };
    const std::vector<Case> cases = {
        {.x = -0.5f, .y = 0.5f, .size = 0.2f, .color = {1.0f, 0.0f, 0.0f, 1.0f}, .expected = {255, 0, 0}},
        {.x = 0.5f, .y = -0.5f, .size = 0.2f, .color = {0.0f, 0.0f, 1.0f, 1.0f}, .expected = {0, 0, 255}},
        // Half alpha over the black clear.
        {.x = 0.0f, .y = 0.0f, .size = 0.2f, .color = {0.0f, 1.0f, 0.0f, 0.5f}, .expected = {0, 128, 0}},
    };
    StartWindowed();
    for (const Case& c : cases)
        AddSprite(c.x, c.y, c.size, c.size, c.color);
    DrawFrame();

    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "sprite at " << c.x << ", " << c.y);
        EXPECT_TRUE(Near(At(PixelX(c.x), PixelY(c.y)), c.expected));
        // Just inside and just outside each edge of the quad.
        const float half = c.size / 2.0f;
        EXPECT_TRUE(Near(At(PixelX(c.x + half) - 3, PixelY(c.y)), c.expected));
        EXPECT_TRUE(Near(At(PixelX(c.x + half) + 3, PixelY(c.y)), kBlack));
        EXPECT_TRUE(Near(At(PixelX(c.x), PixelY(c.y - half) - 3), c.expected));
        EXPECT_TRUE(Near(At(PixelX(c.x), PixelY(c.y - half) + 3), kBlack));
    }
}

TEST_F(SpritePassEngineTest, LayersDrawLowestFirstWithNegativeLayersLast)
{
    StartWindowed();
    // Added in the opposite order to their layers, so that list order cannot pass for layer order.
    AddSprite(0.0f, 0.0f, 0.3f, 0.3f, {0.0f, 0.0f, 1.0f, 1.0f}, -1);
    AddSprite(0.0f, 0.0f, 0.6f, 0.6f, {0.0f, 1.0f, 0.0f, 1.0f}, 3);
    AddSprite(0.0f, 0.0f, 1.0f, 1.0f, {1.0f, 0.0f, 0.0f, 1.0f}, 1);
    DrawFrame();

    EXPECT_TRUE(Near(At(PixelX(0.0f), PixelY(0.0f)), {0, 0, 255}));
    EXPECT_TRUE(Near(At(PixelX(0.25f), PixelY(0.0f)), {0, 255, 0}));
    EXPECT_TRUE(Near(At(PixelX(0.4f), PixelY(0.0f)), {255, 0, 0}));
}

TEST_F(SpritePassEngineTest, SheetFrameSamplesItsCellCountingRowsUpFromThePictureBottom)
{
    // The fixture sheet's cells as drawn (tools/make_images.py) are red, green, blue, yellow over cyan, magenta,
    // white, orange. The frame formula starts rows at v = 1, which the repeating texture wraps to the picture's
    // bottom edge: frames 0 to 3 are the bottom row, 4 to 7 the top row.
    const std::vector<Pixel> cells = {{0, 255, 255}, {255, 0, 255}, {255, 255, 255}, {255, 128, 0},
                                      {255, 0, 0},   {0, 255, 0},   {0, 0, 255},     {255, 255, 0}};
    StartWindowed();
    std::vector<Sprite*> sprites;
    for (int frame = 0; frame < 8; ++frame)
    {
        Sprite* sprite = AddSprite(-0.875f + 0.25f * static_cast<float>(frame), 0.0f, 0.2f, 0.2f, glm::vec4(1.0f));
        sprite->SetSprite("cells");
        sprite->SetFrame(frame);
    }
    DrawFrame();

    for (int frame = 0; frame < 8; ++frame)
    {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        EXPECT_TRUE(Near(At(PixelX(-0.875f + 0.25f * static_cast<float>(frame)), PixelY(0.0f)),
                         cells[static_cast<std::size_t>(frame)]));
    }
}

TEST_F(SpritePassEngineTest, SheetWithoutRowsDrawsItsFramesAsOneRow)
{
    StartWindowed();
    // "rows" is missing, so it reads 0 and counts as one row: frame 1 shows column 1 over the whole height.
    Sprite* sprite = AddSprite(0.0f, 0.0f, 1.0f, 1.0f, glm::vec4(1.0f));
    sprite->SetSprite("cellsNoRows");
    sprite->SetFrame(1);
    ASSERT_NE(sprite->spriteSource, nullptr);
    EXPECT_EQ(sprite->spriteSource->rows, 0);
    DrawFrame();

    EXPECT_TRUE(Near(At(PixelX(0.0f), PixelY(0.2f)), {0, 255, 0}));
    EXPECT_TRUE(Near(At(PixelX(0.0f), PixelY(-0.2f)), {255, 0, 255}));
}

TEST_F(SpritePassEngineTest, ImagesOfOneToFourChannelsShowTheirRowsInPlace)
{
    struct Case
    {
        std::string source;
        // Top, middle and bottom row as drawn over black.
        std::vector<Pixel> rows;
    };
    const std::vector<Case> cases = {
        {"gray", {{50, 50, 50}, {150, 150, 150}, {250, 250, 250}}},
        {"grayAlpha", {{60, 60, 60}, {180, 180, 180}, {120, 120, 120}}},
        {"rgb", {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}},
    };
    StartWindowed();
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        Sprite* sprite = AddSprite(-0.6f + 0.6f * static_cast<float>(i), 0.0f, 0.5f, 1.5f, glm::vec4(1.0f));
        sprite->SetSprite(cases[i].source);
    }
    Sprite* rgba = AddSprite(0.0f, 0.875f, 0.5f, 0.2f, glm::vec4(1.0f));
    rgba->SetSprite("rgba");
    DrawFrame();

    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].source);
        const int x = PixelX(-0.6f + 0.6f * static_cast<float>(i));
        EXPECT_TRUE(Near(At(x, PixelY(0.5f)), cases[i].rows[0], 10));
        EXPECT_TRUE(Near(At(x, PixelY(0.0f)), cases[i].rows[1], 10));
        EXPECT_TRUE(Near(At(x, PixelY(-0.5f)), cases[i].rows[2], 10));
    }
    EXPECT_TRUE(Near(At(PixelX(0.0f), PixelY(0.925f)), {255, 64, 0}, 10));
    EXPECT_TRUE(Near(At(PixelX(0.0f), PixelY(0.825f)), {0, 64, 255}, 10));
}

TEST_F(SpritePassEngineTest, TextSpriteSourceDrawsItsGlyphsInItsColour)
{
    StartWindowed();
    Sprite* sprite = AddSprite(0.0f, 0.0f, 1.0f, 0.5f, glm::vec4(1.0f));
    sprite->SetSprite("label");
    ASSERT_NE(sprite->spriteSource, nullptr);
    DrawFrame();

    int green = 0;
    int other = 0;
    for (int y = PixelY(0.25f); y < PixelY(-0.25f); y += 4)
    {
        for (int x = PixelX(-0.5f); x < PixelX(0.5f); x += 4)
        {
            const Pixel p = At(x, y);
            if (p.g > 200 && p.r < 40 && p.b < 40)
                ++green;
            else if (p.r > 40 || p.b > 40)
                ++other;
        }
    }
    // "HI" covers a good share of its quad, in green only; the rest is transparent.
    EXPECT_GT(green, 500);
    EXPECT_EQ(other, 0);
    EXPECT_TRUE(Near(At(PixelX(0.0f), PixelY(0.4f)), kBlack));
}

TEST_F(SpritePassEngineTest, GlyphTextureOfAFontDrawsThroughSetTextureId)
{
    StartWindowed();
    Font* font = AssetLibrary::GetInstance()->GetFont("glyphs");
    ASSERT_NE(font, nullptr);
    const Glyph glyph = font->GetGlyph('H');
    ASSERT_NE(glyph.textureId, 0u);
    EXPECT_GT(glyph.width, 10);
    EXPECT_GT(glyph.rows, 10);

    Renderer* renderer = AssetLibrary::GetInstance()->GetRenderer("SolidRender");
    DrawFrame();
    renderer->SetTextureId(glyph.textureId);
    // The whole texture, as UI text asks for it.
    const glm::vec4 whole(0.0f, 0.0f, 1.0f, 1.0f);
    glUseProgram(renderer->program);
    glUniform4fv(renderer->texCoordShiftLocation, 1, &whole.x);
    glUseProgram(0);
    // The unit quad scaled to the whole viewport.
    renderer->SetTransform(glm::scale(glm::mat4(1.0f), glm::vec3(2.0f, 2.0f, 1.0f)));
    renderer->SetView(glm::mat4(1.0f));
    renderer->SetProjection(glm::mat4(1.0f));
    renderer->Draw(glm::vec4(1.0f), 1.0f);
    glFinish();

    // An H: its left stem fills the quad's left edge at mid-height, its crossbar crosses the middle column, and
    // the middle column is empty above the crossbar.
    EXPECT_TRUE(Near(At(PixelX(-0.9f), PixelY(0.0f)), {255, 255, 255}, 20));
    bool crossbar = false;
    for (float y = -0.3f; y <= 0.3f; y += 0.02f)
        crossbar = crossbar || Near(At(PixelX(0.0f), PixelY(y)), {255, 255, 255}, 20);
    EXPECT_TRUE(crossbar);
    EXPECT_TRUE(Near(At(PixelX(0.0f), PixelY(0.6f)), kBlack, 20));
}

TEST_F(SpritePassEngineTest, ShaderThatFailsToCompileIsTracedAndDrawsNothing)
{
    BreakShader("solid.frag", "#version 330 core\nthis is not a shader\n");
    StartWindowed();
    AddSprite(0.0f, 0.0f, 1.0f, 1.0f, {1.0f, 1.0f, 1.0f, 1.0f});
    DrawFrame();

    EXPECT_TRUE(Near(At(PixelX(0.0f), PixelY(0.0f)), kBlack));
    const std::vector<std::string> lines = TraceLines();
    bool compileLog = false;
    for (const std::string& line : lines)
        compileLog = compileLog || line.find("syntax error") != std::string::npos;
    EXPECT_TRUE(compileLog) << "the fragment shader's info log is not in the trace";
    // The log names lines only: the file is named before it.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Shader did not compile: Source/shaders/solid.frag"), lines.end());
    EXPECT_FALSE(AssetLibrary::GetInstance()->GetRenderer("SolidRender")->IsReady());
}

// A renderer whose program links but whose batched programs do not still draws its sprites, one by one, and says
// so once: the batched calls returned without drawing and every sprite vanished.
TEST_F(SpritePassEngineTest, SpritesOfARendererWithoutBatchedProgramsAreDrawnOneByOne)
{
    std::ifstream file(std::string(QUARRELWICK_SOURCE_DIR) + "/Source/Shaders/solid.frag");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t lineEnd = text.find('\n');
    ASSERT_NE(lineEnd, std::string::npos);
    text.insert(lineEnd + 1, "#ifdef BATCHED\n#error no batched programs here\n#endif\n");
    BreakShader("solid.frag", text);
    StartWindowed();
    const Renderer* solid = AssetLibrary::GetInstance()->GetRenderer("SolidRender");
    ASSERT_TRUE(solid->IsReady());
    ASSERT_FALSE(solid->IsBatchReady());
    AddSprite(-0.5f, 0.0f, 0.2f, 0.2f, {1.0f, 0.0f, 0.0f, 1.0f});
    AddSprite(0.5f, 0.0f, 0.2f, 0.2f, {0.0f, 0.0f, 1.0f, 1.0f}, 1);
    DrawFrame();
    DrawFrame();

    EXPECT_TRUE(Near(At(PixelX(-0.5f), PixelY(0.0f)), {255, 0, 0}));
    EXPECT_TRUE(Near(At(PixelX(0.5f), PixelY(0.0f)), {0, 0, 255}));
    const std::vector<std::string> lines = TraceLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "Renderer SolidRender has no batched programs; its sprites are drawn one by one"),
              1);
}

TEST_F(SpritePassEngineTest, GreyOutSparesThePlayerAndItsExemptObjectsOnly)
{
    StartWindowed();
    SceneSystem::InstanceIfCreated()->LoadScene("Greyout");
    // Full grey-out with no coloured circle: everything but the exempt names turns grey.
    Renderer* renderer = AssetLibrary::GetInstance()->GetRenderer("SolidRender");
    renderer->SetGrayscale(1.0f, 0.0f);
    DrawFrame();

    const Pixel red{255, 0, 0};
    const Pixel grey{76, 76, 76};
    EXPECT_TRUE(Near(At(PixelX(-0.6f), PixelY(0.0f)), red)) << "Player";
    EXPECT_TRUE(Near(At(PixelX(0.0f), PixelY(0.0f)), red)) << "bulletSmall";
    EXPECT_TRUE(Near(At(PixelX(0.6f), PixelY(0.0f)), grey)) << "EnemyPlayer: \"Player\" is not at its start";
    // The stored grey-out is put back after each exempt sprite.
    EXPECT_EQ(renderer->grayscaleAmount, 1.0f);
    float sent = 0.0f;
    glGetUniformfv(renderer->program, renderer->grayscaleLocation, &sent);
    EXPECT_EQ(sent, 1.0f);
    // The player's position went to the shader.
    float player[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glGetUniformfv(renderer->program, renderer->playerPositionLocation, player);
    EXPECT_FLOAT_EQ(player[0], -0.6f);
}

TEST_F(SpritePassEngineTest, CameraMessagesSetTheMatricesTheSpritesDrawWith)
{
    StartWindowed();
    GraphicsSystem* graphics = GraphicsSystem::InstanceIfCreated();
    const glm::mat4 moved = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f, 0.0f, 0.0f));
    CameraViewMsg view(moved);
    CameraProjMsg projection(glm::mat4(2.0f));
    EXPECT_TRUE(graphics->HandleMessage(&view));
    EXPECT_TRUE(graphics->HandleMessage(&projection));
    EXPECT_EQ(graphics->view, moved);
    EXPECT_EQ(graphics->projection, glm::mat4(2.0f));
    CamOrthView other(glm::mat4(3.0f));
    EXPECT_FALSE(graphics->HandleMessage(&other));
    EXPECT_EQ(graphics->view, moved);
}

TEST_F(SpritePassEngineTest, CircleRendererFillsTheInscribedCircleAndOutlinesItsRim)
{
    StartWindowed();
    Sprite* sprite = AddSprite(0.0f, 0.0f, 1.0f, 1.0f, {0.0f, 1.0f, 0.0f, 1.0f});
    sprite->SetRender("CircleRender");
    DrawFrame();
    EXPECT_TRUE(Near(At(PixelX(0.0f), PixelY(0.0f)), {0, 255, 0}));
    // The quad's corner lies outside the circle.
    EXPECT_TRUE(Near(At(PixelX(0.45f), PixelY(0.45f)), kBlack));

    Renderer* circle = AssetLibrary::GetInstance()->GetRenderer("CircleRender");
    DrawFrame();
    circle->DrawOutline({1.0f, 0.0f, 0.0f, 1.0f}, 1.0f);
    glFinish();
    // A thin ring just inside the rim; the middle stays as the fill left it.
    EXPECT_TRUE(Near(At(PixelX(0.49f), PixelY(0.0f)), {255, 0, 0}, 40));
    EXPECT_TRUE(Near(At(PixelX(0.0f), PixelY(0.0f)), {0, 255, 0}));
}

TEST_F(SpritePassEngineTest, BatchedDrawingMatchesDrawingOneByOnePixelForPixel)
{
    StartWindowed();
    // The player and its exempt objects among the grey-out's victims.
    SceneSystem::InstanceIfCreated()->LoadScene("Greyout");
    const std::vector<std::string> sheets = {"", "cells", "cells", "cellsLinear", "rgba", "gray", "label"};
    for (int i = 0; i < 90; ++i)
    {
        const float x = -0.9f + 0.19f * static_cast<float>(i % 10);
        const float y = -0.8f + 0.2f * static_cast<float>(i / 10);
        const glm::vec4 tint(0.3f + 0.07f * static_cast<float>(i % 10), 1.0f - 0.1f * static_cast<float>(i % 7),
                             0.2f + 0.09f * static_cast<float>(i % 9), i % 4 == 0 ? 0.6f : 1.0f);
        // Layers in a mixed order, -1 last; overlapping quads show both the layer order and the order within one.
        const int layers[] = {0, 2, 1, -1, 0};
        Sprite* sprite = AddSprite(x, y, 0.3f, 0.35f, tint, layers[i % 5]);
        // Runs of each renderer, so that batches break at renderer changes as well as at texture changes.
        if (i % 9 >= 6)
            sprite->SetRender("CircleRender");
        sprite->SetSprite(sheets[static_cast<std::size_t>(i / 3 % sheets.size())]);
        sprite->SetFrame(i % 8);
        sprite->SetFade(i % 6 == 0 ? 0.5f : 1.0f);
        if (i % 5 == 1)
            ComponentManager::GetInstance()
                ->Get<Transform>(sprite->GetId())
                ->SetRotation(15.0f * static_cast<float>(i));
    }
    // A soft circle of colour around the player, so that where it stands matters.
    AssetLibrary* assets = AssetLibrary::GetInstance();
    assets->GetRenderer("SolidRender")->SetGrayscale(0.8f, 6.8f);
    assets->GetRenderer("CircleRender")->SetGrayscale(1.5f, 6.5f);
    Renderer* circle = assets->GetRenderer("CircleRender");
    GraphicsSystem* graphics = GraphicsSystem::InstanceIfCreated();

    // Each path drawn after a frame like it, as every frame is: the grey-out's player position carries over.
    const auto drawWith = [&](bool batched)
    {
        graphics->batched = batched;
        DrawFrame();
        // Draws with whatever the pass left in the circle's programs, as the debug outlines do.
        circle->DrawOutline({1.0f, 1.0f, 0.0f, 1.0f}, 1.0f);
        glFinish();
        return ReadFrame();
    };
    drawWith(false);
    const std::vector<unsigned char> oneByOne = drawWith(false);
    const std::vector<unsigned char> batched = drawWith(true);

    ASSERT_EQ(oneByOne.size(), batched.size());
    const FrameComparison comparison = CompareFrames(oneByOne, batched);
    EXPECT_EQ(comparison.differing, 0u);
    // Most of the window is covered, so the comparison is not between two empty frames.
    EXPECT_GT(comparison.lit, oneByOne.size() / 4 / 2);
}

TEST_F(SpritePassEngineTest, FillsThatGreyNothingDrawWhatTheProgramDecidingPerDrawDraws)
{
    StartWindowed();
    // Textured and untextured sprites one by one, each with its own sheet cell, matrix and fade, so that every
    // uniform the plain fills take from the one-by-one program changes from draw to draw.
    const std::vector<std::string> sheets = {"", "cells", "cellsLinear", "rgba", "gray", "label"};
    for (int i = 0; i < 48; ++i)
    {
        const float x = -0.85f + 0.24f * static_cast<float>(i % 8);
        const float y = -0.75f + 0.28f * static_cast<float>(i / 8);
        const glm::vec4 tint(0.4f + 0.07f * static_cast<float>(i % 8), 1.0f - 0.1f * static_cast<float>(i % 6),
                             0.3f + 0.1f * static_cast<float>(i % 7), i % 3 == 0 ? 0.7f : 1.0f);
        Sprite* sprite = AddSprite(x, y, 0.3f, 0.4f, tint, i % 3);
        sprite->SetSprite(sheets[static_cast<std::size_t>(i) % sheets.size()]);
        sprite->SetFrame(i % 8);
        sprite->SetFade(i % 5 == 0 ? 0.5f : 1.0f);
        if (i % 4 == 1)
            ComponentManager::GetInstance()
                ->Get<Transform>(sprite->GetId())
                ->SetRotation(12.0f * static_cast<float>(i));
    }
    // Then a text's glyphs, drawn together over the sprites.
    Font* font = AssetLibrary::GetInstance()->GetFont("glyphs");
    ASSERT_NE(font, nullptr);
    std::vector<Renderer::GlyphQuad> quads;
    float left = -0.8f;
    for (const char c : std::string("HIH"))
    {
        const Glyph glyph = font->GetGlyph(c);
        glm::mat4 matrix(1.0f);
        matrix[0][0] = 0.002f * static_cast<float>(glyph.width);
        matrix[1][1] = 0.004f * static_cast<float>(glyph.rows);
        matrix[3][0] = left;
        matrix[3][1] = 0.1f;
        quads.push_back({glyph.textureId, matrix});
        left += 0.002f * static_cast<float>(glyph.advance);
    }
    Renderer* renderer = AssetLibrary::GetInstance()->GetRenderer("SolidRender");
    ASSERT_NE(renderer->PlainFillProgram(true), 0u);
    ASSERT_NE(renderer->PlainFillProgram(false), 0u);
    GraphicsSystem::InstanceIfCreated()->batched = false;

    // Greyed with a circle of colour wider than the window, the program that decides per draw works the grey-out
    // out and changes nothing; ungreyed, the plain fills draw.
    const auto drawWith = [&](float grey)
    {
        renderer->SetGrayscale(grey, 1.0e6f);
        DrawFrame();
        renderer->DrawGlyphs(quads, {1.0f, 0.8f, 0.2f, 1.0f}, 0.9f);
        glFinish();
        return ReadFrame();
    };
    const std::vector<unsigned char> decided = drawWith(1.0f);
    const std::vector<unsigned char> plain = drawWith(0.0f);
    // The plain fill that samples drew the glyphs: it holds the last one's matrix.
    glm::mat4 last(0.0f);
    const GLuint sampling = renderer->PlainFillProgram(true);
    glGetUniformfv(sampling, glGetUniformLocation(sampling, "transform"), glm::value_ptr(last));
    EXPECT_EQ(last, quads.back().transform);

    ASSERT_EQ(decided.size(), plain.size());
    const FrameComparison comparison = CompareFrames(decided, plain);
    EXPECT_EQ(comparison.differing, 0u);
    EXPECT_GT(comparison.lit, decided.size() / 4 / 3);
}

TEST_F(SpritePassEngineTest, BatchedFrameAfterALargerOneShowsOnlyItsOwnSprites)
{
    StartWindowed();
    // A full frame, then one with most of its sprites gone: the batch buffers keep the larger frame's size, and
    // nothing of that frame may show in the smaller one.
    std::vector<int> ids;
    for (int i = 0; i < 200; ++i)
    {
        const float x = -0.95f + 0.1f * static_cast<float>(i % 20);
        const float y = -0.9f + 0.2f * static_cast<float>(i / 20);
        Sprite* sprite = AddSprite(x, y, 0.08f, 0.15f, {1.0f, 0.1f * static_cast<float>(i % 10), 0.5f, 1.0f});
        if (i % 7 == 0)
            sprite->SetRender("CircleRender");
        if (i % 10 == 3)
            sprite->SetSprite("cells");
        ids.push_back(sprite->GetId());
    }
    GraphicsSystem* graphics = GraphicsSystem::InstanceIfCreated();
    graphics->batched = true;
    DrawFrame();
    ComponentManager* components = ComponentManager::GetInstance();
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        if (i % 5 != 0)
            components->RemoveEntity(ids[i]);
    }

    CompareBatchedWithOneByOne();
    // A removed sprite's place is empty; a kept one's is not.
    EXPECT_TRUE(Near(At(PixelX(-0.85f), PixelY(-0.9f)), kBlack));
    EXPECT_FALSE(Near(At(PixelX(-0.95f), PixelY(-0.9f)), kBlack));
}

TEST_F(SpritePassEngineTest, BatchThatOutgrowsItsBufferWithinAFrameKeepsTheSpritesWrittenBefore)
{
    StartWindowed();
    // Far more sprites than a fresh batch buffer holds, in the first frame: the buffer grows several times while
    // the frame is written, and every sprite written before a growth must still draw.
    for (int i = 0; i < 1500; ++i)
    {
        const float x = -0.98f + 0.04f * static_cast<float>(i % 50);
        const float y = -0.95f + 0.065f * static_cast<float>(i / 50);
        const glm::vec4 tint(0.2f + 0.016f * static_cast<float>(i % 50), 0.3f + 0.02f * static_cast<float>(i / 50),
                             1.0f - 0.1f * static_cast<float>(i % 7), 1.0f);
        AddSprite(x, y, 0.03f, 0.05f, tint);
    }
    // A quarter of the window at least is covered.
    EXPECT_GT(CompareBatchedWithOneByOne().lit, 1280u * 720u / 4u);
}

TEST_F(SpritePassEngineTest, SpriteFollowsATransformThatReplacedItsOwnBetweenFrames)
{
    StartWindowed();
    Sprite* sprite = AddSprite(-0.5f, 0.0f, 0.2f, 0.2f, {1.0f, 1.0f, 1.0f, 1.0f});
    DrawFrame();
    ASSERT_FALSE(Near(At(PixelX(-0.5f), PixelY(0.0f)), kBlack));
    // A new transform filed under the sprite's id: the next frame draws with it, not with the one it displaced.
    auto* moved = static_cast<Transform*>(Transform::Create());
    moved->SetId(sprite->GetId());
    moved->SetPosition(0.5f, 0.0f);
    moved->SetScale(0.2f, 0.2f);
    ComponentManager::GetInstance()->AddComponent(moved);
    DrawFrame();
    glFinish();
    EXPECT_TRUE(Near(At(PixelX(-0.5f), PixelY(0.0f)), kBlack));
    EXPECT_FALSE(Near(At(PixelX(0.5f), PixelY(0.0f)), kBlack));
}

// Runs whose sprites are all drawn at least 1.5 pixels a texel, turned or not, go out without their texture's mip
// levels, and show the pixels that drawing them one by one with the levels gives. The one-texel checker makes
// every level below the full-size image a colour of its own, so reading one where the draw is not magnified
// would show.
TEST_F(SpritePassEngineTest, MagnifiedRunsLeaveTheMipLevelsOutAndKeepTheirPixels)
{
    StartWindowed();
    struct Case
    {
        float pixelsPerTexel;
        float degrees;
        const char* source;
        bool magnified;
    };
    // The camera is the identity, so a sprite turns in clip space, which the window stretches to 16:9: turned,
    // it is sheared, and 2 pixels a texel turned by 45 degrees is stretched only 1.32 pixels a texel the least way.
    const std::vector<Case> cases = {
        {1.5f, 0.0f, "checker", true},
        {3.25f, 45.0f, "checker", true},
        {1.6f, 0.0f, "checkerDefault", true},
        {2.5f, 30.0f, "checkerDefault", true},
        {3.0f, 10.0f, "checkerDefault", true},
        {2.0f, 45.0f, "checker", false},
        {1.45f, 0.0f, "checker", false},
        {1.0f, 45.0f, "checker", false},
        {0.75f, 20.0f, "checkerDefault", false},
        {4.0f, 0.0f, "cellsNearest", false},
        {1.0f, 0.0f, "label", false},
    };
    AssetLibrary* assets = AssetLibrary::GetInstance();
    std::vector<Sprite*> sprites;
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const Case& c = cases[i];
        const Texture* texture = assets->GetSpriteSource(c.source)->GetTexture();
        const float x = -0.75f + 0.4f * static_cast<float>(i % 4);
        const float y = 0.6f - 0.6f * static_cast<float>(i / 4);
        // Window pixels to clip units: 640 across and 360 up.
        Sprite* sprite =
            AddSprite(x, y, static_cast<float>(texture->GetWidth()) * c.pixelsPerTexel / 640.0f,
                      static_cast<float>(texture->GetHeight()) * c.pixelsPerTexel / 360.0f, {1.0f, 1.0f, 1.0f, 1.0f});
        sprite->SetSprite(c.source);
        ComponentManager::GetInstance()->Get<Transform>(sprite->GetId())->SetRotation(c.degrees);
        sprites.push_back(sprite);
        // An untextured speck between, so that each case is a run of its own.
        AddSprite(0.95f, -0.95f, 0.01f, 0.01f, {0.5f, 0.5f, 0.5f, 1.0f});
    }
    EXPECT_GT(CompareBatchedWithOneByOne().lit, 11u * 500u);

    // What the batched frame decided for each sprite, through its matrices.
    Renderer* renderer = assets->GetRenderer("SolidRender");
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << cases[i].source << " at " << cases[i].pixelsPerTexel << " pixels a texel, "
                                        << cases[i].degrees << " degrees");
        const glm::mat4& matrix = ComponentManager::GetInstance()->Get<Transform>(sprites[i]->GetId())->GetMatrix();
        SpriteInstance instance;
        instance.xAxis = glm::vec2(matrix[0]);
        instance.yAxis = glm::vec2(matrix[1]);
        instance.translation = glm::vec2(matrix[3]);
        instance.texCoordShift = Renderer::FrameCell(1, 1, 0);
        EXPECT_EQ(renderer->DrawsMagnified(instance, assets->GetSpriteSource(cases[i].source)), cases[i].magnified);
    }
}
