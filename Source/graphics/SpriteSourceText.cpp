/*
 * Reads a text sprite source's catalogue entry and has its texture render the text, so the
 * texture's image is the rendered line. Write stores the same five keys that Read takes.
 */
#include "graphics/SpriteSourceText.h"

#include "core/Stream.h"
#include "graphics/Texture.h"

void SpriteSourceText::Read(Stream& stream)
{
    rows = 0;
    cols = 0;
    stream.ReadInt("rows", rows);
    stream.ReadInt("cols", cols);
    // A key of the wrong kind empties the field; a missing key leaves it alone.
    if (stream.HasMember("fontPath") && !stream.ReadString("fontPath", fontPath))
        fontPath.clear();
    if (stream.HasMember("text") && !stream.ReadString("text", text))
        text.clear();
    fontColor = stream.ReadVec4("fontColor");
    // Runs only after every field is read, so the texture gets this entry's font, text and colour.
    texture->LoadText(fontPath, text, fontColor);
}

void SpriteSourceText::Write(Stream& stream)
{
    stream.WriteInt("rows", rows);
    stream.WriteInt("cols", cols);
    stream.WriteString("fontPath", fontPath);
    stream.WriteString("text", text);
    stream.WriteVec4("fontColor", fontColor);
}
