// The stack of active scenes: loading, switching, replacing, pausing and fading them.
#pragma once

#include "core/System.h"

#include <cstddef>

class SceneSystem : public SingletonSystem<SceneSystem>
{
public:
    SceneSystem();
    ~SceneSystem() override;

    bool Initialize() override;
    void Update(float dt) override;
    void Render() override;

    // False once a SwitchScene with an empty name has asked the engine to stop.
    bool IsRunning() const { return running; }
    std::size_t SceneCount() const { return sceneCount; }

private:
    bool running = true;
    std::size_t sceneCount = 0;
};
