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

// The entry of a live list at the order, or where it would go.
template <class List> auto FindOrder(List& list, std::uint64_t order)
{
    return std::lower_bound(list.begin(), list.end(), order,
                            [](const auto& entry, std::uint64_t wanted) { return entry.order < wanted; });
}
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

ComponentManager::Walk::Walk(const ComponentManager& manager, ComponentType type)
    : manager(manager), type(static_cast<std::size_t>(type)), version(manager.liveVersions[this->type]),
      endOrder(manager.nextOrder)
{
}

Component* ComponentManager::Walk::Next()
{
    const LiveList& list = manager.liveByType[type];
    if (version != manager.liveVersions[type])
    {
        // Entries came or went since the last step: resume after the last entity met.
        version = manager.liveVersions[type];
        position = static_cast<std::size_t>(std::upper_bound(list.begin(), list.end(), lastOrder,
                                                             [](std::uint64_t order, const LiveEntry& entry)
                                                             { return order < entry.order; }) -
                                            list.begin());
    }
    if (position >= list.size() || list[position].order >= endOrder)
        return nullptr;
    const LiveEntry& entry = list[position++];
    lastOrder = entry.order;
    lastId = entry.id;
    return entry.component;
}

bool ComponentManager::HandleMessage(Message* message)
{
    const EntityId* live = MessageAs<EntityId>(message);
    if (!live)
        return false;
    entityIds.push_back(live->id);
    liveOrders[live->id].push_back(nextOrder++);
    for (std::size_t type = 0; type < stores.size(); ++type)
    {
        const auto found = stores[type].find(live->id);
        if (found == stores[type].end())
            continue;
        // Only the new place: the id's earlier places were filed when they were taken.
        liveByType[type].push_back({nextOrder - 1, live->id, found->second});
        ++liveVersions[type];
    }
    return true;
}

void ComponentManager::FileLive(std::size_t type, int id, Component* component)
{
    const auto orders = liveOrders.find(id);
    if (orders == liveOrders.end())
        return;
    LiveList& list = liveByType[type];
    for (const std::uint64_t order : orders->second)
    {
        // Mostly the newest entity, whose place is the end.
        if (list.empty() || list.back().order < order)
            list.push_back({order, id, component});
        else
            list.insert(FindOrder(list, order), {order, id, component});
    }
    ++liveVersions[type];
    ++filings[type];
}

void ComponentManager::ChangeLive(std::size_t type, int id, Component* replacement)
{
    const auto orders = liveOrders.find(id);
    if (orders == liveOrders.end())
        return;
    LiveList& list = liveByType[type];
    for (const std::uint64_t order : orders->second)
    {
        const auto found = FindOrder(list, order);
        if (found == list.end() || found->order != order)
            continue;
        if (replacement)
            found->component = replacement;
        else
            list.erase(found);
    }
    if (!replacement)
        ++liveVersions[type];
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
    const auto type = static_cast<std::size_t>(component->GetType());
    Component*& slot = stores[type][component->GetId()];
    if (slot == component)
        return;
    if (slot)
    {
        ++removalCount;
        delete slot;
        slot = component;
        ChangeLive(type, component->GetId(), component);
        return;
    }
    slot = component;
    FileLive(type, component->GetId(), component);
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
    const auto type = static_cast<std::size_t>(component->GetType());
    Store& store = stores[type];
    const int id = component->GetId();
    const auto found = store.find(id);
    if (found == store.end())
        return false;
    Component* filed = found->second;
    store.erase(found);
    ChangeLive(type, id, nullptr);
    ++removalCount;
    delete filed;
    return true;
}

void ComponentManager::RemoveEntity(int id)
{
    for (ComponentType removed : kRemovalOrder)
    {
        const auto type = static_cast<std::size_t>(removed);
        Store& store = stores[type];
        const auto found = store.find(id);
        if (found == store.end())
            continue;
        Component* component = found->second;
        store.erase(found);
        ChangeLive(type, id, nullptr);
        ++removalCount;
        delete component;
    }
    RemoveEntityId(id);
}

void ComponentManager::RemoveEntityId(int id)
{
    const auto orders = liveOrders.find(id);
    if (orders != liveOrders.end())
    {
        for (std::size_t type = 0; type < stores.size(); ++type)
        {
            if (stores[type].count(id) != 0)
                ChangeLive(type, id, nullptr);
        }
        liveOrders.erase(orders);
    }
    entityIds.erase(std::remove(entityIds.begin(), entityIds.end(), id), entityIds.end());
}
