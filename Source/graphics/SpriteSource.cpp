#include "graphics/SpriteSource.h"

#include <string>

#include "core/AssetLibrary.h"
#include "core/ObjectFactory.h"
#include "core/Stream.h"
#include "core/Trace.h"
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
    // Pixel art can ask for plain nearest sampling, which also spares the software rasterizer the per-pixel choice
    // between mip levels that the default filters make.
    if (stream.HasMember("nearest"))
    {
        bool nearest = false;
        if (!stream.ReadBool("nearest", nearest))
            Trace::Print("[Render]\"nearest\" is not a bool for texture: %s", imagePath.c_str());
        else if (nearest)
            texture->UseNearestFilter();
    }
}

void SpriteSource::Write(Stream& stream)
{
    stream.WriteInt("rows", rows);
    stream.WriteInt("cols", cols);
    stream.WriteString("texture", texture->path);
}

namespace
{
// The catalogue's sprite sources, made by the factory's sprite-source creators.
[[maybe_unused]] const bool spriteSourceMakersInstalled = []
{
    AssetLibrary::Makers& makers = AssetLibrary::GetMakers();
    makers.spriteSource = [](const char* type, Stream& entry, const std::string& name)
    {
        // Both creators make sprite sources, so the cast is exact.
        auto* source = static_cast<SpriteSource*>(ObjectFactory::GetInstance()->BuildFromStream(type, entry));
        if (source)
            source->SetName(name);
        return source;
    };
    makers.freeSpriteSource = [](SpriteSource* source) { delete source; };
    return true;
}();
} // namespace
