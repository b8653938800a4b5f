// Object and Entity for scripts.
#include "core/Entity.h"
#include "core/Object.h"
#include "scripting/LuaState.h"
#include "scripting/LuaUsertype.h"

namespace
{
// A new entity, or a clone (its components cloned and live under a new id), belongs to nobody until a script
// hands it to a scene with Message.NewEntity: collecting the Lua value neither leaves its components behind nor
// frees an entity a scene holds.
LuaUnowned<Entity> NewEntity()
{
    return {new Entity()};
}

LuaUnowned<Entity> CloneEntity(const Entity& source)
{
    return {new Entity(source)};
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
