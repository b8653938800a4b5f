// One scripted step of an entity's behaviour: the script "as_<name>" run through its "init", "update" and
// "exit" hooks by the ActionList that holds it.
#pragma once

#include <memory>
#include <string>

#include "core/Object.h"
#include "gameplay/ScriptFunction.h"

class ActionList;
class Script;
class Stream;

class Action : public Object
{
public:
    // Starting, not done, blocking; an empty script; no parent.
    Action();
    // The same, with the parent list set at once (so "parent" exists while the script's constructor runs).
    explicit Action(ActionList* parent);
    // Loads the source's script again into a fresh environment and repeats its constructor with the source's
    // arguments; isBlocking is copied, the other flags start afresh, there is no parent. A script error is
    // traced and the copy keeps going without that script.
    Action(const Action& other);
    Action& operator=(const Action&) = delete;
    ~Action() override;

    // The factory's creator for the type name "action".
    static Object* Create() { return new Action(); }

    // Loads "as_" + name and sets "this" (and "parent" when there is one), then fetches the three hooks.
    // Throws LuaError when the script fails to load; the name is then stored but the hooks stay as they were.
    void SetScript(const std::string& name);
    // Also sets the environment's "parent" (nil for null) when a script is loaded.
    void SetParent(ActionList* list);
    ActionList* GetParent() const { return parent; }
    Script& GetScript() { return *script; }
    const Script& GetScript() const { return *script; }

    // The member "action" of the current node: "script", then "isBlocking" and "constructor". Script errors
    // are traced and skipped; this is the engine's edge for scripts named by data.
    void Read(Stream& stream) override;
    void Write(Stream& stream) override;

    void CallInit() const { init.Call(); }
    void CallUpdate(float dt) const { update.Call({dt}); }
    void CallExit() const { exit.Call(); }
    // Starts loading the "update" function for a call that comes soon; changes nothing.
    void PrefetchUpdate() const { update.Prefetch(); }

    bool isStarting = true;
    bool isDone = false;
    bool isBlocking = true;

private:
    // Right behind the flags: an update pass reads these and nothing else of the action.
    ScriptFunction update;
    ScriptFunction init;
    ScriptFunction exit;
    std::unique_ptr<Script> script;
    ActionList* parent = nullptr;
};
