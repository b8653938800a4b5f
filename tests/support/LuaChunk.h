// Runs a chunk of Lua code in a protected call, for the test helpers that hold a Lua state.
#pragma once

#include <string>

#include "scripting/LuaCall.h"

// A syntax error fails the same way a runtime error does: as an unsuccessful result carrying the message.
inline LuaResult RunChunk(lua_State* state, const std::string& code)
{
    if (luaL_loadstring(state, code.c_str()) != LUA_OK)
    {
        LuaResult failed{false, lua_tostring(state, -1)};
        lua_pop(state, 1);
        return failed;
    }
    return LuaRef::Pop(state).PCall();
}
