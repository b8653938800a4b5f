#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include "core/ComponentManager.h"
#include "core/Engine.h"
#include "core/Entity.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "core/SceneSystem.h"
#include "core/TimeSystem.h"
#include "core/Transform.h"
#include "gameplay/Health.h"
#include "graphics/CameraSystem.h"
#include "graphics/RenderFixture.h"
#include "platform/InputCodes.h"
#include "platform/InputSystem.h"
#include "platform/PlatformSystem.h"
#include "support/HookErrorLine.h"
#include "support/PrivateDisplay.h"
#include "support/PushedEvents.h"
#include "ui/UIText.h"

namespace fs = std::filesystem;

namespace
{
// The game scene "MVP" on the game's own data, 50 ms a frame: the combat scripts (player, enemies, waves, HUD)
// run for real, and every hook error the engine traces fails the test.
class GameSceneEngineTest : public RenderFixture
{
protected:
    std::string FixtureName() const override { return "minimal"; }

    void SetUp() override
    {
        RenderFixture::SetUp();
        CopyGameData();
        TimeSystem::SetClock([this] { return ticks; });
    }

    void TearDown() override
    {
        RenderFixture::TearDown();
        TimeSystem::SetClock(nullptr);
    }

    // An X server of this test's own: the game pauses itself when its window loses the focus, which windows of
    // tests running beside it on a shared display would take.
    PrivateDisplay display;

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
            Play();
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


    // Frames of 50 ms.
    void Play(int frames = 1)
    {
        for (int i = 0; i < frames && engine->IsRunning(); ++i)
        {
            HoldFocus();
            ticks += 50;
            Step();
            // A pause from a focus lost before the window took it back is lifted.
            if (SceneSystem::InstanceIfCreated()->IsPaused())
                SceneSystem::InstanceIfCreated()->TogglePause(nullptr);
        }
    }

    // How many trace lines read exactly so.
    int Count(const std::string& line) const
    {
        const std::vector<std::string> lines = TraceLines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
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

TEST_F(GameSceneEngineTest, TheAutopilotInGodModeClearsTheFirstWaveAndTheDirectorStartsTheSecond)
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
TEST_F(GameSceneEngineTest, WickStandingStillFallsToTheFirstWaveAndTheBreakdownSaysRunOver)
{
    ASSERT_TRUE(PlayUntil("QW: run end lose score=", 1200)) << Checkpoints();
    EXPECT_FALSE(Traced("QW: wave 2"));
    EXPECT_FALSE(Traced("QW: run end win"));

    ASSERT_TRUE(PlayOnUntil("QW: scene ScoreBreakdown", 200)) << Checkpoints();
    PlayOnUntil("(nothing)", 10);
    const SceneSystem* scenes = SceneSystem::InstanceIfCreated();
    const Entity* title = scenes->GetEntityByName("BreakdownTitle");
    ASSERT_NE(title, nullptr);
    const auto* text = dynamic_cast<const UIText*>(ComponentManager::InstanceIfCreated()->Get<UIObject>(title->GetId()));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "Run Over");
    const CameraSystem* camera = CameraSystem::InstanceIfCreated();
    EXPECT_EQ(camera->GetPosition(), glm::vec3(0.0f, 0.0f, 135.0f));
    EXPECT_EQ(camera->GetZoom(), 135.0f);
    ExpectNoScriptErrors();
}

// Wick played by hand, with real key and mouse events and no autopilot. Quick taps, pressed and released between
// two frames, count as well as held presses.
TEST_F(GameSceneEngineTest, ByHandKeysMoveWickAndTheAbilityInputsSlashDashStopTimeAndStrike)
{
    StartWindowed();
    MessageSystem::QueueMessage(new SwitchScene("MVP"), 0.0f);
    Play(2);
    for (int i = 0; i < 100 && !Traced("QW: scene MVP"); ++i)
        Play();
    const Entity* player = SceneSystem::InstanceIfCreated()->GetEntityByName("Player");
    ASSERT_NE(player, nullptr);
    MessageSystem::QueueMessage(new EnableGodMode("Player"), 0.0f);
    Play(2);
    const Transform* transform = ComponentManager::InstanceIfCreated()->Get<Transform>(player->GetId());

    struct Walk
    {
        SDL_Scancode key;
        glm::vec2 direction;
    };
    for (const Walk& walk : {Walk{SDL_SCANCODE_D, {1.0f, 0.0f}}, Walk{SDL_SCANCODE_W, {0.0f, 1.0f}},
                             Walk{SDL_SCANCODE_A, {-1.0f, 0.0f}}, Walk{SDL_SCANCODE_S, {0.0f, -1.0f}}})
    {
        const glm::vec2 from(transform->GetPosition());
        PushedEvents::Key(walk.key, true);
        Play(10);
        PushedEvents::Key(walk.key, false);
        Play(4);
        const glm::vec2 moved = glm::vec2(transform->GetPosition()) - from;
        EXPECT_GT(glm::dot(moved, walk.direction), 20.0f) << SDL_GetScancodeName(walk.key);
        EXPECT_LT(std::abs(glm::dot(moved, glm::vec2(walk.direction.y, walk.direction.x))), 5.0f)
            << SDL_GetScancodeName(walk.key);
    }

    const std::string slash = "Loading in LUA File: as_playerAttack";
    const std::string dash = "Loading in LUA File: as_playerDash";
    const std::string timeStop = "Loading in LUA File: as_timeSlowShrink";
    const std::string strike = "Loading in LUA File: as_playerAOE";
    struct Use
    {
        const char* what;
        std::function<void()> press;
        const std::string& line;
    };
    const auto tapKey = [](SDL_Scancode key)
    {
        PushedEvents::Key(key, true);
        PushedEvents::Key(key, false);
    };
    const auto tapButton = [](int button)
    {
        PushedEvents::MouseButton(button, true);
        PushedEvents::MouseButton(button, false);
    };
    const Use uses[] = {
        {"a click", [&] { tapButton(MouseButton::Left); }, slash},
        {"Shift", [&] { tapKey(SDL_SCANCODE_LSHIFT); }, dash},
        {"Space", [&] { tapKey(SDL_SCANCODE_SPACE); }, timeStop},
        {"the right button", [&] { tapButton(MouseButton::Right); }, strike},
    };
    for (const Use& use : uses)
    {
        const int before = Count(use.line);
        use.press();
        Play(12);
        EXPECT_EQ(Count(use.line), before + 1) << use.what;
    }

    // Attack rebound to K through the options' rebind: K slashes, the left button no longer does.
    MessageSystem::QueueMessage(new Rebind("Attack"), 0.0f);
    Play(2);
    ASSERT_TRUE(InputSystem::InstanceIfCreated()->IsRebinding());
    tapKey(SDL_SCANCODE_K);
    Play(2);
    ASSERT_EQ(InputSystem::InstanceIfCreated()->GetKeyBindings().at("Attack"), SDL_SCANCODE_K);
    Play(12);
    int slashes = Count(slash);
    tapButton(MouseButton::Left);
    Play(12);
    EXPECT_EQ(Count(slash), slashes);
    tapKey(SDL_SCANCODE_K);
    Play(12);
    EXPECT_EQ(Count(slash), slashes + 1) << "the rebound key";
    ExpectNoScriptErrors();
}

// A candle prop that the camera brings under the HUD stays beneath it: the heart over it keeps its colour, while
// round the heart the candle shows.
TEST_F(GameSceneEngineTest, ACandleUnderTheHudDrawsBeneathTheHearts)
{
    StartWindowed();
    MessageSystem::QueueMessage(new SwitchScene("MVP"), 0.0f);
    for (int i = 0; i < 100 && !Traced("QW: scene MVP"); ++i)
        Play();
    ASSERT_TRUE(Traced("QW: scene MVP"));
    MessageSystem::QueueMessage(new EnableGodMode("Player"), 0.0f);
    Play(20);
    const Entity* candle = SceneSystem::InstanceIfCreated()->GetEntityByName("CandleProp");
    ASSERT_NE(candle, nullptr);
    Transform* transform = ComponentManager::InstanceIfCreated()->Get<Transform>(candle->GetId());
    ASSERT_NE(transform, nullptr);

    // The second heart sits at (-310, 180) in UI units, 720 across the window; the view is 480 units wide.
    const glm::vec2 heartUi(-310.0f, 180.0f);
    const float width = static_cast<float>(PlatformSystem::InstanceIfCreated()->GetWindowWidth());
    const float height = static_cast<float>(PlatformSystem::InstanceIfCreated()->GetWindowHeight());
    const float pixelsPerUi = width / 720.0f;
    const int heartX = static_cast<int>(width / 2.0f + heartUi.x * pixelsPerUi);
    const int heartY = static_cast<int>(height / 2.0f - heartUi.y * pixelsPerUi);
    const auto frameWithCandleAt = [&](const glm::vec2& offsetFromCamera)
    {
        const glm::vec3 camera = CameraSystem::InstanceIfCreated()->GetPosition();
        transform->SetPosition(camera.x + offsetFromCamera.x, camera.y + offsetFromCamera.y);
        Play();
        std::vector<Pixel> pixels;
        const int half = static_cast<int>(12.0f * pixelsPerUi);
        for (int y = heartY - half; y <= heartY + half; y += 2)
        {
            for (int x = heartX - half; x <= heartX + half; x += 2)
                pixels.push_back(At(x, y));
        }
        return std::make_pair(At(heartX, heartY), pixels);
    };
    const auto [heartOverCandle, aroundCandle] = frameWithCandleAt(heartUi * (480.0f / 720.0f));
    const auto [heartOverFloor, aroundFloor] = frameWithCandleAt({0.0f, -1000.0f});

    const auto same = [](const Pixel& a, const Pixel& b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
    EXPECT_TRUE(same(heartOverCandle, heartOverFloor))
        << "heart over the candle " << heartOverCandle.r << "," << heartOverCandle.g << "," << heartOverCandle.b
        << ", over the floor " << heartOverFloor.r << "," << heartOverFloor.g << "," << heartOverFloor.b;
    int candlePixels = 0;
    for (std::size_t i = 0; i < aroundCandle.size(); ++i)
        candlePixels += same(aroundCandle[i], aroundFloor[i]) ? 0 : 1;
    EXPECT_GT(candlePixels, 10) << "the candle was not drawn round the heart";
    ExpectNoScriptErrors();
}

// At the end of a lost run: Escape a moment after Wick fell used to open the pause menu over the dying run, and
// the HUD's clock fell to 0:00 while the scene faded out. Neither the fall nor the fade can be paused now, and the
// clock keeps the run's time to the last frame.
TEST_F(GameSceneEngineTest, AFallenWickCannotPauseAndTheHudKeepsTheRunsTimeThroughTheFade)
{
    StartWindowed();
    MessageSystem::QueueMessage(new SwitchScene("MVP"), 0.0f);
    const SceneSystem* scenes = SceneSystem::InstanceIfCreated();
    const ComponentManager* components = ComponentManager::InstanceIfCreated();
    const auto hearts = [&]
    {
        const Entity* player = scenes->GetEntityByName("Player");
        const Health* health = player ? components->Get<Health>(player->GetId()) : nullptr;
        return health ? health->GetHealth() : -1;
    };
    for (int i = 0; i < 1600 && hearts() != 0; ++i)
        Play();
    ASSERT_EQ(hearts(), 0) << "Wick standing still never fell\n" << Checkpoints();

    // Frames as Play's, but a pause is left standing to be seen.
    const auto frame = [this]
    {
        HoldFocus();
        ticks += 50;
        Step();
    };
    const auto escape = [&]
    {
        PushedEvents::Key(SDL_SCANCODE_ESCAPE, true);
        PushedEvents::Key(SDL_SCANCODE_ESCAPE, false);
        frame();
        frame();
        return scenes->GetScene("Pause") == nullptr;
    };
    for (int i = 0; i < 4; ++i)
        frame();
    EXPECT_TRUE(escape()) << "the pause menu opened over the fallen Wick";

    for (int i = 0; i < 60 && !Traced("QW: run end lose"); ++i)
        frame();
    ASSERT_TRUE(Traced("QW: run end lose")) << Checkpoints();
    int seconds = -1;
    for (const std::string& line : TraceLines())
    {
        if (line.rfind("QW: run time ", 0) == 0)
            seconds = std::stoi(line.substr(13));
    }
    ASSERT_GT(seconds, 0);
    const std::string clock =
        std::to_string(seconds / 60) + ":" + (seconds % 60 < 10 ? "0" : "") + std::to_string(seconds % 60);

    // The fade to the breakdown: the HUD's last line ends on the run's time on every frame it is drawn.
    int shown = 0;
    bool escaped = false;
    for (int i = 0; i < 60 && scenes->GetScene("MVP"); ++i)
    {
        const Entity* hud = scenes->GetEntityByName("HudWave");
        const auto* text = hud ? dynamic_cast<const UIText*>(components->Get<UIObject>(hud->GetId())) : nullptr;
        if (text)
        {
            std::smatch time;
            const std::string line = text->GetText();
            ASSERT_TRUE(std::regex_search(line, time, std::regex(R"((\d+:\d\d)$)"))) << line;
            EXPECT_EQ(time[1].str(), clock) << "frame " << i << " of the fade";
            ++shown;
        }
        if (i == 6)
        {
            EXPECT_TRUE(escape()) << "the pause menu opened over the fade out of the run";
            escaped = true;
        }
        else
            frame();
    }
    EXPECT_TRUE(escaped);
    EXPECT_GE(shown, 10) << "the fade lasts a second";
    ASSERT_TRUE(PlayOnUntil("QW: scene ScoreBreakdown", 200)) << Checkpoints();
    EXPECT_EQ(scenes->GetScene("Pause"), nullptr);
    ExpectNoScriptErrors();
}
