// The collision pass's cost per frame, through the broad phase and testing every pair of live colliders.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "core/ComponentManager.h"
#include "core/Messages.h"
#include "core/Transform.h"
#include "gameplay/BoxCollider.h"
#include "gameplay/CircleCollider.h"
#include "gameplay/CollisionSystem.h"
#include "gameplay/Physics.h"

namespace
{
// Scattered over a field about the size of the visible area, so some pairs touch and most do not;
// every third entity is a box and every entity can be pushed.
void Populate(ComponentManager& manager, int count)
{
    std::srand(7);
    for (int id = 1; id <= count; ++id)
    {
        auto* transform = new Transform();
        transform->position = glm::vec4(static_cast<float>(std::rand() % 480 - 240),
                                        static_cast<float>(std::rand() % 270 - 135), 0.0f, 1.0f);
        Collider* collider = nullptr;
        if (id % 3 == 0)
        {
            auto* box = new BoxCollider();
            box->SetDimensions(glm::vec3(8.0f, 8.0f, 1.0f));
            collider = box;
        }
        else
        {
            auto* circle = new CircleCollider();
            circle->SetRadius(4.0f);
            collider = circle;
        }
        Component* parts[] = {transform, collider, new Physics()};
        for (Component* part : parts)
        {
            part->SetId(id);
            manager.AddComponent(part);
        }
        EntityId live(id);
        manager.HandleMessage(&live);
    }
}

template <void (CollisionSystem::*Pass)(float)> void BM_CollisionPass(benchmark::State& state)
{
    ComponentManager* manager = ComponentManager::GetInstance();
    Populate(*manager, static_cast<int>(state.range(0)));
    CollisionSystem* system = CollisionSystem::GetInstance();
    for (auto _ : state)
        (system->*Pass)(1.0f / 60.0f);
    const double pairs = static_cast<double>(state.range(0)) * static_cast<double>(state.range(0) - 1) / 2.0;
    state.counters["pairs"] = pairs;
    state.counters["ns_per_pair"] =
        benchmark::Counter(pairs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    delete system;
    delete manager;
}
} // namespace

BENCHMARK(BM_CollisionPass<&CollisionSystem::ProcessCollisions>)
    ->Name("BM_CollisionPass")
    ->Arg(100)
    ->Arg(500)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollisionPass<&CollisionSystem::ProcessAllPairs>)
    ->Name("BM_CollisionPassAllPairs")
    ->Arg(100)
    ->Arg(500)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
