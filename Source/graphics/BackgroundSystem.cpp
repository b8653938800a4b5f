#include "graphics/BackgroundSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "core/AssetLibrary.h"
#include "graphics/CameraSystem.h"
#include "graphics/Renderer.h"
#include "graphics/SpriteSource.h"
#include "graphics/Texture.h"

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
    if (clearsWhenPlain && PaintsTheViewPlain(*renderer))
    {
        ClearViewport(sprite.color);
    }
    else
    {
        // Opaque, the quad's colour replaces what is under it whether blended or not; unblended, the renderer
        // does not read the window's pixels back.
        const bool unblended = Renderer::HasContext() && DrawsOpaque(*renderer) && glIsEnabled(GL_BLEND) == GL_TRUE;
        if (unblended)
            glDisable(GL_BLEND);
        if (renderer->textureSampled && ShowsItsTextureMagnified(*renderer))
            renderer->DrawMagnified(sprite.color, sprite.fade);
        else
            renderer->Draw(sprite.color, sprite.fade);
        if (unblended)
            glEnable(GL_BLEND);
    }
    renderer->DrawOutline(sprite.color, sprite.fade);
}

bool BackgroundSystem::PaintsTheViewPlain(const Renderer& renderer)
{
    // Opaque through blending: the colour replaces what is there, as a clear does.
    if (!Renderer::HasContext() || renderer.textureSampled || !DrawsOpaque(renderer) ||
        renderer.grayscaleAmount > 0.0f)
        return false;
    const glm::mat4 toClip = ToClip(renderer);

    // The quad's corners on screen, in order around it; each corner of the view must lie inside all four edges.
    const glm::vec2 local[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    glm::vec2 corners[4];
    for (int i = 0; i < 4; ++i)
    {
        const glm::vec4 clip = toClip * glm::vec4(local[i], 0.0f, 1.0f);
        if (!(clip.w > 0.0f))
            return false;
        corners[i] = glm::vec2(clip) / clip.w;
    }
    const auto cross = [](const glm::vec2& a, const glm::vec2& b) { return a.x * b.y - a.y * b.x; };
    const float winding = cross(corners[1] - corners[0], corners[2] - corners[1]);
    const glm::vec2 viewCorners[4] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    for (const glm::vec2& point : viewCorners)
    {
        for (int i = 0; i < 4; ++i)
        {
            const glm::vec2& from = corners[i];
            const glm::vec2& to = corners[(i + 1) % 4];
            if (!(cross(to - from, point - from) * winding >= 0.0f))
                return false;
        }
    }
    return winding != 0.0f;
}

bool BackgroundSystem::DrawsOpaque(const Renderer& renderer) const
{
    // The circle renderer softens its rim; the plain fill covers the quad.
    if (sprite.renderer != "SolidRender" || sprite.color.a != 1.0f || sprite.fade != 1.0f)
        return false;
    if (!renderer.textureSampled)
        return true;
    const Texture* texture = Picture();
    return texture && texture->IsOpaque();
}

const Texture* BackgroundSystem::Picture() const
{
    const SpriteSource* source = sprite.GetSpriteSource();
    return source ? source->GetTexture() : nullptr;
}

glm::mat4 BackgroundSystem::ToClip(const Renderer& renderer)
{
    GLfloat screenSpace = 0.0f;
    glGetUniformfv(renderer.program, renderer.screenSpaceLocation, &screenSpace);
    glm::mat4 lens = projection;
    if (screenSpace > 0.5f)
        glGetUniformfv(renderer.program, renderer.orthoLocation, glm::value_ptr(lens));
    return lens * view * transform.GetMatrix();
}

bool BackgroundSystem::ShowsItsTextureMagnified(const Renderer& renderer)
{
    const Texture* texture = Picture();
    if (!Renderer::HasContext() || !texture || !texture->SamplesMipLevels())
        return false;
    const glm::mat4 toClip = ToClip(renderer);
    // The texture window spans tileRepeat repeats of the picture each way.
    const glm::vec2 texels(tileRepeat * static_cast<float>(texture->GetWidth()),
                           tileRepeat * static_cast<float>(texture->GetHeight()));
    return Renderer::ShowsMagnified(toClip[3], toClip[0], toClip[1], Renderer::ViewportSize(), texels);
}

void BackgroundSystem::ClearViewport(const glm::vec4& color)
{
    GLint viewport[4] = {0, 0, 0, 0};
    GLint scissor[4] = {0, 0, 0, 0};
    GLfloat clearColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
    const bool scissored = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    // A clear ignores the viewport, so the scissor box stands in for it, cut down to any box already in force.
    int left = viewport[0];
    int bottom = viewport[1];
    int right = viewport[0] + viewport[2];
    int top = viewport[1] + viewport[3];
    if (scissored)
    {
        left = std::max(left, scissor[0]);
        bottom = std::max(bottom, scissor[1]);
        right = std::min(right, scissor[0] + scissor[2]);
        top = std::min(top, scissor[1] + scissor[3]);
    }
    if (right > left && top > bottom)
    {
        glEnable(GL_SCISSOR_TEST);
        glScissor(left, bottom, right - left, top - bottom);
        glClearColor(color.r, color.g, color.b, color.a);
        glClear(GL_COLOR_BUFFER_BIT);
        glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
        if (!scissored)
            glDisable(GL_SCISSOR_TEST);
        glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    }
}

bool BackgroundSystem::HandleMessage(Message* message)
{
    return CameraSystem::ReceiveMatrices(message, view, projection);
}

void BackgroundSystem::SetBackgroundColor(const glm::vec4& color)
{
    if (BackgroundSystem* background = InstanceIfCreated())
        background->sprite.color = color;
}

void BackgroundSystem::SetBackgroundTexture(const std::string& name)
{
    if (BackgroundSystem* background = InstanceIfCreated())
    {
        background->sprite.SetSprite(name);
        background->textureChosen = true;
    }
}

glm::vec4 BackgroundSystem::GetBackgroundColor()
{
    const BackgroundSystem* background = InstanceIfCreated();
    return background ? background->sprite.color : glm::vec4(1.0f, 1.0f, 1.0f, 1.0f);
}

std::string BackgroundSystem::GetBackgroundTextureName()
{
    const BackgroundSystem* background = InstanceIfCreated();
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
