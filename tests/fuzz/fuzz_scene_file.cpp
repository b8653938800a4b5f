// Fuzz target: arbitrary bytes as a scene file, built by the scene system of a whole engine (without a
// window) over a copy of the game's data, then removed again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "FuzzWorkspace.h"
#include "core/Engine.h"
#include "core/MessageSystem.h"
#include "core/Scene.h"
#include "core/SceneSystem.h"
#include "game/GameAssembly.h"

namespace
{
void RemoveEveryScene(SceneSystem* scenes)
{
    // Removal goes by name, and several scenes may share one: stop once a pass removes nothing.
    for (std::size_t before = scenes->SceneCount(); before > 0; before = scenes->SceneCount())
    {
        scenes->ReplaceScene("", scenes->GetScenes().back()->GetName());
        if (scenes->SceneCount() == before)
            break;
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzworkspace::Enter();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Engine* engine = Engine::GetInstance();
    AssembleSystems(*engine);
    engine->InitializeSystems();
    RemoveEveryScene(SceneSystem::GetInstance());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        std::ofstream file("Data/scn_Fuzz.json", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    SceneSystem* scenes = SceneSystem::GetInstance();
    scenes->LoadScene("Fuzz");
    // Messages the scene's entities and scripts queued, delivered while the scene is there.
    MessageSystem::GetInstance()->Update(0.0f);
    RemoveEveryScene(scenes);
    MessageSystem::GetInstance()->Update(0.0f);
    return 0;
}
