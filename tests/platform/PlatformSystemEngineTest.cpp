#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <dlfcn.h>

#include <SDL2/SDL.h>
#include <glad/gl.h>
#include <gtest/gtest.h>

#include "core/Engine.h"
#include "core/Message.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "graphics/RenderFixture.h"
#include "platform/InputSystem.h"
#include "platform/PlatformSystem.h"
#include "support/ScreenPixel.h"

class PlatformSystemEngineTest : public RenderFixture
{
protected:
    bool TraceHas(const std::string& text) const
    {
        for (const std::string& line : TraceLines())
        {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
};

TEST_F(PlatformSystemEngineTest, OpensTheWindowedGameWindowWithAWholeViewport)
{
    StartWindowed();
    const PlatformSystem* platform = PlatformSystem::InstanceIfCreated();
    ASSERT_TRUE(engine->IsRunning());
    EXPECT_STREQ(SDL_GetWindowTitle(platform->GetWindow()), "Quarrelwick");
    EXPECT_EQ(platform->GetWindowWidth(), 1280);
    EXPECT_EQ(platform->GetWindowHeight(), 720);
    EXPECT_EQ(platform->GetViewportWidth(), 1280);
    EXPECT_EQ(platform->GetViewportHeight(), 720);
    EXPECT_FALSE(PlatformSystem::IsFullscreen());
    EXPECT_FALSE(SDL_GetWindowFlags(platform->GetWindow()) & SDL_WINDOW_FULLSCREEN);
    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    EXPECT_GE(major, 3);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
}

TEST_F(PlatformSystemEngineTest, FirstRunGoesFullScreenAndExitSavesTheChoice)
{
    StartEngine();
    ASSERT_NE(PlatformSystem::InstanceIfCreated()->GetWindow(), nullptr);
    // No settings file: full screen from the end of start-up, the window follows at the first message update.
    EXPECT_TRUE(PlatformSystem::IsFullscreen());
    Step();
    EXPECT_TRUE(SDL_GetWindowFlags(PlatformSystem::InstanceIfCreated()->GetWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP);

    MessageSystem::PostMessage(new Fullscreen());
    EXPECT_FALSE(PlatformSystem::IsFullscreen());
    StopEngine();
    EXPECT_NE(workspace->ReadText(workspace->SaveFolder() / "sys_PlatformSystem.json").find("\"Fullscreen\": false"),
              std::string::npos);
}

namespace
{
// The window's size at each buffer swap, while a test records them.
std::vector<std::pair<int, int>>* swapSizes = nullptr;
} // namespace

// Every swap of the test program goes through here to SDL's own, so that a test can see what size the window had
// when a frame was shown.
extern "C" void SDL_GL_SwapWindow(SDL_Window* window)
{
    static const auto real = reinterpret_cast<void (*)(SDL_Window*)>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    if (swapSizes && window)
    {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window, &width, &height);
        swapSizes->emplace_back(width, height);
    }
    real(window);
}

namespace
{
// A white quad over the whole viewport, read back: white inside, the cleared black in the bars.
void ExpectLetterbox(int width, int height)
{
    const PlatformSystem::Viewport fit = PlatformSystem::FitViewport(width, height);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], fit.x);
    EXPECT_EQ(viewport[1], fit.y);
    EXPECT_EQ(viewport[2], fit.width);
    EXPECT_EQ(viewport[3], fit.height);
    // Window rows from the bottom, as GL counts them.
    const auto red = [](int x, int y)
    {
        unsigned char rgba[4] = {7, 7, 7, 7};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return static_cast<int>(rgba[0]);
    };
    EXPECT_EQ(red(width / 2, fit.y + fit.height / 2), 255) << "the viewport's middle";
    EXPECT_EQ(red(fit.x + 1, fit.y + 1), 255) << "the viewport's bottom left corner";
    EXPECT_EQ(red(fit.x + fit.width - 2, fit.y + fit.height - 2), 255) << "the viewport's top right corner";
    if (fit.y > 0)
    {
        EXPECT_EQ(red(width / 2, fit.y - 2), 0) << "bottom bar";
        EXPECT_EQ(red(width / 2, fit.y + fit.height + 1), 0) << "top bar";
    }
}
} // namespace

TEST_F(PlatformSystemEngineTest, NoLetterboxBarsAtSixteenByNine)
{
    StartWindowed();
    AddSprite(0.0f, 0.0f, 2.0f, 2.0f, glm::vec4(1.0f));
    DrawFrame();
    ExpectLetterbox(1280, 720);
}

TEST_F(PlatformSystemEngineTest, LetterboxBarsAboveAndBelowOnAFourByThreeScreen)
{
    // SDL's offscreen driver has one 1024 x 768 display mode, which borderless full screen takes.
    const char* previous = std::getenv("SDL_VIDEODRIVER");
    const std::string saved = previous ? previous : "";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    StartWindowed(true);
    const PlatformSystem* platform = PlatformSystem::InstanceIfCreated();
    EXPECT_EQ(platform->GetWindowWidth(), 1024);
    EXPECT_EQ(platform->GetWindowHeight(), 768);
    EXPECT_EQ(platform->GetViewportWidth(), 1024);
    EXPECT_EQ(platform->GetViewportHeight(), 576);
    AddSprite(0.0f, 0.0f, 2.0f, 2.0f, glm::vec4(1.0f));
    DrawFrame();
    ExpectLetterbox(1024, 768);
    StopEngine();
    if (previous)
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
}

TEST_F(PlatformSystemEngineTest, AfterAToggleFramesAreDrawnAtTheNewWindowSizeAndTheQueuedFrameIsShownFirst)
{
    // Windowed at 1280 x 720, then full screen on the offscreen driver's 1024 x 768 display.
    const char* previous = std::getenv("SDL_VIDEODRIVER");
    const std::string saved = previous ? previous : "";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    StartWindowed();
    PlatformSystem* platform = PlatformSystem::InstanceIfCreated();
    ASSERT_EQ(platform->GetWindowWidth(), 1280);
    DrawFrame();
    platform->QueuePresent();
    std::vector<std::pair<int, int>> swaps;
    swapSizes = &swaps;
    EXPECT_TRUE(platform->HandleMessage(std::unique_ptr<Message>(new Fullscreen()).get()));
    swapSizes = nullptr;
    EXPECT_FALSE(platform->IsPresentQueued()) << "the frame drawn at the old size was dropped";
    EXPECT_EQ(swaps, (std::vector<std::pair<int, int>>{{1280, 720}}))
        << "the frame drawn for the windowed size is shown in the window of that size";
    ASSERT_EQ(platform->GetWindowWidth(), 1024);
    ASSERT_EQ(platform->GetWindowHeight(), 768);

    AddSprite(0.0f, 0.0f, 2.0f, 2.0f, glm::vec4(1.0f));
    DrawFrame();
    // Frames go straight into the window's own buffer, which this driver keeps at the size the window was made
    // with (1280 x 720): the bars and the picture are read back below its top rows.
    ExpectLetterbox(1024, 768);
    StopEngine();
    if (previous)
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
}

TEST_F(PlatformSystemEngineTest, ScreenResizeIsQueuedWithTheViewportAfterEachToggle)
{
    StartWindowed();
    PlatformSystem* platform = PlatformSystem::InstanceIfCreated();
    const std::size_t queued = MessageSystem::InstanceIfCreated()->QueueSize();
    EXPECT_TRUE(platform->HandleMessage(std::unique_ptr<Message>(new Fullscreen()).get()));
    EXPECT_EQ(MessageSystem::InstanceIfCreated()->QueueSize(), queued + 1);
    EXPECT_TRUE(platform->HandleMessage(std::unique_ptr<Message>(new ScreenResize(1.0f, 1.0f)).get()));
    EXPECT_FALSE(platform->HandleMessage(std::unique_ptr<Message>(new DebugDraw()).get()));
}

// A quit request ends the game whichever part of the engine reads it; the platform's pump hands every event it
// polls, the quit among them, to the event hook.
TEST_F(PlatformSystemEngineTest, AQuitEventStopsTheEngine)
{
    struct Case
    {
        const char* name;
        std::function<void()> read;
        bool hookSeesTheEvents;
    };
    const auto inputAlone = []
    {
        InputSystem* input = InputSystem::InstanceIfCreated();
        input->BeginEvents();
        SDL_Event event;
        while (SDL_PollEvent(&event))
            input->HandleEvent(event);
    };
    const std::vector<Case> cases = {
        {.name = "the input system polling on its own", .read = inputAlone, .hookSeesTheEvents = false},
        {.name = "the platform's event pump",
         .read = [] { PlatformSystem::InstanceIfCreated()->Render(); },
         .hookSeesTheEvents = true},
        {.name = "one frame of the whole loop", .read = [this] { Step(); }, .hookSeesTheEvents = true},
    };
    static std::vector<Uint32> seen;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        seen.clear();
        StartWindowed();
        ASSERT_TRUE(engine->IsRunning());
        PlatformSystem::SetEventHook([](const SDL_Event& event) { seen.push_back(event.type); });
        const Uint32 custom = SDL_RegisterEvents(1);
        SDL_Event event{};
        event.type = custom;
        SDL_PushEvent(&event);
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
        c.read();
        PlatformSystem::SetEventHook(nullptr);

        EXPECT_EQ(std::find(seen.begin(), seen.end(), custom) != seen.end(), c.hookSeesTheEvents);
        EXPECT_EQ(std::find(seen.begin(), seen.end(), static_cast<Uint32>(SDL_QUIT)) != seen.end(),
                  c.hookSeesTheEvents);
        EXPECT_FALSE(engine->IsRunning());
        StopEngine();
    }
}

TEST_F(PlatformSystemEngineTest, WithoutSwapControlStartUpTracesItAndPacesBySleeping)
{
    // GLX under Xvfb has no swap control; EGL (which the other tests use) has.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if ((driver && std::string(driver) != "x11") || !std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs X11 through GLX";
    setenv("SDL_VIDEO_X11_FORCE_EGL", "0", 1);
    StartWindowed();
    const PlatformSystem* platform = PlatformSystem::InstanceIfCreated();
    if (platform->HasVSync())
        GTEST_SKIP() << "this display has swap control";

    EXPECT_TRUE(engine->IsRunning());
    EXPECT_TRUE(TraceHas("[SDL] Unable to set VSync: "));
    // SDL knows no refresh rate for Xvfb, so frames are paced to 60 Hz.
    EXPECT_EQ(platform->GetFramePeriod(), SDL_GetPerformanceFrequency() / 60);
}

TEST_F(PlatformSystemEngineTest, WithSwapControlTheLoopNeverSleeps)
{
    setenv("SDL_VIDEO_X11_FORCE_EGL", "1", 1);
    StartWindowed();
    const PlatformSystem* platform = PlatformSystem::InstanceIfCreated();
    if (!platform->HasVSync())
        GTEST_SKIP() << "this display has no swap control";
    EXPECT_EQ(platform->GetFramePeriod(), 0u);
    EXPECT_FALSE(TraceHas("Unable to set VSync"));
}

TEST_F(PlatformSystemEngineTest, AFinishedFrameIsShownWhenTheNextBeginsBeforeItsClear)
{
    StartWindowed();
    PlatformSystem* platform = PlatformSystem::InstanceIfCreated();
    Pixel shown;
    const auto screen = [&]
    {
        shown = {-1, -1, -1};
        ShownOnScreen(platform->GetWindow(), 640, 360, shown.r, shown.g, shown.b);
        return shown;
    };
    if (!ShownOnScreen(platform->GetWindow(), 640, 360, shown.r, shown.g, shown.b))
        GTEST_SKIP() << "needs an X11 window";
    // Whatever the start-up frames left on screen is replaced by black first.
    platform->Render();
    platform->QueuePresent();
    platform->Render();
    ASSERT_TRUE(Near(screen(), {0, 0, 0}));

    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    platform->QueuePresent();
    EXPECT_TRUE(platform->IsPresentQueued());
    // Not shown yet: the next frame updates while the picture is made.
    EXPECT_TRUE(Near(screen(), {0, 0, 0}));

    platform->Render();
    EXPECT_FALSE(platform->IsPresentQueued());
    EXPECT_TRUE(Near(screen(), {0, 255, 0})) << "the frame was wiped before it was shown";
    // Nothing queued, nothing shown: the screen keeps the frame although the next one was cleared.
    platform->Render();
    EXPECT_TRUE(Near(screen(), {0, 255, 0}));
}

TEST_F(PlatformSystemEngineTest, TheWindowShowsTheWholeFrameEvenWhenItEndsWithAScissorBoxOn)
{
    StartWindowed();
    PlatformSystem* platform = PlatformSystem::InstanceIfCreated();
    Pixel shown;
    const auto screen = [&](int x, int y)
    {
        shown = {-1, -1, -1};
        ShownOnScreen(platform->GetWindow(), x, y, shown.r, shown.g, shown.b);
        return shown;
    };
    if (!ShownOnScreen(platform->GetWindow(), 640, 360, shown.r, shown.g, shown.b))
        GTEST_SKIP() << "needs an X11 window";
    platform->Render();
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // A box in the bottom left corner, in GL's rows from the bottom, left on as the frame ends.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 100, 100);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    platform->QueuePresent();
    platform->Render();

    EXPECT_TRUE(Near(screen(50, 719 - 50), {255, 0, 0}, 0)) << "inside the box";
    EXPECT_TRUE(Near(screen(640, 360), {51, 102, 153}, 0)) << "outside the box";
    EXPECT_TRUE(Near(screen(1279, 0), {51, 102, 153}, 0)) << "the top right corner";
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST)) << "showing the frame changed the drawing state";
    glDisable(GL_SCISSOR_TEST);
}
