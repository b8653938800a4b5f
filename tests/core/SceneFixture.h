// The engine on the "scenes" fixture data, without a window (so window focus never pauses a scene) and with a
// clock the test advances, 100 ms per frame.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/ComponentManager.h"
#include "core/Engine.h"
#include "core/Entity.h"
#include "core/EntityContainer.h"
#include "core/Scene.h"
#include "core/SceneSystem.h"
#include "core/TimeSystem.h"
#include "support/EngineFixture.h"

class SceneFixture : public EngineFixture
{
protected:
    std::string FixtureName() const override { return "scenes"; }

    void SetUp() override
    {
        if (const char* driver = std::getenv("SDL_VIDEODRIVER"))
            previousDriver = driver;
        // The dummy driver cannot open a GL window, so the platform system runs without one.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        TimeSystem::SetClock([this] { return ticks; });
        EngineFixture::SetUp();
        StartEngine();
        scenes = SceneSystem::GetInstance();
        components = ComponentManager::GetInstance();
    }

    void TearDown() override
    {
        EngineFixture::TearDown();
        TimeSystem::SetClock(nullptr);
        if (previousDriver.empty())
            unsetenv("SDL_VIDEODRIVER");
        else
            setenv("SDL_VIDEODRIVER", previousDriver.c_str(), 1);
    }

    void Frame(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
        {
            ticks += 100;
            Step();
        }
    }

    // Scene names from the top of the stack down to the base scene.
    std::vector<std::string> Stack() const
    {
        std::vector<std::string> names;
        for (const Scene* scene : scenes->GetScenes())
            names.push_back(scene->GetName());
        return names;
    }

    bool IsLive(int id) const
    {
        const std::vector<int> ids = components->GetEntityIds();
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }

    std::size_t CountLines(const std::string& text) const
    {
        const std::vector<std::string> lines = TraceLines();
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), text));
    }

    float TimeScale() const { return TimeSystem::GetFrameTime()->timeScale; }

    SceneSystem* scenes = nullptr;
    ComponentManager* components = nullptr;
    std::uint64_t ticks = 0;

private:
    std::string previousDriver;
};
