/*
 * Hands each entity a fresh id and keeps the set of ids whose entities still exist. It moves an
 * entity's components between the ComponentManager and a stream or a copy. Copying and reading
 * post an EntityId message, which the manager's HandleMessage turns into a live id, and file
 * components under the new id. Writing emits them in the manager's entity order.
 * DeleteWithComponents removes the components before deleting the entity; the destructor on its
 * own leaves them filed.
 */
#include "core/Entity.h"

#include <unordered_set>

#include "core/Component.h"
#include "core/ComponentKind.h"
#include "core/ComponentManager.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "core/ObjectFactory.h"
#include "core/Stream.h"

namespace
{
// The ids of the entities that exist. Never destroyed: an entity may still be deleted while statics go away.
std::unordered_set<int>& LiveIds()
{
    static auto* live = new std::unordered_set<int>();
    return *live;
}
} // namespace

Entity::Entity() : Object("Entity"), id(++counter)
{
    LiveIds().insert(id);
}

// A copy gets its own id, so a source named "Enemy#4" whose copy takes id 9 yields "Enemy#9".
Entity::Entity(const Entity& source)
    : Object(source), id(++counter), archetypeName(source.archetypeName), overrideKeys(source.overrideKeys)
{
    LiveIds().insert(id);
    MessageSystem::PostMessage(new EntityId(id));
    name = source.GetBaseName() + "#" + std::to_string(id);

    ComponentManager* components = ComponentManager::GetInstance();
    // Without a manager the copy is left with no components.
    if (!components)
        return;
    for (const Component* component : components->GetComponents(source.id))
    {
        Component* clone = component->Clone();
        // A clone carries id 0. It must be given the new id before AddComponent, which files it
        // under the id it carries.
        if (!clone)
            continue;
        clone->SetId(id);
        components->AddComponent(clone);
    }
}

Entity::~Entity()
{
    // Only the existence record goes; filed components stay unless DeleteWithComponents removed
    // them first.
    LiveIds().erase(id);
    ++deletions;
}

bool Entity::Exists(int id)
{
    return LiveIds().contains(id);
}

void Entity::DeleteWithComponents(Entity* entity)
{
    if (!entity)
        return;
    // InstanceIfCreated does not create a manager just to empty it.
    if (ComponentManager* components = ComponentManager::InstanceIfCreated())
        components->RemoveEntity(entity->GetId());
    delete entity;
}

std::string Entity::GetBaseName() const
{
    // With no '#', find gives npos and the whole name comes back.
    return name.substr(0, name.find('#'));
}

void Entity::Read(Stream& stream)
{
    stream.EnterMember("entity");
    std::string baseName;
    stream.ReadString("name", baseName);
    name = baseName + "#" + std::to_string(id);

    stream.EnterMember("components");
    // Live before any component exists, as systems expect from every entity they meet.
    MessageSystem::PostMessage(new EntityId(id));

    ObjectFactory* factory = ObjectFactory::GetInstance();
    ComponentManager* components = ComponentManager::GetInstance();
    // Later keys of one kind replace earlier ones: a box collider wins over a circle, uiText over uiObject.
    for (const ComponentKind& kind : ComponentKinds())
    {
        for (const ComponentVariant& variant : kind.variants)
        {
            if (!stream.HasMember(variant.key))
                continue;
            Object* built = factory->BuildFromStream(variant.key, stream);
            auto* component = dynamic_cast<Component*>(built);
            if (!component || !components)
            {
                // A built object that is not a component, or that has no manager to take it, is
                // deleted here.
                delete built;
                continue;
            }
            component->SetId(id);
            // A second variant of the same kind displaces the first, and AddComponent deletes the
            // displaced one.
            components->AddComponent(component);
        }
    }
    // The two Pops leave "components" and then "entity", matching the two EnterMember calls.
    stream.Pop();
    stream.Pop();
}

void Entity::Write(Stream& stream)
{
    stream.BeginObject("entity");
    stream.WriteString("name", GetBaseName());
    stream.BeginObject("components");
    if (ComponentManager* components = ComponentManager::GetInstance())
    {
        // Each component writes its own member into the "components" object, in cloning order.
        for (Component* component : components->GetComponents(id))
            component->Write(stream);
    }
    stream.Pop();
    stream.Pop();
}
