// Draws the scrolling background: one textured quad that follows the camera while its texture window moves with
// the camera position, so the repeated pattern stays put in the world. Every scene file may set its colour and
// texture, for all scenes.
#pragma once

#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "core/System.h"
#include "core/Transform.h"
#include "graphics/Sprite.h"

class Renderer;
class Texture;

class BackgroundSystem : public SingletonSystem<BackgroundSystem>
{
public:
    BackgroundSystem();
    ~BackgroundSystem() override;

    // The catalogue sheet "background", unless a scene read before this already chose one.
    bool Initialize() override;
    // Centres the quad on the camera.
    void Update(float dt) override;
    void Render() override;
    // CameraViewMsg and CameraProjMsg give the camera matrices.
    bool HandleMessage(Message* message) override;

    // The background is global state: these act on the running instance and do nothing without one.
    static void SetBackgroundColor(const glm::vec4& color);
    // The empty name leaves the background untextured.
    static void SetBackgroundTexture(const std::string& name);
    static glm::vec4 GetBackgroundColor();
    // The catalogue name of the background's sprite sheet, "" when it has none.
    static std::string GetBackgroundTextureName();

    // The world point under the lower-left corner of the view, on the plane z = 0.
    static glm::vec2 ScreenToWorld();
    // The texture window for a quad centred at (x, y): one repeat per tile / tileRepeat world units.
    glm::vec4 TexCoordShift(float x, float y) const;

    // Whether drawing the quad through renderer, as set up for it, would set every pixel of the viewport to the
    // sprite's colour: the plain fill, untextured, opaque, not greyed, and covering the whole view.
    bool PaintsTheViewPlain(const Renderer& renderer);
    // Whether the quad, drawn through renderer as set up for it, shows every texel of its texture magnified
    // (Renderer::ShowsMagnified), so that it may be drawn without the texture's mip levels.
    bool ShowsItsTextureMagnified(const Renderer& renderer);
    // Whether every pixel the quad draws through renderer is wholly opaque: the plain fill, at full alpha and
    // fade, untextured or with a texture without see-through texels.
    bool DrawsOpaque(const Renderer& renderer) const;

    const Sprite& GetSprite() const { return sprite; }
    Sprite& GetSprite() { return sprite; }
    const Transform& GetTransform() const { return transform; }

    // When the quad would only paint the whole view in one colour, a clear paints it instead: the same pixels for
    // a fraction of a software renderer's work. Tests turn it off to compare.
    bool clearsWhenPlain = true;
    float tileRepeat = 2.0f;
    float tileWidth = 1.0f;
    float tileHeight = 1.0f;
    glm::mat4 view{0.0f};
    glm::mat4 projection{1.0f};

private:
    // From the quad's own units to clip space, through ortho instead while the UI has left the program in
    // screen space.
    glm::mat4 ToClip(const Renderer& renderer);
    // The texture of the background's sprite source, if it has one.
    const Texture* Picture() const;

    // Sets the viewport's pixels (within any scissor box) to the colour, leaving the clear colour and scissor as
    // they were.
    static void ClearViewport(const glm::vec4& color);

    // Position and size of the quad.
    Transform transform;
    // The look of the background quad; not an entity's, so the ComponentManager does not hold it.
    Sprite sprite;
    // Set once a scene has chosen the texture, so that start-up does not replace the first scene's choice.
    bool textureChosen = false;
};
