#include "graphics/SpriteSource.h"

#include <string>

#include "core/Stream.h"
#include "graphics/Renderer.h"
#include "graphics/Texture.h"

SpriteSource::SpriteSource() : Object("SpriteSource"), texture(new Texture())
{
}

SpriteSource::~SpriteSource()
{
    if (texture->id && Renderer::HasContext())
        glDeleteTextures(1, &texture->id);
    delete texture;
}

void SpriteSource::Read(Stream& stream)
{
    rows = 0;
    cols = 0;
    stream.ReadInt("rows", rows);
    stream.ReadInt("cols", cols);
    bool linear = true;
    if (stream.HasMember("linear") && !stream.ReadBool("linear", linear))
        linear = false;
    std::string imagePath;
    stream.ReadString("texture", imagePath);
    texture->LoadImage(imagePath, linear);
}

void SpriteSource::Write(Stream& stream)
{
    stream.WriteInt("rows", rows);
    stream.WriteInt("cols", cols);
    stream.WriteString("texture", texture->path);
}
