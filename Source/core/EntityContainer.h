// The entities of one scene in file order, read from and written to the scene's "container" array.
#pragma once

#include <string>
#include <vector>

class Entity;
class Stream;

class EntityContainer
{
public:
    // Reads "container" of the current node and appends its inline and referenced entities.
    void Read(Stream& stream);
    // Writes "container" into the current node: an entity cloned from an archetype file as a reference with the
    // overrides that give it back as it is, when they can; any other entity inline.
    void Write(Stream& stream) const;

    // A name without "#" matches the base name, one with "#" the whole run-time name.
    Entity* FindEntity(const std::string& name) const;
    int FindEntityId(const std::string& name) const;

    // Owned; the scene deletes them.
    std::vector<Entity*> entities;
};
