// The cost of crossing the Lua boundary: a hook called from C++, and a bound member function called from Lua.
#include <benchmark/benchmark.h>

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
        luaL_dostring(lua.GetState(), "function update(dt) end "
                                      "function updateCalling(dt) counter:add(1) end "
                                      "function loop(n) for i = 1, n do counter:add(1) end end");
    }

    LuaRef Function(const char* name)
    {
        lua_getglobal(lua.GetState(), name);
        return LuaRef::Pop(lua.GetState());
    }

    LuaState lua;
    Counter counter;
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
} // namespace

BENCHMARK_MAIN();
