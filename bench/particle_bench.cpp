// The particle pass at 1,000, 10,000 and 50,000 live particles: the update (spawning, motion, ageing and
// swap-removal in steady state) and the draw (one quad per particle through the renderer), measured apart.
// The draw needs a display: run under xvfb-run with SDL_VIDEO_X11_FORCE_EGL=1.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include <SDL2/SDL.h>
#include <glad/gl.h>

#include "BenchDisplay.h"
#include "core/AssetLibrary.h"
#include "core/ComponentManager.h"
#include "core/Messages.h"
#include "core/Transform.h"
#include "graphics/ParticleEmitter.h"
#include "graphics/ParticleSystem.h"

namespace
{
constexpr float kFrame = 1.0f / 60.0f;
// Each emitter keeps about this many particles alive: 20 spawned and 20 dying every frame.
constexpr int kPerEmitter = 1000;
constexpr int kSpawnRate = 20;

// Emitters spread over the view, filled until spawning and dying balance; returns the live particle count.
int Populate(ComponentManager& manager, int particles)
{
    std::srand(7);
    const int emitters = particles / kPerEmitter;
    for (int id = 1; id <= emitters; ++id)
    {
        auto* transform = new Transform();
        transform->SetId(id);
        transform->SetPosition(static_cast<float>(id % 10) * 40.0f - 200.0f, static_cast<float>(id / 10) * 20.0f);
        ParticleEmitter* emitter = ParticleEmitter::Create();
        emitter->SetId(id);
        emitter->SetEmitterShape(static_cast<int>(EmitterShape::RandomDirection));
        emitter->SetEmitSpeed(40.0f);
        emitter->SetSpawnRate(kSpawnRate);
        emitter->SetEmitMax(kPerEmitter);
        // kPerEmitter / kSpawnRate frames of life, so that each frame's dead make room for its new ones.
        emitter->SetParticleDuration(static_cast<float>(kPerEmitter / kSpawnRate) * kFrame - kFrame / 2.0f);
        emitter->SetParticleScale({3.0f, 3.0f, 0.0f, 0.0f});
        emitter->particleAcceleration = glm::vec4(-0.01f, -0.01f, 0.0f, 0.0f);
        manager.AddComponent(transform);
        manager.AddComponent(emitter);
        EntityId live(id);
        manager.HandleMessage(&live);
    }
    ParticleSystem* system = ParticleSystem::GetInstance();
    for (int frame = 0; frame < 2 * kPerEmitter / kSpawnRate; ++frame)
        system->Update(kFrame);
    int live = 0;
    for (int id = 1; id <= emitters; ++id)
        live += manager.Get<ParticleEmitter>(id)->GetCurrentEmitted();
    return live;
}

void Teardown()
{
    delete ParticleSystem::InstanceIfCreated();
    delete ComponentManager::InstanceIfCreated();
}

void BM_ParticleUpdate(benchmark::State& state)
{
    ComponentManager* manager = ComponentManager::GetInstance();
    const int live = Populate(*manager, static_cast<int>(state.range(0)));
    ParticleSystem* system = ParticleSystem::InstanceIfCreated();
    for (auto _ : state)
        system->Update(kFrame);
    state.counters["live"] = live;
    state.counters["ns_per_particle"] = benchmark::Counter(
        static_cast<double>(live), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    Teardown();
}

void BM_ParticleDraw(benchmark::State& state)
{
    static BenchDisplay display("particle bench");
    if (!display.Ready())
    {
        state.SkipWithError("no GL context: run under xvfb-run");
        return;
    }
    ComponentManager* manager = ComponentManager::GetInstance();
    const int live = Populate(*manager, static_cast<int>(state.range(0)));
    ParticleSystem* system = ParticleSystem::InstanceIfCreated();
    // The game's camera at its default height: 480 x 270 world units across the window.
    system->projection = glm::mat4(1.0f);
    system->view = glm::mat4(1.0f);
    system->view[0][0] = 1.0f / 240.0f;
    system->view[1][1] = 1.0f / 135.0f;
    AssetLibrary::GetInstance()->GetRenderer("SolidRender");
    for (auto _ : state)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        system->Render();
        // Count the GL's own work, not only the calls that queue it.
        glFinish();
    }
    state.counters["live"] = live;
    state.counters["ns_per_particle"] = benchmark::Counter(
        static_cast<double>(live), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    Teardown();
}
} // namespace

BENCHMARK(BM_ParticleUpdate)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticleDraw)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
