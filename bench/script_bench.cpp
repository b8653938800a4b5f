// The cost of the scripts the engine runs every frame: one action hook through ScriptFunction, and a whole
// action list pass.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/ComponentManager.h"
#include "core/ObjectFactory.h"
#include "gameplay/Action.h"
#include "gameplay/ActionList.h"
#include "gameplay/BehaviorSystem.h"

namespace
{
namespace fs = std::filesystem;

// A working directory with one action script, and the Lua state of the BehaviorSystem.
struct Fixture
{
    Fixture()
    {
        root = fs::temp_directory_path() / ("quarrelwick_script_bench_" + std::to_string(std::rand()));
        fs::create_directories(root / "Data" / "script");
        std::ofstream(root / "Data" / "script" / "as_bench.lua")
            << "count = 0\nfunction update(dt) count = count + dt end\n";
        previous = fs::current_path();
        fs::current_path(root);
        BehaviorSystem::GetInstance();
    }

    ~Fixture()
    {
        delete BehaviorSystem::Existing();
        delete ObjectFactory::Existing();
        delete ComponentManager::Existing();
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
} // namespace

BENCHMARK_MAIN();
