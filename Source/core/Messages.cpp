#include "core/Messages.h"

#include "core/ComponentManager.h"
#include "core/Entity.h"
#include "ui/ScoreSystem.h"

NewEntity::NewEntity(const NewEntity& source)
    : MessageOf(source), entity(source.entity ? new Entity(*source.entity) : nullptr), sceneName(source.sceneName)
{
}

NewEntity::~NewEntity()
{
    if (!entity)
        return;
    // The score system may already point at the entity as a floating text it queued.
    ScoreSystem::RemoveEntity(entity);
    if (ComponentManager* components = ComponentManager::Existing())
        components->RemoveEntity(entity->GetId());
    delete entity;
}

Entity* NewEntity::Take()
{
    Entity* taken = entity;
    entity = nullptr;
    return taken;
}
