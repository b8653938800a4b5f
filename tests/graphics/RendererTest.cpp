#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/vec4.hpp>
#include <gtest/gtest.h>

#include "graphics/Renderer.h"

TEST(RendererFrameCellTest, FramesCountRowByRowAndEmptySheetsCountAsOneCell)
{
    struct Case
    {
        int rows, cols, frame;
        glm::vec4 expected;
    };
    const std::vector<Case> cases = {
        {.rows = 2, .cols = 4, .frame = 5, .expected = {0.25f, 0.5f, 0.5f, 1.0f}},
        {.rows = 1, .cols = 1, .frame = 0, .expected = {0.0f, 1.0f, 1.0f, 2.0f}},
        {.rows = 2, .cols = 4, .frame = 0, .expected = {0.0f, 1.0f, 0.25f, 1.5f}},
        {.rows = 1, .cols = 6, .frame = 3, .expected = {0.5f, 1.0f, 2.0f / 3.0f, 2.0f}},
        // A catalogue entry without "rows" or "cols" reads 0: one row or one column, no division by zero.
        {.rows = 0, .cols = 4, .frame = 2, .expected = {0.5f, 1.0f, 0.75f, 2.0f}},
        {.rows = 2, .cols = 0, .frame = 1, .expected = {0.0f, 0.5f, 1.0f, 1.0f}},
        {.rows = 0, .cols = 0, .frame = 0, .expected = {0.0f, 1.0f, 1.0f, 2.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rows << " x " << c.cols << " frame " << c.frame);
        const glm::vec4 cell = Renderer::FrameCell(c.rows, c.cols, c.frame);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(cell[i], c.expected[i]);
    }
}

// A quad of 16 x 16 texels drawn at a given scale in pixels a texel, turned by an angle, through an orthographic
// view of a 1280 x 720 window, or through a perspective one looking straight down.
TEST(RendererMagnificationTest, OnlyQuadsFaceOnAtLeastOneAndAHalfPixelsATexelEverywhereAreMagnified)
{
    const glm::vec2 viewport(1280.0f, 720.0f);
    const glm::mat4 pixelsToClip = glm::ortho(0.0f, 1280.0f, 0.0f, 720.0f, -1.0f, 1.0f);
    // At distance 10 with a 90-degree field of view, 10 world units span half the window's height.
    const glm::mat4 lookingDown = glm::perspective(glm::radians(90.0f), 1280.0f / 720.0f, 0.1f, 100.0f) *
                                  glm::lookAt(glm::vec3(0.0f, 0.0f, 10.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    const float pixelsPerUnit = 360.0f / 10.0f;
    struct Case
    {
        const char* what;
        bool perspective;
        float acrossScale, upScale, degrees;
        // Tilts the quad out of the view's plane, in radians about its x axis.
        float tilt;
        float texelsAcross, texelsUp;
        bool magnified;
    };
    const std::vector<Case> cases = {
        {"two pixels a texel", false, 2.0f, 2.0f, 0.0f, 0.0f, 16.0f, 16.0f, true},
        {"at the margin", false, 1.5f, 1.5f, 0.0f, 0.0f, 16.0f, 16.0f, true},
        {"just under it", false, 1.49f, 1.49f, 0.0f, 0.0f, 16.0f, 16.0f, false},
        {"turned by 45 degrees", false, 1.51f, 1.51f, 45.0f, 0.0f, 16.0f, 16.0f, true},
        {"turned, just under", false, 1.49f, 1.49f, 30.0f, 0.0f, 16.0f, 16.0f, false},
        {"mirrored both ways", false, -3.0f, -2.0f, 0.0f, 0.0f, 16.0f, 16.0f, true},
        {"stretched one way only", false, 4.0f, 1.2f, 20.0f, 0.0f, 16.0f, 16.0f, false},
        {"a sheet cell of 4 texels", false, 1.0f, 1.0f, 0.0f, 0.0f, 4.0f, 4.0f, false},
        {"minified", false, 0.5f, 0.5f, 0.0f, 0.0f, 16.0f, 16.0f, false},
        {"no texels", false, 2.0f, 2.0f, 0.0f, 0.0f, 0.0f, 16.0f, false},
        {"seen from above at 2", true, 2.0f, 2.0f, 10.0f, 0.0f, 16.0f, 16.0f, true},
        {"seen from above at 1.4", true, 1.4f, 1.4f, 0.0f, 0.0f, 16.0f, 16.0f, false},
        {"tilted away", true, 3.0f, 3.0f, 0.0f, 0.5f, 16.0f, 16.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The quad's own matrix, in window pixels or world units.
        const float unit = c.perspective ? 1.0f / pixelsPerUnit : 1.0f;
        glm::mat4 quad = glm::translate(glm::mat4(1.0f), c.perspective ? glm::vec3(1.0f, -2.0f, 0.0f)
                                                                      : glm::vec3(640.0f, 360.0f, 0.0f));
        quad = glm::rotate(quad, glm::radians(c.degrees), glm::vec3(0.0f, 0.0f, 1.0f));
        quad = glm::rotate(quad, c.tilt, glm::vec3(1.0f, 0.0f, 0.0f));
        quad = glm::scale(quad, glm::vec3(c.acrossScale * c.texelsAcross * unit, c.upScale * c.texelsUp * unit, 1.0f));
        const glm::mat4 toClip = (c.perspective ? lookingDown : pixelsToClip) * quad;
        EXPECT_EQ(Renderer::ShowsMagnified(toClip[3], toClip[0], toClip[1], viewport, {c.texelsAcross, c.texelsUp}),
                  c.magnified);
    }
    // Big enough, but behind the eye, or in a view of no size.
    const glm::vec4 across(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec4 up(0.0f, 1.0f, 0.0f, 0.0f);
    EXPECT_TRUE(Renderer::ShowsMagnified({0.0f, 0.0f, 0.0f, 1.0f}, across, up, viewport, {1.0f, 1.0f}));
    EXPECT_FALSE(Renderer::ShowsMagnified({0.0f, 0.0f, 0.0f, -1.0f}, across, up, viewport, {1.0f, 1.0f}));
    EXPECT_FALSE(Renderer::ShowsMagnified({0.0f, 0.0f, 0.0f, 1.0f}, across, up, {0.0f, 0.0f}, {1.0f, 1.0f}));
}
