// The component manager and the components for scripts.
#include "core/Component.h"
#include "core/ComponentManager.h"
#include "core/Time.h"
#include "gameplay/Action.h"
#include "gameplay/ActionList.h"
#include "gameplay/Attachment.h"
#include "gameplay/BoxCollider.h"
#include "gameplay/CircleCollider.h"
#include "gameplay/Health.h"
#include "gameplay/Physics.h"
#include "gameplay/Spawner.h"
#include "scripting/LuaState.h"
#include "scripting/LuaTable.h"
#include "scripting/LuaUsertype.h"

namespace
{
// Lists take over only actions that the factories made and no list holds yet.
void PushBack(ActionList& list, LuaTake<Action> action)
{
    list.PushBack(action.Get());
}

void PushFront(ActionList& list, LuaTake<Action> action)
{
    list.PushFront(action.Get());
}

void Insert(ActionList& list, LuaTake<Action> action, int index)
{
    list.Insert(action.Get(), index);
}

void InsertBefore(ActionList& list, LuaTake<Action> action, Action* ref)
{
    list.InsertBefore(action.Get(), ref);
}

void InsertAfter(ActionList& list, LuaTake<Action> action, Action* ref)
{
    list.InsertAfter(action.Get(), ref);
}

// The caller takes the action over: it can hand it to a list again.
LuaUnowned<Action> RemoveByPos(ActionList& list, int position)
{
    return {list.RemoveByPos(position)};
}

// Scripts convert a collider to its kind after checking GetColliderType; the wrong kind gives nil.
CircleCollider* MakeCircle(Collider& collider)
{
    return dynamic_cast<CircleCollider*>(&collider);
}

BoxCollider* MakeBox(Collider& collider)
{
    return dynamic_cast<BoxCollider*>(&collider);
}

int GetColliderType(Collider& collider)
{
    return static_cast<int>(collider.GetColliderType());
}

int GetLastDamageTaken(Health& health)
{
    return static_cast<int>(health.GetLastDamageTaken());
}

void SetLastDamageTaken(Health& health, int kind)
{
    health.SetLastDamageTaken(static_cast<LastDamageTaken>(kind));
}
} // namespace

void LuaState::BindingComponents()
{
    lua_State* state = GetState();
    LuaUsertype<ComponentManager>(state, "ComponentManager")
        .Method("getActionList", &ComponentManager::GetActionList)
        .Method("getAttachment", &ComponentManager::GetAttachment)
        .Method("getHealth", &ComponentManager::GetHealth)
        .Method("getPhysics", &ComponentManager::GetPhysics)
        .Method("getSpawner", &ComponentManager::GetSpawner)
        .Method("getCollider", &ComponentManager::GetCollider)
        .Method("getTime", &ComponentManager::GetTime);
    // After the type: a value can only be pushed once its type is registered.
    LuaTable::Globals(state).Set("compManager", ComponentManager::GetInstance());

    LuaUsertype<Component>(state, "Component").Bases<Object>().Method("getId", &Component::GetId);

    LuaUsertype<Physics>(state, "Physics")
        .Constructors<LuaInit<>, LuaInit<const Physics&>>()
        .Bases<Component>()
        .Method("setVelocity", &Physics::SetVelocity)
        .Method("getVelocity", &Physics::GetVelocity)
        .Method("setAcceleration", &Physics::SetAcceleration)
        .Method("normalizeVel", &Physics::NormalizeVel)
        .Method("normalizeAcc", &Physics::NormalizeAcc);

    LuaUsertype<Collider>(state, "Collider")
        .Bases<Component>()
        .Method("GetColliderType", &GetColliderType)
        .Method("setOffset", &Collider::SetOffset)
        .Method("setCollisionScript", &Collider::SetCollisionScript)
        .Method("getScriptName", &Collider::GetScriptName)
        .Method("setColliderTag", &Collider::SetColliderTag)
        .Method("getColliderTag", &Collider::GetColliderTag)
        .Method("getRigidbody", &Collider::GetRigidbody)
        .Method("getIsActive", &Collider::GetIsActive)
        .Method("setIsActive", &Collider::SetIsActive)
        .Method("makeCircle", &MakeCircle)
        .Method("makeBox", &MakeBox);

    LuaUsertype<CircleCollider>(state, "CircleCollider")
        .Constructors<LuaInit<>>()
        .Bases<Collider>()
        .Method("setRadius", &CircleCollider::SetRadius);

    LuaUsertype<BoxCollider>(state, "BoxCollider")
        .Constructors<LuaInit<>>()
        .Bases<Collider>()
        .Method("getDimensions", &BoxCollider::GetDimensions);

    LuaUsertype<Rigidbody>(state, "Rigidbody")
        .Constructors<LuaInit<>>()
        .Method("getIsTrigger", &Rigidbody::GetIsTrigger)
        .Method("setIsTrigger", &Rigidbody::SetIsTrigger)
        .Method("getIsConstrainedX", &Rigidbody::GetIsConstrainedX)
        .Method("getIsConstrainedY", &Rigidbody::GetIsConstrainedY)
        .Method("getIsConstrainedR", &Rigidbody::GetIsConstrainedR)
        .Method("setIsConstrainedX", &Rigidbody::SetIsConstrainedX)
        .Method("setIsConstrainedY", &Rigidbody::SetIsConstrainedY)
        .Method("setIsConstrainedR", &Rigidbody::SetIsConstrainedR);

    LuaUsertype<ActionList>(state, "ActionList")
        .Constructors<LuaInit<>, LuaInit<const ActionList&>>()
        .Bases<Component>()
        .Method("pushBack", &PushBack)
        .Method("pushFront", &PushFront)
        .Method("insert", &Insert)
        .Method("clear", &ActionList::Clear)
        .Method("insertBefore", &InsertBefore)
        .Method("insertAfter", &InsertAfter)
        .Method("removeByPos", &RemoveByPos)
        .Method("removeByName", &ActionList::RemoveByName)
        .Method("findByName", &ActionList::FindByName);

    LuaUsertype<Health>(state, "Health")
        .Constructors<LuaInit<>, LuaInit<const Health&>>()
        .Bases<Component>()
        .Method("getHealth", &Health::GetHealth)
        .Method("getMaxHealth", &Health::GetMaxHealth)
        .Method("getKnockbackMult", &Health::GetKnockbackMult)
        .Method("setKnockbackMult", &Health::SetKnockbackMult)
        .Method("getAllowDamage", &Health::GetAllowDamage)
        .Method("getLastDamageTaken", &GetLastDamageTaken)
        .Method("setLastDamageTaken", &SetLastDamageTaken);

    LuaTable::Create(state, "LastDamageTaken")
        .Set("None", static_cast<int>(LastDamageTaken::None))
        .Set("Basic", static_cast<int>(LastDamageTaken::Basic))
        .Set("AOE", static_cast<int>(LastDamageTaken::AOE))
        .Set("Explosion", static_cast<int>(LastDamageTaken::Explosion));

    LuaUsertype<Attachment>(state, "Attachment")
        .Constructors<LuaInit<>, LuaInit<const Attachment&>>()
        .Bases<Component>()
        .Method("getDirection", &Attachment::GetDirection)
        .Method("setDirection", &Attachment::SetDirection)
        .Method("setParentName", &Attachment::SetParentName)
        .Method("getOffset", &Attachment::GetOffset)
        .Method("setOffset", &Attachment::SetOffset)
        .Method("getParentName", &Attachment::GetParentName);

    LuaUsertype<Spawner>(state, "Spawner")
        .Constructors<LuaInit<>, LuaInit<const Spawner&>>()
        .Bases<Component>()
        .Method("setIsActive", &Spawner::SetIsActive)
        .Method("getIsActive", &Spawner::GetIsActive)
        .Method("getCounter", &Spawner::GetCounter)
        .Method("setCounter", &Spawner::SetCounter)
        .Method("getDelay", &Spawner::GetDelay)
        .Method("spawn", &Spawner::Spawn)
        .Method("spawnAll", &Spawner::SpawnAll)
        .Method("getLimit", &Spawner::GetLimit)
        .Method("getSpawnedSize", &Spawner::GetSpawnedSize)
        .Method("getTotalSpawned", &Spawner::GetTotalSpawned)
        .Method("resetTotalSpawned", &Spawner::ResetTotalSpawned)
        .Method("setOutsideScreen", [](Spawner& spawner) { spawner.SetOutsideScreen(); })
        .Method("getEntitySize", &Spawner::GetEntitySize)
        .Method("setEntityType", &Spawner::SetEntityType)
        .Method("addEntityType", &Spawner::AddEntityType)
        .Method("setSpawnDelay", &Spawner::SetSpawnDelay)
        .Method("removeEntityType", &Spawner::RemoveEntityType)
        .Method("removeEntity", &Spawner::RemoveEntity)
        .Method("getNumDiffEntities", &Spawner::GetEntitySize)
        .Method("setSpawnScript", &Spawner::SetSpawnScript);

    LuaUsertype<Time>(state, "Time")
        .Constructors<LuaInit<>>()
        .Bases<Component>()
        .Method("setTarget", &Time::SetTarget)
        .Method("getTarget", &Time::GetTarget)
        .Method("setLerpTime", &Time::SetLerpTime)
        .Method("getScaler", &Time::GetScaler);
}
