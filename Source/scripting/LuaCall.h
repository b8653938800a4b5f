// The templates of LuaRef that push C++ values: calls, field writes and conversions.
#pragma once

#include <string>
#include <type_traits>

#include "scripting/LuaFunction.h"
#include "scripting/LuaRef.h"
#include "scripting/LuaStack.h"

namespace luadetail
{
// Puts the stack top back where it was, also when a C++ exception leaves the scope.
class StackGuard
{
public:
    explicit StackGuard(lua_State* state) : state(state), top(lua_gettop(state)) {}
    ~StackGuard() { lua_settop(state, top); }
    StackGuard(const StackGuard&) = delete;
    StackGuard& operator=(const StackGuard&) = delete;

    int Top() const { return top; }

private:
    lua_State* state;
    int top;
};

// The message handler of protected calls: the error text followed by a traceback.
int MessageHandler(lua_State* state);
// The text of an error value; a non-string error object is described by its type.
std::string ErrorText(lua_State* state, int index);

// Converts the value on top of the stack without raising a Lua error.
template <class T> T ConvertTop(lua_State* state)
{
    if (!LuaStackOf<T>::Is(state, -1))
        throw LuaError(std::string("Lua value has the wrong type: got ") + luaL_typename(state, -1));
    return LuaStackOf<T>::Get(state, -1);
}

template <class... A> void PushCall(lua_State* state, const LuaRef& function, const A&... args)
{
    if (!lua_checkstack(state, static_cast<int>(sizeof...(A)) + 2))
        throw LuaError("Lua stack overflow");
    function.Push(state);
    (LuaPush(state, args), ...);
}
} // namespace luadetail

template <class V> void LuaRef::Set(const char* key, const V& value) const
{
    lua_State* state = GetState();
    if (!state)
        return;
    luadetail::StackGuard guard(state);
    Push(state);
    if (!lua_istable(state, -1))
        throw LuaError(std::string("cannot set '") + key + "' on a Lua " + luaL_typename(state, -1));
    lua_pushstring(state, key);
    LuaPush(state, value);
    lua_rawset(state, -3);
}

template <class T> T LuaRef::As() const
{
    lua_State* state = GetState();
    if (!state)
        throw LuaError("the Lua state is closed");
    luadetail::StackGuard guard(state);
    Push(state);
    return luadetail::ConvertTop<T>(state);
}

template <class... A> LuaResult LuaRef::PCall(const A&... args) const
{
    lua_State* state = GetState();
    if (!state)
        return {false, "the Lua state is closed"};
    luadetail::StackGuard guard(state);
    lua_pushcfunction(state, &luadetail::MessageHandler);
    luadetail::PushCall(state, *this, args...);
    if (lua_pcall(state, static_cast<int>(sizeof...(A)), 0, guard.Top() + 1) != LUA_OK)
        return {false, luadetail::ErrorText(state, -1)};
    return {};
}

// Lua runs the function under lua_pcall so that an error never reaches the panic handler; the error then
// continues as LuaError, and the thunk of any bound function above turns it back into a Lua error.
template <class R, class... A> R LuaRef::Call(const A&... args) const
{
    lua_State* state = GetState();
    if (!state)
        throw LuaError("the Lua state is closed");
    luadetail::StackGuard guard(state);
    luadetail::PushCall(state, *this, args...);
    if (lua_pcall(state, static_cast<int>(sizeof...(A)), std::is_void_v<R> ? 0 : 1, 0) != LUA_OK)
        throw LuaError(luadetail::ErrorText(state, -1));
    if constexpr (!std::is_void_v<R>)
        return luadetail::ConvertTop<R>(state);
}
