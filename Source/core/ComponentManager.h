// Owns every component, one store per component type keyed by entity id, and the list of live entity ids.
#pragma once

#include <array>
#include <unordered_map>
#include <vector>

#include "core/ComponentType.h"
#include "core/System.h"

class Component;
class ActionList;
class Animation;
class Attachment;
class AudioEmitter;
class Collider;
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
    ActionList* GetActionList(int id) const;
    Time* GetTime(int id) const;
    Transform* GetTransform(int id) const;
    Sprite* GetSprite(int id) const;
    Collider* GetCollider(int id) const;
    Physics* GetPhysics(int id) const;
    Health* GetHealth(int id) const;
    Attachment* GetAttachment(int id) const;
    Spawner* GetSpawner(int id) const;
    AudioEmitter* GetAudio(int id) const;
    // The root of the entity's UI tree (a window, button or text too).
    UIObject* GetUI(int id) const;
    Animation* GetAnimation(int id) const;
    ParticleEmitter* GetEmitter(int id) const;

    // A copy, so that entities added or removed during a walk do not disturb it.
    std::vector<int> GetEntityIds() const { return entityIds; }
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

    // Changes whenever a filed component may have left its store (removed, replaced, or every manager's store
    // emptied): while it stays the same, a component found filed is still filed, without asking again.
    static const unsigned& GetRemovalCount() { return removalCount; }

private:
    using Store = std::unordered_map<int, Component*>;
    static bool ValidType(int type) { return type >= 0 && type < ComponentTypeCount; }

    static inline unsigned removalCount = 0;

    std::vector<int> entityIds;
    std::array<Store, ComponentTypeCount> stores;
};
