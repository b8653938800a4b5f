// A reference in the Lua registry to one value, with the protected and unprotected calls made through it.
#pragma once

#include <memory>
#include <string>

#include "scripting/LuaInterpreter.h"

// The outcome of a protected call; the message carries the error text and a traceback.
struct LuaResult
{
    bool ok = true;
    std::string message;

    explicit operator bool() const { return ok; }
};

class LuaRef
{
public:
    // No value: pushes nil, calls fail quietly.
    LuaRef() = default;
    // A new reference to the value at the given stack index; the stack is left as it was.
    LuaRef(lua_State* state, int index);
    // Copying takes a reference of its own, so either copy can be released first.
    LuaRef(const LuaRef& other);
    LuaRef& operator=(const LuaRef& other);
    LuaRef(LuaRef&& other) noexcept;
    LuaRef& operator=(LuaRef&& other) noexcept;
    // Releasing after the state has been closed does nothing.
    ~LuaRef();

    // Takes the value on top of the stack and pops it.
    static LuaRef Pop(lua_State* state);

    void Reset();
    // The open state the value lives in; null when there is no value or the state is closed.
    lua_State* GetState() const;
    // Pushes the value onto the given state (a state or thread of the same interpreter); nil when there is none.
    void Push(lua_State* state) const;
    // The Lua type of the value (LUA_TNIL when there is none).
    int GetType() const;
    bool IsNil() const;

    // value[key] read through metatables (an environment falls back to its globals); nil for a non-table.
    LuaRef Get(const char* key) const;

    // The templates below are defined in "scripting/LuaCall.h", which the caller includes.

    // value[key] = v, without metamethods.
    template <class V> void Set(const char* key, const V& value) const;
    // The value converted to T; throws LuaError when it has another type.
    template <class T> T As() const;
    // Protected call with a traceback message handler; results are dropped and the error is returned.
    template <class... A> LuaResult PCall(const A&... args) const;
    // Unprotected call: an error leaves as LuaError carrying Lua's message, which a bound function calling this
    // turns back into a Lua error for its script. R is void or the type of the first result.
    template <class R = void, class... A> R Call(const A&... args) const;

private:
    std::shared_ptr<LuaInterpreter::Cell> cell;
    int ref = -2; // LUA_NOREF; lua.h stays out of this header
};
