/*
 * Checks the image helpers of Texture: the GL pixel format picked for one to four channels,
 * halving a tightly packed image by averaging each 2 x 2 block with rounding, and the test of
 * whether every texel is fully opaque. It then loads image files without a window to check the
 * opacity flag a load sets.
 */
#include <string>
#include <utility>
#include <vector>

#include <glad/gl.h>
#include <gtest/gtest.h>

#include "graphics/Texture.h"
#include "support/TempWorkspace.h"

TEST(TextureFormatTest, ChannelCountsGetMatchingPixelFormats)
{
    EXPECT_EQ(Texture::FormatForChannels(1), static_cast<GLenum>(GL_RED));
    EXPECT_EQ(Texture::FormatForChannels(2), static_cast<GLenum>(GL_RG));
    EXPECT_EQ(Texture::FormatForChannels(3), static_cast<GLenum>(GL_RGB));
    EXPECT_EQ(Texture::FormatForChannels(4), static_cast<GLenum>(GL_RGBA));
}

namespace
{
// One halving case: a packed source image and the expected result, whose sides are the source's
// halved but kept at least one, so 4 x 1 gives 2 x 1 and 1 x 3 gives 1 x 1.
struct HalveCase
{
    const char* name;
    int width;
    int height;
    int channels;
    std::vector<unsigned char> pixels;
    std::vector<unsigned char> half;
};

class TextureHalveTest : public testing::TestWithParam<HalveCase>
{
};

TEST_P(TextureHalveTest, EachTexelIsTheRoundedMeanOfTheTexelsItCovers)
{
    const HalveCase& row = GetParam();
    // The whole vector is compared, so a wrong output size fails as well as a wrong texel; in the
    // RGB case the first output texel is (0 + 4 + 8 + 12) / 4 = 6 in each channel.
    EXPECT_EQ(Texture::HalveImage(row.pixels.data(), row.width, row.height, row.channels), row.half);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TextureHalveTest,
    testing::Values(
        // Channels stay apart; 1 + 2 + 3 + 4 = 10 rounds 2.5 up to 3.
        HalveCase{"TwoByTwoRgbaToOne", 2, 2, 4, {1, 0, 255, 10, 2, 0, 255, 20, 3, 0, 255, 30, 4, 255, 255, 40},
                  {3, 64, 255, 25}},
        // Rows are packed without padding, whatever the channel count.
        HalveCase{"FourByTwoRgbToTwoByOne", 4, 2, 3,
                  {0, 0, 0, 4, 4, 4, 100, 0, 0, 100, 0, 0, 8, 8, 8, 12, 12, 12, 100, 0, 0, 100, 0, 0},
                  {6, 6, 6, 100, 0, 0}},
        // An odd last column is left out, as halving the width does.
        HalveCase{"ThreeByTwoGreyDropsTheLastColumn", 3, 2, 1, {10, 20, 250, 30, 40, 250}, {25}},
        // One texel high: the pairs along the row alone.
        HalveCase{"FourByOneGreyAndAlpha", 4, 1, 2, {0, 255, 2, 255, 200, 0, 100, 0}, {1, 255, 150, 0}},
        HalveCase{"OneByThreeGreyToOneByOne", 1, 3, 1, {7, 9, 200}, {8}}),
    [](const testing::TestParamInfo<HalveCase>& info) { return std::string(info.param.name); });
} // namespace

TEST(TextureOpacityTest, OnlyImagesWithoutASeeThroughTexelAreOpaque)
{
    struct Case
    {
        const char* name;
        int width, height, channels;
        std::vector<unsigned char> pixels;
        bool opaque;
    };
    // Only two- and four-channel images carry alpha, in their last channel, and a single texel
    // below 255 makes the image see-through.
    const std::vector<Case> cases = {
        {"grey has no alpha", 2, 1, 1, {0, 10}, true},
        {"RGB has no alpha", 1, 1, 3, {0, 0, 0}, true},
        {"RGBA all at 255", 2, 1, 4, {1, 2, 3, 255, 4, 5, 6, 255}, true},
        {"RGBA with one texel at 254", 2, 1, 4, {1, 2, 3, 255, 4, 5, 6, 254}, false},
        {"grey and alpha all at 255", 2, 1, 2, {0, 255, 128, 255}, true},
        {"grey and alpha, the last at 128", 2, 1, 2, {255, 255, 255, 128}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Texture::AllOpaque(c.pixels.data(), c.width, c.height, c.channels), c.opaque);
    }
    // Loaded from files, without a window: the decoded image decides. Images load from inside ./Data/ only.
    TempWorkspace workspace("render");
    for (const auto& [file, opaque] : {std::pair{"grayalpha.png", false}, std::pair{"rgba.png", true},
                                       std::pair{"gray.png", true}, std::pair{"none.png", false}})
    {
        SCOPED_TRACE(file);
        // A new Texture for each file, so the flag cannot carry over from the previous load.
        Texture texture;
        texture.LoadImage(std::string("Data/images/") + file, true);
        EXPECT_EQ(texture.IsOpaque(), opaque);
    }
}
