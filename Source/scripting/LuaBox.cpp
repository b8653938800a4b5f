#include "scripting/LuaBox.h"

#include <new>
#include <vector>

#include "scripting/LuaError.h"

namespace
{
// The key under which a metatable records its LuaTypeInfo; only metatables made here carry it.
const char typeKey = 0;
// The registry key of the set of types registered in a state (LuaTypeInfo light userdata -> true).
const char typesKey = 0;

int ownedObjects = 0;

const LuaTypeInfo* TypeOfMetatable(lua_State* state, int metatable)
{
    lua_rawgetp(state, metatable, &typeKey);
    auto* type = static_cast<const LuaTypeInfo*>(lua_touserdata(state, -1));
    lua_pop(state, 1);
    return type;
}

// Looks the key (stack index 2) up in one type's own members; a getter is called with the object (index 1).
// Leaves the member on the stack and returns true when found; otherwise leaves the stack as it was.
bool FindMember(lua_State* state, int metatable)
{
    lua_rawgeti(state, metatable, LuaMethods);
    lua_pushvalue(state, 2);
    if (lua_rawget(state, -2) != LUA_TNIL)
    {
        lua_remove(state, -2);
        return true;
    }
    lua_pop(state, 2);
    lua_rawgeti(state, metatable, LuaGetters);
    lua_pushvalue(state, 2);
    if (lua_rawget(state, -2) != LUA_TNIL)
    {
        lua_remove(state, -2);
        lua_pushvalue(state, 1);
        lua_call(state, 1, 1);
        return true;
    }
    lua_pop(state, 2);
    return false;
}

// Pushes the setter of the key (stack index 2) from one type's own members; returns false (stack unchanged) if none.
bool FindSetter(lua_State* state, int metatable)
{
    lua_rawgeti(state, metatable, LuaSetters);
    lua_pushvalue(state, 2);
    if (lua_rawget(state, -2) != LUA_TNIL)
    {
        lua_remove(state, -2);
        return true;
    }
    lua_pop(state, 2);
    return false;
}

// Runs find on the value's own metatable, then on the metatables of its listed bases in order.
template <class Find> bool FindInTypeAndBases(lua_State* state, Find find)
{
    lua_getmetatable(state, 1);
    int own = lua_gettop(state);
    if (find(state, own))
        return true;
    for (const LuaTypeInfo::Base& base : TypeOfMetatable(state, own)->bases)
    {
        if (lua_rawgetp(state, LUA_REGISTRYINDEX, base.type) == LUA_TTABLE && find(state, lua_gettop(state)))
            return true;
        lua_pop(state, 1);
    }
    return false;
}

int Index(lua_State* state)
{
    if (!FindInTypeAndBases(state, FindMember))
        lua_pushnil(state);
    return 1;
}

bool HasEntries(lua_State* state, int table)
{
    lua_pushnil(state);
    if (!lua_next(state, table))
        return false;
    lua_pop(state, 2);
    return true;
}

// Copies the entries of the table at source into the one at target, keeping those target already has.
void CopyMissing(lua_State* state, int source, int target)
{
    lua_pushnil(state);
    while (lua_next(state, source))
    {
        lua_pushvalue(state, -2);
        if (lua_rawget(state, target) == LUA_TNIL)
        {
            lua_pop(state, 1);
            lua_pushvalue(state, -2);
            lua_insert(state, -2);
            lua_rawset(state, target);
        }
        else
            lua_pop(state, 2);
    }
}

// A type's "__index": while neither it nor its listed bases have getters, the look-up order (own methods, then
// each base's) comes down to one table of methods, which Lua searches without calling out to C. Otherwise the
// Index function, since a getter needs the object.
void RebuildIndex(lua_State* state, const LuaTypeInfo& type)
{
    const int top = lua_gettop(state);
    luaL_checkstack(state, static_cast<int>(type.bases.size()) + 8, nullptr);
    if (lua_rawgetp(state, LUA_REGISTRYINDEX, &type) != LUA_TTABLE)
    {
        lua_settop(state, top);
        return;
    }
    const int metatable = lua_gettop(state);
    std::vector<int> lookUp{metatable};
    for (const LuaTypeInfo::Base& base : type.bases)
    {
        if (lua_rawgetp(state, LUA_REGISTRYINDEX, base.type) == LUA_TTABLE)
            lookUp.push_back(lua_gettop(state));
        else
            lua_pop(state, 1);
    }
    bool getters = false;
    for (int each : lookUp)
    {
        lua_rawgeti(state, each, LuaGetters);
        getters = getters || HasEntries(state, lua_gettop(state));
        lua_pop(state, 1);
    }
    if (getters)
        lua_pushcfunction(state, &Index);
    else
    {
        lua_newtable(state);
        const int methods = lua_gettop(state);
        for (int each : lookUp)
        {
            lua_rawgeti(state, each, LuaMethods);
            CopyMissing(state, lua_gettop(state), methods);
            lua_pop(state, 1);
        }
    }
    lua_setfield(state, metatable, "__index");
    lua_settop(state, top);
}

int NewIndex(lua_State* state)
{
    if (!FindInTypeAndBases(state, FindSetter))
    {
        const char* key = lua_type(state, 2) == LUA_TSTRING ? lua_tostring(state, 2) : "?";
        lua_getmetatable(state, 1);
        const LuaTypeInfo* type = TypeOfMetatable(state, lua_gettop(state));
        return luaL_error(state, "%s has no writable member '%s'", type->name.c_str(), key);
    }
    lua_pushvalue(state, 1);
    lua_pushvalue(state, 3);
    lua_call(state, 2, 0);
    return 0;
}

// Whether a reference's object is still the one the engine files under its key.
bool StillAlive(LuaBox& box)
{
    if (!box.alive || (box.removals && *box.removals == box.confirmedAt))
        return true;
    if (!box.alive(box.object, box.key))
        return false;
    if (box.removals)
        box.confirmedAt = *box.removals;
    return true;
}

int Collect(lua_State* state)
{
    auto* box = static_cast<LuaBox*>(lua_touserdata(state, 1));
    if (box->ownership == LuaOwnership::Lua && box->object && box->destroy)
    {
        --ownedObjects;
        box->destroy(box->object);
    }
    box->object = nullptr;
    return 0;
}

// Two values are equal when they refer to the same object.
int SameObject(lua_State* state)
{
    const LuaTypeInfo* typeA = nullptr;
    const LuaTypeInfo* typeB = nullptr;
    LuaBox* a = LuaToBox(state, 1, &typeA);
    LuaBox* b = LuaToBox(state, 2, &typeB);
    bool same = false;
    // A deleted object is equal to nothing: telling its kind would read freed memory.
    if (a && b && a->object && b->object && StillAlive(*a) && StillAlive(*b))
    {
        void* bAsA = LuaCast(*typeB, b->object, *typeA);
        void* aAsB = LuaCast(*typeA, a->object, *typeB);
        same = (bAsA && bAsA == a->object) || (aAsB && aAsB == b->object);
    }
    lua_pushboolean(state, same);
    return 1;
}
} // namespace

LuaBox* LuaToBox(lua_State* state, int index, const LuaTypeInfo** type)
{
    if (lua_type(state, index) != LUA_TUSERDATA || !lua_getmetatable(state, index))
        return nullptr;
    *type = TypeOfMetatable(state, lua_gettop(state));
    lua_pop(state, 1);
    return *type ? static_cast<LuaBox*>(lua_touserdata(state, index)) : nullptr;
}

void* LuaCast(const LuaTypeInfo& from, void* object, const LuaTypeInfo& to)
{
    if (&from == &to)
        return object;
    for (const LuaTypeInfo::Base& base : from.bases)
        if (base.type == &to)
            return base.up(object);
    for (const LuaTypeInfo::Base& base : to.bases)
        if (base.type == &from)
            return base.down ? base.down(object) : nullptr;
    return nullptr;
}

void* LuaTestObject(lua_State* state, int index, const LuaTypeInfo& type)
{
    const LuaTypeInfo* from = nullptr;
    LuaBox* box = LuaToBox(state, index, &from);
    if (!box || !box->object || !StillAlive(*box))
        return nullptr;
    return LuaCast(*from, box->object, type);
}

void* LuaCheckObject(lua_State* state, int index, const LuaTypeInfo& type)
{
    const LuaTypeInfo* from = nullptr;
    LuaBox* box = LuaToBox(state, index, &from);
    if (box && !box->object)
    {
        lua_pushfstring(state, "%s was handed over and can no longer be used", from->name.c_str());
        luaL_argerror(state, index, lua_tostring(state, -1));
    }
    if (box && !StillAlive(*box))
    {
        lua_pushfstring(state, "%s was deleted by the engine and can no longer be used", from->name.c_str());
        luaL_argerror(state, index, lua_tostring(state, -1));
    }
    void* object = box ? LuaCast(*from, box->object, type) : nullptr;
    if (!object)
        luaL_typeerror(state, index, type.name.c_str());
    return object;
}

void LuaAdopt(LuaBox* box, void (*destroy)(void*))
{
    box->ownership = LuaOwnership::Lua;
    box->destroy = destroy;
    if (box->object && destroy)
        ++ownedObjects;
}

int LuaOwnedObjectCount()
{
    return ownedObjects;
}

void LuaRelease(LuaBox* box)
{
    if (box->ownership == LuaOwnership::Lua && box->object && box->destroy)
        --ownedObjects;
    box->destroy = nullptr;
    box->onHeap = false;
}

void LuaTrack(LuaBox* box, bool (*alive)(void* object, int key), int key, const unsigned* removals)
{
    box->alive = alive;
    box->key = key;
    box->removals = removals;
    if (removals)
        box->confirmedAt = *removals - 1;
}

void LuaPushMetatable(lua_State* state, const LuaTypeInfo& type)
{
    if (lua_rawgetp(state, LUA_REGISTRYINDEX, &type) != LUA_TTABLE)
    {
        lua_pop(state, 1);
        throw LuaError("usertype '" + type.name + "' is not registered in this Lua state");
    }
}

void LuaPushBox(lua_State* state, const LuaTypeInfo& type, void* object, LuaOwnership ownership)
{
    LuaPushMetatable(state, type);
    new (lua_newuserdatauv(state, sizeof(LuaBox), 0)) LuaBox{object, ownership, nullptr, nullptr, 0};
    lua_insert(state, -2);
    lua_setmetatable(state, -2);
}

void LuaNewMetatable(lua_State* state, LuaTypeInfo& type, const char* name)
{
    type.name = name;
    type.bases.clear();
    lua_createtable(state, 3, 8);
    lua_pushlightuserdata(state, &type);
    lua_rawsetp(state, -2, &typeKey);
    for (int slot : {LuaMethods, LuaGetters, LuaSetters})
    {
        lua_newtable(state);
        lua_rawseti(state, -2, slot);
    }
    lua_pushstring(state, name);
    lua_setfield(state, -2, "__name");
    // Scripts get the name from getmetatable, never the table itself, so they cannot rewire a type.
    lua_pushstring(state, name);
    lua_setfield(state, -2, "__metatable");
    lua_pushcfunction(state, &Index);
    lua_setfield(state, -2, "__index");
    lua_pushcfunction(state, &NewIndex);
    lua_setfield(state, -2, "__newindex");
    lua_pushcfunction(state, &Collect);
    lua_setfield(state, -2, "__gc");
    lua_pushcfunction(state, &SameObject);
    lua_setfield(state, -2, "__eq");
    lua_pushvalue(state, -1);
    lua_rawsetp(state, LUA_REGISTRYINDEX, &type);

    if (lua_rawgetp(state, LUA_REGISTRYINDEX, &typesKey) != LUA_TTABLE)
    {
        lua_pop(state, 1);
        lua_newtable(state);
        lua_pushvalue(state, -1);
        lua_rawsetp(state, LUA_REGISTRYINDEX, &typesKey);
    }
    lua_pushboolean(state, 1);
    lua_rawsetp(state, -2, &type);
    lua_pop(state, 1);
    LuaRefreshIndex(state, type);
}

void LuaRefreshIndex(lua_State* state, const LuaTypeInfo& changed)
{
    const int top = lua_gettop(state);
    luaL_checkstack(state, 4, nullptr);
    if (lua_rawgetp(state, LUA_REGISTRYINDEX, &typesKey) == LUA_TTABLE)
    {
        const int types = lua_gettop(state);
        lua_pushnil(state);
        while (lua_next(state, types))
        {
            lua_pop(state, 1);
            const auto* type = static_cast<const LuaTypeInfo*>(lua_touserdata(state, -1));
            bool affected = type == &changed;
            for (const LuaTypeInfo::Base& base : type->bases)
                affected = affected || base.type == &changed;
            if (affected)
                RebuildIndex(state, *type);
        }
    }
    lua_settop(state, top);
}

void LuaPushMembers(lua_State* state, const LuaTypeInfo& type, LuaMemberSlot slot)
{
    LuaPushMetatable(state, type);
    lua_rawgeti(state, -1, slot);
    lua_remove(state, -2);
}
