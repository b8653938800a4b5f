#include "core/Messages.h"

#include "core/Entity.h"

NewEntity::NewEntity(const NewEntity& source)
    : MessageOf(source), entity(source.entity ? new Entity(*source.entity) : nullptr), sceneName(source.sceneName)
{
}

NewEntity::~NewEntity()
{
    Entity::DeleteWithComponents(entity);
}

Entity* NewEntity::Take()
{
    Entity* taken = entity;
    entity = nullptr;
    return taken;
}
