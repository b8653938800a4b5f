#include "core/ObjectFactory.h"

#include <utility>

#include "audio/AudioEmitter.h"
#include "audio/Sound.h"
#include "core/ComponentManager.h"
#include "core/Entity.h"
#include "core/Scene.h"
#include "core/Stream.h"
#include "core/Time.h"
#include "core/Trace.h"
#include "core/Transform.h"
#include "gameplay/Action.h"
#include "gameplay/ActionList.h"
#include "gameplay/Attachment.h"
#include "gameplay/BoxCollider.h"
#include "gameplay/CircleCollider.h"
#include "gameplay/Health.h"
#include "gameplay/Physics.h"
#include "gameplay/Spawner.h"
#include "graphics/Animation.h"
#include "graphics/Font.h"
#include "graphics/ParticleEmitter.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteSource.h"
#include "graphics/SpriteSourceText.h"
#include "ui/UIButton.h"
#include "ui/UIObject.h"
#include "ui/UIText.h"
#include "ui/UIWindow.h"

namespace
{
// One line per type name, in registration order. A class that is not built yet has no line and its name is
// answered as unknown; its line joins when the class lands. The full order: entity, action, actionList,
// animation, attachment, audioEmitter, circleCollider, boxCollider, health, physics, spawner, sprite, transform,
// spriteSource, spriteSourceText, scene, sound, particleEmitter, time, uiObject, uiWindow, uiButton, uiText, font.
const std::pair<const char*, ObjectFactory::Creator> kCreators[] = {
    {"entity", []() -> Object* { return Entity::Create(); }},
    {"action", []() -> Object* { return Action::Create(); }},
    {"actionList", []() -> Object* { return ActionList::Create(); }},
    {"animation", []() -> Object* { return Animation::Create(); }},
    {"attachment", []() -> Object* { return Attachment::Create(); }},
    {"audioEmitter", []() -> Object* { return AudioEmitter::Create(); }},
    {"circleCollider", []() -> Object* { return CircleCollider::Create(); }},
    {"boxCollider", []() -> Object* { return BoxCollider::Create(); }},
    {"health", []() -> Object* { return Health::Create(); }},
    {"physics", []() -> Object* { return Physics::Create(); }},
    {"spawner", []() -> Object* { return Spawner::Create(); }},
    {"sprite", []() -> Object* { return Sprite::Create(); }},
    {"transform", []() -> Object* { return Transform::Create(); }},
    {"spriteSource", []() -> Object* { return SpriteSource::Create(); }},
    {"spriteSourceText", []() -> Object* { return SpriteSourceText::Create(); }},
    {"scene", []() -> Object* { return Scene::Create(); }},
    {"sound", []() -> Object* { return Sound::Create(); }},
    {"particleEmitter", []() -> Object* { return ParticleEmitter::Create(); }},
    {"time", []() -> Object* { return Time::Create(); }},
    {"uiObject", []() -> Object* { return UIObject::Create(); }},
    {"uiWindow", []() -> Object* { return UIWindow::Create(); }},
    {"uiButton", []() -> Object* { return UIButton::Create(); }},
    {"uiText", []() -> Object* { return UIText::Create(); }},
    {"font", []() -> Object* { return Font::Create(); }},
};
} // namespace

ObjectFactory* ObjectFactory::GetInstance()
{
    if (!instance)
        instance = new ObjectFactory();
    return instance;
}

ObjectFactory::ObjectFactory()
{
    for (const auto& [type, creator] : kCreators)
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
    return fileName.find_first_of(std::string("/\\\0", 3)) == std::string::npos &&
           fileName.find("..") == std::string::npos;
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
    const bool cachesEntity = cacheArchetypes && type == "entity";
    if (cachesEntity)
    {
        const auto cached = archetypes.find(fileName);
        if (cached != archetypes.end())
        {
            if (cached->second)
            {
                Trace::Print("Loading Entity Archetype: %s", fileName.c_str());
                return new Entity(*cached->second);
            }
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
                object->Read(stream);
            auto* archetype = dynamic_cast<Entity*>(object);
            if (archetype && cachesEntity)
            {
                archetypes[fileName] = archetype;
                auto* clone = new Entity(*archetype);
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
