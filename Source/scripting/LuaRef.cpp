/*
 * Registry references that outlive their state: each keeps the interpreter's shared cell, whose
 * state becomes null once the state is closed, so Reset, Push and GetType touch Lua only while it
 * is open. A copy takes a registry slot of its own, while a move hands over the slot and leaves
 * the source at LUA_NOREF. Also holds the message handler and error text used by protected calls.
 */
#include "scripting/LuaRef.h"

#include "scripting/LuaCall.h"

#include <lua.hpp>

static_assert(LUA_NOREF == -2, "LuaRef's default must be LUA_NOREF");

LuaRef::LuaRef(lua_State* state, int index) : cell(LuaInterpreter::CellOf(state))
{
    // With no cell, the reference stays empty and nothing is pushed or taken.
    if (!cell)
        return;
    lua_pushvalue(state, index);
    // luaL_ref pops the copy pushed above, so the caller's stack is unchanged.
    ref = luaL_ref(state, LUA_REGISTRYINDEX);
}

LuaRef::LuaRef(const LuaRef& other)
{
    *this = other;
}

LuaRef& LuaRef::operator=(const LuaRef& other)
{
    if (this == &other)
        return *this;
    // The old slot is released first; when the source is empty or closed, this one simply ends up
    // empty.
    Reset();
    lua_State* state = other.GetState();
    if (!state)
        return *this;
    cell = other.cell;
    other.Push(state);
    ref = luaL_ref(state, LUA_REGISTRYINDEX);
    return *this;
}

LuaRef::LuaRef(LuaRef&& other) noexcept : cell(std::move(other.cell)), ref(other.ref)
{
    // The source's cell has moved out, so its destructor releases nothing.
    other.ref = LUA_NOREF;
}

LuaRef& LuaRef::operator=(LuaRef&& other) noexcept
{
    if (this != &other)
    {
        Reset();
        cell = std::move(other.cell);
        ref = other.ref;
        other.ref = LUA_NOREF;
    }
    return *this;
}

LuaRef::~LuaRef()
{
    Reset();
}

LuaRef LuaRef::Pop(lua_State* state)
{
    LuaRef result(state, -1);
    lua_pop(state, 1);
    return result;
}

void LuaRef::Reset()
{
    if (lua_State* state = GetState())
        luaL_unref(state, LUA_REGISTRYINDEX, ref);
    cell.reset();
    ref = LUA_NOREF;
}

lua_State* LuaRef::GetState() const
{
    return cell ? cell->state : nullptr;
}

void LuaRef::Push(lua_State* state) const
{
    if (GetState() && ref != LUA_NOREF)
        lua_rawgeti(state, LUA_REGISTRYINDEX, ref);
    else
        lua_pushnil(state);
}

int LuaRef::GetType() const
{
    lua_State* state = GetState();
    // A negative ref (LUA_NOREF or LUA_REFNIL for a stored nil) names no slot and counts as nil.
    if (!state || ref < 0)
        return LUA_TNIL;
    int type = lua_rawgeti(state, LUA_REGISTRYINDEX, ref);
    lua_pop(state, 1);
    return type;
}

bool LuaRef::IsNil() const
{
    return GetType() == LUA_TNIL;
}

LuaRef LuaRef::Get(const char* key) const
{
    lua_State* state = GetState();
    if (!state)
        return {};
    Push(state);
    int type = lua_type(state, -1);
    // lua_getfield may run an __index metamethod; a number or string value gives nil instead.
    if (type == LUA_TTABLE || type == LUA_TUSERDATA)
        lua_getfield(state, -1, key);
    else
        lua_pushnil(state);
    LuaRef result = Pop(state);
    // Pop has taken the field, so this removes the value pushed above, leaving the stack balanced.
    lua_pop(state, 1);
    return result;
}

int luadetail::MessageHandler(lua_State* state)
{
    std::string text = ErrorText(state, 1);
    // Level 1 starts the traceback at the function that raised the error, not at this handler.
    luaL_traceback(state, state, text.c_str(), 1);
    return 1;
}

std::string luadetail::ErrorText(lua_State* state, int index)
{
    if (lua_type(state, index) == LUA_TSTRING || lua_type(state, index) == LUA_TNUMBER)
    {
        size_t length = 0;
        const char* text = lua_tolstring(state, index, &length);
        return std::string(text, length);
    }
    // For example, a table raised as an error reads "(error object is a table value)".
    return std::string("(error object is a ") + luaL_typename(state, index) + " value)";
}
