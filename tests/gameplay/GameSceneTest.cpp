#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/ComponentManager.h"
#include "core/Engine.h"
#include "core/Entity.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "core/SceneSystem.h"
#include "core/TimeSystem.h"
#include "graphics/CameraSystem.h"
#include "graphics/RenderFixture.h"
#include "platform/PlatformSystem.h"
#include "support/HookErrorLine.h"
#include "ui/UIText.h"

namespace fs = std::filesystem;

namespace
{
// The game scene "MVP" on the game's own data, 50 ms a frame: the combat scripts (player, enemies, waves, HUD)
// run for real, and every hook error the engine traces fails the test.
class GameSceneTest : public RenderFixture
{
protected:
    std::string FixtureName() const override { return "minimal"; }

    void SetUp() override
    {
        RenderFixture::SetUp();
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(QUARRELWICK_SOURCE_DIR) / "Data"))
        {
            // The fixture's fonts folder already links to the game's.
            if (entry.path().filename() == "fonts")
                continue;
            fs::copy(entry.path(), workspace->Root() / "Data" / entry.path().filename(),
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
        TimeSystem::SetClock([this] { return ticks; });
    }

    void TearDown() override
    {
        RenderFixture::TearDown();
        TimeSystem::SetClock(nullptr);
    }

    // Starts the game, goes straight to the game scene as Ctrl+R does, and plays until the trace holds a line
    // that starts with the text or the frames run out; true when the line came.
    // godMode: as Ctrl+G once the scene is in, so that no hit reaches Wick.
    bool PlayUntil(const std::string& line, int frames, bool godMode = false)
    {
        StartWindowed();
        MessageSystem::QueueMessage(new SwitchScene("MVP"), 0.0f);
        return PlayOnUntil(line, frames, godMode);
    }

    // Plays on in the running game until the line comes or the frames run out.
    bool PlayOnUntil(const std::string& line, int frames, bool godMode = false)
    {
        bool godSent = !godMode;
        for (int i = 0; i < frames && engine->IsRunning(); ++i)
        {
            KeepPlaying();
            ticks += 50;
            Step();
            if (SceneSystem::Existing()->IsPaused())
                SceneSystem::Existing()->TogglePause(nullptr);
            if (i % 20 != 0)
                continue;
            if (!godSent && Traced("QW: scene MVP"))
            {
                MessageSystem::QueueMessage(new EnableGodMode("Player"), 0.0f);
                godSent = true;
            }
            if (Traced(line))
                return true;
        }
        return Traced(line);
    }

    // Tests share one X display, and the game pauses itself when its window loses the focus to another test's:
    // the window takes the focus back before each frame, and a pause that happened anyway is lifted after it.
    void KeepPlaying()
    {
        SDL_Window* window = PlatformSystem::Existing()->GetWindow();
        if (window && !(SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS))
        {
            SDL_RaiseWindow(window);
            SDL_SetWindowInputFocus(window);
            SDL_Delay(5);
        }
    }

    bool Traced(const std::string& start) const
    {
        const std::vector<std::string> lines = TraceLines();
        return std::any_of(lines.begin(), lines.end(),
                           [&start](const std::string& line) { return line.rfind(start, 0) == 0; });
    }

    // The checkpoint lines so far, to show where a run stopped.
    std::string Checkpoints() const
    {
        std::string text;
        for (const std::string& line : TraceLines())
        {
            if (line.rfind("QW", 0) == 0)
                text += line + "\n";
        }
        return text;
    }

    void ExpectNoScriptErrors() const
    {
        for (const std::string& line : TraceLines())
        {
            EXPECT_EQ(line.rfind("QW-ERR", 0), std::string::npos) << line;
            EXPECT_FALSE(IsHookErrorLine(line)) << line;
        }
    }

    std::uint64_t ticks = 1000;
};
} // namespace

TEST_F(GameSceneTest, TheAutopilotInGodModeClearsTheFirstWaveAndTheDirectorStartsTheSecond)
{
    std::ofstream(workspace->Root() / "qw_autopilot.flag").put('\n');
    ASSERT_TRUE(PlayUntil("QW: wave 2", 1600, true)) << Checkpoints();
    EXPECT_TRUE(Traced("QW: scene MVP"));
    EXPECT_TRUE(Traced("QW: wave 1"));
    EXPECT_FALSE(Traced("QW: run end")) << Checkpoints();
    ExpectNoScriptErrors();
}

// The breakdown of a lost run used to say "Run Complete", over a menu background that stood where Wick fell,
// zoomed by the punch of his last hit.
TEST_F(GameSceneTest, WickStandingStillFallsToTheFirstWaveAndTheBreakdownSaysRunOver)
{
    ASSERT_TRUE(PlayUntil("QW: run end lose score=", 1200)) << Checkpoints();
    EXPECT_FALSE(Traced("QW: wave 2"));
    EXPECT_FALSE(Traced("QW: run end win"));

    ASSERT_TRUE(PlayOnUntil("QW: scene ScoreBreakdown", 200)) << Checkpoints();
    PlayOnUntil("(nothing)", 10);
    const SceneSystem* scenes = SceneSystem::Existing();
    const Entity* title = scenes->GetEntityByName("BreakdownTitle");
    ASSERT_NE(title, nullptr);
    const auto* text = dynamic_cast<const UIText*>(ComponentManager::Existing()->GetUI(title->GetId()));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "Run Over");
    const CameraSystem* camera = CameraSystem::Existing();
    EXPECT_EQ(camera->GetPosition(), glm::vec3(0.0f, 0.0f, 135.0f));
    EXPECT_EQ(camera->GetZoom(), 135.0f);
    ExpectNoScriptErrors();
}
