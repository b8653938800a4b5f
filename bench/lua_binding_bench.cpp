// The cost of crossing the Lua boundary: a hook called from C++, and from Lua a bound member function, a bound
// global function and an action factory, beside a function written against the raw Lua C API.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "core/System.h"
#include "gameplay/ActionList.h"
#include "gameplay/BehaviorSystem.h"
#include "graphics/Sprite.h"
#include "scripting/LuaCall.h"
#include "scripting/LuaState.h"
#include "scripting/LuaUsertype.h"

namespace
{
class Counter
{
public:
    int GetCount() const { return count; }
    void Add(int amount) { count += amount; }

private:
    int count = 0;
};

// A state as the game has it, with one engine object reachable by scripts.
struct Fixture
{
    Fixture()
    {
        lua.BindingAll();
        LuaUsertype<Counter>(lua.GetState(), "Counter")
            .Method("getCount", &Counter::GetCount)
            .Method("add", &Counter::Add);
        LuaTable::Globals(lua.GetState()).Set("counter", &counter);
        // An engine object, which a script's handle checks before every use.
        LuaTable::Globals(lua.GetState()).Set("sprite", &sprite);
        // The same work as counter:add, written by hand against the C API: the floor under any binding.
        lua_pushlightuserdata(lua.GetState(), &counter);
        lua_pushcclosure(lua.GetState(), &RawAdd, 1);
        lua_setglobal(lua.GetState(), "rawAdd");
        luaL_dostring(lua.GetState(), "function update(dt) end "
                                      "function updateCalling(dt) counter:add(1) end "
                                      "function loop(n) for i = 1, n do counter:add(1) end end "
                                      "function rawLoop(n) for i = 1, n do rawAdd(1) end end "
                                      "function spriteLoop(n) for i = 1, n do sprite:getFrame() end end "
                                      "function globalLoop(n) for i = 1, n do lerp(0, 1, 0.5) end end");
    }

    static int RawAdd(lua_State* state)
    {
        auto* target = static_cast<Counter*>(lua_touserdata(state, lua_upvalueindex(1)));
        target->Add(static_cast<int>(luaL_checkinteger(state, 1)));
        return 0;
    }

    LuaRef Function(const char* name)
    {
        lua_getglobal(lua.GetState(), name);
        return LuaRef::Pop(lua.GetState());
    }

    LuaState lua;
    Counter counter;
    Sprite sprite;
};

// One protected hook call with the frame time, as the systems make every frame for each script: a bare hook,
// and a hook that makes one bound member call.
void HookCall(benchmark::State& state, const char* hook)
{
    Fixture fixture;
    LuaRef update = fixture.Function(hook);
    for (auto _ : state)
        benchmark::DoNotOptimize(update.PCall(0.016f).ok);
}
BENCHMARK_CAPTURE(HookCall, bare, "update");
BENCHMARK_CAPTURE(HookCall, callingMember, "updateCalling");

// Bound member calls alone: a Lua loop of counter:add(1), reported per call.
void BoundMemberCall(benchmark::State& state)
{
    Fixture fixture;
    LuaRef loop = fixture.Function("loop");
    const int calls = 1000;
    for (auto _ : state)
        loop.PCall(calls);
    state.SetItemsProcessed(state.iterations() * calls);
}
BENCHMARK(BoundMemberCall);

// The same on an engine object: a Lua loop of sprite:getFrame(), reported per call.
void EngineObjectCall(benchmark::State& state)
{
    Fixture fixture;
    LuaRef loop = fixture.Function("spriteLoop");
    const int calls = 1000;
    for (auto _ : state)
        loop.PCall(calls);
    state.SetItemsProcessed(state.iterations() * calls);
}
BENCHMARK(EngineObjectCall);

// The floor: the same loop calling a hand-written C function.
void RawCApiCall(benchmark::State& state)
{
    Fixture fixture;
    LuaRef loop = fixture.Function("rawLoop");
    const int calls = 1000;
    for (auto _ : state)
        loop.PCall(calls);
    state.SetItemsProcessed(state.iterations() * calls);
}
BENCHMARK(RawCApiCall);

// A bound global function with three number arguments and a number result (lerp).
void GlobalFunctionCall(benchmark::State& state)
{
    Fixture fixture;
    LuaRef loop = fixture.Function("globalLoop");
    const int calls = 1000;
    for (auto _ : state)
        loop.PCall(calls);
    state.SetItemsProcessed(state.iterations() * calls);
}
BENCHMARK(GlobalFunctionCall);

// One action factory call as scripts make it, handed to a list: the script file is opened, compiled and run in a
// fresh environment each time, which is most of the cost. Runs in a temporary folder holding that one script.
void ActionFactoryCall(benchmark::State& state)
{
    namespace fs = std::filesystem;
    const fs::path previous = fs::current_path();
    const fs::path folder = fs::temp_directory_path() / "quarrelwick-bench";
    fs::create_directories(folder / "Data" / "script");
    std::ofstream(folder / "Data" / "script" / "as_wait.lua")
        << "remaining = 0\nfunction constructor(seconds) remaining = seconds end\n"
           "function update(dt) remaining = remaining - dt end\n";
    fs::current_path(folder);
    {
        System::SetCreationClosed(false);
        BehaviorSystem* behavior = BehaviorSystem::GetInstance();
        lua_State* lua = behavior->GetLuaState()->GetState();
        ActionList list;
        LuaTable::Globals(lua).Set("list", &list);
        luaL_dostring(lua, "function factoryLoop(n) for i = 1, n do list:pushBack(Action.wait(list, 1)) end end");
        lua_getglobal(lua, "factoryLoop");
        LuaRef loop = LuaRef::Pop(lua);
        const int calls = 100;
        for (auto _ : state)
        {
            loop.PCall(calls);
            state.PauseTiming();
            list.Clear();
            state.ResumeTiming();
        }
        state.SetItemsProcessed(state.iterations() * calls);
        list.Clear();
        loop = LuaRef();
        delete behavior;
    }
    fs::current_path(previous);
    fs::remove_all(folder);
}
BENCHMARK(ActionFactoryCall);
} // namespace

BENCHMARK_MAIN();
