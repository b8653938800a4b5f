#include "core/Messages.h"

#include "core/Entity.h"
#include "ui/ScoreSystem.h"

NewEntity::NewEntity(const NewEntity& source)
    : MessageOf(source), entity(source.entity ? new Entity(*source.entity) : nullptr), sceneName(source.sceneName)
{
}

NewEntity::~NewEntity()
{
    // The score system may already point at the entity as a floating text it queued.
    if (entity)
        ScoreSystem::RemoveEntity(entity);
    Entity::DeleteWithComponents(entity);
}

Entity* NewEntity::Take()
{
    Entity* taken = entity;
    entity = nullptr;
    return taken;
}
