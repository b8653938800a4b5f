// The component manager and the components for scripts. Registered so far: the Component base, ActionList and
// Time, and compManager with the getters of those two; every other component joins here with its bindings.
#include "core/Component.h"
#include "core/ComponentManager.h"
#include "core/Time.h"
#include "gameplay/Action.h"
#include "gameplay/ActionList.h"
#include "scripting/BindingGameplay.h"
#include "scripting/LuaState.h"
#include "scripting/LuaUsertype.h"

namespace
{
ActionList* GetActionList(ComponentManager& manager, int id)
{
    return static_cast<ActionList*>(manager.Get(ComponentType::ActionList, id));
}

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
} // namespace

void LuaState::BindingComponents()
{
    lua_State* state = GetState();
    LuaUsertype<ComponentManager> managerType(state, "ComponentManager");
    managerType.Method("getActionList", &GetActionList).Method("getTime", &ComponentManager::GetTime);
    BindingGameplay::ManagerGetters(managerType);
    // After the type: a value can only be pushed once its type is registered.
    LuaTable::Globals(state).Set("compManager", ComponentManager::GetInstance());

    LuaUsertype<Component>(state, "Component").Bases<Object>().Method("getId", &Component::GetId);

    BindingGameplay::PhysicsAndColliders(state);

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

    BindingGameplay::Health(state);
    BindingGameplay::AttachmentAndSpawner(state);

    LuaUsertype<Time>(state, "Time")
        .Constructors<LuaInit<>>()
        .Bases<Component>()
        .Method("setTarget", &Time::SetTarget)
        .Method("getTarget", &Time::GetTarget)
        .Method("setLerpTime", &Time::SetLerpTime)
        .Method("getScaler", &Time::GetScaler);
}
