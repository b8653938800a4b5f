// Registers a glm vector as a Lua value type: built by calling its type table with one number or one per
// component, components as read-write fields, + - * / and == as scripts use them.
#pragma once

#include <glm/glm.hpp>
#include <utility>

#include "scripting/LuaUsertype.h"

namespace luadetail
{
template <size_t> using Float = float;

template <class V, size_t... I> LuaUsertype<V>& VectorConstructors(LuaUsertype<V>& type, std::index_sequence<I...>)
{
    return type.template CallConstructors<LuaInit<float>, LuaInit<Float<I>...>>();
}
} // namespace luadetail

template <class V> void LuaRegisterVector(lua_State* state, const char* name)
{
    LuaUsertype<V> type(state, name);
    luadetail::VectorConstructors(type, std::make_index_sequence<V::length()>());
    type.Property("x", &V::x).Property("y", &V::y);
    if constexpr (V::length() >= 3)
        type.Property("z", &V::z);
    if constexpr (V::length() >= 4)
        type.Property("w", &V::w);

    // Each operator tries (vector, vector), (vector, number), (number, vector). The number-first forms of / and -
    // divide and subtract the vector by the number, as scripts expect.
    type.Meta("__mul",
              LuaOverload([](const V& a, const V& b) { return a * b; }, [](const V& v, float s) { return v * s; },
                          [](float s, const V& v) { return s * v; }))
        .Meta("__div",
              LuaOverload([](const V& a, const V& b) { return a / b; }, [](const V& v, float s) { return v / s; },
                          [](float s, const V& v) { return v / s; }))
        .Meta("__add",
              LuaOverload([](const V& a, const V& b) { return a + b; }, [](const V& v, float s) { return v + s; },
                          [](float s, const V& v) { return v + s; }))
        .Meta("__sub",
              LuaOverload([](const V& a, const V& b) { return a - b; }, [](const V& v, float s) { return v - s; },
                          [](float s, const V& v) { return v - s; }))
        .ValueEquality();
}
