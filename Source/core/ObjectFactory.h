// Turns type names into new objects filled from JSON, and caches entity archetypes so each file is parsed once.
#pragma once

#include <string>
#include <unordered_map>

class Entity;
class Object;
class Stream;

class ObjectFactory
{
public:
    // Makes a new, default object of one type; the caller fills it with Read.
    using Creator = Object* (*)();

    static ObjectFactory* GetInstance();
    // The factory when it exists; never creates one.
    static ObjectFactory* InstanceIfCreated() { return instance; }
    // Removes the cached archetypes' components from the ComponentManager and deletes the archetypes.
    ~ObjectFactory();
    ObjectFactory(const ObjectFactory&) = delete;
    ObjectFactory& operator=(const ObjectFactory&) = delete;

    // A new object of the type read from the stream's current node, or null with a trace line.
    Object* BuildFromStream(const std::string& type, Stream& stream);
    // A new object of the type read from the file in ./Data/; for "entity" a clone of the cached archetype.
    Object* BuildFromFile(const std::string& type, const std::string& fileName);

    // Adds a type name; a name given twice keeps its first creator.
    void Register(const std::string& type, Creator creator);
    bool HasCreator(const std::string& type) const { return creators.count(type) != 0; }
    // The cached archetype of the file name as requested, or null.
    Entity* GetArchetype(const std::string& fileName) const;
    const std::unordered_map<std::string, Entity*>& GetArchetypes() const { return archetypes; }

    // A file name that stays inside the data folder: no separator, no "..", no NUL.
    static bool IsSafeFileName(const std::string& fileName);

private:
    ObjectFactory();
    // A clone of the cached archetype of that file, which knows the archetype it came from.
    static Entity* CloneArchetype(const Entity& archetype, const std::string& fileName);

    static inline ObjectFactory* instance = nullptr;

    bool cacheArchetypes = true;
    std::unordered_map<std::string, Creator> creators;
    std::unordered_map<std::string, Entity*> archetypes;
};
