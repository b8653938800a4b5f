#include "scripting/LuaState.h"

#include <fstream>
#include <iterator>
#include <lua.hpp>
#include <string>

#include "core/ObjectFactory.h"
#include "core/Trace.h"
#include "gameplay/Script.h"
#include "scripting/LuaBox.h"
#include "scripting/LuaCall.h"
#include "scripting/LuaInterpreter.h"
#include "scripting/LuaVectorType.h"

void LuaState::BindingAll()
{
    lua_State* state = GetState();
    // Only these four: no string, table, os, coroutine, utf8 or debug library.
    const luaL_Reg libraries[] = {
        {LUA_GNAME, luaopen_base},
        {LUA_MATHLIBNAME, luaopen_math},
        {LUA_IOLIBNAME, luaopen_io},
        {LUA_LOADLIBNAME, luaopen_package},
    };
    for (const luaL_Reg& library : libraries)
    {
        luaL_requiref(state, library.name, library.func, 1);
        lua_pop(state, 1);
    }
    lua_pushlightuserdata(state, this);
    lua_pushcclosure(state, &SetMetatable, 1);
    lua_setglobal(state, "setmetatable");

    BindingVec2();
    BindingVec3();
    BindingVec4();
    BindingEntity();
    BindingActions();
    BindingComponents();
    BindingUI();
    BindingInput();
    BindingCamera();
    BindingMessage();
    BindingScene();
    BindingMisc();
    BindingDialogue();
}

LuaRef LuaState::LoadScript(const Script& script)
{
    const std::string& name = script.GetName();
    // Names come from data and from scripts; none may reach outside the script folder.
    if (!ObjectFactory::IsSafeFileName(name))
    {
        Trace::Print("Refused Script Outside the Script Folder: %s", name.c_str());
        throw LuaError("refused script name '" + name + "': it would leave ./Data/script/");
    }

    lua_State* state = GetState();
    luadetail::StackGuard guard(state);
    lua_pushcfunction(state, &luadetail::MessageHandler);
    const int handler = lua_gettop(state);

    lua_newtable(state);
    const int environmentIndex = lua_gettop(state);
    lua_createtable(state, 0, 1);
    lua_pushglobaltable(state);
    lua_setfield(state, -2, "__index");
    lua_setmetatable(state, environmentIndex);

    CompiledScript* entry = nullptr;
    int status = PushChunk(name, environmentIndex, &entry);
    if (status == LUA_OK)
    {
        if (entry)
            entry->running = true;
        LuaInterpreter::CallWindow window(state);
        status = lua_pcall(state, 0, 0, handler);
        LuaInterpreter::TakeStopReason();
        if (entry)
            entry->running = false;
    }
    if (status != LUA_OK)
    {
        const char* kind = status == LUA_ERRSYNTAX ? "syntax error" : status == LUA_ERRFILE ? "file error" : "error";
        throw LuaError("loading " + name + " failed (" + kind + "): " + luadetail::ErrorText(state, -1));
    }
    Trace::Print("Loading in LUA File: %s", name.c_str());
    return LuaRef(state, environmentIndex);
}

int LuaState::PushChunk(const std::string& name, int environmentIndex, CompiledScript** entry)
{
    lua_State* state = GetState();
    const std::string path = "./Data/script/" + name + ".lua";
    std::string source;
    std::ifstream file(path, std::ios::binary);
    if (file)
        source.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    const bool readable = file.is_open() && !file.bad();
    *entry = nullptr;
    auto cached = compiled.find(name);
    if (readable && cached != compiled.end() && cached->second.source == source && !cached->second.running &&
        cached->second.chunk.GetState())
    {
        cached->second.chunk.Push(state);
        *entry = &cached->second;
    }
    else
    {
        // Read by Lua itself, which skips a first "#" line and tells text from precompiled code.
        const int status = luaL_loadfilex(state, path.c_str(), nullptr);
        if (status != LUA_OK)
            return status;
        if (readable && (cached == compiled.end() || !cached->second.running))
        {
            CompiledScript& fresh = compiled[name];
            fresh.source = std::move(source);
            fresh.chunk = LuaRef(state, -1);
            *entry = &fresh;
        }
    }

    // A main chunk's first upvalue is its _ENV. Joined to a new cell, so the functions an earlier run made keep
    // theirs.
    if (!lua_getupvalue(state, -1, 1))
        return LUA_OK;
    lua_pop(state, 1);
    if (upvalueMaker.IsNil())
    {
        if (luaL_loadstring(state, "local environment = ... return function() return environment end") != LUA_OK)
            return LUA_ERRMEM;
        upvalueMaker = LuaRef::Pop(state);
    }
    upvalueMaker.Push(state);
    lua_pushvalue(state, environmentIndex);
    lua_call(state, 1, 1);
    lua_upvaluejoin(state, -2, 1, -1, 1);
    lua_pop(state, 1);
    return LUA_OK;
}

void LuaState::CollectGarbage()
{
    lua_gc(GetState(), LUA_GCCOLLECT);
}

void LuaState::StepGarbage()
{
    // Generational: most of the heap (script environments, closures) lives long and is not traversed again each
    // frame, where a full collection every frame walked all of it.
    if (!generational)
    {
        lua_gc(GetState(), LUA_GCGEN, 0, 0);
        generational = true;
    }
    if (++framesSinceFullCollection >= kFullCollectionFrames)
    {
        framesSinceFullCollection = 0;
        if (scriptFinalizers || LuaOwnedObjectCount() > 0)
        {
            CollectGarbage();
            return;
        }
    }
    lua_gc(GetState(), LUA_GCSTEP, 0);
}

int LuaState::SetMetatable(lua_State* state)
{
    // The base library's checks and messages, unchanged.
    const int metatableType = lua_type(state, 2);
    luaL_checktype(state, 1, LUA_TTABLE);
    luaL_argexpected(state, metatableType == LUA_TNIL || metatableType == LUA_TTABLE, 2, "nil or table");
    if (luaL_getmetafield(state, 1, "__metatable") != LUA_TNIL)
        return luaL_error(state, "cannot change a protected metatable");
    lua_settop(state, 2);
    lua_pushliteral(state, "__gc");
    if (metatableType == LUA_TTABLE && lua_rawget(state, 2) != LUA_TNIL)
        static_cast<LuaState*>(lua_touserdata(state, lua_upvalueindex(1)))->scriptFinalizers = true;
    lua_settop(state, 2);
    lua_setmetatable(state, 1);
    return 1;
}

void LuaState::BindingVec2()
{
    LuaRegisterVector<glm::vec2>(GetState(), "vec2");
}

void LuaState::BindingVec3()
{
    LuaRegisterVector<glm::vec3>(GetState(), "vec3");
}

void LuaState::BindingVec4()
{
    LuaRegisterVector<glm::vec4>(GetState(), "vec4");
}
