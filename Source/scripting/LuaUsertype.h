// The registration builder: makes a C++ class a Lua usertype, one call per constructor list, base list,
// method, property or metamethod.
//
//     LuaUsertype<Widget>(state, "Widget")
//         .Constructors<LuaInit<>, LuaInit<const Widget&>>() // Widget.new(), Widget.new(other)
//         .Bases<Object>()                                     // widget:getName() of Object
//         .Method("getSize", &Widget::GetSize)                 // widget:getSize()
//         .Property("isDone", &Widget::isDone);                // widget.isDone = true
#pragma once

#include <tuple>
#include <type_traits>
#include <utility>

#include "scripting/LuaCall.h"
#include "scripting/LuaFunction.h"
#include "scripting/LuaTable.h"

// One constructor's parameter list.
template <class... A> struct LuaInit
{
};

namespace luadetail
{
template <class T, class Init> struct ConstructorOf;
template <class T, class... A> struct ConstructorOf<T, LuaInit<A...>>
{
    using type = LuaConstructor<T, A...>;
};

// A member function registered on T is called on T: a base class's member then works for every type that
// registers it, whatever that type's base list says.
template <class T, class F, class R, class C, class... A> auto CallOnSelf(F member, std::tuple<C, A...>*)
{
    return [member](T& self, A... args) -> R { return std::invoke(member, self, std::forward<A>(args)...); };
}

template <class T, class F> auto AdaptMember(F callable)
{
    if constexpr (std::is_member_function_pointer_v<F>)
    {
        using Sig = Signature<F>;
        return CallOnSelf<T, F, typename Sig::Result>(callable, static_cast<typename Sig::Args*>(nullptr));
    }
    else
        return callable;
}

template <class T, class... F> auto AdaptMember(LuaOverloadSet<F...> overloads)
{
    return std::apply([](auto&... candidate) { return LuaOverload(AdaptMember<T>(candidate)...); },
                      overloads.candidates);
}
} // namespace luadetail

// The engine-wide instance of a class, usable while it is the instance.
template <class T> LuaTracked<T> LuaSingleton(T* instance)
{
    return {instance, 0, [](void* object, int) { return T::InstanceIfCreated() == object; }};
}

template <class T> class LuaUsertype
{
public:
    // Registers the type and stores its type table as the global name, replacing an earlier registration.
    LuaUsertype(lua_State* state, const char* name) : state(state)
    {
        LuaNewMetatable(state, LuaTypeOf<T>(), name);
        lua_pop(state, 1);
        lua_newtable(state);
        lua_pushvalue(state, -1);
        lua_setglobal(state, name);
        typeTable = LuaRef::Pop(state);
    }

    // Constructors reached as Type.new(...), chosen by the arguments' count and Lua types.
    template <class... Inits> LuaUsertype& Constructors()
    {
        LuaTable(typeTable).Function("new", ConstructorSet<Inits...>());
        return *this;
    }

    // For a class with one engine-wide instance: Type.new() gives that instance as a reference, never a second,
    // Lua-owned object (collecting one would run the destructor that writes the instance's settings files).
    // A Lua error when the engine has no instance to give (it is shutting down).
    LuaUsertype& SingletonConstructor()
    {
        LuaTable(typeTable).Function("new",
                                     []() -> LuaTracked<T>
                                     {
                                         if (T* instance = T::GetInstance())
                                             return LuaSingleton(instance);
                                         throw LuaError("there is no " + LuaTypeOf<T>().name + " to return");
                                     });
        return *this;
    }

    // Constructors reached by calling the type table itself, Type(...); the type gets no "new".
    template <class... Inits> LuaUsertype& CallConstructors()
    {
        auto constructors = ConstructorSet<Inits...>();
        constructors.first = 2; // the type table is the first argument of __call
        constructors.name = LuaTypeOf<T>().name;
        luadetail::StackGuard guard(state);
        typeTable.Push(state);
        lua_createtable(state, 0, 1);
        LuaPushFunction(state, std::move(constructors));
        lua_setfield(state, -2, "__call");
        lua_setmetatable(state, -2);
        return *this;
    }

    // The base list: this type's values are accepted where a listed base is expected, and answer the listed
    // bases' own members after their own, in this order (a base's bases are not included).
    template <class... B> LuaUsertype& Bases()
    {
        (AddBase<B>(), ...);
        return *this;
    }

    // A member function (or any callable taking the object first), or an overload set of them.
    template <class F> LuaUsertype& Method(const char* name, F callable)
    {
        SetMember(LuaMethods, name, luadetail::AdaptMember<T>(std::move(callable)));
        return *this;
    }

    // A read-write field (read-only when const). A usertype field is reached by reference.
    template <class M, class C>
    requires(!std::is_function_v<M>) LuaUsertype& Property(const char* name, M C::*member)
    {
        SetMember(LuaGetters, name, [member](T& self) -> M& { return self.*member; });
        if constexpr (!std::is_const_v<M>)
            SetMember(LuaSetters, name, [member](T& self, const M& value) { self.*member = value; });
        return *this;
    }

    // A property read and written through functions (member functions or callables taking the object first).
    template <class G, class S> LuaUsertype& Property(const char* name, G getter, S setter)
    {
        SetMember(LuaGetters, name, luadetail::AdaptMember<T>(std::move(getter)));
        SetMember(LuaSetters, name, luadetail::AdaptMember<T>(std::move(setter)));
        return *this;
    }

    // A metamethod such as "__add" or "__mul"; the callable receives both operands as Lua passes them.
    template <class F> LuaUsertype& Meta(const char* event, F callable)
    {
        luadetail::StackGuard guard(state);
        LuaPushMetatable(state, LuaTypeOf<T>());
        LuaPushFunction(state, std::move(callable));
        lua_setfield(state, -2, event);
        return *this;
    }

    // == compares the values with T's operator== (two values of other types are never equal); without it,
    // == is true when both values refer to the same object.
    LuaUsertype& ValueEquality()
    {
        luadetail::StackGuard guard(state);
        LuaPushMetatable(state, LuaTypeOf<T>());
        lua_pushcfunction(state,
                          [](lua_State* s) -> int
                          {
                              auto* a = static_cast<T*>(LuaTestObject(s, 1, LuaTypeOf<T>()));
                              auto* b = static_cast<T*>(LuaTestObject(s, 2, LuaTypeOf<T>()));
                              lua_pushboolean(s, a && b && *a == *b);
                              return 1;
                          });
        lua_setfield(state, -2, "__eq");
        return *this;
    }

    // The table scripts see under the type's name.
    const LuaRef& GetTypeTable() const { return typeTable; }

private:
    template <class... Inits> static auto ConstructorSet()
    {
        return LuaOverload(typename luadetail::ConstructorOf<T, Inits>::type{}...);
    }

    template <class B> void AddBase()
    {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "a base must be a base class");
        void* (*down)(void*) = nullptr;
        if constexpr (std::is_polymorphic_v<B>)
            down = [](void* base) -> void* { return dynamic_cast<T*>(static_cast<B*>(base)); };
        LuaTypeOf<T>().bases.push_back(
            {&LuaTypeOf<B>(), [](void* self) -> void* { return static_cast<B*>(static_cast<T*>(self)); }, down});
        LuaRefreshIndex(state, LuaTypeOf<T>());
    }

    template <class F> void SetMember(LuaMemberSlot slot, const char* name, F callable)
    {
        luadetail::StackGuard guard(state);
        LuaPushMembers(state, LuaTypeOf<T>(), slot);
        LuaPushFunction(state, std::move(callable));
        lua_setfield(state, -2, name);
        LuaRefreshIndex(state, LuaTypeOf<T>());
    }

    lua_State* state;
    LuaRef typeTable;
};

// A type scripts can hold and hand back to engine functions but not use: a metatable without members, and no
// global name.
template <class T> void LuaRegisterOpaque(lua_State* state, const char* name)
{
    LuaNewMetatable(state, LuaTypeOf<T>(), name);
    lua_pop(state, 1);
}
