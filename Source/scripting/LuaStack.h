// Conversion traits between C++ values and the Lua stack: one specialisation per kind of value.
//
// Each LuaStack<T> has `slots` (stack values it reads), Is (does the value fit, for choosing an overload),
// Get (convert, raising a Lua error for a value of the wrong type) and Push. Class types without a
// specialisation are usertypes: a pointer, or a reference returned by a bound function, reaches Lua as an engine
// reference (nil for null); a value reaches it as a Lua-owned copy.
#pragma once

#include <cmath>
#include <glm/fwd.hpp>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/Object.h"
#include "scripting/LuaBox.h"
#include "scripting/LuaError.h"
#include "scripting/LuaRef.h"

// A factory's result: the object belongs to nobody until a script hands it to an operation that takes it.
template <class T> struct LuaUnowned
{
    T* object = nullptr;
};

// A heap object that Lua takes over: deleted when the value is collected, unless an operation takes it over
// first (see LuaTake). For copies a class makes only through its own Clone, and for objects that take more than
// their destructor to delete.
template <class T> struct LuaOwned
{
    T* object = nullptr;
    // How the object is deleted; null deletes it through T.
    void (*destroy)(void*) = nullptr;
};

// A reference to an engine object that the engine may delete while scripts hold it: every use first asks
// alive(object, key) whether the engine still files that object under the key, so a deleted one gives a Lua
// error instead of a read of freed memory.
template <class T> struct LuaTracked
{
    T* object = nullptr;
    int key = 0;
    bool (*alive)(void* object, int key) = nullptr;
    // Optional: a counter that changes whenever such objects may go away; alive is then asked only after a change.
    const unsigned* removals = nullptr;
};

// Whether the engine object with that serial still exists: the check every engine object a script holds gets.
inline bool LuaObjectExists(void*, int serial)
{
    return Object::Exists(static_cast<unsigned>(serial));
}

// A reference to something that lives exactly as long as its owner (the object itself, or the object a part of
// it belongs to, such as a collider's rigidbody): usable while the owner exists.
template <class T> LuaTracked<T> LuaTrackedBy(T* object, const Object& owner)
{
    return {object, static_cast<int>(owner.GetSerial()), &LuaObjectExists, &Object::DeletionCount()};
}

// Makes the box a reference checked against the owner's life, as LuaTrackedBy.
inline void LuaTrackObject(LuaBox* box, const Object& owner)
{
    LuaTrack(box, &LuaObjectExists, static_cast<int>(owner.GetSerial()), &Object::DeletionCount());
}

// What a script's value is once an operation has taken its object over.
enum class LuaHandOver
{
    Clear,     // nothing: the new owner may delete the object at any moment (the message system does)
    Reference, // a plain reference to the object its new owner keeps, as any engine object's
};

// A parameter that takes over an object a script factory made, or one Lua owns on the heap (Lua then gives it
// up). Only such objects can be taken; the call turns the script's handle into what After says, so a second
// hand-over is a Lua error either way. A nil argument gives a null object.
template <class T, LuaHandOver After = LuaHandOver::Clear> class LuaTake
{
public:
    LuaTake() = default;
    LuaTake(T* object, LuaBox* box) : object(object), box(box) {}

    T* Get() const { return object; }
    LuaBox* GetBox() const { return box; }

private:
    T* object = nullptr;
    LuaBox* box = nullptr;
};

// Whether an operation may take the box's object over.
inline bool LuaTakeable(const LuaBox& box)
{
    return box.object && (box.ownership == LuaOwnership::Unowned || (box.ownership == LuaOwnership::Lua && box.onHeap));
}

// Value types (the vectors): Lua always receives its own copy, also of a reference.
template <class T> struct LuaIsValue : std::false_type
{
};
template <glm::length_t L, class T, glm::qualifier Q> struct LuaIsValue<glm::vec<L, T, Q>> : std::true_type
{
};

template <class T, class Enable = void> struct LuaStack
{
    static_assert(std::is_class_v<T>, "no Lua conversion for this type");
    static constexpr int slots = 1;

    static bool Is(lua_State* state, int index) { return LuaTestObject(state, index, LuaTypeOf<T>()) != nullptr; }
    static T& Get(lua_State* state, int index)
    {
        return *static_cast<T*>(LuaCheckObject(state, index, LuaTypeOf<T>()));
    }

    // A Lua-owned object built in place in its userdata and destroyed through T's own destructor.
    template <class... A> static T* Emplace(lua_State* state, A&&... args)
    {
        static_assert(alignof(T) <= alignof(void*), "Lua userdata is only pointer-aligned");
        constexpr size_t offset = (sizeof(LuaBox) + alignof(T) - 1) / alignof(T) * alignof(T);
        LuaPushMetatable(state, LuaTypeOf<T>());
        void* block = lua_newuserdatauv(state, offset + sizeof(T), 0);
        T* object = new (static_cast<char*>(block) + offset) T(std::forward<A>(args)...);
        auto* box = new (block) LuaBox{object, LuaOwnership::Lua, nullptr, nullptr, 0};
        // A value whose destructor does nothing (the vectors) need not be destroyed, nor be counted as owned.
        if constexpr (!std::is_trivially_destructible_v<T>)
            LuaAdopt(box, [](void* p) { static_cast<T*>(p)->~T(); });
        lua_insert(state, -2);
        lua_setmetatable(state, -2);
        return object;
    }
    static void Push(lua_State* state, const T& value) { Emplace(state, value); }
    static void Push(lua_State* state, T&& value) { Emplace(state, std::move(value)); }
    static void PushRef(lua_State* state, T& value)
    {
        if constexpr (LuaIsValue<T>::value)
            Emplace(state, value);
        else
        {
            LuaPushBox(state, LuaTypeOf<T>(), &value, LuaOwnership::Reference);
            // Only objects can be asked whether they still exist: every other engine type goes out as a
            // LuaTracked (a part of an object LuaTrackedBy its owner).
            if constexpr (std::is_base_of_v<Object, T>)
                LuaTrackObject(static_cast<LuaBox*>(lua_touserdata(state, -1)), value);
        }
    }
};

template <class T> struct LuaStack<T*, std::enable_if_t<std::is_class_v<T>>>
{
    static constexpr int slots = 1;

    static bool Is(lua_State* state, int index)
    {
        return lua_isnoneornil(state, index) || LuaTestObject(state, index, LuaTypeOf<T>());
    }
    static T* Get(lua_State* state, int index)
    {
        if (lua_isnoneornil(state, index))
            return nullptr;
        return static_cast<T*>(LuaCheckObject(state, index, LuaTypeOf<T>()));
    }
    static void Push(lua_State* state, T* value)
    {
        if (value)
            LuaStack<T>::PushRef(state, *value);
        else
            lua_pushnil(state);
    }
};

template <> struct LuaStack<bool>
{
    static constexpr int slots = 1;

    static bool Is(lua_State* state, int index) { return lua_isboolean(state, index); }
    // Lua truthiness: nil and false are false, anything else true.
    static bool Get(lua_State* state, int index) { return lua_toboolean(state, index); }
    static void Push(lua_State* state, bool value) { lua_pushboolean(state, value); }
};

template <class T> struct LuaStack<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
{
    static constexpr int slots = 1;

    static bool Is(lua_State* state, int index) { return lua_type(state, index) == LUA_TNUMBER; }
    // A number with a fraction becomes the nearest integer.
    static T Get(lua_State* state, int index)
    {
        if (lua_type(state, index) != LUA_TNUMBER)
            luaL_typeerror(state, index, "number");
        if (lua_isinteger(state, index))
            return static_cast<T>(lua_tointeger(state, index));
        lua_Number number = lua_tonumber(state, index);
        return std::isfinite(number) ? static_cast<T>(std::llround(number)) : T{};
    }
    static void Push(lua_State* state, T value) { lua_pushinteger(state, static_cast<lua_Integer>(value)); }
};

template <class T> struct LuaStack<T, std::enable_if_t<std::is_floating_point_v<T>>>
{
    static constexpr int slots = 1;

    static bool Is(lua_State* state, int index) { return lua_type(state, index) == LUA_TNUMBER; }
    static T Get(lua_State* state, int index)
    {
        if (lua_type(state, index) != LUA_TNUMBER)
            luaL_typeerror(state, index, "number");
        return static_cast<T>(lua_tonumber(state, index));
    }
    static void Push(lua_State* state, T value) { lua_pushnumber(state, static_cast<lua_Number>(value)); }
};

// Enumerations travel as their integer values.
template <class T> struct LuaStack<T, std::enable_if_t<std::is_enum_v<T>>>
{
    using Integer = LuaStack<std::underlying_type_t<T>>;
    static constexpr int slots = 1;

    static bool Is(lua_State* state, int index) { return Integer::Is(state, index); }
    static T Get(lua_State* state, int index) { return static_cast<T>(Integer::Get(state, index)); }
    static void Push(lua_State* state, T value) { Integer::Push(state, static_cast<std::underlying_type_t<T>>(value)); }
};

// Strings are copied both ways; a number passed for a string is converted as Lua converts it.
template <> struct LuaStack<std::string>
{
    static constexpr int slots = 1;

    static bool Is(lua_State* state, int index) { return lua_type(state, index) == LUA_TSTRING; }
    static std::string Get(lua_State* state, int index)
    {
        size_t length = 0;
        const char* text = luaL_checklstring(state, index, &length);
        return std::string(text, length);
    }
    static void Push(lua_State* state, const std::string& value) { lua_pushlstring(state, value.data(), value.size()); }
};

template <> struct LuaStack<char*>
{
    static constexpr int slots = 1;

    static bool Is(lua_State* state, int index) { return lua_type(state, index) == LUA_TSTRING; }
    // Valid while the argument stays on the stack, that is for the whole call.
    static const char* Get(lua_State* state, int index) { return luaL_checkstring(state, index); }
    static void Push(lua_State* state, const char* value)
    {
        if (value)
            lua_pushstring(state, value);
        else
            lua_pushnil(state);
    }
};

// Any Lua value, kept by a registry reference.
template <> struct LuaStack<LuaRef>
{
    static constexpr int slots = 1;

    static bool Is(lua_State*, int) { return true; }
    static LuaRef Get(lua_State* state, int index) { return LuaRef(state, index); }
    static void Push(lua_State* state, const LuaRef& value) { value.Push(state); }
};

// The calling state itself; reads no argument.
template <> struct LuaStack<lua_State*>
{
    static constexpr int slots = 0;

    static bool Is(lua_State*, int) { return true; }
    static lua_State* Get(lua_State* state, int) { return state; }
};

// nil (or a missing argument) both ways.
template <class T> struct LuaStack<std::optional<T>>
{
    static constexpr int slots = 1;

    static bool Is(lua_State* state, int index)
    {
        return lua_isnoneornil(state, index) || LuaStack<T>::Is(state, index);
    }
    static std::optional<T> Get(lua_State* state, int index)
    {
        if (lua_isnoneornil(state, index))
            return std::nullopt;
        return LuaStack<T>::Get(state, index);
    }
    static void Push(lua_State* state, const std::optional<T>& value)
    {
        if (value)
            LuaStack<T>::Push(state, *value);
        else
            lua_pushnil(state);
    }
};

// A sequence reaches Lua as a fresh table indexed from 1; changing it changes nothing in C++.
template <class T> struct LuaStack<std::vector<T>>
{
    static void Push(lua_State* state, const std::vector<T>& values)
    {
        lua_createtable(state, static_cast<int>(values.size()), 0);
        lua_Integer position = 1;
        for (const T& value : values)
        {
            LuaStack<T>::Push(state, value);
            lua_rawseti(state, -2, position++);
        }
    }
};

template <class T> struct LuaStack<LuaUnowned<T>>
{
    static void Push(lua_State* state, const LuaUnowned<T>& value)
    {
        if (!value.object)
        {
            lua_pushnil(state);
            return;
        }
        LuaPushBox(state, LuaTypeOf<T>(), value.object, LuaOwnership::Unowned);
        // Checked from the start: once handed over, its new owner may delete it. (A message is deleted only once
        // sent, which clears the script's value.)
        if constexpr (std::is_base_of_v<Object, T>)
            LuaTrackObject(static_cast<LuaBox*>(lua_touserdata(state, -1)), *value.object);
    }
};

template <class T> struct LuaStack<LuaOwned<T>>
{
    static void Push(lua_State* state, const LuaOwned<T>& value)
    {
        if (!value.object)
        {
            lua_pushnil(state);
            return;
        }
        LuaPushBox(state, LuaTypeOf<T>(), value.object, LuaOwnership::Lua);
        auto* box = static_cast<LuaBox*>(lua_touserdata(state, -1));
        void (*destroy)(void*) = value.destroy;
        if (!destroy)
            destroy = [](void* object) { delete static_cast<T*>(object); };
        LuaAdopt(box, destroy);
        box->onHeap = true;
    }
};

template <class T> struct LuaStack<LuaTracked<T>>
{
    static void Push(lua_State* state, const LuaTracked<T>& value)
    {
        if (!value.object)
        {
            lua_pushnil(state);
            return;
        }
        LuaPushBox(state, LuaTypeOf<T>(), value.object, LuaOwnership::Reference);
        LuaTrack(static_cast<LuaBox*>(lua_touserdata(state, -1)), value.alive, value.key, value.removals);
    }
};

template <class T, LuaHandOver After> struct LuaStack<LuaTake<T, After>>
{
    static constexpr int slots = 1;

    static bool Is(lua_State* state, int index)
    {
        const LuaTypeInfo* from = nullptr;
        LuaBox* box = LuaToBox(state, index, &from);
        if (!box)
            return lua_isnoneornil(state, index);
        return LuaTakeable(*box) && LuaCast(*from, box->object, LuaTypeOf<T>());
    }
    // Checks only; the thunk clears the handle once every argument has converted (LuaCommitArgument).
    static LuaTake<T, After> Get(lua_State* state, int index)
    {
        if (lua_isnoneornil(state, index))
            return {};
        const LuaTypeInfo* from = nullptr;
        LuaBox* box = LuaToBox(state, index, &from);
        if (box && (!box->object || box->ownership == LuaOwnership::HandedOver))
        {
            lua_pushfstring(state, "%s was already handed over and cannot be handed over again", from->name.c_str());
            luaL_argerror(state, index, lua_tostring(state, -1));
        }
        T* object = box ? static_cast<T*>(LuaCheckObject(state, index, LuaTypeOf<T>())) : nullptr;
        if (!object)
            luaL_typeerror(state, index, LuaTypeOf<T>().name.c_str());
        if (!LuaTakeable(*box))
        {
            const char* owner = box->ownership == LuaOwnership::Lua ? "belongs to Lua" : "belongs to the engine";
            lua_pushfstring(state, "%s %s and cannot be handed over", from->name.c_str(), owner);
            luaL_argerror(state, index, lua_tostring(state, -1));
        }
        return {object, box};
    }
};

template <class T> void LuaCommitArgument(lua_State*, T&)
{
}

template <class T, LuaHandOver After> void LuaCommitArgument(lua_State* state, LuaTake<T, After>& taken)
{
    LuaBox* box = taken.GetBox();
    if (!box)
        return;
    if (!LuaTakeable(*box))
        luaL_error(state, "the same object was handed over twice in one call");
    LuaRelease(box);
    if constexpr (After == LuaHandOver::Clear)
        box->object = nullptr;
    else
    {
        box->ownership = LuaOwnership::HandedOver;
        if constexpr (std::is_base_of_v<Object, T>)
            LuaTrackObject(box, *taken.Get());
    }
}

namespace luadetail
{
// The traits that convert a parameter or value of type P: references, cv and arrays decay, and a pointer to
// const uses the traits of the plain pointer (so const char* is a string).
template <class P> struct StackKey
{
    using type = std::decay_t<P>;
};
template <class P>
requires std::is_pointer_v<std::decay_t<P>>
struct StackKey<P>
{
    using type = std::remove_cv_t<std::remove_pointer_t<std::decay_t<P>>>*;
};
} // namespace luadetail

template <class P> using LuaStackOf = LuaStack<typename luadetail::StackKey<P>::type>;

// Pushes a value from C++: a usertype object passed by value or reference is copied (Lua owns the copy), one
// passed by pointer is a reference.
template <class V> void LuaPush(lua_State* state, const V& value)
{
    LuaStackOf<V>::Push(state, value);
}
