// Owns every component, one store per component type keyed by entity id, and the list of live entity ids.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/ComponentType.h"
#include "core/System.h"

class ActionList;
class Animation;
class Attachment;
class AudioEmitter;
class Collider;
class Component;
class Health;
class ParticleEmitter;
class Physics;
class Spawner;
class Sprite;
class Time;
class Transform;
class UIObject;

class ComponentManager : public SingletonSystem<ComponentManager>
{
public:
    ComponentManager();
    // Removes every live entity's components, then whatever is still filed.
    ~ComponentManager() override;

    bool Initialize() override { return true; }
    void Update(float) override {}
    void Render() override {}
    // An EntityId message makes its id live.
    bool HandleMessage(Message* message) override;

    // The component filed under the id in the store of the type, or null. Never adds an entry.
    Component* Get(ComponentType type, int id) const;
    // The same, typed: T names its store with its kType (a class sharing a store, such as BoxCollider, names the
    // store's base class).
    template <class T> T* Get(int id) const { return static_cast<T*>(Get(T::kType, id)); }

    // The getters by kind that the engine's interface names, one per store; each is Get<T>. Engine code calls
    // Get<T>. They are defined above the core (game/ComponentGetters.cpp), where the kinds' classes are known.
    ActionList* GetActionList(int id) const;
    Animation* GetAnimation(int id) const;
    Attachment* GetAttachment(int id) const;
    AudioEmitter* GetAudio(int id) const;
    Collider* GetCollider(int id) const;
    ParticleEmitter* GetEmitter(int id) const;
    Health* GetHealth(int id) const;
    Physics* GetPhysics(int id) const;
    Spawner* GetSpawner(int id) const;
    Sprite* GetSprite(int id) const;
    Time* GetTime(int id) const;
    Transform* GetTransform(int id) const;
    UIObject* GetUI(int id) const;

    bool IsLive(int id) const { return liveOrders.count(id) != 0; }
    // A copy, so that entities added or removed during a walk do not disturb it.
    std::vector<int> GetEntityIds() const
    {
        if (staleIds != 0)
            CompactEntityIds();
        return entityIds;
    }

    // Visits the components of one type filed for live entities, in live-list order, without touching the
    // entities that have none. It meets what a walk over a copy of GetEntityIds() that looks each id up in turn
    // meets: entities made live after it began are left out, and a component added or removed during the walk is
    // met or missed by where its entity stands. An entity only taken off the live list is no longer met.
    class Walk
    {
    public:
        Walk(const ComponentManager& manager, ComponentType type);
        // The next component, or null when the walk is done.
        Component* Next();
        // The id the last component met is filed under.
        int Id() const { return lastId; }
        // The place on the live list of the last entity met, and the first place the walk leaves out: places only
        // grow, and each names one stay of an entity on the list.
        std::uint64_t Place() const { return lastOrder; }
        std::uint64_t EndPlace() const { return endOrder; }

    private:
        const ComponentManager& manager;
        std::size_t type;
        std::size_t position = 0;
        unsigned version;
        std::uint64_t lastOrder = 0;
        // The last place passed, met or dropped: where the walk goes on after the list changed.
        std::uint64_t passedOrder = 0;
        int lastId = 0;
        std::uint64_t endOrder;
    };
    template <class T> class TypedWalk : private Walk
    {
    public:
        explicit TypedWalk(const ComponentManager& manager) : Walk(manager, T::kType) {}
        T* Next() { return static_cast<T*>(Walk::Next()); }
        using Walk::EndPlace;
        using Walk::Id;
        using Walk::Place;
    };
    template <class T> TypedWalk<T> WalkOf() const { return TypedWalk<T>(*this); }

    // The entity's components in cloning and writing order, absent ones skipped.
    std::vector<Component*> GetComponents(int id) const;

    // Files the component under the id it carries; a different component it displaces is deleted.
    void AddComponent(Component* component);
    // Deletes whatever is filed under the component's id and type.
    bool RemoveComponent(Component* component);
    // Deletes all of the entity's components and takes its id off the live list.
    void RemoveEntity(int id);
    // Takes the id off the live list; its components stay filed.
    void RemoveEntityId(int id);

    // Counts the components of the type filed for entities that were live already: what a walk that kept the ids it
    // met watches for, to learn that one of the entities it passed over has one now.
    unsigned GetFilings(ComponentType type) const { return filings[static_cast<std::size_t>(type)]; }

    // Changes whenever a filed component may have left its store (removed, replaced, or every manager's store
    // emptied): while it stays the same, a component found filed is still filed, without asking again.
    static const unsigned& GetRemovalCount() { return removalCount; }

private:
    using Store = std::unordered_map<int, Component*>;
    static bool ValidType(int type) { return type >= 0 && type < ComponentTypeCount; }

    static inline unsigned removalCount = 0;

    // A live component of one type, by the place its entity took on the live list.
    struct LiveEntry
    {
        std::uint64_t order = 0;
        int id = 0;
        Component* component = nullptr;
    };
    using LiveList = std::vector<LiveEntry>;
    // Files the entry of each place the id holds on the live list; the lists stay sorted by order.
    void FileLive(std::size_t type, int id, Component* component);
    // Points the id's entries at the replacement, or drops them for null.
    void ChangeLive(std::size_t type, int id, Component* replacement);
    // Points one entry at the component, null dropping it, and counts the dropped entries of its list.
    void SetLive(std::size_t type, LiveEntry& entry, Component* component);
    // Takes the ids that are no longer live off the list.
    void CompactEntityIds() const;

    // Dropped entries a list keeps in place at the least; past that, until they are half of it.
    static constexpr std::size_t kDroppedEntriesKept = 32;

    // Live ids in the order they were made live; removed ones stay until the list is next read or grows
    // (staleIds counts the removals since), which changes nothing that can be seen from outside.
    mutable std::vector<int> entityIds;
    // The orders of an entity's components: cloned and written, and removed.
    const std::array<ComponentType, ComponentTypeCount> entityOrder;
    const std::array<ComponentType, ComponentTypeCount> removalOrder;
    mutable std::size_t staleIds = 0;
    std::array<Store, ComponentTypeCount> stores;
    // Per live id, the orders of its places on the live list (more than one when it was made live twice).
    std::unordered_map<int, std::vector<std::uint64_t>> liveOrders;
    std::uint64_t nextOrder = 1;
    // Per type, the live entities holding one, in live-list order, with null for entries dropped in place; a
    // version changes whenever entries move (one inserted, the dropped ones taken out), so that a walk knows when
    // to find its place again.
    std::array<LiveList, ComponentTypeCount> liveByType;
    std::array<unsigned, ComponentTypeCount> liveVersions{};
    std::array<std::size_t, ComponentTypeCount> droppedEntries{};
    std::array<unsigned, ComponentTypeCount> filings{};
};
