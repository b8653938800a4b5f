// Object and Entity for scripts.
#include "core/Entity.h"
#include "core/Object.h"
#include "scripting/LuaState.h"
#include "scripting/LuaUsertype.h"

namespace
{
// A new entity, or a clone (its components cloned and live under a new id), belongs to Lua until a script hands
// it to a scene with Message.NewEntity: dropped before that, the collection deletes it with its components;
// handed over, the collection leaves it to the scene.
void DeleteEntity(void* entity)
{
    Entity::DeleteWithComponents(static_cast<Entity*>(entity));
}

LuaOwned<Entity> NewEntity()
{
    return {new Entity(), &DeleteEntity};
}

LuaOwned<Entity> CloneEntity(const Entity& source)
{
    return {new Entity(source), &DeleteEntity};
}
} // namespace

void LuaState::BindingEntity()
{
    lua_State* state = GetState();
    LuaUsertype<Object>(state, "Object").Method("getName", &Object::GetName).Method("setName", &Object::SetName);
    LuaUsertype<Entity> entity(state, "Entity");
    LuaTable(entity.GetTypeTable()).Function("new", LuaOverload(&NewEntity, &CloneEntity));
    entity.Bases<Object>()
        .Method("getId", &Entity::GetId)
        .Method("destroy", &Entity::Destroy)
        .Method("isDestroyed", &Entity::IsDestroyed);
}
