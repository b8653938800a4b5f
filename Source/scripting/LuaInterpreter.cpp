#include "scripting/LuaInterpreter.h"

#include <lua.hpp>
#include <new>
#include <string>

#include "scripting/LuaError.h"

namespace
{
// Lua calls this for an error outside every protected call; throwing leaves by C++ unwinding instead of abort().
int Panic(lua_State* state)
{
    const char* text = lua_tostring(state, -1);
    throw LuaError(text ? text : "unprotected Lua error");
}
} // namespace

LuaInterpreter::LuaInterpreter() : cell(std::make_shared<Cell>())
{
    cell->state = luaL_newstate();
    if (!cell->state)
        throw std::bad_alloc();
    lua_atpanic(cell->state, &Panic);
    *static_cast<LuaInterpreter**>(lua_getextraspace(cell->state)) = this;
}

LuaInterpreter::~LuaInterpreter()
{
    // Finalizers run inside lua_close and may still release references, so the cell is cleared afterwards.
    lua_close(cell->state);
    cell->state = nullptr;
}

std::shared_ptr<LuaInterpreter::Cell> LuaInterpreter::CellOf(lua_State* state)
{
    if (!state)
        return nullptr;
    LuaInterpreter* owner = *static_cast<LuaInterpreter**>(lua_getextraspace(state));
    return owner ? owner->cell : nullptr;
}
