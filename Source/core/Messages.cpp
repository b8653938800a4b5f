#include "core/Messages.h"

#include "core/Entity.h"
#include "core/Scene.h"

NewEntity::NewEntity(const NewEntity& source)
    : MessageOf(source), entity(source.entity ? new Entity(*source.entity) : nullptr), sceneName(source.sceneName)
{
}

NewEntity::~NewEntity()
{
    // The score system may already point at the entity as a floating text it queued.
    if (entity)
        Scene::AnnounceLeaving(entity);
    Entity::DeleteWithComponents(entity);
}

Entity* NewEntity::Take()
{
    Entity* taken = entity;
    entity = nullptr;
    return taken;
}
