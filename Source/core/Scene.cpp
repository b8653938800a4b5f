/*
 * Scene holds a name, optional background keys and an owned EntityContainer, and reads and writes
 * them under the member "scene". It reaches the layers above core only through the static hooks,
 * which it calls only when they are set. Entities join through NewEntity messages and leave in the
 * destructor; each leaving entity is first announced and dropped from the component manager, then
 * deleted. ShowingBackground and RestoreBackground let a caller save the global background and put
 * it back.
 */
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
    // Popped one at a time from the back: the entity is still in the list while entityLeaving
    // runs, and is out of it before it is deleted, so the list never holds a deleted pointer.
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
    // Reset first: a scene may be read again, and a key missing this time must not linger from the
    // earlier read.
    name.clear();
    stream.ReadString("name", name);
    backgroundColor.reset();
    backgroundTexture.reset();
    if (stream.HasMember("backgroundColor"))
    {
        // The colour hook runs only for a key that is present, so a scene without it leaves the
        // background that shows untouched.
        backgroundColor = stream.ReadVec4("backgroundColor");
        if (hooks.backgroundColorRead)
            hooks.backgroundColorRead(*backgroundColor);
    }
    if (stream.HasMember("backgroundTexture"))
    {
        // Emplaced before the read, so that ReadString has a string inside the optional to fill.
        backgroundTexture.emplace();
        stream.ReadString("backgroundTexture", *backgroundTexture);
        if (hooks.backgroundTextureRead)
            hooks.backgroundTextureRead(*backgroundTexture);
    }
    entities->Read(stream);
    stream.Pop();
}

void Scene::Write(Stream& stream)
{
    stream.BeginObject("scene");
    stream.WriteString("name", name);
    if (backgroundColor)
        stream.WriteVec4("backgroundColor", *backgroundColor);
    if (backgroundTexture)
        stream.WriteString("backgroundTexture", *backgroundTexture);
    entities->Write(stream);
    stream.Pop();
}

void Scene::AnnounceLeaving(Entity* entity)
{
    if (hooks.entityLeaving)
        hooks.entityLeaving(entity);
}

Scene::Background Scene::ShowingBackground()
{
    Background showing;
    if (hooks.backgroundColor)
        showing.color = hooks.backgroundColor();
    if (hooks.backgroundTexture)
        showing.texture = hooks.backgroundTexture();
    return showing;
}

void Scene::RestoreBackground(const Background& background)
{
    // The colour is always applied again, whether or not it differs from the one showing.
    if (hooks.backgroundColorRead)
        hooks.backgroundColorRead(background.color);
    // A new texture also moves the view home; the same one needs no such move.
    if (hooks.backgroundTextureRead && ShowingBackground().texture != background.texture)
        hooks.backgroundTextureRead(background.texture);
}

bool Scene::HandleMessage(Message* message)
{
    NewEntity* added = MessageAs<NewEntity>(message);
    // Returns false, taking nothing, for any other message or for a NewEntity without an entity.
    if (!added || !added->entity)
        return false;
    // Pushed at the back, so the newest entity is the last one in the list.
    entities->entities.push_back(added->Take());
    return true;
}

void Scene::RegisterEntities() const
{
    ComponentManager* components = ComponentManager::GetInstance();
    // With no component manager there is no one to register with, and the call does nothing.
    if (!components)
        return;
    for (Entity* entity : entities->entities)
    {
        // Handed to the manager alone: these ids are not broadcast to the other systems.
        EntityId live(entity->GetId());
        components->HandleMessage(&live);
    }
}
