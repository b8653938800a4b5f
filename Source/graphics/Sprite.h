// How an entity looks: its renderer, sprite sheet and frame, colour, opacity and draw layer.
#pragma once

#include <cstdint>
#include <string>

#include <glm/vec4.hpp>

#include "core/Component.h"

class SpriteSource;

class Sprite : public Component
{
public:
    static constexpr ComponentType kType = ComponentType::Sprite;

    Sprite() : Component(kType) {}
    // Copies the look; the sheet is asked for again by name from the asset library.
    Sprite(const Sprite& source);
    Sprite& operator=(const Sprite&) = delete;
    ~Sprite() override = default;

    // Takes the source's renderer, colour, frame, layer, fade and sheet (asked for again by name); the id and
    // the owner stay.
    void CopyLook(const Sprite& source);

    static Sprite* Create() { return new Sprite(); }
    Component* Clone() const override { return new Sprite(*this); }

    // Reads the member "sprite" of the current node.
    void Read(Stream& stream) override;
    void Write(Stream& stream) override;

    void SetColor(float r, float g, float b, float a) { color = glm::vec4(r, g, b, a); }
    glm::vec4 GetColor() const { return color; }
    // The catalogue's sheet of that name; the empty name, or one the catalogue lacks, leaves no sheet.
    void SetSprite(const std::string& sourceName);
    SpriteSource* GetSpriteSource() const { return spriteSource; }
    std::uint32_t GetFrame() const { return frame; }
    void SetFrame(int value) { frame = static_cast<std::uint32_t>(value); }
    std::uint32_t GetLayer() const { return layer; }
    void SetLayer(int value) { layer = static_cast<std::uint32_t>(value); }
    std::string GetRender() const { return renderer; }
    void SetRender(const std::string& name) { renderer = name; }
    float GetFade() const { return fade; }
    void SetFade(float value) { fade = value; }

    std::string renderer = "SolidRender";
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    std::uint32_t frame = 0;
    // Lower layers draw first; compared unsigned, so -1 draws last.
    std::uint32_t layer = 0;
    float fade = 1.0f;
    // An asset of the library, not owned.
    SpriteSource* spriteSource = nullptr;

protected:
    // For UI nodes, which look like sprites but are filed as their own component type.
    explicit Sprite(ComponentType type) : Component(type) {}
};
