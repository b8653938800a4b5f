// Builds plain Lua tables: the global table, tables of functions and integer enumeration tables.
//
//     LuaTable::Create(state, "UIType").Set("Object", 0).Set("Window", 1);
//     LuaTable::Globals(state).Function("getEntityId", &GetEntityId).Set("compManager", manager);
#pragma once

#include <utility>

#include "scripting/LuaCall.h"
#include "scripting/LuaFunction.h"

class LuaTable
{
public:
    explicit LuaTable(LuaRef table) : table(std::move(table)) {}

    static LuaTable Globals(lua_State* state)
    {
        lua_pushglobaltable(state);
        return LuaTable(LuaRef::Pop(state));
    }

    // A fresh table, stored as the global name when one is given (replacing what the name held).
    static LuaTable Create(lua_State* state, const char* globalName = nullptr)
    {
        lua_newtable(state);
        if (globalName)
        {
            lua_pushvalue(state, -1);
            lua_setglobal(state, globalName);
        }
        return LuaTable(LuaRef::Pop(state));
    }

    // Any value with its LuaStack conversion: a pointer is a reference, enumerations are integers.
    template <class V> LuaTable& Set(const char* key, const V& value)
    {
        table.Set(key, value);
        return *this;
    }

    // A callable or an overload set, as a Lua function.
    template <class F> LuaTable& Function(const char* key, F callable)
    {
        lua_State* state = table.GetState();
        luadetail::StackGuard guard(state);
        table.Push(state);
        LuaPushFunction(state, std::move(callable));
        lua_setfield(state, -2, key);
        return *this;
    }

    const LuaRef& GetRef() const { return table; }

private:
    LuaRef table;
};
