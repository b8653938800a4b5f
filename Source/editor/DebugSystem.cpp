#include "editor/DebugSystem.h"

#include <glm/ext/matrix_transform.hpp>

#include "core/AssetLibrary.h"
#include "core/ComponentManager.h"
#include "core/Message.h"
#include "core/Messages.h"
#include "core/Transform.h"
#include "editor/EditorSystem.h"
#include "gameplay/BoxCollider.h"
#include "gameplay/CircleCollider.h"
#include "graphics/CameraSystem.h"
#include "graphics/Renderer.h"

namespace
{
const glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
const glm::vec4 kGreen{0.0f, 1.0f, 0.0f, 1.0f};
} // namespace

DebugSystem::DebugSystem() = default;

DebugSystem::~DebugSystem() = default;

bool DebugSystem::Initialize()
{
    return true;
}

void DebugSystem::Update(float)
{
}

bool DebugSystem::HandleMessage(Message* message)
{
    if (CameraSystem::ReceiveMatrices(message, view, projection))
        return true;
    if (MessageAs<DebugDraw>(message))
    {
        enabled = !enabled;
        // The overlay follows the outlines, whatever state the editor's own toggle left it in.
        if (EditorSystem* editor = EditorSystem::InstanceIfCreated())
            editor->SetVisible(enabled);
        return true;
    }
    return false;
}

void DebugSystem::Render()
{
    if (!enabled)
        return;
    const ComponentManager* components = ComponentManager::InstanceIfCreated();
    if (!components)
        return;
    auto walk = components->WalkOf<Collider>();
    while (const Collider* collider = walk.Next())
    {
        if (const Transform* transform = components->Get<Transform>(walk.Id()))
            DrawCollider(*collider, *transform);
    }
}

void DebugSystem::DrawCollider(const Collider& collider, const Transform& transform) const
{
    const glm::vec4 offset = collider.GetOffset();
    const float x = transform.position.x + offset.x;
    const float y = transform.position.y + offset.y;

    const char* rendererName = nullptr;
    glm::vec2 size(0.0f);
    glm::vec4 color = kRed;
    switch (collider.GetColliderType())
    {
    case ColliderType::Box:
    {
        rendererName = "SolidRender";
        const glm::vec3 dimensions = static_cast<const BoxCollider&>(collider).GetDimensions();
        size = glm::vec2(dimensions.x, dimensions.y);
        break;
    }
    case ColliderType::Circle:
    {
        rendererName = "CircleRender";
        const float radius = static_cast<const CircleCollider&>(collider).GetRadius();
        size = glm::vec2(2.0f * radius, 2.0f * radius);
        // Green tells a switched-off circle (a god-mode player, say) from a live one.
        color = collider.GetIsActive() ? kRed : kGreen;
        break;
    }
    default:
        return;
    }

    // The platform owns the library; without it there is no window to draw into.
    AssetLibrary* assets = AssetLibrary::InstanceIfCreated();
    if (!assets)
        return;
    Renderer* renderer = assets->GetRenderer(rendererName);
    renderer->SetSpriteSource(nullptr);
    // Axis-aligned whatever the entity's rotation: the collision tests ignore it too.
    const glm::mat4 model =
        glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(x, y, 0.0f)), glm::vec3(size.x, size.y, 1.0f));
    renderer->SetTransform(model);
    renderer->SetView(view);
    renderer->SetProjection(projection);
    // An invisible fill, then the opaque outline.
    renderer->Draw(color, 0.0f);
    renderer->DrawOutline(color, 1.0f);
}
