// The call thunk: any C++ callable (function, member function, lambda, overload set) as a Lua function.
//
// Arguments are converted with LuaStack in order (a member function's object is the first), the callable runs,
// and its result is pushed: a reference to a usertype object as a reference, anything else by value. A C++
// exception becomes a Lua error carrying its text; Lua's own errors pass through untouched.
#pragma once

#include <exception>
#include <functional>
#include <new>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "scripting/LuaStack.h"

// Overloads tried in order; the first whose parameters match the arguments' count and Lua types is called.
template <class... F> struct LuaOverloadSet
{
    std::tuple<F...> candidates;
    int first = 1;    // stack index of the first argument (2 when called through the type table)
    std::string name; // for the error when nothing matches; Lua's name for the function when empty
};

template <class... F> LuaOverloadSet<std::decay_t<F>...> LuaOverload(F&&... candidates)
{
    return {{std::forward<F>(candidates)...}, 1, {}};
}

// The result of a callable that pushed its one result itself.
struct LuaPushed
{
};

// A constructor with the given parameter types; the object is built inside its Lua-owned userdata.
template <class T, class... A> struct LuaConstructor
{
    LuaPushed operator()(lua_State* state, A... args) const
    {
        LuaStack<T>::Emplace(state, std::forward<A>(args)...);
        return {};
    }
};

namespace luadetail
{
template <class F> struct CallOperator;
template <class R, class C, class... A> struct CallOperator<R (C::*)(A...)>
{
    using Result = R;
    using Args = std::tuple<A...>;
};
template <class R, class C, class... A> struct CallOperator<R (C::*)(A...) const> : CallOperator<R (C::*)(A...)>
{
};
template <class R, class C, class... A> struct CallOperator<R (C::*)(A...) noexcept> : CallOperator<R (C::*)(A...)>
{
};
template <class R, class C, class... A>
struct CallOperator<R (C::*)(A...) const noexcept> : CallOperator<R (C::*)(A...)>
{
};

// Result and parameter types of a callable; a member function's object is its first parameter.
template <class F> struct Signature : CallOperator<decltype(&F::operator())>
{
};
template <class R, class... A> struct Signature<R (*)(A...)>
{
    using Result = R;
    using Args = std::tuple<A...>;
};
template <class R, class... A> struct Signature<R (*)(A...) noexcept> : Signature<R (*)(A...)>
{
};
template <class R, class C, class... A> struct Signature<R (C::*)(A...)>
{
    using Result = R;
    using Args = std::tuple<C&, A...>;
};
template <class R, class C, class... A> struct Signature<R (C::*)(A...) const>
{
    using Result = R;
    using Args = std::tuple<const C&, A...>;
};
template <class R, class C, class... A> struct Signature<R (C::*)(A...) noexcept> : Signature<R (C::*)(A...)>
{
};
template <class R, class C, class... A>
struct Signature<R (C::*)(A...) const noexcept> : Signature<R (C::*)(A...) const>
{
};

template <class T>
concept Usertype = std::is_class_v<T> && requires
{
    &LuaStack<T>::PushRef;
};

template <class A> decltype(auto) GetArgument(lua_State* state, int& next)
{
    int index = next;
    next += LuaStackOf<A>::slots;
    return LuaStackOf<A>::Get(state, index);
}

template <class R> int PushResult(lua_State* state, std::remove_reference_t<R>& result)
{
    using Plain = std::remove_cvref_t<R>;
    if constexpr (std::is_same_v<Plain, LuaPushed>)
        return 1;
    else if constexpr (std::is_lvalue_reference_v<R> && Usertype<Plain>)
        LuaStack<Plain>::PushRef(state, const_cast<Plain&>(result));
    else if constexpr (std::is_reference_v<R>)
        LuaStackOf<R>::Push(state, result);
    else
        LuaStackOf<R>::Push(state, std::move(result));
    return 1;
}

template <class R, class F, class... A> int Invoke(lua_State* state, F& callable, int first, std::tuple<A...>*)
{
    int next = first;
    // Braced initialisation converts the arguments left to right.
    std::tuple<decltype(GetArgument<A>(state, next))...> arguments{GetArgument<A>(state, next)...};
    // Hand-overs happen only once every argument has converted.
    std::apply([state](auto&... argument) { (LuaCommitArgument(state, argument), ...); }, arguments);
    if constexpr (std::is_void_v<R>)
    {
        std::apply(callable, std::move(arguments));
        return 0;
    }
    else
    {
        R result = std::apply(callable, std::move(arguments));
        return PushResult<R>(state, result);
    }
}

template <class F> int Invoke(lua_State* state, F& callable, int first)
{
    using Sig = Signature<F>;
    return Invoke<typename Sig::Result>(state, callable, first, static_cast<typename Sig::Args*>(nullptr));
}

template <class... A> bool Matches(lua_State* state, int first, std::tuple<A...>*)
{
    int next = first;
    bool fits = true;
    ((fits = fits && LuaStackOf<A>::Is(state, next), next += LuaStackOf<A>::slots), ...);
    return fits && next - 1 == lua_gettop(state);
}

// The usertype's name for a usertype value, else Lua's type name.
inline std::string TypeName(lua_State* state, int index)
{
    int type = luaL_getmetafield(state, index, "__name");
    std::string name = type == LUA_TSTRING ? lua_tostring(state, -1) : luaL_typename(state, index);
    if (type != LUA_TNIL)
        lua_pop(state, 1);
    return name;
}

inline int NoOverloadMatches(lua_State* state, int first, const std::string& given)
{
    std::string types;
    for (int index = first; index <= lua_gettop(state); ++index)
        types += (index > first ? ", " : "") + TypeName(state, index);
    lua_Debug frame;
    const char* name = given.c_str();
    if (given.empty())
        name = lua_getstack(state, 0, &frame) && lua_getinfo(state, "n", &frame) && frame.name ? frame.name : "?";
    return luaL_error(state, "no overload of '%s' takes the arguments (%s)", name, types.c_str());
}

template <size_t I = 0, class... F> int CallFirstMatch(lua_State* state, LuaOverloadSet<F...>& overloads)
{
    if constexpr (I == sizeof...(F))
        return NoOverloadMatches(state, overloads.first, overloads.name);
    else
    {
        using Candidate = std::tuple_element_t<I, std::tuple<F...>>;
        if (Matches(state, overloads.first, static_cast<typename Signature<Candidate>::Args*>(nullptr)))
            return Invoke(state, std::get<I>(overloads.candidates), overloads.first);
        return CallFirstMatch<I + 1>(state, overloads);
    }
}

template <class F> int Dispatch(lua_State* state, F& callable)
{
    return Invoke(state, callable, 1);
}

template <class... F> int Dispatch(lua_State* state, LuaOverloadSet<F...>& overloads)
{
    return CallFirstMatch(state, overloads);
}
} // namespace luadetail

// The one thunk every bound callable runs through; the callable is the closure's first upvalue.
template <class Callable> int LuaThunk(lua_State* state)
{
    std::string error;
    bool outOfMemory = false;
    try
    {
        auto& callable = *static_cast<Callable*>(lua_touserdata(state, lua_upvalueindex(1)));
        return luadetail::Dispatch(state, callable);
    }
    catch (const std::bad_alloc&)
    {
        outOfMemory = true;
    }
    catch (const std::exception& exception)
    {
        // Copying the text takes memory too.
        try
        {
            error = exception.what();
        }
        catch (const std::bad_alloc&)
        {
            outOfMemory = true;
        }
    }
    // Raised outside the handler; the string is freed by the unwinding. Lua's own text for a failed allocation,
    // which it keeps ready, so raising it needs no memory.
    if (outOfMemory)
        lua_pushliteral(state, "not enough memory");
    else
        lua_pushlstring(state, error.data(), error.size());
    return lua_error(state);
}

// Pushes a Lua function that calls the callable (which it keeps, destroying it when collected).
template <class F> void LuaPushFunction(lua_State* state, F&& callable)
{
    using Callable = std::decay_t<F>;
    static_assert(alignof(Callable) <= alignof(void*), "Lua userdata is only pointer-aligned");
    new (lua_newuserdatauv(state, sizeof(Callable), 0)) Callable(std::forward<F>(callable));
    if constexpr (!std::is_trivially_destructible_v<Callable>)
    {
        lua_createtable(state, 0, 1);
        lua_pushcfunction(state,
                          [](lua_State* s) -> int
                          {
                              static_cast<Callable*>(lua_touserdata(s, 1))->~Callable();
                              return 0;
                          });
        lua_setfield(state, -2, "__gc");
        lua_setmetatable(state, -2);
    }
    lua_pushcclosure(state, &LuaThunk<Callable>, 1);
}
