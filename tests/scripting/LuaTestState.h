// A bare interpreter with the base library for tests of the binding layer: runs chunks and evaluates expressions.
#pragma once

#include <string>

#include "scripting/LuaCall.h"
#include "scripting/LuaInterpreter.h"
#include "support/LuaChunk.h"

class LuaTestState
{
public:
    LuaTestState()
    {
        luaL_requiref(State(), LUA_GNAME, luaopen_base, 1);
        lua_pop(State(), 1);
    }

    lua_State* State() const { return interpreter.GetState(); }

    // Runs a chunk in a protected call; a syntax error fails the same way.
    LuaResult Run(const std::string& code) { return RunChunk(State(), code); }

    // The value of an expression; an error throws LuaError.
    template <class T> T Eval(const std::string& expression)
    {
        if (luaL_loadstring(State(), ("return " + expression).c_str()) != LUA_OK)
        {
            std::string message = lua_tostring(State(), -1);
            lua_pop(State(), 1);
            throw LuaError(message);
        }
        return LuaRef::Pop(State()).Call<T>();
    }

    void CollectGarbage() { lua_gc(State(), LUA_GCCOLLECT); }

private:
    LuaInterpreter interpreter;
};
