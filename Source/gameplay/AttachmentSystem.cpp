/*
 * Each update places every entity that has an Attachment relative to its parent, whose Transform
 * is found through the scene by the attachment's parent name, and marks the moved Transform dirty.
 */
#include "gameplay/AttachmentSystem.h"

#include "core/ComponentManager.h"
#include "core/SceneSystem.h"
#include "core/Transform.h"
#include "gameplay/Attachment.h"

AttachmentSystem::AttachmentSystem()
{
}

AttachmentSystem::~AttachmentSystem() = default;

bool AttachmentSystem::Initialize()
{
    return true;
}

void AttachmentSystem::Update(float)
{
    ComponentManager* manager = ComponentManager::GetInstance();
    SceneSystem* scenes = SceneSystem::InstanceIfCreated();
    if (!manager || !scenes)
        return;
    auto walk = manager->WalkOf<Attachment>();
    while (const Attachment* attachment = walk.Next())
    {
        Transform* transform = manager->Get<Transform>(walk.Id());
        if (!transform)
            continue;
        const Transform* parent = manager->Get<Transform>(scenes->GetEntityId(attachment->parentName));
        if (!parent)
            continue;
        glm::vec4 placed;
        // An entity without a Transform, with no parent Transform, or whose PlaceFrom declines
        // stays where it is.
        if (!attachment->PlaceFrom(parent->position, placed))
            continue;
        transform->position = placed;
        transform->dirty = true;
    }
}

void AttachmentSystem::Render()
{
}
