#include <vector>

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
