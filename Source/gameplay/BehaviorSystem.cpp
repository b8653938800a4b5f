/*
 * Runs every entity's action list once per update, with dt scaled by the entity's own Time
 * component, and turns PushFront messages into new actions at the front of a list. The constructor
 * creates the Lua state and installs a HookScript maker, and the destructor removes that maker and
 * traces repeated hook errors. Update visits entities in fixed-size blocks so that look-ups and
 * first loads for a whole block are issued before any list runs.
 */
#include "gameplay/BehaviorSystem.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/ComponentManager.h"
#include "core/Entity.h"
#include "core/Messages.h"
#include "core/SceneSystem.h"
#include "core/Time.h"
#include "core/Trace.h"
#include "gameplay/Action.h"
#include "gameplay/ActionList.h"
#include "gameplay/HookScript.h"
#include "scripting/HookErrorLog.h"
#include "scripting/LuaError.h"
#include "scripting/LuaHookScript.h"
#include "scripting/LuaState.h"

BehaviorSystem::BehaviorSystem() : luaState(std::make_unique<LuaState>())
{
    name = "BehaviorSystem";
    luaState->BindingAll();
    // The maker builds a LuaHookScript bound to the owning component and the hook names it is
    // given.
    HookScript::SetMaker([](Component& owner, const std::vector<std::string>& hooks) -> HookScript*
                         { return new LuaHookScript(owner, hooks); });
}

BehaviorSystem::~BehaviorSystem()
{
    HookScript::SetMaker(nullptr);
    HookErrorLog::TraceRepeats();
}

bool BehaviorSystem::Initialize()
{
    return true;
}

void BehaviorSystem::Update(float dt)
{
    // Garbage collection runs even when no ComponentManager exists yet.
    luaState->StepGarbage();
    ComponentManager* components = ComponentManager::GetInstance();
    if (!components)
        return;
    // Held by value, so scripts that remove components during the loop cannot disturb the list
    // being walked.
    const std::vector<int> ids = components->GetEntityIds();
    // A reference, so it sees removals made by scripts while the loop runs.
    const unsigned& removals = ComponentManager::GetRemovalCount();
    // Entities are taken a block at a time: their look-ups, then the loads their updates begin with, each
    // step over the whole block, so that the cache misses of a block overlap. Scripts cannot add components
    // to a live entity, but they can remove them: after a removal the rest of the block is looked up again.
    struct Entry
    {
        ActionList* list;
        const Time* time;
    };
    std::array<Entry, kUpdateBlock> block;
    for (std::size_t first = 0; first < ids.size(); first += kUpdateBlock)
    {
        // The last block may be short: 40 ids give blocks of 16, 16 and 8.
        const std::size_t count = std::min(kUpdateBlock, ids.size() - first);
        const unsigned lookedUpAt = removals;
        for (std::size_t i = 0; i < count; ++i)
        {
            block[i] = {components->Get<ActionList>(ids[first + i]), components->Get<Time>(ids[first + i])};
            if (block[i].list)
                block[i].list->PrefetchList();
        }
        for (std::size_t i = 0; i < count; ++i)
            if (block[i].list)
                block[i].list->PrefetchFirstAction();
        for (std::size_t i = 0; i < count; ++i)
            if (block[i].list)
                block[i].list->PrefetchFirstUpdate();
        for (std::size_t i = 0; i < count; ++i)
        {
            Entry entry = block[i];
            // Any removal since this block was looked up makes every remaining entry of the block
            // suspect, so each is fetched again.
            if (removals != lookedUpAt)
                entry = {components->Get<ActionList>(ids[first + i]), components->Get<Time>(ids[first + i])};
            if (entry.list)
                entry.list->Update(entry.time ? dt * entry.time->GetScaler() : dt);
        }
    }
}

void BehaviorSystem::Render()
{
}

bool BehaviorSystem::HandleMessage(Message* message)
{
    const PushFront* push = MessageAs<PushFront>(message);
    // Any other message type is ignored.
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
    // On a script error the action is deleted here; otherwise it is handed to the list.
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
