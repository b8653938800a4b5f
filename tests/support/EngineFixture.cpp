/*
 * Implements EngineFixture: environment defaults and a fresh workspace per test, engine creation
 * with all systems assembled, frame stepping and teardown.
 */
#include "support/EngineFixture.h"

#include <cstdlib>

#include "core/Engine.h"
#include "game/GameAssembly.h"

void EngineFixture::SetUp()
{
    // An overwrite flag of 0 keeps any value already set in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEO_X11_FORCE_EGL", "1", 0);
    workspace = std::make_unique<TempWorkspace>(FixtureName());
}

void EngineFixture::TearDown()
{
    StopEngine();
    // The engine is deleted first, while its working directory still exists.
    workspace.reset();
}

void EngineFixture::StartEngine()
{
    engine = Engine::GetInstance();
    AssembleSystems(*engine);
    engine->InitializeSystems();
}

void EngineFixture::Step(int frames)
{
    for (int i = 0; i < frames; ++i)
        engine->RunFrame();
}

void EngineFixture::StopEngine()
{
    // Deleting nullptr does nothing, so StopEngine can run again from TearDown.
    delete engine;
    engine = nullptr;
}

std::vector<std::string> EngineFixture::TraceLines() const
{
    return workspace->TraceLines();
}
