// The editor's entity list for one scene (remove, save as an archetype file) and the component inspector that
// edits every component of one entity in place while the game runs; closing a section removes the component.
#pragma once

#include <string>
#include <unordered_map>

#include "editor/EditorWidgets.h"

#include "core/ComponentType.h"

class Action;
class Component;
class Animation;
class ParticleEmitter;
class ActionList;
class Attachment;
class Collider;
class EditorSystem;
class Entity;
class EntityContainer;
class Health;
class Physics;
class Spawner;
class Sprite;
class Time;
class Transform;

class EntityEditor
{
public:
    explicit EntityEditor(EditorSystem& editor) : editor(editor) {}

    // Nothing for a null container.
    void ShowEntityEditor(EntityContainer* container);
    // Nothing for a null entity.
    void ShowEntityInspector(Entity* entity);
    // Saves the entity as ent_<base name>.json; a base name that could leave ./Data/ is refused.
    static void SaveEntity(Entity& entity);
    // A new action running as_<scriptName> with the list as its parent, or null (traced) when it fails to load.
    static Action* MakeAction(const std::string& scriptName, ActionList& list);
    // The emitter settings the inspector and the creation forms draw alike, edited in place: whether and how long
    // it runs and how many it sprays, and, below the counts, how the particles move and live.
    static void ShowEmitterRate(ParticleEmitter& emitter);
    static void ShowEmitterMotion(ParticleEmitter& emitter);

private:
    // The closable section of a kind the entity holds, drawn with that kind's fields.
    void ShowComponentSection(ComponentType type, const char* label, Component* component);
    static void ShowTransform(Transform& transform);
    static void ShowHealth(Health& health);
    static void ShowPhysics(Physics& physics);
    static void ShowCollider(Collider& collider);
    static void ShowSprite(Sprite& sprite);
    static void ShowAnimation(Animation& animation);
    static void ShowAttachment(Attachment& attachment);
    void ShowSpawner(Spawner& spawner);
    void ShowActionList(ActionList& list);
    void ShowInsertAction(ActionList& list);
    static void ShowEmitter(ParticleEmitter& emitter);
    static void ShowTime(Time& time);

    EditorSystem& editor;
    // Per entity list, the entity chosen in it.
    std::unordered_map<const EntityContainer*, EditorWidgets::Chosen> chosenEntities;
    int selectedActionFile = 0;
    int insertPosition = 0;
    int actionToRemove = 0;
    int selectedSpawnFile = 0;
};
