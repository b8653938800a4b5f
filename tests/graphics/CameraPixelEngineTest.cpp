#include <cstdint>
#include <string>

#include <glad/gl.h>
#include <gtest/gtest.h>

#include "core/TimeSystem.h"
#include "graphics/CameraSystem.h"
#include "graphics/GraphicsSystem.h"
#include "graphics/RenderFixture.h"
#include "platform/PlatformSystem.h"

namespace
{
// The camera fixture: a green "Marker" at the world origin and a red "Player" at (40, -20), both 10 units square,
// seen through the camera's own matrices in a 1280 x 720 window. Frames last 50 ms of the test's clock.
class CameraPixelEngineTest : public RenderFixture
{
protected:
    std::string FixtureName() const override { return "camera"; }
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

    void Frame()
    {
        now += 50;
        Step();
    }
    // Draws the sprite pass with whatever matrices the graphics system holds, without swapping.
    void Draw()
    {
        PlatformSystem::InstanceIfCreated()->Render();
        GraphicsSystem::InstanceIfCreated()->Render();
        glFinish();
    }
    // Where a world point lands in the window (origin top left) for the camera as it stands.
    static glm::ivec2 OnScreen(float x, float y)
    {
        const CameraSystem* camera = CameraSystem::InstanceIfCreated();
        const glm::vec3 eye = camera->GetPosition();
        const float halfHeight = camera->GetZoom();
        const float halfWidth = halfHeight * 1280.0f / 720.0f;
        return {static_cast<int>(640.0f + (x - eye.x) / halfWidth * 640.0f),
                static_cast<int>(360.0f - (y - eye.y) / halfHeight * 360.0f)};
    }

    // Starting the clock at 0 keeps the first frame times at 0 rather than the whole time since start.
    std::uint64_t now = 0;
};

const Pixel kRed{255, 0, 0};
const Pixel kGreen{0, 255, 0};
const Pixel kBlack{0, 0, 0};
} // namespace

TEST_F(CameraPixelEngineTest, SpritesMoveOnScreenAsTheCameraFollowsThePlayer)
{
    StartWindowed();
    Frame();
    Frame();
    const CameraSystem* camera = CameraSystem::InstanceIfCreated();
    const GraphicsSystem* graphics = GraphicsSystem::InstanceIfCreated();

    // Part of the way there: the camera has left the origin but not reached the player.
    Frame();
    const glm::vec3 partway = camera->GetPosition();
    ASSERT_GT(partway.x, 1.0f);
    ASSERT_LT(partway.x, 39.0f);
    EXPECT_EQ(graphics->view, camera->GetView());
    EXPECT_EQ(graphics->projection, camera->GetProjection());
    Draw();
    const glm::ivec2 player = OnScreen(40.0f, -20.0f);
    const glm::ivec2 marker = OnScreen(0.0f, 0.0f);
    EXPECT_TRUE(Near(At(player.x, player.y), kRed));
    EXPECT_TRUE(Near(At(marker.x, marker.y), kGreen));
    EXPECT_TRUE(Near(At(640 - 60, 360), kBlack));

    // Settled: the player sits in the middle of the window and the marker is 40 units left of it, 20 up.
    for (int i = 0; i < 40; ++i)
        Frame();
    EXPECT_NEAR(camera->GetPosition().x, 40.0f, 1e-3f);
    EXPECT_NEAR(camera->GetPosition().y, -20.0f, 1e-3f);
    EXPECT_EQ(graphics->view, camera->GetView());
    Draw();
    const float pixelsPerUnit = 360.0f / 135.0f;
    EXPECT_TRUE(Near(At(640, 360), kRed));
    EXPECT_TRUE(
        Near(At(640 - static_cast<int>(40.0f * pixelsPerUnit), 360 - static_cast<int>(20.0f * pixelsPerUnit)), kGreen));
    EXPECT_TRUE(Near(At(640 + 20, 360), kBlack)) << "the player is 10 units wide";
}

TEST_F(CameraPixelEngineTest, ZoomingOutShrinksTheSpritesOnScreen)
{
    StartWindowed();
    for (int i = 0; i < 40; ++i)
        Frame();
    Draw();
    // 10 units at height 135: about 26 pixels across.
    EXPECT_TRUE(Near(At(640 + 11, 360), kRed));

    CameraSystem::InstanceIfCreated()->SetZoom(-2000.0f); // 2000 units per second, 50 ms: far out, then clamped
    Frame();
    EXPECT_EQ(CameraSystem::InstanceIfCreated()->GetZoom(), 200.0f);
    Draw();
    // At height 200 the same 10 units are 18 pixels across.
    EXPECT_TRUE(Near(At(640 + 6, 360), kRed));
    EXPECT_TRUE(Near(At(640 + 11, 360), kBlack));
}
