// The window, its GL context and the 16:9 letterboxed viewport; every frame it polls the SDL events (the input
// system sees each first) and clears the picture the frame is drawn into, which it copies into the window to show.
// It owns the asset library and keeps the full-screen choice.
#pragma once

#include <cstdint>

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_video.h>

#include "core/System.h"

class AssetLibrary;

class PlatformSystem : public SingletonSystem<PlatformSystem>
{
public:
    // What the viewport fit gives for a window size: the largest 16:9 rectangle, centred.
    struct Viewport
    {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    // Sees every polled event after the input system; the editor installs its Dear ImGui back end here.
    using EventHook = void (*)(const SDL_Event& event);
    // Runs first in the destructor, while the GL context and SDL still exist, for those who must release
    // what they made with them (the editor's Dear ImGui back ends).
    using CloseHook = void (*)();

    // Creates the asset library when there is none yet.
    PlatformSystem();
    // Frees the assets while the context lives, closes the window, TTF and SDL, then saves the full-screen choice.
    ~PlatformSystem() override;

    // SDL, the window, the GL context and loader, blending, viewport, VSync, TTF, the saved full-screen choice
    // and the mouse grab. False when a step failed; the steps after a graphics failure still run.
    bool Initialize() override;
    void Update(float) override {}
    // Waits out the rest of the frame when there is no VSync, shows the frame queued by the last, then polls the
    // events and clears the offscreen picture the frame is drawn into.
    void Render() override;
    // Ends the frame's drawing: the GL starts on it now and the window shows it when the next frame's drawing
    // begins (or at PresentQueued). A software renderer then draws the picture while the next frame updates, instead
    // of holding the game up until it is done. Nothing without a window and context.
    void QueuePresent();
    // Shows the queued frame now, if there is one: copies the offscreen picture into the window and swaps.
    void PresentQueued();
    bool IsPresentQueued() const { return presentQueued; }
    // Fullscreen toggles the window; ScreenResize fits the viewport again.
    bool HandleMessage(Message* message) override;

    // Null until the window is open; the engine stops when it is gone.
    SDL_Window* GetWindow() const { return window; }
    SDL_GLContext GetGLContext() const { return glContext; }
    int GetWindowWidth() const { return windowWidth; }
    int GetWindowHeight() const { return windowHeight; }
    int GetViewportWidth() const { return viewportWidth; }
    int GetViewportHeight() const { return viewportHeight; }
    // The choice the window follows; saved at shut-down.
    static bool IsFullscreen();
    // True when the swap interval was set, so that the buffer swap paces the frames.
    bool HasVSync() const { return vsync; }
    // The frame length slept to without VSync, in performance-counter ticks; 0 with VSync.
    std::uint64_t GetFramePeriod() const { return framePeriod; }

    // Writes the full-screen choice to the save folder (also done at shut-down); not over a file it could not read.
    void WriteSettings() const;

    static void SetEventHook(EventHook hook) { eventHook = hook; }
    static void SetCloseHook(CloseHook hook) { closeHook = hook; }

    static Viewport FitViewport(int width, int height);
    // The ticks to wait before a frame that starts at now, moving due on by one period. A frame more than a
    // whole period late starts a fresh schedule rather than rushing to catch up.
    static std::uint64_t PaceDelay(std::uint64_t now, std::uint64_t& due, std::uint64_t period);

private:
    // Fits the viewport to windowWidth x windowHeight and applies it.
    void ApplyViewport();
    void ToggleFullscreen();
    void ReadSettings();
    // Frames per second of the window's display, 60 when SDL does not know it.
    int RefreshRate() const;

    static inline EventHook eventHook = nullptr;
    static inline CloseHook closeHook = nullptr;

    AssetLibrary* assetLibrary = nullptr;
    SDL_Window* window = nullptr;
    SDL_GLContext glContext = nullptr;
    bool fullscreen = true;
    // Set once the settings were read, or set aside: never write over a file that was not read.
    bool saveAtExit = false;
    int windowWidth = 1280;
    int windowHeight = 720;
    int viewportWidth = 0;
    int viewportHeight = 0;
    bool vsync = false;
    std::uint64_t framePeriod = 0;
    std::uint64_t nextFrameDue = 0;
    bool presentQueued = false;
};
