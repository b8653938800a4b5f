// The gameplay components for scripts. LuaState::BindingComponents calls these at their places in its order.
#pragma once

struct lua_State;

class ComponentManager;
template <class T> class LuaUsertype;

namespace BindingGameplay
{
// getCollider, getPhysics, getHealth, getAttachment and getSpawner on the component manager's usertype.
void ManagerGetters(LuaUsertype<ComponentManager>& manager);
// Physics, Collider, CircleCollider, BoxCollider and Rigidbody.
void PhysicsAndColliders(lua_State* state);
// Health, then the table LastDamageTaken.
void Health(lua_State* state);
// Attachment and Spawner.
void AttachmentAndSpawner(lua_State* state);
} // namespace BindingGameplay
