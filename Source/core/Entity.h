// A named id: an entity's components live in the ComponentManager under that id.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/Object.h"

class Entity : public Object
{
public:
    // Takes the next id; no message is sent and no component is made.
    Entity();
    // A clone: a new id made live at once, the source's base name, a clone of each of its components.
    Entity(const Entity& source);
    Entity& operator=(const Entity&) = delete;
    ~Entity() override;

    static Entity* Create() { return new Entity(); }
    // Deletes an entity that no scene holds, together with the components filed under its id.
    static void DeleteWithComponents(Entity* entity);

    // Reads the member "entity" of the current node: its base name, then its components.
    void Read(Stream& stream) override;
    void Write(Stream& stream) override;

    int GetId() const { return id; }
    // Only marks the entity; the scene system deletes it at its next update.
    void Destroy()
    {
        destroyed = true;
        ++destroyMarks;
    }
    bool IsDestroyed() const { return destroyed; }
    // Changes whenever an entity is marked destroyed, so that the scene system can skip its search when none was.
    static unsigned DestroyMarks() { return destroyMarks; }
    // The name up to its first "#".
    std::string GetBaseName() const;

    // The archetype file the entity is a clone of ("Bomber" for ent_Bomber.json), or empty for one read inline or
    // made in the editor: a scene writes such an entity as a reference to that file, when the reference and its
    // overrides give it back as it is.
    const std::string& GetArchetypeName() const { return archetypeName; }
    void SetArchetypeName(const std::string& archetype) { archetypeName = archetype; }
    // The override keys ("location", "actions", ...) the scene file gave the reference, written again with their
    // current values.
    const std::vector<std::string>& GetOverrideKeys() const { return overrideKeys; }
    void SetOverrideKeys(std::vector<std::string> keys) { overrideKeys = std::move(keys); }

    // The id most recently handed out; ids are never reused.
    static int LastId() { return counter; }
    // Whether the entity with that id exists now: for holders of an entity the engine may delete, such as scripts.
    static bool Exists(int id);
    // Changes whenever an entity is deleted.
    static const unsigned& DeletionCount() { return deletions; }

private:
    static inline int counter = 0;
    static inline unsigned destroyMarks = 0;
    static inline unsigned deletions = 0;

    int id;
    bool destroyed = false;
    std::string archetypeName;
    std::vector<std::string> overrideKeys;
};
