#include "core/ComponentManager.h"

#include <algorithm>

#include "core/Component.h"
#include "core/ComponentKind.h"
#include "core/Message.h"
#include "core/Messages.h"
#include "core/Trace.h"

namespace
{
// The entry of a live list at the order, or where it would go.
template <class List> auto FindOrder(List& list, std::uint64_t order)
{
    return std::lower_bound(list.begin(), list.end(), order,
                            [](const auto& entry, std::uint64_t wanted) { return entry.order < wanted; });
}
} // namespace

ComponentManager::ComponentManager()
    : entityOrder(ComponentTypesBy(&ComponentKind::entityRank)),
      removalOrder(ComponentTypesBy(&ComponentKind::removalRank))
{
    name = "ComponentManager";
}

ComponentManager::~ComponentManager()
{
    ++removalCount;
    // Rounds over a copy, since a removal may read the list; what removals make live goes in the next round.
    for (CompactEntityIds(); !entityIds.empty(); CompactEntityIds())
    {
        const std::vector<int> ids = entityIds;
        for (int id : ids)
        {
            if (liveOrders.count(id) != 0)
                RemoveEntity(id);
        }
    }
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
        // Entries moved since the last step: resume after the last place passed.
        version = manager.liveVersions[type];
        position = static_cast<std::size_t>(std::upper_bound(list.begin(), list.end(), passedOrder,
                                                             [](std::uint64_t order, const LiveEntry& entry)
                                                             { return order < entry.order; }) -
                                            list.begin());
    }
    while (position < list.size() && list[position].order < endOrder)
    {
        const LiveEntry& entry = list[position++];
        // Passed even when dropped: a component filed there again later is behind the walk, found again or not.
        passedOrder = entry.order;
        if (!entry.component)
            continue;
        lastOrder = entry.order;
        lastId = entry.id;
        return entry.component;
    }
    return nullptr;
}

bool ComponentManager::HandleMessage(Message* message)
{
    const EntityId* live = MessageAs<EntityId>(message);
    if (!live)
        return false;
    // A removed id still on the list would come back with the new place, and go with it at the next compaction.
    if (staleIds != 0 && liveOrders.count(live->id) == 0)
        CompactEntityIds();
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
        {
            list.push_back({order, id, component});
            continue;
        }
        const auto found = FindOrder(list, order);
        // The place's entry dropped earlier is filled again where it stands.
        if (found != list.end() && found->order == order)
            SetLive(type, *found, component);
        else
            list.insert(found, {order, id, component});
    }
    ++liveVersions[type];
    ++filings[type];
}

void ComponentManager::SetLive(std::size_t type, LiveEntry& entry, Component* component)
{
    if (!entry.component && component)
        --droppedEntries[type];
    else if (entry.component && !component)
        ++droppedEntries[type];
    entry.component = component;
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
        if (found != list.end() && found->order == order)
            SetLive(type, *found, replacement);
    }
    // Dropped entries stay in place, so that taking many entities out is not a shift of the list for each; they
    // go together once they are half of it. Walks find their place again after that.
    if (droppedEntries[type] > kDroppedEntriesKept && droppedEntries[type] * 2 > list.size())
    {
        list.erase(std::remove_if(list.begin(), list.end(), [](const LiveEntry& entry) { return !entry.component; }),
                   list.end());
        droppedEntries[type] = 0;
        ++liveVersions[type];
    }
}

void ComponentManager::CompactEntityIds() const
{
    entityIds.erase(std::remove_if(entityIds.begin(), entityIds.end(),
                                   [this](int id) { return liveOrders.count(id) == 0; }),
                    entityIds.end());
    staleIds = 0;
}

Component* ComponentManager::Get(ComponentType type, int id) const
{
    const Store& store = stores[static_cast<std::size_t>(type)];
    const auto found = store.find(id);
    return found == store.end() ? nullptr : found->second;
}

std::vector<Component*> ComponentManager::GetComponents(int id) const
{
    std::vector<Component*> components;
    for (ComponentType type : entityOrder)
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
    for (ComponentType removed : removalOrder)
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
        // Left on the list until it is next read or an id is made live, so that taking a whole scene out is not a
        // shift of the list for each entity.
        ++staleIds;
    }
}
