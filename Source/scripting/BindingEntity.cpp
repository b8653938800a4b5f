// Object and Entity for scripts.
#include "core/Entity.h"
#include "core/Object.h"
#include "scripting/LuaState.h"
#include "scripting/LuaUsertype.h"

void LuaState::BindingEntity()
{
    lua_State* state = GetState();
    LuaUsertype<Object>(state, "Object").Method("getName", &Object::GetName).Method("setName", &Object::SetName);
    LuaUsertype<Entity>(state, "Entity")
        .Constructors<LuaInit<>, LuaInit<const Entity&>>()
        .Bases<Object>()
        .Method("getId", &Entity::GetId)
        .Method("destroy", &Entity::Destroy)
        .Method("isDestroyed", &Entity::IsDestroyed);
}
