#include "graphics/BackgroundSystem.h"

#include <cmath>

#include <glm/glm.hpp>

#include "core/AssetLibrary.h"
#include "graphics/CameraSystem.h"
#include "graphics/Renderer.h"
#include "graphics/SpriteSource.h"

namespace
{
constexpr float kQuadWidth = 800.0f;
constexpr float kQuadHeight = 450.0f;
} // namespace

BackgroundSystem::BackgroundSystem()
{
}

BackgroundSystem::~BackgroundSystem() = default;

bool BackgroundSystem::Initialize()
{
    transform.SetScale(1.0f, 1.0f);
    if (!textureChosen)
        sprite.SetSprite("background");
    sprite.SetRender("SolidRender");
    return true;
}

void BackgroundSystem::Update(float)
{
    CameraSystem* camera = CameraSystem::GetInstance();
    if (!camera)
        return;
    const glm::vec3 eye = camera->GetPosition();
    transform.SetPosition(eye.x, eye.y);
    tileWidth = kQuadWidth;
    tileHeight = kQuadHeight;
    transform.SetScale(kQuadWidth, kQuadHeight);
}

glm::vec4 BackgroundSystem::TexCoordShift(float x, float y) const
{
    // fmod keeps the sign of x, so the window runs on smoothly across 0.
    const float c = std::fmod(x / tileWidth, 1.0f);
    const float d = std::fmod(y / tileHeight, 1.0f);
    return {c * tileRepeat, d * tileRepeat, c * tileRepeat + tileRepeat, d * tileRepeat + tileRepeat};
}

void BackgroundSystem::Render()
{
    AssetLibrary* assets = AssetLibrary::GetInstance();
    Renderer* renderer = assets ? assets->GetRenderer(sprite.renderer) : nullptr;
    if (!renderer)
        return;
    const glm::vec4 position = transform.GetPosition();
    renderer->SetSpriteSource(sprite.spriteSource);
    renderer->SetTexCoordShift(TexCoordShift(position.x, position.y));
    renderer->SetView(view);
    // Its own projection: a scene without world sprites would otherwise leave the renderer without one.
    renderer->SetProjection(projection);
    renderer->SetTransform(transform.GetMatrix());
    renderer->Draw(sprite.color, sprite.fade);
    renderer->DrawOutline(sprite.color, sprite.fade);
}

bool BackgroundSystem::HandleMessage(Message* message)
{
    return CameraSystem::ReceiveMatrices(message, view, projection);
}

void BackgroundSystem::SetBackgroundColor(const glm::vec4& color)
{
    if (BackgroundSystem* background = Existing())
        background->sprite.color = color;
}

void BackgroundSystem::SetBackgroundTexture(const std::string& name)
{
    if (BackgroundSystem* background = Existing())
    {
        background->sprite.SetSprite(name);
        background->textureChosen = true;
    }
}

glm::vec4 BackgroundSystem::GetBackgroundColor()
{
    const BackgroundSystem* background = Existing();
    return background ? background->sprite.color : glm::vec4(1.0f, 1.0f, 1.0f, 1.0f);
}

std::string BackgroundSystem::GetBackgroundTextureName()
{
    const BackgroundSystem* background = Existing();
    const SpriteSource* source = background ? background->sprite.GetSpriteSource() : nullptr;
    return source ? source->GetName() : std::string();
}

glm::vec2 BackgroundSystem::ScreenToWorld()
{
    const CameraSystem* camera = CameraSystem::GetInstance();
    if (!camera)
        return {0.0f, 0.0f};
    // In double: the camera's near plane is so close that a single-precision inverse puts the near point off its
    // ray by a part in 10^5, which the distance to the play plane turns into whole world units.
    const glm::dmat4 inverse = glm::inverse(glm::dmat4(camera->GetProjection()) * glm::dmat4(camera->GetView()));
    // Window pixel (0, 0) taken to normalised coordinates without flipping y: the lower-left corner of the view,
    // whatever the window size.
    const double nx = -1.0;
    const double ny = -1.0;
    glm::dvec4 a = inverse * glm::dvec4(nx, ny, -1.0, 1.0);
    glm::dvec4 b = inverse * glm::dvec4(nx, ny, 39.0, 1.0);
    a /= a.w;
    b /= b.w;
    // Where the line through a and b meets z = 0.
    const double s = (0.0 - a.z) / (a.z - b.z);
    return {static_cast<float>(a.x + (a.x - b.x) * s), static_cast<float>(a.y + (a.y - b.y) * s)};
}
