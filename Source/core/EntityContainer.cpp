#include "core/EntityContainer.h"

#include <algorithm>

#include "core/ArchetypeOverrides.h"
#include "core/Entity.h"
#include "core/ObjectFactory.h"
#include "core/Stream.h"
#include "core/Trace.h"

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

namespace
{
// The entity as Entity::Write gives it, for comparing two entities value by value.
std::string Written(Entity& entity)
{
    Stream scratch("", true);
    scratch.NewDocument();
    entity.Write(scratch);
    return scratch.Text();
}

// Writes the entity as a reference to its archetype file with the overrides it needs, when loading that reference
// gives back the entity as it is; false, with nothing written, when only the whole entity can.
bool WriteReference(Entity& entity, Stream& stream)
{
    const std::string& archetypeName = entity.GetArchetypeName();
    const ObjectFactory* factory = ObjectFactory::InstanceIfCreated();
    const Entity* archetype = factory ? factory->GetArchetype("ent_" + archetypeName + ".json") : nullptr;
    if (archetypeName.empty() || !archetype)
        return false;

    Stream reference("", true);
    reference.NewDocument();
    reference.WriteString("entityFile", archetypeName);
    WriteArchetypeOverrides(entity, *archetype, reference);
    // Loaded as a scene loads it: a clone of the archetype with the overrides applied, which goes at once.
    auto* loaded = new Entity(*archetype);
    ApplyArchetypeOverrides(*loaded, reference);
    const bool same = Written(*loaded) == Written(entity);
    Entity::DeleteWithComponents(loaded);
    if (!same)
    {
        // The editor or the run changed it in ways no override carries (a colour, a component, its name).
        Trace::Print("Entity Written Whole: %s differs from ent_%s.json beyond its overrides", entity.GetName().c_str(),
                     archetypeName.c_str());
        return false;
    }
    stream.WriteString("entityFile", archetypeName);
    WriteArchetypeOverrides(entity, *archetype, stream);
    return true;
}
} // namespace

void EntityContainer::Write(Stream& stream) const
{
    stream.BeginArray("container");
    for (Entity* entity : entities)
    {
        stream.AppendObject();
        if (!WriteReference(*entity, stream))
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
