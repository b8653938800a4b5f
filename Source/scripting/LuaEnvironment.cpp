/*
 * Carries engine values into Lua. Script arguments are pushed by visiting their variant, and
 * components are pushed as the most specific class registered in the state. Engine objects are
 * written into environment tables, and functions run under lua_pcall inside an interpreter call
 * window. A StackGuard puts the stack top back on every path, including when a LuaError is thrown.
 * After a failed call, the watchdog's stop reason is taken before the error is reported.
 */
#include "scripting/LuaEnvironment.h"

#include <lua.hpp>
#include <string>

#include "core/Trace.h"
#include "gameplay/Action.h"
#include "gameplay/ActionList.h"
#include "gameplay/Collider.h"
#include "gameplay/Health.h"
#include "gameplay/Spawner.h"
#include "scripting/LuaCall.h"
#include "scripting/LuaInterpreter.h"
#include "ui/UIObject.h"

namespace
{
void PushArgument(lua_State* state, const ScriptArgument& argument)
{
    std::visit([state](const auto& value) { LuaPush(state, value); }, argument.GetValue());
}

bool IsRegistered(lua_State* state, const LuaTypeInfo& type)
{
    const bool registered = lua_rawgetp(state, LUA_REGISTRYINDEX, &type) == LUA_TTABLE;
    lua_pop(state, 1);
    return registered;
}

// False when the object is not a T or T has no metatable in this state, so the caller goes on to
// the next class.
template <class T> bool PushAs(lua_State* state, Component* object)
{
    T* typed = dynamic_cast<T*>(object);
    if (!typed || !IsRegistered(state, LuaTypeOf<T>()))
        return false;
    LuaPush(state, typed);
    return true;
}

// The first class that fits wins, in the order listed; an object fitting none of them goes in as a
// plain Component.
void PushComponent(lua_State* state, Component* object)
{
    if (!object)
        lua_pushnil(state);
    // Every collider is a Collider, whichever its kind and however it was made; scripts convert it with
    // makeCircle and makeBox.
    else if (!PushAs<ActionList>(state, object) && !PushAs<Collider>(state, object) && !PushAs<Health>(state, object) &&
             !PushAs<Spawner>(state, object) && !PushAs<UIObject>(state, object))
        LuaPush(state, object);
}

// Unlike LuaRef::Set, which uses rawset, this stores with lua_setfield, so a __newindex metamethod
// on the table can run.
template <class Push> void SetWith(const LuaRef& table, const char* key, Push push)
{
    lua_State* state = table.GetState();
    if (!state)
        return;
    luadetail::StackGuard guard(state);
    table.Push(state);
    if (!lua_istable(state, -1))
        throw LuaError(std::string("cannot set '") + key + "' on a Lua " + luaL_typename(state, -1));
    push(state);
    lua_setfield(state, -2, key);
}
} // namespace

void LuaEnvironment::Set(const LuaRef& table, const char* key, Action* object)
{
    SetWith(table, key, [object](lua_State* state) { LuaPush(state, object); });
}

void LuaEnvironment::Set(const LuaRef& table, const char* key, Component* object)
{
    SetWith(table, key, [object](lua_State* state) { PushComponent(state, object); });
}

bool LuaEnvironment::ProtectedCall(const LuaRef& function, std::span<const ScriptArgument> arguments,
                                   std::string* error, bool* stopped)
{
    lua_State* state = function.GetState();
    if (!state)
        return false;
    luadetail::StackGuard guard(state);
    // One slot for the function plus one per argument; when there is no room the call fails with
    // no error text.
    if (!lua_checkstack(state, static_cast<int>(arguments.size()) + 1))
        return false;
    function.Push(state);
    for (const ScriptArgument& argument : arguments)
        PushArgument(state, argument);
    LuaInterpreter::CallWindow window(state);
    // No traceback handler: the first line of the error is all that is ever traced.
    if (lua_pcall(state, static_cast<int>(arguments.size()), 0, 0) == LUA_OK)
        return true;
    const std::string text = luadetail::ErrorText(state, -1);
    // With "a.lua:3: boom\nstack traceback..." this keeps "a.lua:3: boom"; text with no newline is
    // kept whole, since find returns npos.
    const std::string firstLine = text.substr(0, text.find('\n'));
    // A call the watchdog ended is the one thing that explains a stalled game: traced every time.
    if (!LuaInterpreter::TakeStopReason().empty())
    {
        Trace::Print("%s", firstLine.c_str());
        if (stopped)
            *stopped = true;
    }
    else if (error)
        *error = firstLine;
    return false;
}

void LuaEnvironment::Call(const LuaRef& function, const std::vector<ScriptArgument>& arguments)
{
    lua_State* state = function.GetState();
    if (!state)
        throw LuaError("attempt to call a nil value (no script is loaded)");
    luadetail::StackGuard guard(state);
    if (!lua_checkstack(state, static_cast<int>(arguments.size()) + 1))
        throw LuaError("Lua stack overflow");
    function.Push(state);
    for (const ScriptArgument& argument : arguments)
        PushArgument(state, argument);
    // Run under lua_pcall so that the error never reaches the panic handler; it goes on as a C++ exception.
    LuaInterpreter::CallWindow window(state);
    if (lua_pcall(state, static_cast<int>(arguments.size()), 0, 0) != LUA_OK)
    {
        // The error carries the reason to whoever catches it.
        LuaInterpreter::TakeStopReason();
        throw LuaError(luadetail::ErrorText(state, -1));
    }
}

bool LuaEnvironment::IsFunction(const LuaRef& value)
{
    return value.GetType() == LUA_TFUNCTION;
}

void LuaEnvironment::Prefetch(const LuaRef& value)
{
    lua_State* state = value.GetState();
    if (!state || !lua_checkstack(state, 1))
        return;
    value.Push(state);
    // lua_topointer gives the address of a closure, table or userdata, and null for plain values;
    // a prefetch never faults, even on null.
    __builtin_prefetch(lua_topointer(state, -1));
    lua_pop(state, 1);
}
