// A sprite sheet: one texture divided into rows x cols frames, numbered row by row from the top left.
#pragma once

#include "core/Object.h"

class Texture;

class SpriteSource : public Object
{
public:
    SpriteSource();
    ~SpriteSource() override;
    SpriteSource(const SpriteSource&) = delete;
    SpriteSource& operator=(const SpriteSource&) = delete;

    // The object factory's creator for "spriteSource".
    static SpriteSource* Create() { return new SpriteSource(); }

    // Reads a catalogue entry (the current node) and loads its image.
    void Read(Stream& stream) override;
    void Write(Stream& stream) override;

    Texture* GetTexture() const { return texture; }
    int GetRows() const { return rows; }
    int GetCols() const { return cols; }

    int rows = 1;
    int cols = 1;

protected:
    Texture* texture;
};
