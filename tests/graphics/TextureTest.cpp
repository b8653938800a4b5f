#include <glad/gl.h>
#include <gtest/gtest.h>

#include "graphics/Texture.h"

TEST(TextureFormatTest, ChannelCountsGetMatchingPixelFormats)
{
    EXPECT_EQ(Texture::FormatForChannels(1), static_cast<GLenum>(GL_RED));
    EXPECT_EQ(Texture::FormatForChannels(2), static_cast<GLenum>(GL_RG));
    EXPECT_EQ(Texture::FormatForChannels(3), static_cast<GLenum>(GL_RGB));
    EXPECT_EQ(Texture::FormatForChannels(4), static_cast<GLenum>(GL_RGBA));
}
