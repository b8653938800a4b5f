/*
 * Maps type names to creator functions and builds objects from a JSON stream or from a data file.
 * The constructor registers "entity", then every component variant key, then every object kind;
 * because Register uses emplace, the first creator given for a name is kept. For entities read
 * from a file, BuildFromFile parses once, keeps the result as an archetype removed from component
 * iteration, and returns a clone; later requests for that file clone the archetype without
 * reading. The destructor removes each archetype's components and deletes the archetypes.
 */
#include "core/ObjectFactory.h"

#include <string_view>

#include "core/ComponentKind.h"
#include "core/ComponentManager.h"
#include "core/Entity.h"
#include "core/Stream.h"
#include "core/Trace.h"

// Created on first use; the pointer is cleared again only by the destructor.
ObjectFactory* ObjectFactory::GetInstance()
{
    if (!instance)
        instance = new ObjectFactory();
    return instance;
}

ObjectFactory::ObjectFactory()
{
    Register("entity", []() -> Object* { return Entity::Create(); });
    for (const ComponentKind& kind : ComponentKinds())
    {
        for (const ComponentVariant& variant : kind.variants)
            Register(variant.key, variant.create);
    }
    for (const ObjectKind& kind : ObjectKinds())
        Register(kind.name, kind.create);
}

void ObjectFactory::Register(const std::string& type, Creator creator)
{
    // emplace leaves an existing entry in place, so registering a name twice keeps the first
    // creator.
    creators.emplace(type, creator);
}

ObjectFactory::~ObjectFactory()
{
    creators.clear();
    ComponentManager* components = ComponentManager::InstanceIfCreated();
    for (auto& [fileName, archetype] : archetypes)
    {
        if (!archetype)
            continue;
        if (components)
            components->RemoveEntity(archetype->GetId());
        delete archetype;
    }
    archetypes.clear();
    // Cleared only when this object is the registered instance.
    if (instance == this)
        instance = nullptr;
}

Entity* ObjectFactory::GetArchetype(const std::string& fileName) const
{
    const auto found = archetypes.find(fileName);
    return found == archetypes.end() ? nullptr : found->second;
}

bool ObjectFactory::IsSafeFileName(const std::string& fileName)
{
    // The three-character constructor is needed so the NUL is part of the searched set; for
    // example "a/b.json" and "..x.json" are both refused.
    return fileName.find_first_of(std::string("/\\\0", 3)) == std::string::npos &&
           fileName.find("..") == std::string::npos;
}

Entity* ObjectFactory::CloneArchetype(const Entity& archetype, const std::string& fileName)
{
    auto* clone = new Entity(archetype);
    // ent_Bomber.json gives Bomber, the name a scene's reference uses; a file not so named cannot be referred to.
    constexpr std::string_view kPrefix = "ent_";
    constexpr std::string_view kSuffix = ".json";
    // The size test rejects "ent_.json": 9 is not above 4 + 5, so a file with no name between
    // prefix and suffix gets none.
    if (fileName.size() > kPrefix.size() + kSuffix.size() && fileName.starts_with(kPrefix) &&
        fileName.ends_with(kSuffix))
        clone->SetArchetypeName(fileName.substr(kPrefix.size(), fileName.size() - kPrefix.size() - kSuffix.size()));
    return clone;
}

Object* ObjectFactory::BuildFromStream(const std::string& type, Stream& stream)
{
    const auto found = creators.find(type);
    if (found != creators.end())
    {
        Trace::Print("Building Object From Stream: %s", type.c_str());
        if (Object* object = found->second())
        {
            object->Read(stream);
            return object;
        }
    }
    Trace::Print("Could Not Build Object: %s", type.c_str());
    return nullptr;
}

Object* ObjectFactory::BuildFromFile(const std::string& type, const std::string& fileName)
{
    // Only "entity" is cached; other types are read from their file every time.
    const bool cachesEntity = cacheArchetypes && type == "entity";
    if (cachesEntity)
    {
        const auto cached = archetypes.find(fileName);
        if (cached != archetypes.end())
        {
            if (cached->second)
            {
                Trace::Print("Loading Entity Archetype: %s", fileName.c_str());
                return CloneArchetype(*cached->second, fileName);
            }
            // A null entry is erased so the file is read afresh below.
            archetypes.erase(cached);
        }
    }

    const auto found = creators.find(type);
    // Names come from data and scripts; one that would reach outside ./Data/ is refused like a missing file.
    if (found != creators.end() && !IsSafeFileName(fileName))
    {
        Trace::Print("Refused File Outside the Data Folder: %s", fileName.c_str());
    }
    else if (found != creators.end())
    {
        Stream stream(fileName, true);
        if (stream.ReadFile())
        {
            Object* object = found->second();
            Trace::Print("Building Object From File: %s", type.c_str());
            if (object)
            {
                object->Read(stream);
                object->SetSourceFile(fileName);
            }
            // Objects that are not entities, and a null object, skip caching and are returned as
            // they are.
            auto* archetype = dynamic_cast<Entity*>(object);
            if (archetype && cachesEntity)
            {
                // The cache owns the archetype from here on, and the caller receives a clone.
                archetypes[fileName] = archetype;
                Entity* clone = CloneArchetype(*archetype, fileName);
                // The archetype keeps its components for later clones, but no system walks it.
                if (ComponentManager* components = ComponentManager::InstanceIfCreated())
                    components->RemoveEntityId(archetype->GetId());
                return clone;
            }
            return object;
        }
    }
    Trace::Print("Could Not Build Object: %s", type.c_str());
    return nullptr;
}
