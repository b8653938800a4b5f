// The cost of the scripts the engine runs every frame: one action hook through ScriptFunction, a whole
// action list pass, a busy script with and without the runaway-script watchdog, and the behaviour system's
// frame over many entities that each move their transform from Lua.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <lua.hpp>

#include "core/ComponentManager.h"
#include "core/Messages.h"
#include "core/ObjectFactory.h"
#include "core/Transform.h"
#include "gameplay/Action.h"
#include "gameplay/ActionList.h"
#include "gameplay/BehaviorSystem.h"
#include "scripting/LuaInterpreter.h"
#include "scripting/LuaState.h"

namespace
{
namespace fs = std::filesystem;

// A working directory with one action script, and the Lua state of the BehaviorSystem.
struct Fixture
{
    explicit Fixture(bool watchdog = true)
    {
        // The watchdog's count hook is put on a Lua state when the state is made.
        LuaInterpreter::SetCallTimeout(std::chrono::milliseconds(watchdog ? 5000 : 0));
        root = fs::temp_directory_path() / ("quarrelwick_script_bench_" + std::to_string(std::rand()));
        fs::create_directories(root / "Data" / "script");
        std::ofstream(root / "Data" / "script" / "as_bench.lua")
            << "count = 0\nfunction update(dt) count = count + dt end\n";
        std::ofstream(root / "Data" / "script" / "as_busy.lua")
            << "total = 0\nfunction update(dt) local s = 0 for i = 1, 1000 do s = s + i * dt end total = s end\n";
        // What a bunnymark bunny does each frame: move along, turn at the edges, set its transform.
        std::ofstream(root / "Data" / "script" / "as_move.lua")
            << "local x, y, vx, vy = 0.0, 0.0, 40.0, 30.0\nlocal transform = nil\n"
               "function init() transform = compManager:getTransform(parent:getId()) end\n"
               "function update(dt)\n"
               "  x = x + vx * dt if x < -150 or x > 150 then vx = -vx end\n"
               "  y = y + vy * dt if y < -110 or y > 110 then vy = -vy end\n"
               "  transform:setPosition(x, y)\nend\n";
        std::ofstream(root / "Data" / "script" / "as_idle.lua") << "function update(dt) end\n";
        previous = fs::current_path();
        fs::current_path(root);
        BehaviorSystem::GetInstance();
    }

    ~Fixture()
    {
        delete BehaviorSystem::InstanceIfCreated();
        delete ObjectFactory::InstanceIfCreated();
        delete ComponentManager::InstanceIfCreated();
        fs::current_path(previous);
        fs::remove_all(root);
    }

    fs::path root;
    fs::path previous;
};

// One protected "update" call of an action, as an action list makes it for each running action.
void ActionHook(benchmark::State& state)
{
    Fixture fixture;
    Action action;
    action.SetScript("bench");
    for (auto _ : state)
        action.CallUpdate(0.016f);
}
BENCHMARK(ActionHook);

// One list pass over non-blocking actions; the figure per action is the time divided by the count.
void ActionListPass(benchmark::State& state)
{
    Fixture fixture;
    ActionList list;
    for (int i = 0; i < state.range(0); ++i)
    {
        list.PushBackScript("bench");
        list.GetActions().back()->isBlocking = false;
    }
    for (auto _ : state)
        list.Update(0.016f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ActionListPass)->Arg(1)->Arg(100);

// An update that runs a thousand-step loop: what the watchdog's count hook costs a busy script (argument 1:
// with the watchdog, 0: without).
void BusyScript(benchmark::State& state)
{
    Fixture fixture(state.range(0) != 0);
    Action action;
    action.SetScript("busy");
    for (auto _ : state)
        action.CallUpdate(0.016f);
}
BENCHMARK(BusyScript)->Arg(0)->Arg(1);
// The small hook again, without the watchdog, beside ActionHook above.
void ActionHookWithoutWatchdog(benchmark::State& state)
{
    Fixture fixture(false);
    Action action;
    action.SetScript("bench");
    for (auto _ : state)
        action.CallUpdate(0.016f);
}
BENCHMARK(ActionHookWithoutWatchdog);

// One behaviour system frame over N live entities, each with a transform and one non-blocking action running
// the named script, garbage collection included. holdOwned: a script global keeps one Lua-owned engine object
// alive, so the periodic full collection runs as well. watchdog false: a state without the runaway-script
// watchdog, the floor for what the watchdog may cost.
void BehaviorFrame(benchmark::State& state, const char* script, bool holdOwned, bool watchdog = true)
{
    Fixture fixture(watchdog);
    ComponentManager* components = ComponentManager::GetInstance();
    for (int id = 1; id <= state.range(0); ++id)
    {
        auto* transform = new Transform();
        transform->SetId(id);
        components->AddComponent(transform);
        auto* list = new ActionList();
        list->SetId(id);
        list->PushBackScript(script)->isBlocking = false;
        components->AddComponent(list);
        EntityId live(id);
        components->HandleMessage(&live);
    }
    BehaviorSystem* behavior = BehaviorSystem::GetInstance();
    if (holdOwned)
        luaL_dostring(behavior->GetLuaState()->GetState(), "kept = Transform.new()");
    // The first frame runs every init.
    behavior->Update(0.016f);
    for (auto _ : state)
        behavior->Update(0.016f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK_CAPTURE(BehaviorFrame, move, "move", false)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BehaviorFrame, moveHoldingOwned, "move", true)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BehaviorFrame, moveWithoutWatchdog, "move", false, false)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BehaviorFrame, idle, "idle", false)->Arg(10000)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
