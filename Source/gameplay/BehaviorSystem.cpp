#include "gameplay/BehaviorSystem.h"

#include "core/ComponentManager.h"
#include "core/Entity.h"
#include "core/Messages.h"
#include "core/SceneSystem.h"
#include "core/Time.h"
#include "core/Trace.h"
#include "gameplay/Action.h"
#include "gameplay/ActionList.h"
#include "gameplay/HookScript.h"
#include "scripting/LuaError.h"
#include "scripting/LuaHookScript.h"
#include "scripting/LuaState.h"

BehaviorSystem::BehaviorSystem() : luaState(std::make_unique<LuaState>())
{
    name = "BehaviorSystem";
    luaState->BindingAll();
    HookScript::SetMaker([](Component& owner, const std::vector<std::string>& hooks) -> HookScript*
                         { return new LuaHookScript(owner, hooks); });
}

BehaviorSystem::~BehaviorSystem()
{
    HookScript::SetMaker(nullptr);
}

bool BehaviorSystem::Initialize()
{
    return true;
}

void BehaviorSystem::Update(float dt)
{
    luaState->StepGarbage();
    ComponentManager* components = ComponentManager::GetInstance();
    if (!components)
        return;
    for (int id : components->GetEntityIds())
    {
        auto* list = components->Get<ActionList>(id);
        if (!list)
            continue;
        const Time* time = components->GetTime(id);
        list->Update(time ? dt * time->GetScaler() : dt);
    }
}

void BehaviorSystem::Render()
{
}

bool BehaviorSystem::HandleMessage(Message* message)
{
    const PushFront* push = MessageAs<PushFront>(message);
    if (!push)
        return false;
    SceneSystem* scenes = SceneSystem::GetInstance();
    Entity* entity = scenes ? scenes->GetEntityByName(push->entityName) : nullptr;
    ComponentManager* components = ComponentManager::GetInstance();
    if (!entity || !components)
        return false;
    auto* list = components->Get<ActionList>(entity->GetId());
    if (!list)
        return false;
    auto* action = new Action();
    try
    {
        action->SetScript(push->scriptName);
    }
    catch (const LuaError& error)
    {
        Trace::Print("Script Error: %s", error.what());
        delete action;
        return false;
    }
    action->SetParent(list);
    action->isBlocking = push->blocking;
    list->PushFront(action);
    return false;
}
