// What engine code does with script environments without touching the Lua API: set an engine object as a
// variable ("this", "parent"), call a function with constructor-style arguments, protected or not.
#pragma once

#include <span>
#include <string>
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

    // Protected call; false when it failed, with the first line of the error text in error when one is given.
    // A call the watchdog ended is traced here, gives no error text and sets stopped when that is given.
    static bool ProtectedCall(const LuaRef& function, std::span<const ScriptArgument> arguments,
                              std::string* error = nullptr, bool* stopped = nullptr);
    // Unprotected call; an error (calling nil included) leaves as LuaError carrying Lua's message.
    static void Call(const LuaRef& function, const std::vector<ScriptArgument>& arguments);

    static bool IsFunction(const LuaRef& value);
    // Asks the processor to start loading the value's object (a function's closure) for a use that comes soon.
    static void Prefetch(const LuaRef& value);
};
