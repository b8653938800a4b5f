// Draws the scrolling background, whose colour and texture every scene file may set for all scenes.
#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "core/System.h"
#include "graphics/Sprite.h"

class BackgroundSystem : public SingletonSystem<BackgroundSystem>
{
public:
    BackgroundSystem();
    ~BackgroundSystem() override;

    bool Initialize() override;
    void Update(float dt) override;
    void Render() override;

    // The background is global state: these act on the running instance and do nothing without one.
    static void SetBackgroundColor(const glm::vec4& color);
    // The empty name leaves the background untextured.
    static void SetBackgroundTexture(const std::string& name);
    static glm::vec4 GetBackgroundColor();
    // The catalogue name of the background's sprite sheet, "" when it has none.
    static std::string GetBackgroundTextureName();

    const Sprite& GetSprite() const { return sprite; }

private:
    // The look of the background quad; not an entity's, so the ComponentManager does not hold it.
    Sprite sprite;
};
