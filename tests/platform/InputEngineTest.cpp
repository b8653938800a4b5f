#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "core/ComponentManager.h"
#include "core/Engine.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "core/SceneSystem.h"
#include "core/TimeSystem.h"
#include "core/Transform.h"
#include "editor/EditorSystem.h"
#include "graphics/CameraSystem.h"
#include "platform/InputRecorder.h"
#include "platform/InputSystem.h"
#include "platform/PlatformSystem.h"
#include "support/EngineFixture.h"
#include "support/PrivateDisplay.h"
#include "support/VirtualPad.h"

namespace
{
// The whole engine on the input fixture (a "Player" at (30, -12) and a rebinding popup archetype). Frames last
// 50 ms of the test's clock; events are pushed into SDL's queue and reach the input system through the
// platform's poll in the render pass.
class InputEngineTest : public EngineFixture
{
protected:
    // An X server of this test's own: on a shared display SDL reports the real pointer's place whenever another
    // test's window appears or leaves under it, which would undo the motions pushed here.
    PrivateDisplay display;
    std::string FixtureName() const override { return "input"; }

    void SetUp() override
    {
        ASSERT_TRUE(display.Started()) << "Xvfb did not start";
        EngineFixture::SetUp();
        TimeSystem::SetClock([this] { return now; });
        // A windowed 1280 x 720 window: the viewport is the whole window on any display.
        workspace->WriteText(workspace->SaveFolder() / "sys_PlatformSystem.json", "{ \"Fullscreen\": false }");
        // A headless window never has the focus, and SDL drops pad events of unfocused programs by default.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        Start();
    }
    void TearDown() override
    {
        pad.reset();
        EngineFixture::TearDown();
        TimeSystem::SetClock(nullptr);
    }

    void Start()
    {
        StartEngine();
        ASSERT_TRUE(engine->IsRunning()) << "the engine did not start; is there a display?";
        engine->AddSystem(new InputRecorder(log));
        input = InputSystem::InstanceIfCreated();
        camera = CameraSystem::InstanceIfCreated();
        // The first frame time is the whole time since start-up; from the third frame on every frame is 50 ms.
        Frame();
        Frame();
        log.clear();
    }
    void Restart()
    {
        StopEngine();
        Start();
    }
    void Frame()
    {
        now += 50;
        Step();
    }
    std::vector<Received> Take()
    {
        std::vector<Received> out;
        out.swap(log);
        return out;
    }
    void Key(SDL_Scancode scancode, bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    void Mouse(int button, bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = static_cast<Uint8>(button);
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    void Motion(int x, int y)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    void Text(const char* text)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    std::string SavedBindings() const
    {
        return workspace->ReadText(std::filesystem::path("localappdata/Quarrelwick/Saved") / InputSystem::SettingsFile);
    }

    std::uint64_t now = 1000;
    std::vector<Received> log;
    InputSystem* input = nullptr;
    CameraSystem* camera = nullptr;
    std::unique_ptr<VirtualPad> pad;
};
} // namespace

TEST_F(InputEngineTest, KeysReachTheStateInTheirFrameAndTheOtherSystemsAtTheNextFrame)
{
    Key(SDL_SCANCODE_SPACE, true);
    Text("q");
    Frame();
    EXPECT_TRUE(input->IsPressed(SDL_SCANCODE_SPACE));
    EXPECT_TRUE(input->PlayerTimeStop());
    EXPECT_TRUE(Take().empty()) << "queued with delay 0, delivered by the next frame's message update";
    ASSERT_FALSE(InputSystem::IsKeyQueueEmpty());
    EXPECT_EQ(InputSystem::GetNextKey(), "q");

    Key(SDL_SCANCODE_SPACE, false);
    Frame();
    const std::vector<Received> pressed = {{'k', 44, InputState::Pressed}, {'k', 44, InputState::Held}};
    EXPECT_EQ(Take(), pressed);
    EXPECT_FALSE(input->PlayerTimeStop());
    Frame();
    const std::vector<Received> released = {{'k', 44, InputState::Released}, {'k', 44, InputState::Up}};
    EXPECT_EQ(Take(), released);
    Frame();
    EXPECT_TRUE(Take().empty());
}

TEST_F(InputEngineTest, AKeyTappedBetweenTwoFramesTriggersItsActionOnce)
{
    // Ctrl+I, all four events before the next frame: the shortcut still sees Control down with its I.
    const EditorSystem* editor = EditorSystem::InstanceIfCreated();
    ASSERT_FALSE(editor->IsVisible());
    Key(SDL_SCANCODE_LCTRL, true);
    Key(SDL_SCANCODE_I, true);
    Key(SDL_SCANCODE_I, false);
    Key(SDL_SCANCODE_LCTRL, false);
    for (int frame = 0; frame < 6; ++frame)
        Frame();
    EXPECT_TRUE(editor->IsVisible());
    const std::vector<Received> received = Take();
    EXPECT_EQ(std::count(received.begin(), received.end(), Received{'k', SDL_SCANCODE_I, InputState::Pressed}), 1);
    EXPECT_EQ(std::count(received.begin(), received.end(), Received{'k', SDL_SCANCODE_I, InputState::Released}), 1);
    EXPECT_FALSE(input->IsPressed(SDL_SCANCODE_LCTRL));
}

TEST_F(InputEngineTest, MouseButtonsAndThePointerInTheViewport)
{
    Mouse(SDL_BUTTON_RIGHT, true);
    Motion(0, 0);
    Frame();
    EXPECT_TRUE(input->PlayerAoe());
    EXPECT_TRUE(input->IsClicked(3));
    EXPECT_TRUE(Take().empty()) << "mouse buttons send no message";
    const glm::vec2 corner = input->GetMouseNDC();
    EXPECT_FLOAT_EQ(corner.x, -1.0f);
    EXPECT_FLOAT_EQ(corner.y, 1.0f);

    int width = 0;
    int height = 0;
    SDL_GetWindowSize(PlatformSystem::InstanceIfCreated()->GetWindow(), &width, &height);
    Motion(width / 2, height / 2);
    Mouse(SDL_BUTTON_RIGHT, false);
    Frame();
    EXPECT_FALSE(input->PlayerAoe());
    const glm::vec2 centre = input->GetMouseNDC();
    EXPECT_NEAR(centre.x, 0.0f, 0.01f);
    EXPECT_NEAR(centre.y, 0.0f, 0.01f);
}

TEST_F(InputEngineTest, APadPluggedInWhilePlayingDrivesButtonsTriggersAndHotUnplugging)
{
    pad = std::make_unique<VirtualPad>(VirtualPad::Kind::PlayStation);
    Frame(); // the keyboard-mode update opens it
    ASSERT_NE(input->GetController(), nullptr);
    EXPECT_EQ(input->GetInputNameController("Attack"), "l1Button");

    pad->SetButton(SDL_CONTROLLER_BUTTON_A, true);
    Frame();
    EXPECT_TRUE(input->ControllerInput());
    EXPECT_TRUE(input->PlayerDash());
    EXPECT_EQ(input->GetInputAsset("Dash"), "psXButton");
    Take();
    Frame(); // delivers Pressed; this frame's input update queues Held
    Frame();
    const std::vector<Received> held = {{'b', 0, InputState::Pressed}, {'b', 0, InputState::Held}};
    EXPECT_EQ(Take(), held);

    pad->SetTrigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    pad->SetAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    Frame();
    EXPECT_TRUE(input->RightTriggerDown());
    EXPECT_EQ(input->LeftStick(), glm::vec2(0.0f, 1.0f));
    EXPECT_TRUE(input->PlayerMove());

    pad->Unplug();
    Frame(); // the update closes the pad and still queues Held; the poll then sees SDL's release of A
    EXPECT_EQ(input->GetController(), nullptr);
    EXPECT_FALSE(input->PlayerDash());
    Take();
    Frame();
    const std::vector<Received> last = {{'b', 0, InputState::Held}, {'b', 0, InputState::Released}};
    EXPECT_EQ(Take(), last);
    Frame();
    EXPECT_TRUE(Take().empty());
}

TEST_F(InputEngineTest, RebindRoundTripThroughTheSettingsFile)
{
    MessageSystem::QueueMessage(new Rebind("Dash"), 0.0f);
    Frame();
    ASSERT_TRUE(input->IsRebinding());
    EXPECT_NE(SceneSystem::InstanceIfCreated()->GetEntityByName("RebindPopup"), nullptr) << "the popup joins the scene";

    Key(SDL_SCANCODE_F, true);
    Frame();
    EXPECT_FALSE(input->IsRebinding());
    EXPECT_TRUE(input->PlayerDash()) << "the key that rebinds also counts as pressed";
    Key(SDL_SCANCODE_F, false);
    Frame();

    Restart();
    const std::string saved = SavedBindings();
    EXPECT_NE(saved.find("\"Dash\": {\n        \"Key\": 9,\n        \"Button\": 0\n    }"), std::string::npos) << saved;
    input = InputSystem::InstanceIfCreated();
    EXPECT_EQ(input->GetKeyBindings().at("Dash"), SDL_SCANCODE_F);
    EXPECT_EQ(input->GetInputNameKeyboard("Dash"), "F");
    Key(SDL_SCANCODE_F, true);
    Frame();
    EXPECT_TRUE(input->PlayerDash());
    Key(SDL_SCANCODE_F, false);
    Key(SDL_SCANCODE_LSHIFT, true);
    Frame();
    EXPECT_FALSE(input->PlayerDash());

    input->ResetInputs();
    EXPECT_TRUE(input->PlayerDash()) << "left Shift is the dash again";
    Restart();
    EXPECT_NE(SavedBindings().find("\"Key\": 225"), std::string::npos);
}

TEST_F(InputEngineTest, CameraEasesTowardsThePlayerAndStandsStillWhilePaused)
{
    const Transform* player =
        ComponentManager::InstanceIfCreated()->Get<Transform>(SceneSystem::InstanceIfCreated()->GetEntityId("Player"));
    ASSERT_NE(player, nullptr);
    const glm::vec2 target(player->position.x, player->position.y);
    // Run until the camera has seen exactly one second of scaled time in equal 50 ms steps.
    FrameTime* frame = TimeSystem::GetFrameTime();
    const glm::vec3 start = camera->GetPosition();
    float seen = 0.0f;
    int frames = 0;
    while (frames < 100 && seen < 0.9999f)
    {
        const float dt = frame->dt * frame->timeScale;
        Frame();
        seen += dt;
        ++frames;
        EXPECT_NEAR(dt, 0.05f, 1e-6f);
    }
    ASSERT_NEAR(seen, 1.0f, 1e-4f);
    // After one second 0.03 % of the distance is left, whatever the frame rate.
    const glm::vec2 left = target - glm::vec2(camera->GetPosition());
    const glm::vec2 initial = target - glm::vec2(start);
    EXPECT_NEAR(left.x, initial.x * 0.0003f, 1e-3f);
    EXPECT_NEAR(left.y, initial.y * 0.0003f, 1e-3f);
    EXPECT_EQ(camera->GetPosition().z, camera->GetZoom());

    frame->timeScale = 0.0f;
    const glm::vec3 paused = camera->GetPosition();
    Frame();
    Frame();
    EXPECT_EQ(camera->GetPosition(), paused);
}
