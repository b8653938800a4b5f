// The sprite pass at 1,000, 5,000 and 10,000 sprites of scene entities: tinted 26 x 37 quads over two layers and
// both renderers, a tenth of them on a sheet, a few exempt from the grey-out by name. Draws into a hidden window:
// run under xvfb-run with SDL_VIDEO_X11_FORCE_EGL=1.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <SDL2/SDL.h>
#include <glad/gl.h>

#include "BenchDisplay.h"
#include "core/AssetLibrary.h"
#include "core/ComponentManager.h"
#include "core/Entity.h"
#include "core/EntityContainer.h"
#include "core/Messages.h"
#include "core/Scene.h"
#include "core/SceneSystem.h"
#include "core/Transform.h"
#include "graphics/GraphicsSystem.h"
#include "graphics/Renderer.h"
#include "graphics/Sprite.h"

namespace
{
float Random(float low, float high)
{
    return low + (high - low) * static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX);
}

// Entities in one scene, as a wave would have them, each with a sprite and a transform.
void Populate(int count)
{
    std::srand(11);
    ComponentManager* components = ComponentManager::GetInstance();
    auto* scene = Scene::Create();
    SceneSystem::GetInstance()->AddScene(scene);
    for (int i = 0; i < count; ++i)
    {
        Entity* entity = Entity::Create();
        const int id = entity->GetId();
        entity->SetName(i % 100 == 0 ? "bulletSmall#" + std::to_string(id) : "enemy#" + std::to_string(id));
        scene->GetEntities().entities.push_back(entity);
        Sprite* sprite = Sprite::Create();
        sprite->SetId(id);
        sprite->color = glm::vec4(Random(0.2f, 1.0f), Random(0.2f, 1.0f), Random(0.2f, 1.0f), 1.0f);
        sprite->SetLayer(i % 2);
        sprite->SetRender(i % 7 == 0 ? "CircleRender" : "SolidRender");
        if (i % 10 == 0)
        {
            sprite->SetSprite("playerRun");
            sprite->SetFrame(i % 4);
        }
        auto* transform = static_cast<Transform*>(Transform::Create());
        transform->SetId(id);
        transform->SetPosition(Random(-400.0f, 400.0f), Random(-300.0f, 300.0f));
        transform->SetScale(26.0f, 37.0f);
        components->AddComponent(sprite);
        components->AddComponent(transform);
        EntityId live(id);
        components->HandleMessage(&live);
    }
}

void Teardown()
{
    delete SceneSystem::InstanceIfCreated();
    delete GraphicsSystem::InstanceIfCreated();
    delete ComponentManager::InstanceIfCreated();
}

// Batched, or each sprite on its own for comparison.
template <bool Batched> void BM_SpritePass(benchmark::State& state)
{
    static BenchDisplay display("sprite bench");
    if (!display.Ready())
    {
        state.SkipWithError("no GL context: run under xvfb-run");
        return;
    }
    Populate(static_cast<int>(state.range(0)));
    GraphicsSystem* graphics = GraphicsSystem::GetInstance();
    graphics->Initialize();
    graphics->batched = Batched;
    // An 800 x 600 box across the window.
    graphics->view = glm::mat4(1.0f);
    graphics->view[0][0] = 1.0f / 400.0f;
    graphics->view[1][1] = 1.0f / 300.0f;
    AssetLibrary::GetInstance()->GetRenderer("SolidRender")->SetGrayscale(0.5f, 0.0f);
    for (auto _ : state)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        graphics->Render();
        // Count the GL's own work, not only the calls that queue it.
        glFinish();
    }
    state.counters["ns_per_sprite"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    Teardown();
}
} // namespace

BENCHMARK(BM_SpritePass<true>)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpritePass<false>)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
