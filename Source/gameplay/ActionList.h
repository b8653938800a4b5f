// An entity's actions in run order. Each frame the queued insertions land, then the actions run front to
// back: a blocking action holds back those behind it, and a finished, non-blocking one is exited and removed.
#pragma once

#include <string>
#include <vector>

#include "core/Component.h"
#include "gameplay/ScriptArgument.h"

class Action;

class ActionList : public Component
{
public:
    static constexpr ComponentType kType = ComponentType::ActionList;

    ActionList();
    // Every action copied in order (each loads its script again) with this list as its parent; the queue is
    // not copied.
    ActionList(const ActionList& other);
    ActionList& operator=(const ActionList&) = delete;
    // Deletes the actions in the list and those still queued.
    ~ActionList() override;

    // The factory's creator for the type name "actionList".
    static Object* Create() { return new ActionList(); }
    Component* Clone() const override { return new ActionList(*this); }

    // Appends at once: the action runs within the current pass if the pass has not ended yet.
    void PushBack(Action* action);
    // Queued for the front at the next update; of two in one frame the later ends up first.
    void PushFront(Action* action);
    // Queued for that position at the next update; a negative index counts as 0.
    void Insert(Action* action, int index);
    // Queued in front of the first ref in the list (the position taken now), or at 0 when ref is absent.
    void InsertBefore(Action* newAction, const Action* ref);
    // Queued right behind the first ref (the position taken now), or at 1 when ref is absent.
    void InsertAfter(Action* newAction, const Action* ref);
    // Deletes every action of the run list without "exit"; queued insertions stay queued.
    void Clear();
    // Takes the action at the position out and hands it to the caller; null for a position out of range.
    Action* RemoveByPos(int position);
    // Deletes the first action whose script name without prefix is name.
    void RemoveByName(const std::string& name);
    Action* FindByName(const std::string& name) const;

    // A new action running as_<scriptName> with this list as its parent, not yet in any list; a script that
    // fails to load is traced and gives null.
    Action* MakeAction(const std::string& scriptName);
    // How engine code starts a script on an entity (scene transitions, rebinding, score, dialogue): appends a
    // blocking action with this list as its parent, whose constructor is called with the values (when there
    // are any; they are not kept, so neither written nor repeated by copies). A script that fails to load is
    // traced and gives null; a constructor that raises an error is traced and the action stays.
    Action* PushBackScript(const std::string& name, const std::vector<ScriptArgument>& constructorValues = {});

    // Lands the queued insertions, then one pass over the actions with dt (already scaled by the entity's Time).
    void Update(float dt);
    // Lands the queued insertions now: for a list that no update reaches, such as an archetype's.
    void LandQueued();
    // A caller about to update many lists asks for what Update reads first, in steps a while apart, each once
    // the step before has arrived: the list itself, its first action, that action's "update" function. They
    // change nothing; the cache misses of many lists then overlap instead of coming one after another.
    void PrefetchList() const;
    void PrefetchFirstAction() const;
    void PrefetchFirstUpdate() const;

    void Read(Stream& stream) override;
    void Write(Stream& stream) override;

    const std::vector<Action*>& GetActions() const { return actions; }
    std::size_t PendingCount() const { return pendingInserts.size(); }

private:
    struct PendingInsert
    {
        Action* action;
        int index;
    };

    int IndexOf(const Action* action) const;
    // Deleted now, or at the end of the running pass, whose scripts may still be using it.
    void Discard(Action* action);
    // deleted: set by the destructor when a script deletes this list during the pass.
    void RunPass(float dt, const bool& deleted);

    // What every update reads comes first, so that it shares as few cache lines as it can.
    std::vector<Action*> actions;
    // In arrival order; few at a time.
    std::vector<PendingInsert> pendingInserts;
    bool running = false;
    // The running pass's flag, set by the destructor, so a pass whose script deleted this list stops without
    // touching it. A flag on the pass's stack, not a shared one: a pass touches no memory beyond the list's.
    bool* deletedDuringPass = nullptr;
    // Actions taken out while a pass runs wait here until it ends.
    std::vector<Action*> discarded;
};
