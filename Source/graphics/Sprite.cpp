/*
 * Reads, writes and copies a sprite's look; the sheet is always stored and copied by name and
 * looked up again in the asset library.
 */
#include "graphics/Sprite.h"

#include "core/AssetLibrary.h"
#include "core/Stream.h"
#include "graphics/SpriteSource.h"

Sprite::Sprite(const Sprite& source) : Component(source)
{
    CopyLook(source);
}

void Sprite::CopyLook(const Sprite& source)
{
    if (&source == this)
        return;
    renderer = source.renderer;
    color = source.color;
    frame = source.frame;
    layer = source.layer;
    fade = source.fade;
    // A null sheet stays null; otherwise the copy gets the library's sheet of the same name, which
    // is none if the library lacks it.
    spriteSource =
        source.spriteSource ? AssetLibrary::GetInstance()->GetSpriteSource(source.spriteSource->GetName()) : nullptr;
}

void Sprite::Read(Stream& stream)
{
    stream.EnterMember("sprite");
    color = stream.ReadVec4("color");
    std::string sourceName;
    // An absent or empty name keeps the sheet already set, whereas SetSprite clears it on an empty
    // name.
    if (stream.ReadString("spriteSource", sourceName) && !sourceName.empty())
        spriteSource = AssetLibrary::GetInstance()->GetSpriteSource(sourceName);
    int frameValue = 0;
    stream.ReadInt("frame", frameValue);
    frame = static_cast<std::uint32_t>(frameValue);
    int layerValue = 0;
    // Layer, like fade below, keeps its current value when the stream lacks the member.
    if (stream.ReadInt("layer", layerValue))
        layer = static_cast<std::uint32_t>(layerValue);
    if (stream.HasMember("fade"))
    {
        double fadeValue = 0.0;
        stream.ReadDouble("fade", fadeValue);
        fade = static_cast<float>(fadeValue);
    }
    // Cleared first, so a stream without a renderer member does not keep the previous renderer's
    // name.
    renderer.clear();
    stream.ReadString("renderer", renderer);
    stream.Pop();
}

void Sprite::Write(Stream& stream)
{
    stream.BeginObject("sprite");
    stream.WriteVec4("color", color);
    if (spriteSource)
        stream.WriteString("spriteSource", spriteSource->GetName());
    stream.WriteInt("frame", static_cast<int>(frame));
    stream.WriteInt("layer", static_cast<int>(layer));
    stream.WriteString("renderer", renderer);
    stream.WriteDouble("fade", static_cast<double>(fade));
    stream.Pop();
}

void Sprite::SetSprite(const std::string& sourceName)
{
    spriteSource = sourceName.empty() ? nullptr : AssetLibrary::GetInstance()->GetSpriteSource(sourceName);
}
