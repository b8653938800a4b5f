// How a C++ object lives in a Lua userdata: the box, the record of each usertype, and checked casts.
#pragma once

#include <lua.hpp>
#include <string>
#include <vector>

enum class LuaOwnership : unsigned char
{
    Reference, // an engine object; Lua never deletes it
    Lua,       // made by Lua (a `new` constructor or a value copy); destroyed through its exact type when collected
    Unowned,   // made by a script factory; nobody deletes it until an operation takes it over
    // A reference to an object a script handed to an engine owner; it cannot be handed over again.
    HandedOver,
};

// The head of every usertype userdata. A Lua-owned object is stored right after it in the same block.
struct LuaBox
{
    void* object = nullptr; // a pointer to the box's usertype; null once the object has been handed over
    LuaOwnership ownership = LuaOwnership::Reference;
    void (*destroy)(void*) = nullptr; // runs the exact type's destructor of a Lua-owned object
    // For a reference to an object the engine may delete while scripts hold it: whether the object is still
    // the one the engine files under the key. Tested before every use; null when it cannot be told cheaply.
    bool (*alive)(void* object, int key) = nullptr;
    int key = 0;
    // A counter that changes whenever such objects may go away, and its value when alive last said yes: alive
    // is asked again only after it has changed. Null when every use must ask.
    const unsigned* removals = nullptr;
    unsigned confirmedAt = 0;
    // A Lua-owned object in an allocation of its own (not inside the userdata), so an operation may take it over.
    bool onHeap = false;
};

// One record per C++ type registered as a usertype (shared by every state).
struct LuaTypeInfo
{
    struct Base
    {
        const LuaTypeInfo* type;
        void* (*up)(void*);   // this type's pointer to the base's
        void* (*down)(void*); // the base's pointer to this type's, null when the object is not one; null for
                              // a base without virtual functions
    };

    std::string name;
    std::vector<Base> bases; // only the listed ones, in order: a type answers its own members, then theirs
};

template <class T> LuaTypeInfo& LuaTypeOf()
{
    static LuaTypeInfo info;
    return info;
}

// The box at a stack index and its type, or null when the value is not a usertype value.
LuaBox* LuaToBox(lua_State* state, int index, const LuaTypeInfo** type);
// A pointer of one type viewed as another: the same type, a listed base (up), or a type that lists it as a base
// (down, checked). Null when no such cast exists or the checked cast fails.
void* LuaCast(const LuaTypeInfo& from, void* object, const LuaTypeInfo& to);
// The object at the index as the given type, or null (also for nil, other values, handed-over objects and
// references to objects the engine has deleted since).
void* LuaTestObject(lua_State* state, int index, const LuaTypeInfo& type);
// The same, but anything other than a live object of a fitting type raises a Lua error naming the argument.
void* LuaCheckObject(lua_State* state, int index, const LuaTypeInfo& type);

// Makes the box Lua-owned with the function that destroys its object when the box is collected, and counts it
// until then.
void LuaAdopt(LuaBox* box, void (*destroy)(void*));
// How many Lua-owned objects with a destructor that does something are alive, in every state. While there are
// none, a value Lua drops holds nothing but Lua memory, which Lua's own collector frees in its own time.
int LuaOwnedObjectCount();
// Lua gives up an object it owns on the heap: the box stops destroying it and it is no longer counted.
void LuaRelease(LuaBox* box);
// Makes the box a reference that asks alive(object, key) before every use; with removals, only after that counter
// has changed. The first use asks.
void LuaTrack(LuaBox* box, bool (*alive)(void* object, int key), int key, const unsigned* removals);

// Pushes the type's metatable; throws LuaError when the type is not registered in this state.
void LuaPushMetatable(lua_State* state, const LuaTypeInfo& type);
// Pushes a new box for an object that Lua does not own.
void LuaPushBox(lua_State* state, const LuaTypeInfo& type, void* object, LuaOwnership ownership);

// Makes the type's metatable in this state (replacing an earlier one) and leaves it on the stack.
void LuaNewMetatable(lua_State* state, LuaTypeInfo& type, const char* name);
// Slots of the metatable holding the member tables; each maps a name to a function.
enum LuaMemberSlot
{
    LuaMethods = 1,
    LuaGetters = 2,
    LuaSetters = 3,
};
// Sets "__index" again on the type and on every type that lists it as a base, after their members changed.
void LuaRefreshIndex(lua_State* state, const LuaTypeInfo& changed);
// Pushes one member table of a registered type.
void LuaPushMembers(lua_State* state, const LuaTypeInfo& type, LuaMemberSlot slot);
