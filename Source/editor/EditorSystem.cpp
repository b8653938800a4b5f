#include "editor/EditorSystem.h"

#include <SDL2/SDL_video.h>

#include "platform/PlatformSystem.h"

EditorSystem::EditorSystem()
{
    name = "EditorSystem";
}

EditorSystem::~EditorSystem() = default;

bool EditorSystem::Initialize()
{
    return true;
}

void EditorSystem::Update(float)
{
}

void EditorSystem::Render()
{
    // The frame ends here: the editor's overlay, when shown, goes on top of everything drawn before the swap.
    const PlatformSystem* platform = PlatformSystem::Existing();
    if (platform && platform->GetWindow() && platform->GetGLContext())
        SDL_GL_SwapWindow(platform->GetWindow());
}
