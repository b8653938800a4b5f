#include "core/ComponentManager.h"

#include <algorithm>

#include "audio/AudioEmitter.h"
#include "core/Component.h"
#include "core/Message.h"
#include "core/Messages.h"
#include "core/Time.h"
#include "core/Trace.h"
#include "core/Transform.h"
#include "gameplay/ActionList.h"
#include "gameplay/Attachment.h"
#include "gameplay/Collider.h"
#include "gameplay/Health.h"
#include "gameplay/Physics.h"
#include "gameplay/Spawner.h"
#include "graphics/Animation.h"
#include "graphics/ParticleEmitter.h"
#include "graphics/Sprite.h"
#include "ui/UIObject.h"

namespace
{
// The order in which an entity's components are cloned and written.
constexpr std::array<ComponentType, ComponentTypeCount> kEntityOrder = {
    ComponentType::ActionList,   ComponentType::Animation,       ComponentType::Attachment, ComponentType::Collider,
    ComponentType::Health,       ComponentType::Physics,         ComponentType::Sprite,     ComponentType::Transform,
    ComponentType::Spawner,      ComponentType::ParticleEmitter, ComponentType::Time,       ComponentType::UIObject,
    ComponentType::AudioEmitter,
};

// The order in which an entity's components are removed.
constexpr std::array<ComponentType, ComponentTypeCount> kRemovalOrder = {
    ComponentType::Collider,     ComponentType::Physics,         ComponentType::Sprite,     ComponentType::Transform,
    ComponentType::Health,       ComponentType::Attachment,      ComponentType::ActionList, ComponentType::Animation,
    ComponentType::Spawner,      ComponentType::ParticleEmitter, ComponentType::Time,       ComponentType::UIObject,
    ComponentType::AudioEmitter,
};
} // namespace

ComponentManager::ComponentManager()
{
    name = "ComponentManager";
}

ComponentManager::~ComponentManager()
{
    ++removalCount;
    while (!entityIds.empty())
        RemoveEntity(entityIds.front());
    // Components filed for entities that never became live (cached archetypes, half-built editor entities).
    for (Store& store : stores)
    {
        for (auto& [id, component] : store)
            delete component;
        store.clear();
    }
}

bool ComponentManager::HandleMessage(Message* message)
{
    const EntityId* live = MessageAs<EntityId>(message);
    if (!live)
        return false;
    entityIds.push_back(live->id);
    return true;
}

Component* ComponentManager::Get(ComponentType type, int id) const
{
    const Store& store = stores[static_cast<std::size_t>(type)];
    const auto found = store.find(id);
    return found == store.end() ? nullptr : found->second;
}

ActionList* ComponentManager::GetActionList(int id) const
{
    return Get<ActionList>(id);
}

Time* ComponentManager::GetTime(int id) const
{
    return Get<Time>(id);
}

Transform* ComponentManager::GetTransform(int id) const
{
    return Get<Transform>(id);
}

UIObject* ComponentManager::GetUI(int id) const
{
    return Get<UIObject>(id);
}

Sprite* ComponentManager::GetSprite(int id) const
{
    return Get<Sprite>(id);
}

Collider* ComponentManager::GetCollider(int id) const
{
    return Get<Collider>(id);
}

Physics* ComponentManager::GetPhysics(int id) const
{
    return Get<Physics>(id);
}

Health* ComponentManager::GetHealth(int id) const
{
    return Get<Health>(id);
}

Attachment* ComponentManager::GetAttachment(int id) const
{
    return Get<Attachment>(id);
}

Spawner* ComponentManager::GetSpawner(int id) const
{
    return Get<Spawner>(id);
}

AudioEmitter* ComponentManager::GetAudio(int id) const
{
    return Get<AudioEmitter>(id);
}

Animation* ComponentManager::GetAnimation(int id) const
{
    return Get<Animation>(id);
}

ParticleEmitter* ComponentManager::GetEmitter(int id) const
{
    return Get<ParticleEmitter>(id);
}

std::vector<Component*> ComponentManager::GetComponents(int id) const
{
    std::vector<Component*> components;
    for (ComponentType type : kEntityOrder)
    {
        if (Component* component = Get(type, id))
            components.push_back(component);
    }
    return components;
}

void ComponentManager::AddComponent(Component* component)
{
    if (!component)
        return;
    if (!ValidType(component->GetType()))
    {
        Trace::Print("Could not add Component to the Manager, be sure to add an Unordered Map for the Component "
                     "you're trying to Add");
        return;
    }
    Component*& slot = stores[static_cast<std::size_t>(component->GetType())][component->GetId()];
    if (slot && slot != component)
    {
        ++removalCount;
        delete slot;
    }
    slot = component;
}

bool ComponentManager::RemoveComponent(Component* component)
{
    if (!component)
        return false;
    if (!ValidType(component->GetType()))
    {
        Trace::Print("Could not remove Component to the Manager, make sure all components are being added to the "
                     "manager properly");
        return false;
    }
    Store& store = stores[static_cast<std::size_t>(component->GetType())];
    const auto found = store.find(component->GetId());
    if (found == store.end())
        return false;
    Component* filed = found->second;
    store.erase(found);
    ++removalCount;
    delete filed;
    return true;
}

void ComponentManager::RemoveEntity(int id)
{
    for (ComponentType type : kRemovalOrder)
    {
        Store& store = stores[static_cast<std::size_t>(type)];
        const auto found = store.find(id);
        if (found == store.end())
            continue;
        Component* component = found->second;
        store.erase(found);
        ++removalCount;
        delete component;
    }
    RemoveEntityId(id);
}

void ComponentManager::RemoveEntityId(int id)
{
    entityIds.erase(std::remove(entityIds.begin(), entityIds.end(), id), entityIds.end());
}
