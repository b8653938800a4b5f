/*
 * An ActionList owns raw Action pointers in three vectors: the run list, a queue of insertions
 * that land at the start of each Update, and a discard list that holds removed actions until the
 * running pass ends. Update sets running and points deletedDuringPass at a flag on its own stack.
 * If a script deletes the list mid-pass, the destructor sets that flag and RunPass returns without
 * touching any member. Removals go through Discard, so an action whose hook is still on the stack
 * is not freed under it. Read builds actions through the ObjectFactory and gives each this list as
 * its parent.
 */
#include "gameplay/ActionList.h"

#include <algorithm>

#include "core/ObjectFactory.h"
#include "core/Stream.h"
#include "core/Trace.h"
#include "gameplay/Action.h"
#include "gameplay/Script.h"
#include "scripting/LuaError.h"

ActionList::ActionList() : Component(kType)
{
    name = "ActionList";
}

// Each copied action reloads its script, and SetParent binds "parent" to the new list. running,
// the pass flag and the discard list start empty, as for a fresh list.
ActionList::ActionList(const ActionList& other) : Component(other)
{
    for (const Action* source : other.actions)
    {
        auto* copy = new Action(*source);
        copy->SetParent(this);
        actions.push_back(copy);
    }
}

ActionList::~ActionList()
{
    // When destroyed from a script during a pass, this tells the pass before anything is freed.
    if (deletedDuringPass)
        *deletedDuringPass = true;
    // All three sets are owned: actions discarded by a pass that never finished are freed here
    // too.
    for (Action* action : actions)
        delete action;
    for (const PendingInsert& pending : pendingInserts)
        delete pending.action;
    for (Action* action : discarded)
        delete action;
}

void ActionList::PushBack(Action* action)
{
    if (action)
        actions.push_back(action);
}

void ActionList::PushFront(Action* action)
{
    Insert(action, 0);
}

void ActionList::Insert(Action* action, int index)
{
    // The lower bound is clamped now; the upper bound is clamped only when the insertion lands.
    if (action)
        pendingInserts.push_back({action, std::max(index, 0)});
}

void ActionList::InsertBefore(Action* newAction, const Action* ref)
{
    const int position = IndexOf(ref);
    // The position is fixed at call time: if actions are removed before landing, it can point past
    // the end, which then appends.
    Insert(newAction, position < 0 ? 0 : position);
}

void ActionList::InsertAfter(Action* newAction, const Action* ref)
{
    const int position = IndexOf(ref);
    Insert(newAction, position < 0 ? 1 : position + 1);
}

void ActionList::Clear()
{
    // The list is emptied before anything is discarded. If a pass is running, its next stillHere
    // check fails and the pass ends there.
    std::vector<Action*> removed;
    removed.swap(actions);
    for (Action* action : removed)
        Discard(action);
}

Action* ActionList::RemoveByPos(int position)
{
    // The action is not discarded: the caller owns it. If it was the running action, the pass ends
    // at the next check.
    if (position < 0 || position >= static_cast<int>(actions.size()))
        return nullptr;
    Action* removed = actions[position];
    actions.erase(actions.begin() + position);
    return removed;
}

void ActionList::RemoveByName(const std::string& scriptName)
{
    Action* found = FindByName(scriptName);
    if (!found)
        return;
    // IndexOf cannot give -1 here, because found came from this same list.
    actions.erase(actions.begin() + IndexOf(found));
    Discard(found);
}

Action* ActionList::FindByName(const std::string& scriptName) const
{
    // This is a linear scan, and only the first match is returned.
    for (Action* action : actions)
    {
        // An action without a script has no name to match.
        if (action->GetScript().GetName().size() >= 3 && action->GetScript().GetShortName() == scriptName)
            return action;
    }
    return nullptr;
}

Action* ActionList::MakeAction(const std::string& scriptName)
{
    // Built with this list as parent, so SetScript binds "parent" before the script can use it.
    auto* action = new Action(this);
    try
    {
        action->SetScript(scriptName);
    }
    catch (const LuaError& error)
    {
        Trace::Print("Script Error: %s", error.what());
        delete action;
        return nullptr;
    }
    return action;
}

Action* ActionList::PushBackScript(const std::string& scriptName, const std::vector<ScriptArgument>& constructorValues)
{
    Action* action = MakeAction(scriptName);
    if (!action)
        return nullptr;
    // The action is appended before its constructor runs, so it stays in the list even when the
    // constructor raises an error.
    actions.push_back(action);
    try
    {
        // With no values, the constructor is never called.
        if (!constructorValues.empty())
            action->GetScript().CallConstructor(constructorValues);
    }
    catch (const LuaError& error)
    {
        Trace::Print("Script Error: %s", error.what());
    }
    return action;
}

int ActionList::IndexOf(const Action* action) const
{
    const auto found = std::find(actions.begin(), actions.end(), action);
    return found == actions.end() ? -1 : static_cast<int>(found - actions.begin());
}

void ActionList::Discard(Action* action)
{
    // running is true only between the start and the end of an Update pass, so outside one an
    // action is freed at once.
    if (running)
        discarded.push_back(action);
    else
        delete action;
}

// Each landing shifts the later queued entries whose index is greater than the landed one. With
// X,Y,Z and a queue of A@0, B@2: A lands first, giving A,X,Y,Z; B's 2 becomes 3, giving A,X,Y,B,Z,
// so B still lands in front of Z. With two entries at 0, neither shifts, so the later one ends up
// first.
void ActionList::LandQueued()
{
    // No script runs while they land, so the queue cannot change under this loop.
    for (std::size_t i = 0; i < pendingInserts.size(); ++i)
    {
        const PendingInsert next = pendingInserts[i];
        for (std::size_t j = i + 1; j < pendingInserts.size(); ++j)
        {
            if (pendingInserts[j].index > next.index)
                ++pendingInserts[j].index;
        }
        // A position past the end (taken before actions went away) appends.
        const auto position = std::min(static_cast<std::size_t>(next.index), actions.size());
        actions.insert(actions.begin() + static_cast<std::ptrdiff_t>(position), next.action);
    }
    pendingInserts.clear();
}

void ActionList::Update(float dt)
{
    // Landing happens before the empty check, so actions queued on an empty list still run this
    // frame.
    LandQueued();
    if (actions.empty())
        return;

    bool deleted = false;
    // Saves any outer pass's flag, since a script can update this same list again from inside a
    // hook; the flag is restored afterwards.
    bool* const outer = deletedDuringPass;
    deletedDuringPass = &deleted;
    running = true;
    // On deletion the function returns at once: the object is gone, so running and the pass flag
    // are not restored.
    RunPass(dt, deleted);
    if (deleted)
    {
        // A pass further out, if any, must stop too.
        if (outer)
            *outer = true;
        return;
    }
    deletedDuringPass = outer;
    running = false;
    std::vector<Action*> finished;
    // Swapping first empties the member before the deferred actions are freed, now that no hook of
    // this pass is running.
    finished.swap(discarded);
    for (Action* action : finished)
        delete action;
}

void ActionList::PrefetchList() const
{
    // The members an update reads, from the vtable to the pass's flag: at most three cache lines.
    const char* self = reinterpret_cast<const char*>(this);
    __builtin_prefetch(self);
    __builtin_prefetch(self + 64);
    __builtin_prefetch(reinterpret_cast<const char*>(&deletedDuringPass));
}

void ActionList::PrefetchFirstAction() const
{
    if (actions.empty())
        return;
    // The flags and the "update" function share the start of the action.
    const char* action = reinterpret_cast<const char*>(actions.front());
    __builtin_prefetch(action);
    __builtin_prefetch(action + 64);
}

void ActionList::PrefetchFirstUpdate() const
{
    if (!actions.empty())
        actions.front()->PrefetchUpdate();
}

void ActionList::RunPass(float dt, const bool& deleted)
{
    // Scripts may change this list (or delete it with its entity) from inside a hook: after every call the
    // flag says whether the list still exists, and the running action is looked up again. When the running
    // action has been taken out of the list, the pass ends there.
    auto stillHere = [this](Action* action, std::size_t& k)
    {
        // Fast path when the action has not moved. Otherwise it searches: removing an earlier
        // action shifts this one left, and the search finds it at k-1.
        if (k < actions.size() && actions[k] == action)
            return true;
        const int found = IndexOf(action);
        if (found < 0)
            return false;
        k = static_cast<std::size_t>(found);
        return true;
    };

    // The size is re-read on every turn, so an action appended by a hook is reached in this same
    // pass.
    std::size_t k = 0;
    while (k < actions.size())
    {
        Action* action = actions[k];
        if (action->isStarting)
        {
            action->CallInit();
            // Checked before touching the action or the list, since both may be freed.
            if (deleted)
                return;
            // Cleared only after init returns, so init runs once per action; this step is skipped
            // when init has deleted the list.
            action->isStarting = false;
            if (!stillHere(action, k))
                return;
        }
        action->CallUpdate(dt);
        if (deleted || !stillHere(action, k))
            return;
        // A blocking action ends the pass before its isDone is looked at, so only non-blocking
        // actions are exited and removed here.
        if (action->isBlocking)
            return;
        if (action->isDone)
        {
            action->CallExit();
            if (deleted || !stillHere(action, k))
                return;
            // No increment follows, so the action that moves into slot k runs in this same pass.
            actions.erase(actions.begin() + static_cast<std::ptrdiff_t>(k));
            Discard(action);
            continue;
        }
        ++k;
    }
}

void ActionList::Read(Stream& stream)
{
    stream.EnterMember("actionList");
    ObjectFactory* factory = ObjectFactory::GetInstance();
    // Elements are appended to whatever the list already holds; the list is not cleared first.
    const int size = static_cast<int>(stream.GetArraySize());
    for (int i = 0; i < size; ++i)
    {
        stream.EnterElement(i);
        // Anything that is not an Action, including null, is deleted and skipped.
        Object* built = factory->BuildFromStream("action", stream);
        if (auto* action = dynamic_cast<Action*>(built))
        {
            action->SetParent(this);
            actions.push_back(action);
        }
        else
        {
            delete built;
        }
        stream.Pop();
    }
    stream.Pop();
}

void ActionList::Write(Stream& stream)
{
    // Only the run list is written; queued insertions and discarded actions are not.
    stream.BeginArray("actionList");
    for (Action* action : actions)
    {
        stream.AppendObject();
        action->Write(stream);
        stream.Pop();
    }
    stream.Pop();
}
