// The window, the GL context and the per-frame event poll and clear.
#pragma once

#include "core/System.h"

struct SDL_Window;

class PlatformSystem : public SingletonSystem<PlatformSystem>
{
public:
    PlatformSystem();
    ~PlatformSystem() override;

    bool Initialize() override;
    void Update(float dt) override;
    void Render() override;

    // Null until the window is open; the engine stops when it is gone.
    SDL_Window* GetWindow() const { return window; }

private:
    SDL_Window* window = nullptr;
};
