// What engine code does with script environments without touching the Lua API: set an engine object as a
// variable ("this", "parent"), call a function with constructor-style arguments, protected or not.
#pragma once

#include <span>
#include <vector>

#include "gameplay/ScriptArgument.h"
#include "scripting/LuaRef.h"

class Action;
class Component;

class LuaEnvironment
{
public:
    // table[key] = the object as its Lua type, a reference Lua never deletes; nil for null. A component goes
    // in as its store's class when that is registered in the state (Collider for both kinds), else Component. Does
    // nothing when the table is absent; throws LuaError when the value is not a table.
    static void Set(const LuaRef& table, const char* key, Action* object);
    static void Set(const LuaRef& table, const char* key, Component* object);

    // Protected call; false, with the error dropped, when it failed.
    static bool ProtectedCall(const LuaRef& function, std::span<const ScriptArgument> arguments);
    // Unprotected call; an error (calling nil included) leaves as LuaError carrying Lua's message.
    static void Call(const LuaRef& function, const std::vector<ScriptArgument>& arguments);

    static bool IsFunction(const LuaRef& value);
    // Asks the processor to start loading the value's object (a function's closure) for a use that comes soon.
    static void Prefetch(const LuaRef& value);
};
