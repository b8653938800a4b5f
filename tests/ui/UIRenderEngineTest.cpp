#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include <glad/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "core/AssetLibrary.h"
#include "core/ComponentManager.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "core/Transform.h"
#include "graphics/Font.h"
#include "graphics/Renderer.h"
#include "graphics/RenderFixture.h"
#include "platform/PlatformSystem.h"
#include "support/PrivateDisplay.h"
#include "support/PushedEvents.h"
#include "ui/UIButton.h"
#include "ui/UISystem.h"
#include "ui/UIText.h"

namespace
{
// The UI pass on a 1280 x 720 window, where the UI unit (x, y) lands on pixel (640 + 1.778x, 360 - 1.778y).
class UIRenderEngineTest : public RenderFixture
{
protected:
    std::string FixtureName() const override { return "ui"; }

    void SetUp() override
    {
        ASSERT_TRUE(display.Started()) << "Xvfb did not start";
        RenderFixture::SetUp();
    }

    // A live entity at (x, y) with a transform of the size given and the node as its UI root.
    void AddRoot(UIObject* root, float x, float y, float width, float height)
    {
        const int id = nextId++;
        auto* transform = static_cast<Transform*>(Transform::Create());
        transform->SetId(id);
        transform->SetPosition(x, y);
        transform->SetScale(width, height);
        root->SetId(id);
        ComponentManager* components = ComponentManager::GetInstance();
        components->AddComponent(transform);
        components->AddComponent(root);
        MessageSystem::PostMessage(new EntityId(id));
    }

    // The platform's clear and the UI pass, not swapped.
    void DrawUI()
    {
        PlatformSystem::InstanceIfCreated()->Render();
        UISystem::InstanceIfCreated()->Render();
        glFinish();
    }

    static bool IsGreen(const Pixel& pixel) { return pixel.g > 150 && pixel.r < 90 && pixel.b < 90; }

    // An X server of this test's own: on a shared display the real pointer's place, reported whenever another
    // test's window appears or leaves under it, would undo the motions pushed here.
    PrivateDisplay display;
};

TEST_F(UIRenderEngineTest, AHoveredButtonShowsItsBrighterColourAndTheOldOneAfterwards)
{
    StartWindowed();
    auto* button = new UIButton();
    button->color = glm::vec4(0.4f, 0.2f, 0.2f, 1.0f);
    AddRoot(button, 100.0f, 0.0f, 60.0f, 40.0f);
    Step(2);
    DrawUI();
    const int centreX = 640 + static_cast<int>(100.0f * 1280.0f / 720.0f);
    EXPECT_TRUE(Near(At(centreX, 360), {102, 51, 51}));

    PushedEvents::Motion(centreX, 360);
    Step(2);
    ASSERT_TRUE(button->IsHovered());
    DrawUI();
    EXPECT_TRUE(Near(At(centreX, 360), {153, 76, 76}));
    // Hovering also makes it 8 % larger: 60 units are 107 pixels wide, 115 when hovered.
    EXPECT_TRUE(Near(At(centreX + 55, 360), {153, 76, 76}));

    PushedEvents::Motion(200, 360);
    Step(2);
    DrawUI();
    EXPECT_FALSE(button->IsHovered());
    EXPECT_TRUE(Near(At(centreX, 360), {102, 51, 51}));
    EXPECT_TRUE(Near(At(centreX + 55, 360), {0, 0, 0}));
}

// A negative scale, which the editor takes, mirrors a button's picture: it is still hovered where it is drawn.
TEST_F(UIRenderEngineTest, AMirroredButtonIsHoveredWhereItIsDrawn)
{
    StartWindowed();
    auto* button = new UIButton();
    button->color = glm::vec4(0.4f, 0.2f, 0.2f, 1.0f);
    button->changeScale = false;
    button->SetScaleOffset(-button->GetScaleOffset().x, button->GetScaleOffset().y);
    AddRoot(button, 100.0f, 0.0f, 60.0f, -40.0f);
    Step(2);
    DrawUI();
    // 60 by 40 units are 107 by 71 pixels.
    const int centreX = 640 + static_cast<int>(100.0f * 1280.0f / 720.0f);
    const int nearCornerX = centreX + 45;
    const int nearCornerY = 360 + 28;
    EXPECT_TRUE(Near(At(nearCornerX, nearCornerY), {102, 51, 51}));

    PushedEvents::Motion(nearCornerX, nearCornerY);
    Step(2);
    EXPECT_TRUE(button->IsHovered());
    PushedEvents::Motion(centreX - 45, 360 - 28);
    Step(2);
    EXPECT_TRUE(button->IsHovered());
    PushedEvents::Motion(centreX + 70, 360);
    Step(2);
    EXPECT_FALSE(button->IsHovered());
}

TEST_F(UIRenderEngineTest, TextAlignmentPlacesTheLineAgainstItsCentrePoint)
{
    StartWindowed();
    auto* text = new UIText();
    text->SetText("HHH");
    text->SetSize(48);
    text->color = glm::vec4(0.0f, 1.0f, 0.0f, 1.0f);
    text->anchor = static_cast<int>(TextAnchor::Top);
    AddRoot(text, 0.0f, 0.0f, 1.0f, 1.0f);

    struct Row
    {
        const char* name;
        TextAlignment alignment;
        // Where the lit run along the glyphs' middle row may start and end, in pixels.
        int firstMin, firstMax, lastMin, lastMax;
    };
    // Three capital H of 48 units are about 3 x 39 = 117 units (208 pixels) wide.
    const Row rows[] = {
        {.name = "Left",
         .alignment = TextAlignment::Left,
         .firstMin = 640,
         .firstMax = 655,
         .lastMin = 820,
         .lastMax = 860},
        {.name = "Center",
         .alignment = TextAlignment::Center,
         .firstMin = 520,
         .firstMax = 550,
         .lastMin = 730,
         .lastMax = 760},
        {.name = "Right",
         .alignment = TextAlignment::Right,
         .firstMin = 420,
         .firstMax = 460,
         .lastMin = 620,
         .lastMax = 640},
    };
    // With the Top anchor the baseline is the centre line; the middle of an H stands about 17 units above it.
    const int row = 360 - 30;
    for (const Row& c : rows)
    {
        SCOPED_TRACE(c.name);
        text->alignment = static_cast<int>(c.alignment);
        DrawUI();
        int first = -1;
        int last = -1;
        for (int x = 0; x < 1280; ++x)
        {
            if (!IsGreen(At(x, row)))
                continue;
            if (first < 0)
                first = x;
            last = x;
        }
        EXPECT_GE(first, c.firstMin);
        EXPECT_LE(first, c.firstMax);
        EXPECT_GE(last, c.lastMin);
        EXPECT_LE(last, c.lastMax);
        EXPECT_FALSE(IsGreen(At(640 + (c.alignment == TextAlignment::Right ? 2 : -2), 360 + 10)))
            << "nothing is drawn below the baseline";
    }
}
// A text's glyphs go to the GL together, with the program kept current; the pixels and the state left behind must
// be those of the one-by-one calls they stand for. Scales below and above the font's size put pixel centres on
// texel edges of the nearest sampling, the space and a glyph-less character draw empty quads, and the fade shows
// in the blending.
TEST_F(UIRenderEngineTest, GlyphsDrawnTogetherMatchTheOneByOneCallsPixelForPixel)
{
    StartWindowed();
    AssetLibrary* assets = AssetLibrary::GetInstance();
    Font* font = assets->GetFont("CaesarDressing-Regular");
    Renderer* renderer = assets->GetRenderer("SolidRender");
    ASSERT_TRUE(font && renderer && renderer->IsReady());
    const glm::mat4 lens = glm::ortho(-640.0f, 640.0f, -360.0f, 360.0f);
    renderer->SetView(glm::mat4(1.0f));
    renderer->SetOrtho(lens);
    renderer->SetProjection(lens);

    std::vector<Renderer::GlyphQuad> quads;
    float x = -600.0f;
    int index = 0;
    for (const float scale : {0.4f, 1.0f, 1.3f})
        for (const char c : std::string("Wg 9") + static_cast<char>(0xC3))
        {
            const Glyph glyph = font->GetGlyph(c);
            glm::mat4 matrix(1.0f);
            matrix[0][0] = static_cast<float>(glyph.width) * scale;
            matrix[1][1] = static_cast<float>(glyph.rows) * scale;
            matrix[3][0] = x + 0.37f * static_cast<float>(index);
            matrix[3][1] = 100.0f - 40.0f * scale + 0.21f * static_cast<float>(index++);
            quads.push_back({glyph.textureId, matrix});
            x += static_cast<float>(glyph.advance) * scale;
        }
    const glm::vec4 color(0.9f, 0.6f, 0.3f, 1.0f);
    const float fade = 0.7f;

    // The frame drawn, the texture the renderer keeps and its program's transform afterwards.
    const auto draw = [&](const std::function<void()>& glyphs) {
        PlatformSystem::InstanceIfCreated()->Render();
        glyphs();
        glFinish();
        glm::mat4 transform(0.0f);
        glGetUniformfv(renderer->program, renderer->transformLocation, glm::value_ptr(transform));
        return std::tuple(ReadFrame(), renderer->boundTexture, transform);
    };
    const auto [together, togetherTexture, togetherTransform] =
        draw([&] { renderer->DrawGlyphs(quads, color, fade); });
    const auto [oneByOne, oneByOneTexture, oneByOneTransform] = draw([&] {
        for (const Renderer::GlyphQuad& quad : quads)
        {
            renderer->SetTextureId(quad.texture);
            renderer->SetTexCoordShift(glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
            renderer->SetTransform(quad.transform);
            renderer->Draw(color, fade);
        }
    });
    const FrameComparison comparison = CompareFrames(oneByOne, together);
    EXPECT_GT(comparison.lit, 3000u) << "the glyphs were drawn";
    EXPECT_EQ(comparison.differing, 0u);
    EXPECT_EQ(togetherTexture, oneByOneTexture);
    EXPECT_EQ(togetherTransform, oneByOneTransform);
    EXPECT_TRUE(renderer->textureSampled);
}
} // namespace

namespace
{
// A name such as "Zoë Ñúñez" is UTF-8: its accented letters are drawn, each as the one glyph of its code point, as
// wide as the plain letters and with their marks above them. Only codes 0 to 127 used to have glyphs, so the
// accented letters were left out.
TEST_F(UIRenderEngineTest, AccentedLettersAreDrawnAsWideAsThePlainOnesWithTheirMarks)
{
    StartWindowed();
    auto* text = new UIText();
    text->SetSize(48);
    text->color = glm::vec4(0.0f, 1.0f, 0.0f, 1.0f);
    text->anchor = static_cast<int>(TextAnchor::Top);
    AddRoot(text, -150.0f, 0.0f, 1.0f, 1.0f);

    struct Drawn
    {
        int first = -1;
        int last = -1;
        int lit = 0;
    };
    const auto draw = [&](const char* line)
    {
        text->SetText(line);
        DrawUI();
        Drawn drawn;
        for (int y = 360 - 110; y < 360 + 20; ++y)
        {
            for (int x = 0; x < 1280; ++x)
            {
                if (!IsGreen(At(x, y)))
                    continue;
                ++drawn.lit;
                drawn.first = drawn.first < 0 ? x : std::min(drawn.first, x);
                drawn.last = std::max(drawn.last, x);
            }
        }
        return drawn;
    };
    const Drawn plain = draw("Zoe Nunez");
    const Drawn accented = draw("Zo\xC3\xAB \xC3\x91\xC3\xBA\xC3\xB1"
                                "ez");
    ASSERT_GT(plain.lit, 500);
    EXPECT_NEAR(accented.first, plain.first, 2);
    EXPECT_NEAR(accented.last, plain.last, 4) << "each accented letter advances as its plain letter does";
    EXPECT_GT(accented.lit, plain.lit + 40) << "the diaeresis, tilde and acute are drawn";
}
} // namespace
