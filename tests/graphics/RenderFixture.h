// The engine in a temporary folder with the "render" data, our shaders and fonts, and a windowed 1280 x 720
// window; draws frames without swapping them so that the pixels can be read back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "support/EngineFixture.h"

class Sprite;

struct Pixel
{
    int r = 0;
    int g = 0;
    int b = 0;
};

class RenderFixture : public EngineFixture
{
protected:
    std::string FixtureName() const override { return "render"; }
    void SetUp() override;

    // Writes the saved full-screen choice, starts the engine and steps one frame so that queued messages land.
    void StartWindowed(bool fullscreen = false);
    // The platform's clear and the sprite pass, with identity camera matrices: world units are then clip space.
    void DrawFrame();
    // The colour at window pixel (x, y), origin top left.
    Pixel At(int x, int y) const;
    // The whole window as RGBA rows, bottom row first.
    std::vector<unsigned char> ReadFrame() const;
    // A live entity with a sprite and a transform (position and size in clip space) and no scene entity.
    Sprite* AddSprite(float x, float y, float width, float height, const glm::vec4& color, int layer = 0);
    // Tests share one X display, and the game pauses itself when its window loses the focus to another test's:
    // this takes the focus back (call it before a frame).
    static void HoldFocus();
    // Replaces the linked shader folder with a copy whose named file holds text.
    void BreakShader(const std::string& fileName, const std::string& text);
    // Copies the game's own Data/ over the fixture's, all but the fonts folder, which the fixture already links.
    void CopyGameData();

    int nextId = 100000;
};

// Two read-backs of one size compared pixel by pixel (RGB).
struct FrameComparison
{
    std::size_t differing = 0;
    // Pixels not black in the first frame, so that a test can tell it did not compare two empty frames.
    std::size_t lit = 0;
};
FrameComparison CompareFrames(const std::vector<unsigned char>& first, const std::vector<unsigned char>& second);

// Colours within tolerance of each other, per channel.
::testing::AssertionResult Near(const Pixel& actual, const Pixel& expected, int tolerance = 6);
