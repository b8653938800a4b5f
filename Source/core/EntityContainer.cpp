#include "core/EntityContainer.h"

#include <algorithm>

#include "core/ArchetypeOverrides.h"
#include "core/Entity.h"
#include "core/FileDirectory.h"
#include "core/ObjectFactory.h"
#include "core/Stream.h"

void EntityContainer::Read(Stream& stream)
{
    ObjectFactory* factory = ObjectFactory::GetInstance();
    stream.EnterMember("container");
    for (unsigned i = 0; i < stream.GetArraySize(); ++i)
    {
        stream.EnterElement(static_cast<int>(i));
        if (stream.HasMember("entityFile"))
        {
            std::string archetype;
            stream.ReadString("entityFile", archetype);
            auto* entity = dynamic_cast<Entity*>(factory->BuildFromFile("entity", "ent_" + archetype + ".json"));
            if (entity)
            {
                entities.push_back(entity);
                ApplyArchetypeOverrides(*entity, stream);
            }
        }
        else
        {
            Object* built = factory->BuildFromStream("entity", stream);
            if (auto* entity = dynamic_cast<Entity*>(built))
                entities.push_back(entity);
            else
                delete built;
        }
        stream.Pop();
    }
    stream.Pop();
}

void EntityContainer::Write(Stream& stream) const
{
    const FileDirectory* files = FileDirectory::InstanceIfCreated();
    stream.BeginArray("container");
    for (Entity* entity : entities)
    {
        stream.AppendObject();
        const std::string baseName = entity->GetBaseName();
        const std::string fileName = "ent_" + baseName + ".json";
        const bool isArchetype = files && std::find(files->entityFiles.begin(), files->entityFiles.end(), fileName) !=
                                              files->entityFiles.end();
        if (isArchetype)
            stream.WriteString("entityFile", baseName);
        else
            entity->Write(stream);
        stream.Pop();
    }
    stream.Pop();
}

Entity* EntityContainer::FindEntity(const std::string& name) const
{
    if (name.find('#') != std::string::npos)
    {
        for (Entity* entity : entities)
        {
            if (entity->GetName() == name)
                return entity;
        }
        return nullptr;
    }
    // The base name compared in place, without cutting it out: the camera and the audio listener look a name up
    // every frame. As the name holds no "#", a matching prefix holds none either.
    const std::size_t length = name.size();
    for (Entity* entity : entities)
    {
        const std::string& whole = entity->GetName();
        if (whole.size() >= length && (whole.size() == length || whole[length] == '#') &&
            whole.compare(0, length, name) == 0)
            return entity;
    }
    return nullptr;
}

int EntityContainer::FindEntityId(const std::string& name) const
{
    const Entity* entity = FindEntity(name);
    return entity ? entity->GetId() : 0;
}
