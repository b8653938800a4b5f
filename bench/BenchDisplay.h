// A hidden 1280 x 720 window with the game's GL context, for benchmarks that draw; shaders and sheets are found
// from the source folder. Run such benchmarks under xvfb-run with SDL_VIDEO_X11_FORCE_EGL=1.
#pragma once

#include <filesystem>

#include <SDL2/SDL.h>
#include <glad/gl.h>

#include "core/AssetLibrary.h"

// Owns the hidden window and GL context for one benchmark binary. Construction stops at the first
// failing step and leaves Ready false. The destructor releases only what was made.
class BenchDisplay
{
public:
    explicit BenchDisplay(const char* title)
    {
        std::filesystem::current_path(QUARRELWICK_SOURCE_DIR);
        if (SDL_Init(SDL_INIT_VIDEO) < 0)
            return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window = SDL_CreateWindow(title, 0, 0, 1280, 720, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window)
            return;
        context = SDL_GL_CreateContext(window);
        // Creating the context makes it current, so glad can load the GL functions; if either step
        // fails, the GL setup below never runs.
        if (!context || !gladLoadGL(reinterpret_cast<GLADloadfunc>(SDL_GL_GetProcAddress)))
            return;
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glViewport(0, 0, 1280, 720);
        ready = true;
    }
    BenchDisplay(const BenchDisplay&) = delete;
    BenchDisplay& operator=(const BenchDisplay&) = delete;
    ~BenchDisplay()
    {
        // The asset library is deleted while the context still exists, before the window and SDL
        // are torn down.
        delete AssetLibrary::InstanceIfCreated();
        if (context)
            SDL_GL_DeleteContext(context);
        if (window)
            SDL_DestroyWindow(window);
        // Runs even when SDL_Init failed.
        SDL_Quit();
    }
    bool Ready() const { return ready; }

private:
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool ready = false;
};
