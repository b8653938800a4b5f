#include <cmath>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <glad/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "core/AssetLibrary.h"
#include "core/ComponentManager.h"
#include "core/SceneSystem.h"
#include "core/TimeSystem.h"
#include "core/Transform.h"
#include "graphics/BackgroundSystem.h"
#include "graphics/CameraSystem.h"
#include "graphics/RenderFixture.h"
#include "graphics/Renderer.h"
#include "graphics/SpriteSource.h"
#include "platform/PlatformSystem.h"

namespace
{
// The background fixture: a "Player" the camera follows and the sheet "quadrants" (red, green over blue, yellow)
// behind it, in white. Frames last 50 ms of the test's clock.
class BackgroundSystemEngineTest : public RenderFixture
{
protected:
    std::string FixtureName() const override { return "background"; }
    void SetUp() override
    {
        RenderFixture::SetUp();
        TimeSystem::SetClock([this] { return now; });
    }
    void TearDown() override
    {
        RenderFixture::TearDown();
        TimeSystem::SetClock(nullptr);
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            now += 50;
            Step();
        }
    }
    // The window up and the background showing the "quadrants" picture; the renderer that draws it.
    Renderer* StartOverThePicture()
    {
        StartWindowed();
        BackgroundSystem::SetBackgroundTexture("quadrants");
        Frames(2);
        return AssetLibrary::GetInstance()->GetRenderer("SolidRender");
    }
    // The clear and the background alone.
    void DrawBackground()
    {
        PlatformSystem::InstanceIfCreated()->Render();
        BackgroundSystem::InstanceIfCreated()->Render();
        glFinish();
    }
    void MovePlayer(float x, float y)
    {
        const int id = SceneSystem::InstanceIfCreated()->GetEntityId("Player");
        ComponentManager::GetInstance()->Get<Transform>(id)->SetPosition(x, y);
        // Long enough for the camera to settle on it.
        Frames(60);
    }
    // The world point under window pixel (x, y), for the camera looking straight down from its zoom height.
    static glm::vec2 WorldAt(int x, int y)
    {
        const CameraSystem* camera = CameraSystem::InstanceIfCreated();
        const glm::vec3 eye = camera->GetPosition();
        const float halfHeight = camera->GetZoom();
        const float halfWidth = halfHeight * 1280.0f / 720.0f;
        return {eye.x + ((static_cast<float>(x) + 0.5f) / 640.0f - 1.0f) * halfWidth,
                eye.y + (1.0f - (static_cast<float>(y) + 0.5f) / 360.0f) * halfHeight};
    }

    std::uint64_t now = 0;
};

// The fixture sheet repeats every 400 x 225 world units, fixed in the world. Picture rows run top down, texture v
// bottom up.
const Pixel kQuadrants[2][2] = {{{255, 0, 0}, {0, 255, 0}}, {{0, 0, 255}, {255, 255, 0}}};

float Wrap(float value)
{
    return value - std::floor(value);
}

// The quadrant colour the background should show at a world point, or false near a quadrant edge, where the
// magnification filter blends.
bool ExpectedAt(const glm::vec2& world, Pixel& colour)
{
    const float u = Wrap(world.x / 400.0f);
    const float v = Wrap(world.y / 225.0f);
    const auto nearEdge = [](float t) { return std::fabs(t - 0.5f) < 0.06f || t < 0.06f || t > 0.94f; };
    if (nearEdge(u) || nearEdge(v))
        return false;
    colour = kQuadrants[v < 0.5f ? 1 : 0][u < 0.5f ? 0 : 1];
    return true;
}
} // namespace

TEST_F(BackgroundSystemEngineTest, PatternStaysFixedInTheWorldWhileTheCameraMoves)
{
    StartWindowed();
    const BackgroundSystem* background = BackgroundSystem::InstanceIfCreated();
    ASSERT_NE(background->GetSprite().GetSpriteSource(), nullptr);
    EXPECT_EQ(background->GetSprite().GetSpriteSource()->GetName(), "quadrants")
        << "start-up keeps the first scene's choice";

    // Positions chosen so that the camera move shifts the pattern by a fraction of a repeat on screen.
    const glm::vec2 stops[] = {{40.0f, -20.0f}, {140.0f, 36.0f}, {-290.0f, -170.0f}};
    Pixel before[3][5];
    for (int s = 0; s < 3; ++s)
    {
        SCOPED_TRACE(testing::Message() << "camera at " << stops[s].x << ", " << stops[s].y);
        MovePlayer(stops[s].x, stops[s].y);
        ASSERT_NEAR(CameraSystem::InstanceIfCreated()->GetPosition().x, stops[s].x, 0.01f);
        ASSERT_NEAR(CameraSystem::InstanceIfCreated()->GetPosition().y, stops[s].y, 0.01f);
        const glm::vec4 quad = background->GetTransform().GetPosition();
        EXPECT_EQ(quad, glm::vec4(CameraSystem::InstanceIfCreated()->GetPosition().x,
                                  CameraSystem::InstanceIfCreated()->GetPosition().y, 0.0f, 1.0f));
        EXPECT_EQ(background->GetTransform().GetScale(), glm::vec4(800.0f, 450.0f, 0.0f, 0.0f));
        DrawBackground();

        int checked = 0;
        for (int y = 20; y < 720; y += 45)
        {
            for (int x = 20; x < 1280; x += 45)
            {
                Pixel expected;
                if (!ExpectedAt(WorldAt(x, y), expected))
                    continue;
                ++checked;
                EXPECT_TRUE(Near(At(x, y), expected, 12)) << "pixel " << x << ", " << y;
            }
        }
        EXPECT_GT(checked, 200);
        for (int i = 0; i < 5; ++i)
            before[s][i] = At(200 + 220 * i, 360);
    }
    // The same window pixels show other parts of the pattern once the camera has moved.
    int changed = 0;
    for (int i = 0; i < 5; ++i)
        changed += !Near(before[0][i], before[1][i], 12) || !Near(before[1][i], before[2][i], 12);
    EXPECT_GT(changed, 0);
}

TEST_F(BackgroundSystemEngineTest, TextureWindowFollowsTheCameraPosition)
{
    StartWindowed();
    const BackgroundSystem* background = BackgroundSystem::InstanceIfCreated();
    struct Case
    {
        float x, y;
        glm::vec4 expected;
    };
    const Case cases[] = {
        {400.0f, 225.0f, {1.0f, 1.0f, 3.0f, 3.0f}},
        // fmod keeps the sign, so the window starts below 0 left of the origin.
        {-200.0f, 0.0f, {-0.5f, 0.0f, 1.5f, 2.0f}},
        {1000.0f, -112.5f, {0.5f, -0.5f, 2.5f, 1.5f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        const glm::vec4 window = background->TexCoordShift(c.x, c.y);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(window[i], c.expected[i]);
    }
}

TEST_F(BackgroundSystemEngineTest, EmptyTextureNameLeavesAPlainQuadInTheBackgroundColour)
{
    StartWindowed();
    BackgroundSystem::SetBackgroundTexture("");
    BackgroundSystem::SetBackgroundColor({0.0f, 0.5f, 1.0f, 1.0f});
    Frames(2);
    DrawBackground();
    EXPECT_TRUE(Near(At(100, 100), {0, 128, 255}));
    EXPECT_TRUE(Near(At(1200, 650), {0, 128, 255}));
    EXPECT_EQ(BackgroundSystem::GetBackgroundTextureName(), "");
}

TEST_F(BackgroundSystemEngineTest, ScreenToWorldGivesTheLowerLeftCornerOfTheView)
{
    StartWindowed();
    MovePlayer(140.0f, 36.0f);
    const CameraSystem* camera = CameraSystem::InstanceIfCreated();
    const float halfHeight = camera->GetZoom();
    const float halfWidth = halfHeight * 1280.0f / 720.0f;
    const glm::vec2 corner = BackgroundSystem::ScreenToWorld();
    EXPECT_NEAR(corner.x, camera->GetPosition().x - halfWidth, 0.05f);
    EXPECT_NEAR(corner.y, camera->GetPosition().y - halfHeight, 0.05f);
}

TEST_F(BackgroundSystemEngineTest, APlainBackgroundPaintsExactlyWhatItsQuadWould)
{
    struct Case
    {
        const char* name;
        glm::vec4 color;
        float fade = 1.0f;
        bool textured = false;
        float grey = 0.0f;
        // Shrinks the projection: below 0.5 the quad no longer covers the view.
        float projectionScale = 1.0f;
        bool letterboxed = false;
        bool cleared;
    };
    const std::vector<Case> cases = {
        {.name = "opaque", .color = {0.2f, 0.5f, 0.8f, 1.0f}, .cleared = true},
        {.name = "components between bytes", .color = {0.1f, 0.3333f, 0.999f, 1.0f}, .cleared = true},
        {.name = "components out of range", .color = {1.5f, -0.2f, 0.5019608f, 1.0f}, .cleared = true},
        {.name = "letterboxed", .color = {0.7f, 0.6f, 0.1f, 1.0f}, .letterboxed = true, .cleared = true},
        {.name = "just covering", .color = {0.3f, 0.3f, 0.9f, 1.0f}, .projectionScale = 0.6f, .cleared = true},
        {.name = "translucent", .color = {0.2f, 0.5f, 0.8f, 0.5f}, .cleared = false},
        {.name = "faded", .color = {0.2f, 0.5f, 0.8f, 1.0f}, .fade = 0.5f, .cleared = false},
        {.name = "greyed", .color = {0.2f, 0.5f, 0.8f, 1.0f}, .grey = 0.5f, .cleared = false},
        {.name = "textured", .color = {1.0f, 1.0f, 1.0f, 1.0f}, .textured = true, .cleared = false},
        {.name = "smaller than the view", .color = {0.2f, 0.5f, 0.8f, 1.0f}, .projectionScale = 0.4f,
         .cleared = false},
    };
    StartWindowed();
    BackgroundSystem* background = BackgroundSystem::InstanceIfCreated();
    Renderer* renderer = AssetLibrary::GetInstance()->GetRenderer("SolidRender");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BackgroundSystem::SetBackgroundTexture(c.textured ? "quadrants" : "");
        BackgroundSystem::SetBackgroundColor(c.color);
        Frames(2);
        background->GetSprite().SetFade(c.fade);
        renderer->SetGrayscale(c.grey, 40.0f);
        const glm::mat4 projection = background->projection;
        background->projection = glm::scale(projection, glm::vec3(c.projectionScale, c.projectionScale, 1.0f));
        if (c.letterboxed)
            glViewport(160, 0, 960, 720); // as a 4:3 screen's bars would leave it

        const auto drawWith = [&](bool clears)
        {
            background->clearsWhenPlain = clears;
            DrawBackground();
            return ReadFrame();
        };
        const std::vector<unsigned char> drawn = drawWith(false);
        const std::vector<unsigned char> cleared = drawWith(true);
        EXPECT_EQ(background->PaintsTheViewPlain(*renderer), c.cleared);
        ASSERT_EQ(drawn.size(), cleared.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < drawn.size(); i += 4)
            differing += std::equal(&drawn[i], &drawn[i] + 3, &cleared[i]) ? 0 : 1;
        EXPECT_EQ(differing, 0u);
        // The bars and the uncovered edges stay black, so the comparison is not between two full clears.
        if (c.letterboxed || c.projectionScale < 0.5f)
        {
            EXPECT_TRUE(Near(At(5, 360), {0, 0, 0}));
        }

        background->projection = projection;
        renderer->SetGrayscale(0.0f, 0.0f);
        background->GetSprite().SetFade(1.0f);
        glViewport(0, 0, 1280, 720);
    }
    background->clearsWhenPlain = true;
}

// The floor's repeats are drawn without their mip levels while each texel covers 1.5 pixels or more: the sheet's
// 16 texels span 400 world units, some 1,070 pixels at the default zoom; drawn 100 times across the quad (1.3
// pixels a texel), or seen from a view tilted off the floor, it needs the levels again.
TEST_F(BackgroundSystemEngineTest, TheQuadLeavesTheMipLevelsOutOnlyWhileItMagnifiesItsPicture)
{
    Renderer* renderer = StartOverThePicture();
    BackgroundSystem* background = BackgroundSystem::InstanceIfCreated();
    EXPECT_TRUE(background->ShowsItsTextureMagnified(*renderer));

    background->tileRepeat = 100.0f;
    EXPECT_FALSE(background->ShowsItsTextureMagnified(*renderer));
    background->tileRepeat = 2.0f;

    const glm::mat4 view = background->view;
    background->view = glm::rotate(view, 0.3f, glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_FALSE(background->ShowsItsTextureMagnified(*renderer));
    background->view = view;

    // Untextured, there is nothing to sample.
    BackgroundSystem::SetBackgroundTexture("");
    EXPECT_FALSE(background->ShowsItsTextureMagnified(*renderer));
}

// An opaque picture at full alpha is drawn unblended, which gives the pixels the blended draw gives, and blending
// is back on for what comes after; faded, it is blended as before.
TEST_F(BackgroundSystemEngineTest, AnOpaquePictureDrawsUnblendedWithTheSamePixels)
{
    Renderer* renderer = StartOverThePicture();
    BackgroundSystem* background = BackgroundSystem::InstanceIfCreated();
    ASSERT_TRUE(background->DrawsOpaque(*renderer));
    DrawBackground();
    const std::vector<unsigned char> unblended = ReadFrame();
    EXPECT_TRUE(glIsEnabled(GL_BLEND));

    // The same quad, as the background left the renderer set up, drawn blended.
    PlatformSystem::InstanceIfCreated()->Render();
    renderer->Draw(background->GetSprite().color, background->GetSprite().fade);
    glFinish();
    const FrameComparison comparison = CompareFrames(unblended, ReadFrame());
    EXPECT_EQ(comparison.differing, 0u);
    EXPECT_GT(comparison.lit, 1280u * 720u / 2u);

    background->GetSprite().SetFade(0.5f);
    EXPECT_FALSE(background->DrawsOpaque(*renderer));
    background->GetSprite().SetFade(1.0f);
    BackgroundSystem::SetBackgroundColor({1.0f, 1.0f, 1.0f, 0.9f});
    EXPECT_FALSE(background->DrawsOpaque(*renderer));
}
