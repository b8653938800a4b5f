// A sprite source whose texture is one line of text rendered by SDL2_ttf.
#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "graphics/SpriteSource.h"

class SpriteSourceText : public SpriteSource
{
public:
    SpriteSourceText() = default;
    ~SpriteSourceText() override = default;

    // The object factory's creator for "spriteSourceText".
    static SpriteSourceText* Create() { return new SpriteSourceText(); }

    // Reads a catalogue entry (the current node) and renders its text.
    void Read(Stream& stream) override;
    void Write(Stream& stream) override;

    std::string fontPath;
    std::string text;
    glm::vec4 fontColor{0.0f, 0.0f, 0.0f, 0.0f};
};
