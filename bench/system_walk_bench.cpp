// The per-frame cost of the systems that look for one kind of component among many entities, at the size of the
// sprite benchmark: every entity has a Transform, and only a few hold what the system walks.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/ComponentManager.h"
#include "core/Entity.h"
#include "core/EntityContainer.h"
#include "core/Messages.h"
#include "core/Scene.h"
#include "core/SceneSystem.h"
#include "core/Transform.h"
#include "gameplay/Attachment.h"
#include "gameplay/AttachmentSystem.h"
#include "gameplay/CircleCollider.h"
#include "gameplay/CollisionSystem.h"
#include "gameplay/Health.h"
#include "gameplay/HealthSystem.h"
#include "gameplay/Physics.h"
#include "gameplay/PhysicsSystem.h"

namespace
{
constexpr int kEntities = 20000;

// One scene of kEntities entities with Transforms; every (kEntities / holders)-th also holds a Physics, a Health,
// an Attachment and a collider.
class World
{
public:
    explicit World(int holders)
    {
        manager = ComponentManager::GetInstance();
        scenes = SceneSystem::GetInstance();
        Scene* scene = Scene::Create();
        scenes->AddScene(scene);
        const int every = holders > 0 ? kEntities / holders : kEntities + 1;
        for (int i = 0; i < kEntities; ++i)
        {
            auto* entity = new Entity();
            const int id = entity->GetId();
            entity->SetName("Bunny#" + std::to_string(id));
            scene->GetEntities().entities.push_back(entity);
            EntityId live(id);
            manager->HandleMessage(&live);
            File(new Transform(), id);
            if (i % every != 0)
                continue;
            File(new Physics(), id);
            File(new Health(), id);
            auto* circle = new CircleCollider();
            circle->SetRadius(4.0f);
            File(circle, id);
            File(new Attachment(), id);
        }
    }
    ~World()
    {
        // The manager first, so that the scene's entities go without removing their components one by one; the
        // scene system may have gone with its benchmark.
        delete manager;
        delete SceneSystem::InstanceIfCreated();
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    ComponentManager* manager;
    SceneSystem* scenes;

private:
    void File(Component* component, int id)
    {
        component->SetId(id);
        manager->AddComponent(component);
    }
};

template <class Walker> void BM_SystemUpdate(benchmark::State& state)
{
    World world(static_cast<int>(state.range(0)));
    Walker* system = Walker::GetInstance();
    for (auto _ : state)
        system->Update(1.0f / 60.0f);
    if constexpr (!std::is_same_v<Walker, SceneSystem>)
        delete system;
}

// How every system used to find its components: a look-up of each live id.
void BM_LookUpEveryLiveId(benchmark::State& state)
{
    World world(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        int found = 0;
        for (int id : world.manager->GetEntityIds())
            found += world.manager->Get<Physics>(id) != nullptr;
        benchmark::DoNotOptimize(found);
    }
}

// Taking every entity of a large scene out, as leaving the scene does, the first made live first.
void BM_RemoveEveryEntity(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        auto world = std::make_unique<World>(static_cast<int>(state.range(0)));
        const std::vector<int> ids = world->manager->GetEntityIds();
        state.ResumeTiming();
        for (int id : ids)
            world->manager->RemoveEntity(id);
        benchmark::DoNotOptimize(world->manager->GetEntityIds().size());
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}

// The camera's and the audio listener's question every frame, for a name no entity has.
void BM_EntityIdByName(benchmark::State& state)
{
    World world(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(world.scenes->GetEntityId("Player"));
}
} // namespace

BENCHMARK(BM_SystemUpdate<SceneSystem>)->Name("BM_SceneUpdate")->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SystemUpdate<PhysicsSystem>)->Name("BM_PhysicsUpdate")->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SystemUpdate<HealthSystem>)->Name("BM_HealthUpdate")->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SystemUpdate<AttachmentSystem>)
    ->Name("BM_AttachmentUpdate")
    ->Arg(0)
    ->Arg(20)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SystemUpdate<CollisionSystem>)->Name("BM_CollisionUpdate")->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookUpEveryLiveId)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RemoveEveryEntity)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EntityIdByName)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
