/*
 * Sets up SDL's video and controller subsystems, a window with an OpenGL 3.1 core context, and
 * SDL_ttf, and keeps a 16:9 letterboxed viewport inside the window. Each Render paces the frame
 * when vsync is missing, shows the frame QueuePresent flushed, then polls SDL's events and hands
 * each to InputSystem before the optional event hook, and clears last. A Fullscreen message
 * toggles the window mode and a ScreenResize message refits the viewport. The full-screen choice
 * is read from the settings file at start and written back at destruction only when that file was
 * read or set aside.
 */
#include "platform/PlatformSystem.h"

#include <chrono>
#include <thread>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <glad/gl.h>

#include "core/AssetLibrary.h"
#include "core/FrameBenchmark.h"
#include "core/Message.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "core/SaveFolder.h"
#include "core/Stream.h"
#include "core/Trace.h"
#include "graphics/Renderer.h"
#include "platform/InputSystem.h"

namespace
{
// 16:9 in single precision; the fit compares against exactly this value.
constexpr float kAspect = 1.7777778f;
// Used when the display reports no refresh rate, which SDL gives as 0.
constexpr int kFallbackRefreshRate = 60;
const char* const kSettingsFile = "sys_PlatformSystem.json";
} // namespace

PlatformSystem::PlatformSystem()
{
    name = "PlatformSystem";
    // The platform owns the asset library: the destructor deletes it.
    assetLibrary = AssetLibrary::GetInstance();
}

PlatformSystem::~PlatformSystem()
{
    // The close hook runs first, while the asset library, context and window still exist.
    if (closeHook)
        closeHook();
    delete assetLibrary;
    assetLibrary = nullptr;
    // The context goes with the window, so that an engine started again in the same process begins clean.
    if (glContext)
    {
        SDL_GL_DeleteContext(glContext);
    }
    glContext = nullptr;
    if (window)
        SDL_DestroyWindow(window);
    window = nullptr;
    TTF_Quit();
    SDL_Quit();
    // Last, after SDL has quit; writing the file needs no SDL.
    WriteSettings();
}

// Static, and never creates the system: with no instance it answers false.
bool PlatformSystem::IsFullscreen()
{
    const PlatformSystem* platform = InstanceIfCreated();
    return platform && platform->fullscreen;
}

bool PlatformSystem::Initialize()
{
    bool result = true;
    // A lambda so that a failed video step can return early and skip the rest, while SDL_ttf and
    // the settings are still set up below.
    [&]
    {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) < 0)
        {
            Trace::Print("SDL could not initialize! SDL Error: %s", SDL_GetError());
            result = false;
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);

        window = SDL_CreateWindow("Quarrelwick", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, windowWidth,
                                  windowHeight, SDL_WINDOW_OPENGL);
        if (!window)
        {
            Trace::Print("Window could not be created! SDL Error: %s", SDL_GetError());
            result = false;
            return;
        }
        // Read back, since the window's size can differ from the one asked for.
        SDL_GetWindowSize(window, &windowWidth, &windowHeight);

        glContext = SDL_GL_CreateContext(window);
        if (!glContext)
        {
            Trace::Print("OpenGL context could not be created! SDL Error: %s", SDL_GetError());
            result = false;
            return;
        }
        if (!gladLoadGL(reinterpret_cast<GLADloadfunc>(SDL_GL_GetProcAddress)))
        {
            Trace::Print("%s", "[GLAD] GLAD Loader Failed to Create\n");
            result = false;
        }
        SDL_GL_MakeCurrent(window, glContext);
        if (Renderer::HasContext())
        {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        ApplyViewport();

        // A benchmark times the frames themselves, neither vsync nor pacing.
        if (FrameBenchmark::IsOn())
        {
            SDL_GL_SetSwapInterval(0);
            return;
        }
        // Without swap control (GLX under Xvfb, some virtual machines) the game still runs, paced by sleeping.
        vsync = SDL_GL_SetSwapInterval(1) >= 0;
        if (!vsync)
        {
            Trace::Print("[SDL] Unable to set VSync: %s", SDL_GetError());
            // The period is in performance-counter ticks: at a frequency of 1,000,000,000 and 60
            // Hz it is 16,666,666.
            framePeriod = SDL_GetPerformanceFrequency() / static_cast<std::uint64_t>(RefreshRate());
        }
    }();

    if (TTF_Init() == -1)
    {
        Trace::Print("SDL_ttf could not initialize! SDL_ttf Error: %s", TTF_GetError());
        result = false;
    }
    ReadSettings();
    if (fullscreen)
        MessageSystem::QueueMessage(new Fullscreen(), 0.0f);
    SDL_SetWindowMouseGrab(window, SDL_TRUE);
    return result;
}

int PlatformSystem::RefreshRate() const
{
    SDL_DisplayMode mode{};
    // A negative index means SDL failed to find the display; display 0 is asked instead.
    const int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return kFallbackRefreshRate;
}

// A first call (due 0), or one a whole period late, starts the schedule anew and waits 0.
// Otherwise it waits until due and moves due one period on. Period 100, due 1000: now 950 waits
// 50, due 1100; now 1150 waits 0, due 1200; now 1250 waits 0, due 1350.
std::uint64_t PlatformSystem::PaceDelay(std::uint64_t now, std::uint64_t& due, std::uint64_t period)
{
    if (due == 0 || now >= due + period)
    {
        due = now + period;
        return 0;
    }
    const std::uint64_t wait = now < due ? due - now : 0;
    due += period;
    return wait;
}

void PlatformSystem::Render()
{
    if (!vsync && framePeriod)
    {
        const std::uint64_t wait = PaceDelay(SDL_GetPerformanceCounter(), nextFrameDue, framePeriod);
        if (wait)
        {
            const double seconds = static_cast<double>(wait) / static_cast<double>(SDL_GetPerformanceFrequency());
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        }
    }
    // After the wait, so that paced frames are shown at their pace; before the clear, which would wipe the frame.
    PresentQueued();

    InputSystem* input = InputSystem::GetInstance();
    if (input)
        input->BeginEvents();
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
        if (input)
            input->HandleEvent(event);
        if (eventHook)
            eventHook(event);
    }
    if (Renderer::HasContext())
    {
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

void PlatformSystem::QueuePresent()
{
    // Without a window or context nothing is queued. glFlush submits the frame's commands now; the
    // swap waits for the next Render.
    if (!window || !glContext || !Renderer::HasContext())
        return;
    glFlush();
    presentQueued = true;
}

void PlatformSystem::PresentQueued()
{
    if (!presentQueued)
        return;
    // Cleared before the window check, so that a queued frame is swapped once at most.
    presentQueued = false;
    if (!window || !glContext)
        return;
    SDL_GL_SwapWindow(window);
}

bool PlatformSystem::HandleMessage(Message* message)
{
    if (MessageAs<Fullscreen>(message))
    {
        ToggleFullscreen();
        return true;
    }
    if (MessageAs<ScreenResize>(message))
    {
        ApplyViewport();
        return true;
    }
    return false;
}

PlatformSystem::Viewport PlatformSystem::FitViewport(int width, int height)
{
    Viewport fit;
    // A zero height gives ratio 0 and takes the width-fitting branch.
    const float ratio = height != 0 ? static_cast<float>(width) / static_cast<float>(height) : 0.0f;
    if (ratio > kAspect)
    {
        // 2560x1080: ratio 2.37 is wider, so width 1080*16/9 = 1920 and x = (2560-1920)/2 = 320.
        fit.width = static_cast<int>(static_cast<float>(height) * kAspect);
        fit.height = height;
        fit.x = (width - fit.width) / 2;
    }
    else
    {
        fit.width = width;
        // 1280x1024: ratio 1.25, so height 1280/(16/9) = 720 and y = (1024-720)/2 = 152.
        fit.height = static_cast<int>(static_cast<float>(width) / kAspect);
        fit.y = (height - fit.height) / 2;
    }
    return fit;
}

void PlatformSystem::ApplyViewport()
{
    const Viewport fit = FitViewport(windowWidth, windowHeight);
    viewportWidth = fit.width;
    viewportHeight = fit.height;
    // The viewport's size is kept even without a GL context, for the ScreenResize size and other
    // readers.
    if (!Renderer::HasContext())
        return;
    // A frame waiting to be shown is in the window's buffer, which a new size may remake: show it first.
    PresentQueued();
    glViewport(fit.x, fit.y, fit.width, fit.height);
}

void PlatformSystem::ToggleFullscreen()
{
    // The frame waiting to be shown was drawn for the window as it is: show it before the mode changes the size.
    if (Renderer::HasContext())
        PresentQueued();
    const Uint32 flags = SDL_GetWindowFlags(window);
    // Decided from the window's own flags, not from the fullscreen field.
    if (!(flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)))
    {
        fullscreen = true;
        // Desktop full screen keeps the desktop's display mode rather than switching modes.
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    else
    {
        fullscreen = false;
        SDL_SetWindowFullscreen(window, 0);
    }
    if (window)
        SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    ApplyViewport();
    // The size sent is the letterboxed viewport's, not the window's.
    MessageSystem::QueueMessage(new ScreenResize(static_cast<float>(viewportWidth), static_cast<float>(viewportHeight)),
                                0.0f);
}

void PlatformSystem::ReadSettings()
{
    Stream settings(kSettingsFile, false);
    if (!settings.ReadFile() || !settings.IsObject())
    {
        // As on a first run: full screen.
        saveAtExit = SaveFolder::SetAsideUnreadable(kSettingsFile);
        return;
    }
    saveAtExit = true;
    // A file without the key gives windowed, unlike a missing file, which leaves full screen.
    if (!settings.ReadBool("Fullscreen", fullscreen))
        fullscreen = false;
}

void PlatformSystem::WriteSettings() const
{
    if (!saveAtExit)
        return;
    Stream settings(kSettingsFile, false);
    // A new document, so only the Fullscreen key is written and older keys in the file are
    // dropped.
    settings.NewDocument();
    settings.WriteBool("Fullscreen", fullscreen);
    settings.WriteFile();
}
