#include "core/Scene.h"

#include <string>

#include "core/ComponentManager.h"
#include "core/Entity.h"
#include "core/EntityContainer.h"
#include "core/Messages.h"
#include "core/Stream.h"

Scene::Scene() : Object("Scene"), entities(new EntityContainer())
{
}

Scene::~Scene()
{
    ComponentManager* components = ComponentManager::InstanceIfCreated();
    std::vector<Entity*>& list = entities->entities;
    while (!list.empty())
    {
        Entity* entity = list.back();
        AnnounceLeaving(entity);
        if (components)
            components->RemoveEntity(entity->GetId());
        list.pop_back();
        delete entity;
    }
    delete entities;
}

void Scene::Read(Stream& stream)
{
    stream.EnterMember("scene");
    name.clear();
    stream.ReadString("name", name);
    if (stream.HasMember("backgroundColor"))
    {
        const glm::vec4 color = stream.ReadVec4("backgroundColor");
        if (hooks.backgroundColorRead)
            hooks.backgroundColorRead(color);
    }
    if (stream.HasMember("backgroundTexture"))
    {
        std::string texture;
        stream.ReadString("backgroundTexture", texture);
        if (hooks.backgroundTextureRead)
            hooks.backgroundTextureRead(texture);
    }
    entities->Read(stream);
    stream.Pop();
}

void Scene::Write(Stream& stream)
{
    stream.BeginObject("scene");
    stream.WriteString("name", name);
    stream.WriteVec4("backgroundColor", hooks.backgroundColor ? hooks.backgroundColor() : glm::vec4(1.0f));
    stream.WriteString("backgroundTexture", hooks.backgroundTexture ? hooks.backgroundTexture() : std::string());
    entities->Write(stream);
    stream.Pop();
}

void Scene::AnnounceLeaving(Entity* entity)
{
    if (hooks.entityLeaving)
        hooks.entityLeaving(entity);
}

bool Scene::HandleMessage(Message* message)
{
    NewEntity* added = MessageAs<NewEntity>(message);
    if (!added || !added->entity)
        return false;
    entities->entities.push_back(added->Take());
    return true;
}

void Scene::RegisterEntities() const
{
    ComponentManager* components = ComponentManager::GetInstance();
    if (!components)
        return;
    for (Entity* entity : entities->entities)
    {
        // Handed to the manager alone: these ids are not broadcast to the other systems.
        EntityId live(entity->GetId());
        components->HandleMessage(&live);
    }
}
