#include "scripting/LuaState.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <lua.hpp>
#include <string>
#include <string_view>
#include <unistd.h>

#include "core/FileDirectory.h"
#include "core/ObjectFactory.h"
#include "core/Trace.h"
#include "gameplay/Script.h"
#include "scripting/LuaBox.h"
#include "scripting/LuaCall.h"
#include "scripting/LuaInterpreter.h"
#include "scripting/LuaVectorType.h"

namespace
{
// Precompiled chunks are never loaded: Lua does not check bytecode, and a damaged chunk crashes the VM. This
// stands in for load with its mode argument set to "t"; the argument's index is the template's.
template <int ModeIndex> int LoadTextOnly(lua_State* state)
{
    if (lua_gettop(state) < ModeIndex)
        lua_settop(state, ModeIndex);
    lua_pushliteral(state, "t");
    lua_replace(state, ModeIndex);
    const int arguments = lua_gettop(state);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, arguments, LUA_MULTRET);
    return lua_gettop(state);
}

// Compiles a script's text as Lua compiles a file: a UTF-8 byte-order mark and a first line starting with "#"
// are skipped (the line's end kept, so line numbers stay true, unless a precompiled chunk follows, which is then
// refused as such); text only, named "@path" in messages.
int LoadSource(lua_State* state, const std::string& source, const char* path)
{
    std::string_view text(source);
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    if (text.starts_with('#'))
    {
        text.remove_prefix(std::min(text.find('\n'), text.size()));
        if (text.size() > 1 && text[1] == LUA_SIGNATURE[0])
            text.remove_prefix(1);
    }
    const std::string chunkName = std::string("@") + path;
    return luaL_loadbufferx(state, text.data(), text.size(), chunkName.c_str(), "t");
}

// The message of a script file that was not read, pushed as Lua's own loader words it.
int PushUnreadable(lua_State* state, const char* path, FileDirectory::ReadResult read)
{
    if (read == FileDirectory::ReadResult::Refused)
        lua_pushfstring(state, "cannot read %s: refused (not a regular file, or too large)", path);
    else
        lua_pushfstring(state, "cannot open %s", path);
    return LUA_ERRFILE;
}

// Loads a script file, read as every game file is: a regular file of bounded size, however it grows meanwhile.
int LoadTextFile(lua_State* state, const char* path)
{
    std::string source;
    const FileDirectory::ReadResult read = FileDirectory::ReadWholeFile(path, source);
    if (read != FileDirectory::ReadResult::Read)
        return PushUnreadable(state, path, read);
    return LoadSource(state, source, path);
}

// Standard input is no game file: a script reading it would wait on whatever the game was started from, deaf to
// everything, so it is refused as any other file that is not a regular one.
int RefuseStandardInput(lua_State* state)
{
    Trace::Print("Refused File That Is Not a Regular File: %s", "stdin");
    return PushUnreadable(state, "stdin", FileDirectory::ReadResult::Refused);
}

// loadfile, reading text only through LoadTextFile.
int LoadFileTextOnly(lua_State* state)
{
    const char* name = luaL_optstring(state, 1, nullptr);
    const bool hasEnvironment = !lua_isnone(state, 3);
    if ((name ? LoadTextFile(state, name) : RefuseStandardInput(state)) != LUA_OK)
    {
        luaL_pushfail(state);
        lua_insert(state, -2);
        return 2;
    }
    if (hasEnvironment)
    {
        // As Lua's loadfile does: the environment becomes the chunk's first upvalue, its _ENV.
        lua_pushvalue(state, 3);
        if (!lua_setupvalue(state, -2, 1))
            lua_pop(state, 1);
    }
    return 1;
}

// dofile, reading text only.
int DoFileTextOnly(lua_State* state)
{
    const char* name = luaL_optstring(state, 1, nullptr);
    lua_settop(state, 1);
    if ((name ? LoadTextFile(state, name) : RefuseStandardInput(state)) != LUA_OK)
        return lua_error(state);
    lua_call(state, 0, LUA_MULTRET);
    return lua_gettop(state) - 1;
}

// Whether a candidate of require's search is there to be read, judged without opening it: Lua's own search opens
// each one, and one that is a FIFO waits there for a writer.
bool IsReadableCandidate(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), R_OK) == 0;
}

// Every occurrence of from in text replaced by to.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to)
{
    if (from.empty())
        return text;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// package.searchpath(name, path [, sep [, rep]]) as Lua has it, with each candidate judged by
// IsReadableCandidate: the first file name found, or fail and the message of every name tried.
int SearchPath(lua_State* state)
{
    const char* separator = luaL_optstring(state, 3, ".");
    const char* replacement = luaL_optstring(state, 4, LUA_DIRSEP);
    const std::string name = ReplaceAll(luaL_checkstring(state, 1), separator, replacement);
    const std::string path = ReplaceAll(luaL_checkstring(state, 2), LUA_PATH_MARK, name);
    std::size_t start = 0;
    while (start <= path.size())
    {
        const std::size_t end = std::min(path.find(*LUA_PATH_SEP, start), path.size());
        const std::string candidate = path.substr(start, end - start);
        if (!candidate.empty() && IsReadableCandidate(candidate))
        {
            lua_pushstring(state, candidate.c_str());
            return 1;
        }
        start = end + 1;
    }
    luaL_pushfail(state);
    const std::string tried = "no file '" + ReplaceAll(path, LUA_PATH_SEP, "'\n\tno file '") + "'";
    lua_pushlstring(state, tried.data(), tried.size());
    return 2;
}

// Runs SearchPath for name over the package table's field (upvalue 1 is the package table); leaves the file name,
// or fail and the message, and tells which.
bool FindModule(lua_State* state, const char* name, const char* field)
{
    lua_pushcfunction(state, &SearchPath);
    lua_pushstring(state, name);
    lua_getfield(state, lua_upvalueindex(1), field);
    if (!lua_isstring(state, -1))
        luaL_error(state, "'package.%s' must be a string", field);
    lua_call(state, 2, 2);
    if (lua_isnil(state, -2))
    {
        lua_remove(state, -2);
        return false;
    }
    lua_pop(state, 1);
    return true;
}

// require's searcher of Lua files (the second of package.searchers), reading text only. Upvalue: the package
// table.
int SearchLuaTextOnly(lua_State* state)
{
    const char* name = luaL_checkstring(state, 1);
    if (!FindModule(state, name, "path"))
        return 1;
    const char* file = lua_tostring(state, -1);
    if (LoadTextFile(state, file) != LUA_OK)
        return luaL_error(state, "error loading module '%s' from file '%s':\n\t%s", name, file,
                          lua_tostring(state, -1));
    lua_insert(state, -2);
    return 2;
}

// require's searchers of C libraries (the third and fourth of package.searchers): the library is found as
// SearchPath finds files, and only then does Lua's own searcher (upvalue 2) load it, with package.cpath narrowed
// to that one file for the call. The fourth looks for the name's root, before its first ".", and for names
// without one looks for nothing. Upvalue 1: the package table.
template <bool Root> int SearchCLibrary(lua_State* state)
{
    const std::string name = luaL_checkstring(state, 1);
    const std::size_t dot = name.find('.');
    if (Root && dot == std::string::npos)
        return 0;
    if (!FindModule(state, Root ? name.substr(0, dot).c_str() : name.c_str(), "cpath"))
        return 1;
    const std::string file = lua_tostring(state, -1);
    lua_pop(state, 1);
    // A file name that reads as a template of its own cannot be narrowed to; Lua searches the whole path then.
    const bool narrowed = file.find_first_of(LUA_PATH_SEP LUA_PATH_MARK) == std::string::npos;
    lua_getfield(state, lua_upvalueindex(1), "cpath");
    if (narrowed)
    {
        lua_pushstring(state, file.c_str());
        lua_setfield(state, lua_upvalueindex(1), "cpath");
    }
    lua_pushvalue(state, lua_upvalueindex(2));
    lua_pushvalue(state, 1);
    const int status = lua_pcall(state, 1, 2, 0);
    // package.cpath is the script's again, whatever the load did.
    lua_pushvalue(state, status == LUA_OK ? -3 : -2);
    lua_setfield(state, lua_upvalueindex(1), "cpath");
    if (status != LUA_OK)
        return lua_error(state);
    return 2;
}

void ReplaceFunction(lua_State* state, int table, const char* name, lua_CFunction replacement)
{
    table = lua_absindex(state, table);
    lua_getfield(state, table, name);
    lua_pushcclosure(state, replacement, 1);
    lua_setfield(state, table, name);
}

// The base of the finalizer thread: calls the finalizer (first argument) on the object in protected mode, so
// the error of a stopped one ends there and leaves the thread ready for the next.
int RunFinalizer(lua_State* state)
{
    if (lua_pcall(state, 1, 0, 0) == LUA_OK)
        return 0;
    const std::string text = lua_isstring(state, -1) ? lua_tostring(state, -1) : std::string();
    if (!LuaInterpreter::TakeStopReason().empty())
        Trace::Print("%s", text.substr(0, text.find('\n')).c_str());
    return 0;
}

// What a script's "__gc" becomes. The collector runs finalizers with debug hooks off, so the watchdog could not
// stop one that never ends; run on a thread of its own, with hooks allowed there, it can. Upvalues: the
// script's function and that thread.
int GuardedFinalizer(lua_State* state)
{
    lua_State* thread = lua_tothread(state, lua_upvalueindex(2));
    // A finalizer never starts inside another, as the collector does not run there; a script calling one
    // directly from a finalizer just runs it.
    if (lua_status(thread) != LUA_OK || lua_gettop(thread) != 0)
    {
        lua_pushvalue(state, lua_upvalueindex(1));
        lua_insert(state, 1);
        lua_call(state, lua_gettop(state) - 1, 0);
        return 0;
    }
    lua_settop(state, 1);
    lua_pushcfunction(state, &RunFinalizer);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_pushvalue(state, 1);
    lua_xmove(state, thread, 3);
    LuaInterpreter::CallWindow window(thread);
    int results = 0;
    // Its base never fails; should the thread itself, it is made ready again.
    if (lua_resume(thread, state, 2, &results) != LUA_OK)
        lua_resetthread(thread);
    lua_settop(thread, 0);
    return 0;
}
} // namespace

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
    lua_pushglobaltable(state);
    ReplaceFunction(state, -1, "load", &LoadTextOnly<3>);
    lua_pushcfunction(state, &LoadFileTextOnly);
    lua_setfield(state, -2, "loadfile");
    lua_pushcfunction(state, &DoFileTextOnly);
    lua_setfield(state, -2, "dofile");
    lua_getfield(state, -1, LUA_LOADLIBNAME);
    lua_pushcfunction(state, &SearchPath);
    lua_setfield(state, -2, "searchpath");
    lua_getfield(state, -1, "searchers");
    lua_pushvalue(state, -2);
    lua_pushcclosure(state, &SearchLuaTextOnly, 1);
    lua_rawseti(state, -2, 2);
    const lua_CFunction cSearchers[] = {&SearchCLibrary<false>, &SearchCLibrary<true>};
    for (int i = 0; i < 2; ++i)
    {
        lua_pushvalue(state, -2);
        lua_rawgeti(state, -2, 3 + i);
        lua_pushcclosure(state, cSearchers[i], 2);
        lua_rawseti(state, -2, 3 + i);
    }
    lua_pop(state, 3);

    lua_pushlightuserdata(state, this);
    // The thread script finalizers run on; kept by every closure that uses it.
    lua_newthread(state);
    lua_pushcclosure(state, &SetMetatable, 2);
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
    const char* loadError = status == LUA_ERRSYNTAX ? lua_tostring(state, -1) : nullptr;
    if (loadError && std::strstr(loadError, "attempt to load a binary chunk"))
        Trace::Print("Refused Precompiled Script: %s", name.c_str());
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
    // A folder, a pipe or a device in its place is refused: reading one throws, blocks or never ends.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    {
        Trace::Print("Script Is Not a File: %s", path.c_str());
        lua_pushfstring(state, "cannot read %s: not a file", path.c_str());
        return LUA_ERRFILE;
    }
    const FileDirectory::ReadResult read = FileDirectory::ReadWholeFile(path, source);
    if (read != FileDirectory::ReadResult::Read)
        return PushUnreadable(state, path.c_str(), read);
    *entry = nullptr;
    auto cached = compiled.find(name);
    if (cached != compiled.end() && cached->second.source == source && !cached->second.running &&
        cached->second.chunk.GetState())
    {
        cached->second.chunk.Push(state);
        *entry = &cached->second;
    }
    else
    {
        const int loaded = LoadSource(state, source, path.c_str());
        if (loaded != LUA_OK)
            return loaded;
        if (cached == compiled.end() || !cached->second.running)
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
    heapAfterCollectionKb = lua_gc(GetState(), LUA_GCCOUNT);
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
    // A young step never reaches what grew old before it was dropped (the environments of a scene loaded again
    // and again), and stepping every frame keeps Lua from ever starting a major collection of its own: one runs
    // here once the heap has doubled since the last, as Lua's generational mode does.
    if (lua_gc(GetState(), LUA_GCCOUNT) > 2 * heapAfterCollectionKb + kLeastGrowthKb)
        CollectGarbage();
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
    const int finalizerType = metatableType == LUA_TTABLE ? lua_rawget(state, 2) : LUA_TNIL;
    if (finalizerType != LUA_TNIL)
        static_cast<LuaState*>(lua_touserdata(state, lua_upvalueindex(1)))->scriptFinalizers = true;
    if (finalizerType == LUA_TFUNCTION && lua_tocfunction(state, -1) != &GuardedFinalizer)
    {
        lua_pushliteral(state, "__gc");
        lua_insert(state, -2);
        lua_pushvalue(state, lua_upvalueindex(2));
        lua_pushcclosure(state, &GuardedFinalizer, 2);
        lua_rawset(state, 2);
    }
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
