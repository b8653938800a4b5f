// Finding entities and scenes, and the background, for scripts.
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "core/Entity.h"
#include "core/EntityContainer.h"
#include "core/Scene.h"
#include "core/SceneSystem.h"
#include "graphics/BackgroundSystem.h"
#include "scripting/LuaState.h"
#include "scripting/LuaTable.h"
#include "scripting/LuaUsertype.h"

namespace
{
// An entity found in a scene stays usable while a scene still holds it; once its scene has deleted it, the
// script gets a Lua error instead of freed memory.
bool StillInAScene(void* object, int id)
{
    const SceneSystem* scenes = SceneSystem::InstanceIfCreated();
    return scenes && scenes->GetEntity(id) == static_cast<Entity*>(object);
}

LuaTracked<Entity> Found(Entity* entity)
{
    return {entity, entity ? entity->GetId() : 0, &StillInAScene};
}

Entity* FindById(int id)
{
    const SceneSystem* scenes = SceneSystem::InstanceIfCreated();
    return scenes ? scenes->GetEntity(id) : nullptr;
}

// The base scene: the back of the scene list, null when it is empty.
Scene* BaseScene()
{
    const SceneSystem* scenes = SceneSystem::InstanceIfCreated();
    return scenes ? scenes->GetActiveScene() : nullptr;
}

int GetEntityId(const std::string& name)
{
    const SceneSystem* scenes = SceneSystem::InstanceIfCreated();
    return scenes ? scenes->GetEntityId(name) : 0;
}

LuaTracked<Entity> GetEntityByName(const std::string& name)
{
    const SceneSystem* scenes = SceneSystem::InstanceIfCreated();
    return Found(scenes ? scenes->GetEntityByName(name) : nullptr);
}

// An id no scene holds has no name: the empty string.
std::string GetEntityName(int id)
{
    const Entity* entity = FindById(id);
    return entity ? entity->GetName() : std::string();
}

std::string GetEntityNameNoId(int id)
{
    const Entity* entity = FindById(id);
    return entity ? entity->GetBaseName() : std::string();
}

// Chasers first, then bombers, then rangers, wherever they stand in the container.
LuaTracked<Entity> FindEnemy()
{
    const Scene* scene = BaseScene();
    if (!scene)
        return {};
    for (const char* kind : {"chaser", "bomber", "ranger"})
    {
        if (Entity* enemy = scene->GetEntities().FindEntity(kind))
            return Found(enemy);
    }
    return {};
}

int GetSceneEntityNum()
{
    const Scene* scene = BaseScene();
    return scene ? static_cast<int>(scene->GetEntities().entities.size()) : 0;
}

// The container is part of its scene: usable while the scene exists.
LuaTracked<EntityContainer> GetEntityContainer()
{
    Scene* scene = BaseScene();
    if (!scene)
        return {};
    return LuaTrackedBy(&scene->GetEntities(), *scene);
}

std::vector<LuaTracked<Entity>> GetEntityList()
{
    std::vector<LuaTracked<Entity>> list;
    if (const Scene* scene = BaseScene())
    {
        for (Entity* entity : scene->GetEntities().entities)
            list.push_back(Found(entity));
    }
    return list;
}

// The world point under the lower-left corner of the view, on the plane z = 0.
glm::vec3 GetWorldCoord()
{
    const glm::vec2 point = BackgroundSystem::ScreenToWorld();
    return glm::vec3(point.x, point.y, 0.0f);
}

Scene* GetScene(const std::string& name)
{
    const SceneSystem* scenes = SceneSystem::InstanceIfCreated();
    return scenes ? scenes->GetScene(name) : nullptr;
}
} // namespace

void LuaState::BindingScene()
{
    lua_State* state = GetState();
    // Scripts may hold a scene or a container and hand it back, nothing more.
    LuaRegisterOpaque<Scene>(state, "Scene");
    LuaRegisterOpaque<EntityContainer>(state, "EntityContainer");

    LuaTable::Globals(state).Function("getEntityId", &GetEntityId);
    LuaTable::Create(state, "Scene")
        .Function("getEntity", [](int id) { return Found(FindById(id)); })
        .Function("getEntityByName", &GetEntityByName)
        .Function("getEntityName", &GetEntityName)
        .Function("getEntityNameNoID", &GetEntityNameNoId)
        .Function("findEnemy", &FindEnemy)
        .Function("getSceneEntityNum", &GetSceneEntityNum)
        .Function("getEntityContainer", &GetEntityContainer)
        .Function("getEntityList", &GetEntityList);
    LuaTable::Globals(state)
        .Function("getActiveScene", &BaseScene)
        .Function("getScene", &GetScene)
        .Function("setBackgroundColor", &BackgroundSystem::SetBackgroundColor)
        .Function("setBackgroundTexture", &BackgroundSystem::SetBackgroundTexture)
        .Function("getWorldCoord", &GetWorldCoord);
}
