// A named id: an entity's components live in the ComponentManager under that id.
#pragma once

#include <string>

#include "core/Object.h"

class Entity : public Object
{
public:
    // Takes the next id; no message is sent and no component is made.
    Entity();
    // A clone: a new id made live at once, the source's base name, a clone of each of its components.
    Entity(const Entity& source);
    Entity& operator=(const Entity&) = delete;
    ~Entity() override = default;

    static Entity* Create() { return new Entity(); }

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

    // The component keys of "components", in the order they are looked for.
    static const char* const ComponentKeys[];
    static const int ComponentKeyCount;
    // The id most recently handed out; ids are never reused.
    static int LastId() { return counter; }

private:
    static inline int counter = 0;
    static inline unsigned destroyMarks = 0;

    int id;
    bool destroyed = false;
};
