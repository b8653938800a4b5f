/*
 * Drives the input system through SDL's event queue with no window. Tests push key, mouse, motion
 * and text events and run them through Poll, which copies the platform's BeginEvents then
 * HandleEvent pump. Delivered then runs the message system, so the recorder collects the key and
 * pad-button messages in order. A virtual pad supplies a controller: Update opens it in keyboard
 * mode, queues Held for held buttons and closes it once it has gone in controller mode. The tests
 * also cover rebinding, default names, and reading, setting aside and rewriting the settings file,
 * as well as shutting down after SDL has quit.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "core/Engine.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "platform/InputRecorder.h"
#include "platform/InputSystem.h"
#include "support/GuardedSDLHeap.h"
#include "support/TempWorkspace.h"
#include "support/VirtualPad.h"
#include "ui/ButtonSelectSystem.h"

namespace
{
// An engine holding the message system, the button selection, the input system and a recorder, with SDL's
// event and controller subsystems up and no window. Events go through SDL's queue and are polled the way
// the platform polls them.
class InputSystemTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Created up front so the settings tests can place their file before Start and read the
        // one written at exit.
        std::filesystem::create_directories(workspace.SaveFolder());
        // Only the event and game-controller subsystems are started, with no video, so no window
        // exists and events reach the input system only through Poll.
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        engine = Engine::GetInstance();
        messages = MessageSystem::GetInstance();
        engine->AddSystem(messages);
        select = ButtonSelectSystem::GetInstance();
        engine->AddSystem(select);
        input = InputSystem::GetInstance();
        engine->AddSystem(input);
        // The recorder is added after the input system, so a message the input system keeps for
        // itself, such as the Escape that cancels a rebind, never reaches the log.
        engine->AddSystem(new InputRecorder(log));
    }
    void TearDown() override
    {
        // The pad goes first and SDL quits last, after the engine has destroyed its systems; the
        // shutdown death test further down checks the opposite order. Tests that delete the engine
        // themselves leave it null, so this delete then does nothing.
        pad.reset();
        delete engine;
        SDL_Quit();
    }

    void Start()
    {
        // Tests write the settings file or plug a pad before Start, because Initialize is where
        // both are picked up.
        ASSERT_TRUE(input->Initialize());
        // This first poll drains whatever SDL queued before the test, and the log is emptied so
        // comparisons see only the test's own messages.
        Poll();
        log.clear();
    }
    // The platform's event pump.
    void Poll()
    {
        // BeginEvents must open every poll. A release that came in the same poll as its press is
        // held back and applied here at the start of the next poll, as the tap cases show with
        // their empty second poll.
        input->BeginEvents();
        SDL_Event event;
        while (SDL_PollEvent(&event))
            input->HandleEvent(event);
    }
    // Delivers what the input system queued and hands back what arrived, in order.
    std::vector<Received> Delivered()
    {
        // Messages are queued with no delay, so one update with a zero time step delivers all of
        // them, in queue order.
        messages->Update(0.0f);
        std::vector<Received> out;
        out.swap(log);
        return out;
    }
    void Key(SDL_Scancode scancode, bool down, bool repeat = false)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        // A repeat is a further KEYDOWN with the repeat flag set; the first test shows that each
        // one yields one Held.
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.scancode = scancode;
        // Backspace gets its real keycode, which the typed-text test expects to come out of the
        // queue as "\b"; every other key gets the keycode SDL derives from its scancode.
        event.key.keysym.sym = scancode == SDL_SCANCODE_BACKSPACE ? SDLK_BACKSPACE : SDL_SCANCODE_TO_KEYCODE(scancode);
        SDL_PushEvent(&event);
    }
    void Mouse(int button, bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = static_cast<Uint8>(button);
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&event);
    }
    void Motion(int x, int y, int dx, int dy)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        // The relative motion is what GetMouseDelta reports, apart from the absolute position. Any
        // motion, even one of zero, returns the system to keyboard mode, which the stick and
        // trigger tests use as a reset.
        event.motion.xrel = dx;
        event.motion.yrel = dy;
        SDL_PushEvent(&event);
    }
    void Text(const char* text)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
        SDL_PushEvent(&event);
    }
    // Assigning a new pad destroys the old one, which unplugs it.
    void Plug(VirtualPad::Kind kind = VirtualPad::Kind::Xbox) { pad = std::make_unique<VirtualPad>(kind); }
    std::string SavedFile() const
    {
        return workspace.ReadText(std::filesystem::path("localappdata/Quarrelwick/Saved") / InputSystem::SettingsFile);
    }
    void WriteSettings(const std::string& text) const
    {
        workspace.WriteText(std::filesystem::path("localappdata/Quarrelwick/Saved") / InputSystem::SettingsFile, text);
    }

    TempWorkspace workspace;
    Engine* engine = nullptr;
    MessageSystem* messages = nullptr;
    ButtonSelectSystem* select = nullptr;
    InputSystem* input = nullptr;
    std::vector<Received> log;
    std::unique_ptr<VirtualPad> pad;
};
} // namespace

TEST_F(InputSystemTest, AHeldKeySendsPressedOnceThenHeldForEveryRepeatAndReleasedThenUpOnRelease)
{
    Start();
    Key(SDL_SCANCODE_SPACE, true);
    for (int repeat = 0; repeat < 3; ++repeat)
        Key(SDL_SCANCODE_SPACE, true, true);
    Poll();
    EXPECT_TRUE(input->IsPressed(SDL_SCANCODE_SPACE));
    EXPECT_TRUE(input->AnyInput());
    const std::vector<Received> down = Delivered();
    // One press and three repeats give five messages: Pressed and Held from the press, then one
    // Held per repeat. 44 is the space key's scancode.
    const std::vector<Received> expectedDown = {{'k', 44, InputState::Pressed},
                                                {'k', 44, InputState::Held},
                                                {'k', 44, InputState::Held},
                                                {'k', 44, InputState::Held},
                                                {'k', 44, InputState::Held}};
    EXPECT_EQ(down, expectedDown);

    Key(SDL_SCANCODE_SPACE, false);
    // A release whose press was never seen sends Up alone.
    Key(SDL_SCANCODE_Q, false);
    Poll();
    EXPECT_FALSE(input->IsPressed(SDL_SCANCODE_SPACE));
    const std::vector<Received> up = Delivered();
    const std::vector<Received> expectedUp = {
        {'k', 44, InputState::Released}, {'k', 44, InputState::Up}, {'k', SDL_SCANCODE_Q, InputState::Up}};
    EXPECT_EQ(up, expectedUp);
}

TEST_F(InputSystemTest, MouseButtonsSetTheirOwnFlagsAndTheLowKeyEntriesWithoutAMessage)
{
    Start();
    // Mouse input clears the button selection, so a selection is set first in order to see it go
    // to -1; controller input keeps it, as a later test checks.
    select->SetSelected(2);
    Mouse(SDL_BUTTON_LEFT, true);
    Poll();
    EXPECT_TRUE(input->IsClicked(1));
    // A mouse button also sets the key-state entry of its own number, so IsPressed(1) reads the
    // left button.
    EXPECT_TRUE(input->IsPressed(1));
    EXPECT_TRUE(input->AnyInput());
    EXPECT_TRUE(input->PlayerAttack()) << "left mouse is the default attack";
    EXPECT_EQ(select->GetSelected(), -1);
    // Mouse buttons queue no message, even though they set key entries.
    EXPECT_TRUE(Delivered().empty());

    // The side button shares the entry of the A key, so it also moves the player.
    Mouse(SDL_BUTTON_X1, true);
    Poll();
    EXPECT_TRUE(input->IsPressed(SDL_SCANCODE_A));
    EXPECT_TRUE(input->PlayerMove());

    Mouse(SDL_BUTTON_LEFT, false);
    Mouse(SDL_BUTTON_X1, false);
    Poll();
    EXPECT_FALSE(input->IsClicked(1));
    EXPECT_FALSE(input->IsPressed(1));
    EXPECT_FALSE(input->IsPressed(SDL_SCANCODE_A));
    EXPECT_FALSE(input->PlayerAttack());
}

// Presses and releases that reach one poll together, as a quick tap or a touchpad's click gives them.
struct TapCase
{
    const char* name;
    std::vector<std::pair<int, bool>> events; // a key by scancode, or a mouse button as its negative number
    int code;                                 // the code asked for with IsPressed
    std::vector<bool> downAfterPolls;         // IsPressed after each poll
    // Must hold an entry for every poll that downAfterPolls lists, since both are indexed by the
    // same poll.
    std::vector<std::vector<Received>> messagesAfterPolls;
};

class InputTapTest : public InputSystemTest, public testing::WithParamInterface<TapCase>
{
};

TEST_P(InputTapTest, EveryPressIsDownForOnePollAndItsReleaseComesInTheNext)
{
    Start();
    // All events are pushed before the first poll. A negative code is the mouse button -code, so
    // -1 is the left button and -3 the right.
    for (const auto& [code, down] : GetParam().events)
    {
        if (code < 0)
            Mouse(-code, down);
        else
            Key(static_cast<SDL_Scancode>(code), down);
    }
    for (std::size_t poll = 0; poll < GetParam().downAfterPolls.size(); ++poll)
    {
        Poll();
        EXPECT_EQ(input->IsPressed(GetParam().code), GetParam().downAfterPolls[poll]) << "after poll " << poll;
        EXPECT_EQ(Delivered(), GetParam().messagesAfterPolls[poll]) << "after poll " << poll;
    }
}

const Received kSpacePressed{'k', 44, InputState::Pressed};
const Received kSpaceHeld{'k', 44, InputState::Held};
const Received kSpaceReleased{'k', 44, InputState::Released};
const Received kSpaceUp{'k', 44, InputState::Up};

// In TwoKeyTaps the second press waits while the first is down: poll 1 shows the first Pressed and
// Held, poll 2 the first release together with the second press, and poll 3 the second release. A
// click sets its entry for one poll yet sends nothing. In the right click beside a key tap, the
// key's messages are unchanged by the mouse button in the same poll.
INSTANTIATE_TEST_SUITE_P(
    Taps, InputTapTest,
    testing::Values(
        TapCase{"KeyTap", {{44, true}, {44, false}}, 44, {true, false, false},
                {{kSpacePressed, kSpaceHeld}, {kSpaceReleased, kSpaceUp}, {}}},
        TapCase{"TwoKeyTaps",
                {{44, true}, {44, false}, {44, true}, {44, false}},
                44,
                {true, true, false},
                {{kSpacePressed, kSpaceHeld},
                 {kSpaceReleased, kSpaceUp, kSpacePressed, kSpaceHeld},
                 {kSpaceReleased, kSpaceUp}}},
        TapCase{"ReleaseOfAKeyNeverPressed", {{44, false}}, 44, {false}, {{kSpaceUp}}},
        TapCase{"Click", {{-1, true}, {-1, false}}, 1, {true, false}, {{}, {}}},
        TapCase{"RightClickBesideAKeyTap",
                {{-3, true}, {7, true}, {-3, false}, {7, false}},
                3,
                {true, false},
                {{{'k', 7, InputState::Pressed}, {'k', 7, InputState::Held}},
                 {{'k', 7, InputState::Released}, {'k', 7, InputState::Up}}}}),
    [](const testing::TestParamInfo<TapCase>& info) { return std::string(info.param.name); });

TEST_F(InputSystemTest, AClickBetweenTwoPollsIsAPressOfTheFirstAndTheLeftButtonTellsWhenItBegan)
{
    Start();
    // With no press under way the press poll is 0.
    EXPECT_EQ(input->GetPressPoll(1), 0u);
    Mouse(SDL_BUTTON_LEFT, true);
    Mouse(SDL_BUTTON_LEFT, false);
    Poll();
    // The press of a tap is dated by the poll that saw it, and the next poll, which applies its
    // release, resets the date to 0.
    const std::uint64_t pressPoll = input->GetPollCount();
    EXPECT_TRUE(input->IsClicked(1));
    EXPECT_TRUE(input->PlayerAttack());
    EXPECT_EQ(input->GetPressPoll(1), pressPoll);
    Poll();
    EXPECT_FALSE(input->IsClicked(1));
    EXPECT_EQ(input->GetPressPoll(1), 0u);

    // A press held over several polls keeps the poll it began in.
    Mouse(SDL_BUTTON_LEFT, true);
    Poll();
    const std::uint64_t began = input->GetPollCount();
    Poll();
    Poll();
    EXPECT_EQ(input->GetPressPoll(1), began);
    // The count rises with each poll, so a press held over three polls dates from before the
    // current count.
    EXPECT_LT(began, input->GetPollCount());
}

TEST_F(InputSystemTest, OutOfRangeCodesAndExtraMouseButtonsAreNeverDownAndTouchNothing)
{
    // Before Initialize there is no key state at all.
    EXPECT_FALSE(input->IsPressed(SDL_SCANCODE_SPACE));
    Start();
    int numKeys = 0;
    SDL_GetKeyboardState(&numKeys);
    // numKeys is the size of SDL's key state, so numKeys itself is the first code out of range;
    // negative codes are refused too.
    for (int code : {-5, -1, numKeys, numKeys + 1, 1 << 20})
        EXPECT_FALSE(input->IsPressed(code)) << code;
    // Buttons 0, -1, 6 and 255 never count as clicked.
    for (int button : {-1, 0, 6, 255})
        EXPECT_FALSE(input->IsClicked(button)) << button;

    // Buttons 6 and 8 would land on the entries of the keys C and E if they were taken as indices.
    Mouse(6, true);
    Mouse(8, true);
    Mouse(255, true);
    Poll();
    EXPECT_FALSE(input->IsPressed(6));
    EXPECT_FALSE(input->IsPressed(8));
    EXPECT_FALSE(input->IsClicked(6));
    // The release of the unused button 255 must not send anything either.
    Mouse(255, false);
    Poll();
    EXPECT_TRUE(Delivered().empty());
}

TEST_F(InputSystemTest, MouseMotionRecordsPositionAndDeltaAndLeavesControllerMode)
{
    Start();
    Plug();
    // The pad is plugged after Start, so Update must open it before the Y press can be seen; that
    // is why the Update comes before the Poll.
    pad->SetButton(SDL_CONTROLLER_BUTTON_Y, true);
    input->Update(0.0f);
    Poll();
    ASSERT_TRUE(input->ControllerInput());

    Motion(300, 200, -4, 7);
    Poll();
    EXPECT_FALSE(input->ControllerInput());
    EXPECT_EQ(input->GetMousePosition(), glm::vec2(300.0f, 200.0f));
    EXPECT_EQ(input->GetMouseDelta(), glm::vec2(-4.0f, 7.0f));
}

TEST_F(InputSystemTest, TypedTextAndBackspacesQueueInOrder)
{
    // The typed-text queue is static and can be asked before the system is initialized.
    EXPECT_TRUE(InputSystem::IsKeyQueueEmpty());
    Start();
    Text("a");
    Text("b");
    Key(SDL_SCANCODE_BACKSPACE, true);
    Text("\xc3\xa9"); // one event may carry a multi-byte character
    Poll();
    ASSERT_FALSE(InputSystem::IsKeyQueueEmpty());
    EXPECT_EQ(InputSystem::GetNextKey(), "a");
    EXPECT_EQ(InputSystem::GetNextKey(), "b");
    // The backspace key press takes its place in order among the text events.
    EXPECT_EQ(InputSystem::GetNextKey(), "\b");
    EXPECT_EQ(InputSystem::GetNextKey(), "\xc3\xa9");
    EXPECT_TRUE(InputSystem::IsKeyQueueEmpty());
    // An empty queue yields an empty string.
    EXPECT_EQ(InputSystem::GetNextKey(), "");

    Text("c");
    Poll();
    // ClearKeyQueue drops text that was typed but not yet read.
    InputSystem::ClearKeyQueue();
    EXPECT_TRUE(InputSystem::IsKeyQueueEmpty());
}

TEST(InputSystemStaticsTest, TheTypedTextQueriesNeverCreateTheSystem)
{
    EXPECT_TRUE(InputSystem::IsKeyQueueEmpty());
    EXPECT_EQ(InputSystem::GetNextKey(), "");
    InputSystem::ClearKeyQueue();
    // Runs without the fixture, so no instance exists beforehand; the queue answers as empty with
    // no system behind it.
    EXPECT_EQ(InputSystem::InstanceIfCreated(), nullptr);
}

TEST_F(InputSystemTest, StickValuesHonourTheDeadZoneAndPointUpForPositiveY)
{
    struct Case
    {
        int axis;
        int value;
        glm::vec2 left;
        glm::vec2 right;
        bool entersControllerMode;
    };
    // Past the dead zone a value is divided by 32767 and not rescaled from the zone's edge: 4000
    // gives 4000 / 32767 ≈ 0.1221. Values of magnitude 3999 or less read zero and leave the mode
    // alone. Y is inverted, so -32768 on the left Y axis reads +1 (up) and 32767 on the right Y
    // axis reads -1.
    const Case cases[] = {
        {.axis = SDL_CONTROLLER_AXIS_LEFTX,
         .value = 3999,
         .left = {0.0f, 0.0f},
         .right = {0.0f, 0.0f},
         .entersControllerMode = false},
        {.axis = SDL_CONTROLLER_AXIS_LEFTX,
         .value = -3999,
         .left = {0.0f, 0.0f},
         .right = {0.0f, 0.0f},
         .entersControllerMode = false},
        {.axis = SDL_CONTROLLER_AXIS_LEFTX,
         .value = 4000,
         .left = {0.1221f, 0.0f},
         .right = {0.0f, 0.0f},
         .entersControllerMode = true},
        {.axis = SDL_CONTROLLER_AXIS_LEFTX,
         .value = 32767,
         .left = {1.0f, 0.0f},
         .right = {0.0f, 0.0f},
         .entersControllerMode = true},
        {.axis = SDL_CONTROLLER_AXIS_LEFTY,
         .value = -32768,
         .left = {0.0f, 1.0f},
         .right = {0.0f, 0.0f},
         .entersControllerMode = true},
        {.axis = SDL_CONTROLLER_AXIS_RIGHTX,
         .value = -32768,
         .left = {0.0f, 0.0f},
         .right = {-1.0f, 0.0f},
         .entersControllerMode = true},
        {.axis = SDL_CONTROLLER_AXIS_RIGHTY,
         .value = 32767,
         .left = {0.0f, 0.0f},
         .right = {0.0f, -1.0f},
         .entersControllerMode = true},
    };
    Start();
    Plug();
    input->Update(0.0f);
    Poll();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "axis " << c.axis << " value " << c.value);
        // Back to the centre and to keyboard mode before each case.
        for (int axis = SDL_CONTROLLER_AXIS_LEFTX; axis <= SDL_CONTROLLER_AXIS_RIGHTY; ++axis)
            pad->SetAxis(axis, 0);
        Poll();
        Motion(1, 1, 0, 0);
        Poll();
        ASSERT_FALSE(input->ControllerInput());

        pad->SetAxis(c.axis, c.value);
        Poll();
        EXPECT_NEAR(input->LeftStick().x, c.left.x, 1e-4f);
        EXPECT_NEAR(input->LeftStick().y, c.left.y, 1e-4f);
        EXPECT_NEAR(input->RightStick().x, c.right.x, 1e-4f);
        EXPECT_NEAR(input->RightStick().y, c.right.y, 1e-4f);
        EXPECT_EQ(input->ControllerInput(), c.entersControllerMode);
        // Moving follows the left stick only; the right stick leaves it off.
        EXPECT_EQ(input->PlayerMove(), c.left != glm::vec2(0.0f, 0.0f));
    }
}

TEST_F(InputSystemTest, TriggersLatchAboveTheThresholdAndTheDropLeavesTheModeAlone)
{
    Start();
    Plug();
    input->Update(0.0f);
    Poll();

    // 30001 is one past the latch threshold of 30000, so the trigger is down and input switches to
    // the controller.
    pad->SetTrigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30001);
    Poll();
    EXPECT_TRUE(input->LeftTriggerDown());
    EXPECT_TRUE(input->ControllerInput());

    Motion(5, 5, 0, 0);
    Poll();
    ASSERT_FALSE(input->ControllerInput());
    // The mode is back on the keyboard before the drop, so the test can see that the drop keeps it
    // there.
    pad->SetTrigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
    Poll();
    EXPECT_FALSE(input->LeftTriggerDown());
    EXPECT_FALSE(input->ControllerInput()) << "the release of a latched trigger changes no mode";

    // Exactly the threshold counts as released, yet moving an unlatched trigger still selects the controller.
    pad->SetTrigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000);
    Poll();
    EXPECT_FALSE(input->RightTriggerDown());
    EXPECT_TRUE(input->ControllerInput());
}

TEST_F(InputSystemTest, ControllerButtonsEnterControllerModeAndSendHeldOncePerUpdate)
{
    Plug();
    Start(); // the pad is there at start-up, so Initialize opens it
    ASSERT_NE(input->GetController(), nullptr);
    select->SetSelected(3);

    // A is button 0, the default dash; the press enters controller mode on the poll that sees it.
    pad->SetButton(SDL_CONTROLLER_BUTTON_A, true);
    Poll();
    EXPECT_TRUE(input->ControllerInput());
    EXPECT_TRUE(input->IsControllerButtonDown(SDL_CONTROLLER_BUTTON_A));
    EXPECT_TRUE(input->AnyInput());
    EXPECT_TRUE(input->PlayerDash()) << "A is the default dash";
    EXPECT_EQ(select->GetSelected(), 3) << "controller input keeps the selection";
    // The poll queued Pressed, and each Update queues one Held while the button stays down, giving
    // one Pressed and two Held.
    input->Update(0.0f);
    input->Update(0.0f);
    const std::vector<Received> expectedDown = {
        {'b', 0, InputState::Pressed}, {'b', 0, InputState::Held}, {'b', 0, InputState::Held}};
    EXPECT_EQ(Delivered(), expectedDown);

    pad->SetButton(SDL_CONTROLLER_BUTTON_A, false);
    Poll();
    input->Update(0.0f);
    EXPECT_FALSE(input->PlayerDash());
    EXPECT_TRUE(input->ControllerInput()) << "a release changes no mode";
    // A button release sends Released only, with no Up after it as keys have, and the Update after
    // it queues no Held.
    const std::vector<Received> expectedUp = {{'b', 0, InputState::Released}};
    EXPECT_EQ(Delivered(), expectedUp);

    // A key press returns to keyboard mode: the dash now reads left Shift.
    Key(SDL_SCANCODE_LSHIFT, true);
    Poll();
    EXPECT_FALSE(input->ControllerInput());
    EXPECT_TRUE(input->PlayerDash());
    // Keyboard input clears the selection that controller input kept.
    EXPECT_EQ(select->GetSelected(), -1);
}

TEST_F(InputSystemTest, UnpluggingInControllerModeClosesThePadAndSendsTheLastHeldThatUpdate)
{
    Plug();
    Start();
    // B is button 1; it is still held when the pad goes away.
    pad->SetButton(SDL_CONTROLLER_BUTTON_B, true);
    Poll();
    Delivered();

    pad->Unplug();
    // Update notices the missing pad only in controller mode. It then closes the handle, returns
    // to keyboard mode and still queues one Held for the button that was down.
    input->Update(0.0f);
    EXPECT_EQ(input->GetController(), nullptr);
    EXPECT_FALSE(input->ControllerInput());
    const std::vector<Received> held = {{'b', 1, InputState::Held}};
    EXPECT_EQ(Delivered(), held);

    // The release SDL sends for the vanished pad arrives after the close; no Held follows it.
    Poll();
    input->Update(0.0f);
    for (const Received& received : Delivered())
        EXPECT_NE(std::get<2>(received), InputState::Held);
    EXPECT_FALSE(input->PlayerTimeStop());
}

TEST_F(InputSystemTest, APadPluggedInAfterStartIsOpenedByTheNextKeyboardModeUpdate)
{
    Start();
    EXPECT_EQ(input->GetController(), nullptr);
    Plug();
    // In keyboard mode each Update looks for a pad and opens the one just plugged in.
    input->Update(0.0f);
    ASSERT_NE(input->GetController(), nullptr);
    pad->SetButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    Poll();
    // The left shoulder, button 9, is the default pad attack; pressing it also selects the
    // controller.
    EXPECT_TRUE(input->PlayerAttack());
}

namespace
{
// The engine's shut-down order: the platform quits SDL, then the input system is destroyed.
void QuitSDLThenDestroyInput()
{
    TempWorkspace workspace;
    // Exit codes 2 and 3 mark a failed set-up, so only a full run of the sequence reaches the
    // parent's expected code 0.
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0)
        std::exit(2);
    Engine* engine = Engine::GetInstance();
    InputSystem* input = InputSystem::GetInstance();
    engine->AddSystem(input);
    VirtualPad pad;
    input->Initialize();
    if (!input->GetController())
        std::exit(3);
    // SDL quits while the input system still holds the open pad, and the input system is shut down
    // only afterwards, when the engine deletes its systems.
    SDL_Quit();
    delete engine;
}
} // namespace

TEST(InputSystemShutdownTest, ThePadIsNotClosedAgainAfterSDLHasQuit)
{
    // SDL's quit frees the open controller; closing it again would read the freed block, which the guarded
    // heap turns into a crash of the child process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An empty pattern accepts any output; only the exit code 0 matters.
    EXPECT_EXIT(
        {
            GuardedSDLHeap::Install();
            QuitSDLThenDestroyInput();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(InputSystemTest, ControllerNamesFollowThePadType)
{
    Start();
    // No pad: the Xbox names.
    EXPECT_EQ(input->GetButtonName(0), "aButton");
    // Axis 5 is the right trigger.
    EXPECT_EQ(input->GetAxisName(5), "rtButton");

    struct Case
    {
        VirtualPad::Kind kind;
        const char* a;
        const char* x;
        const char* leftShoulder;
        const char* rightTrigger;
        const char* leftStick;
    };
    const Case cases[] = {
        {.kind = VirtualPad::Kind::Xbox,
         .a = "aButton",
         .x = "xbXButton",
         .leftShoulder = "lbButton",
         .rightTrigger = "rtButton",
         .leftStick = "leftStick"},
        {.kind = VirtualPad::Kind::PlayStation,
         .a = "psXButton",
         .x = "squareButton",
         .leftShoulder = "l1Button",
         .rightTrigger = "r2Button",
         .leftStick = "leftStick"},
    };
    for (const Case& c : cases)
    {
        // The last pad's farewell events selected the controller; only keyboard mode looks for a new one.
        Motion(0, 0, 0, 0);
        Poll();
        Plug(c.kind);
        input->Update(0.0f);
        ASSERT_NE(input->GetController(), nullptr);
        // The A and X buttons, the left shoulder, the right trigger and the left stick's X axis
        // are named per pad kind. Start and the left stick's Y axis have no name, as one axis
        // names the whole stick.
        EXPECT_EQ(input->GetButtonName(SDL_CONTROLLER_BUTTON_A), c.a);
        EXPECT_EQ(input->GetButtonName(SDL_CONTROLLER_BUTTON_X), c.x);
        EXPECT_EQ(input->GetButtonName(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), c.leftShoulder);
        EXPECT_EQ(input->GetAxisName(SDL_CONTROLLER_AXIS_TRIGGERRIGHT), c.rightTrigger);
        EXPECT_EQ(input->GetAxisName(SDL_CONTROLLER_AXIS_LEFTX), c.leftStick);
        EXPECT_EQ(input->GetButtonName(SDL_CONTROLLER_BUTTON_START), "");
        EXPECT_EQ(input->GetAxisName(SDL_CONTROLLER_AXIS_LEFTY), "");
        // Enter controller mode so that Update notices the unplugging and closes the handle.
        pad->SetButton(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
        Poll();
        // Destroying the pad unplugs it; the Update closes the handle and the poll drains the
        // removal events.
        pad.reset();
        input->Update(0.0f);
        Poll();
        ASSERT_EQ(input->GetController(), nullptr);
    }
}

TEST_F(InputSystemTest, DefaultNamesOfTheActionsOnBothDevices)
{
    Start();
    struct Case
    {
        const char* action;
        const char* keyboard;
        const char* controller;
    };
    // An action the system does not know gets empty names on both devices; Move and Aim have fixed
    // names for the sticks.
    const Case cases[] = {
        {"Attack", "l-mouse", "lbButton"},
        {"Dash", "Shift", "aButton"},
        {"Aoe", "r-mouse", "rbButton"},
        {"TimeStop", "Space", "bButton"},
        {"Move", "wasdControls", "leftStick"},
        {"Aim", "aim", "rightStick"},
        {"Jump", "", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(input->GetInputNameKeyboard(c.action), c.keyboard) << c.action;
        EXPECT_EQ(input->GetInputNameController(c.action), c.controller) << c.action;
        // No pad input has happened, so the asset name is the keyboard one; in controller mode it
        // follows the pad.
        EXPECT_EQ(input->GetInputAsset(c.action), c.keyboard) << c.action;
    }
}

TEST_F(InputSystemTest, OnlyTheNamedKeysCanBeBound)
{
    Start();
    struct Case
    {
        int code;
        bool bindable;
    };
    // The first eight keys are refused and leave the rebind waiting; the last six are taken. The
    // list ends on right Control, so Dash ends up bound to it.
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, false}, {SDL_SCANCODE_BACKSPACE, false}, {SDL_SCANCODE_GRAVE, false},
        {SDL_SCANCODE_UP, false},     {SDL_SCANCODE_F1, false},        {SDL_SCANCODE_RALT, false},
        {SDL_SCANCODE_LGUI, false},   {SDL_SCANCODE_KP_1, false},      {SDL_SCANCODE_A, true},
        {SDL_SCANCODE_SLASH, true},   {SDL_SCANCODE_RETURN, true},     {SDL_SCANCODE_LALT, true},
        {SDL_SCANCODE_RSHIFT, true},  {SDL_SCANCODE_RCTRL, true},
    };
    for (const Case& c : cases)
    {
        // A fresh request comes before each key, and a request while one waits replaces it. The
        // message lives only to the end of the statement, so the request is taken inside the call.
        input->HandleMessage(std::make_unique<Rebind>("Dash").get());
        input->RebindKey(c.code);
        EXPECT_EQ(input->IsRebinding(), !c.bindable) << c.code;
        EXPECT_EQ(input->GetKeyBindings().at("Dash") == c.code, c.bindable) << c.code;
    }
    EXPECT_EQ(input->GetInputNameKeyboard("Dash"), "R Cntrl");
}

TEST_F(InputSystemTest, RebindingTakesTheNextSuitableInputAndFailuresKeepWaiting)
{
    Plug(VirtualPad::Kind::PlayStation);
    Start();
    // A queued request takes effect when Delivered runs the message system, which hands it on to
    // the input system.
    MessageSystem::QueueMessage(new Rebind("Dash"), 0.0f);
    Delivered();
    ASSERT_TRUE(input->IsRebinding());
    EXPECT_EQ(input->GetRebindAction(), "Dash");

    // Escape cancels the rebind, Dash keeping its key, and its press goes no further: the menu under the popup
    // stays. A new rebind waits again.
    Key(SDL_SCANCODE_ESCAPE, true);
    Poll();
    EXPECT_FALSE(input->IsRebinding());
    // 225 is left Shift, Dash's default key.
    EXPECT_EQ(input->GetKeyBindings().at("Dash"), 225);
    EXPECT_TRUE(Delivered().empty());
    input->HandleMessage(std::make_unique<Rebind>("Dash").get());
    ASSERT_TRUE(input->IsRebinding());

    // Start has no name either, and stick motion does not take part.
    pad->SetButton(SDL_CONTROLLER_BUTTON_START, true);
    pad->SetAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    Poll();
    EXPECT_TRUE(input->IsRebinding());

    // A trigger pushed fully in finishes the rebind as axis 5 and drops Dash's button binding,
    // because an action has either a pad button or an axis, never both.
    pad->SetTrigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    Poll();
    EXPECT_FALSE(input->IsRebinding());
    EXPECT_EQ(input->GetButtonBindings().count("Dash"), 0u);
    EXPECT_EQ(input->GetAxisBindings().at("Dash"), 5);
    EXPECT_EQ(input->GetInputNameController("Dash"), "r2Button");
    EXPECT_EQ(input->GetInputAsset("Dash"), "r2Button");
    EXPECT_TRUE(input->PlayerDash()) << "the right trigger is latched";
    EXPECT_EQ(input->GetKeyBindings().at("Dash"), 225) << "the keyboard binding stays";

    // Back to a button: the axis binding goes.
    input->HandleMessage(std::make_unique<Rebind>("Dash").get());
    pad->SetButton(SDL_CONTROLLER_BUTTON_Y, true);
    Poll();
    EXPECT_FALSE(input->IsRebinding());
    EXPECT_EQ(input->GetAxisBindings().count("Dash"), 0u);
    EXPECT_EQ(input->GetButtonBindings().at("Dash"), SDL_CONTROLLER_BUTTON_Y);
    EXPECT_EQ(input->GetInputNameController("Dash"), "triangleButton");
}

TEST_F(InputSystemTest, RebindingWithTheMouse)
{
    Start();
    // A second request while one waits takes its place.
    input->HandleMessage(std::make_unique<Rebind>("Attack").get());
    input->HandleMessage(std::make_unique<Rebind>("TimeStop").get());
    EXPECT_EQ(input->GetRebindAction(), "TimeStop");
    Mouse(7, true); // no such code: fails
    Poll();
    EXPECT_TRUE(input->IsRebinding());
    EXPECT_EQ(input->GetKeyBindings().at("TimeStop"), 44);

    // The side button reports code 4, the name of the key A, and is held by either of them.
    Mouse(SDL_BUTTON_X1, true);
    Poll();
    EXPECT_FALSE(input->IsRebinding());
    EXPECT_EQ(input->GetKeyBindings().at("TimeStop"), 4);
    // Attack keeps left mouse, 1, because its request was replaced before any input arrived.
    EXPECT_EQ(input->GetKeyBindings().at("Attack"), 1);
    EXPECT_EQ(input->GetInputNameKeyboard("TimeStop"), "A");
    EXPECT_TRUE(input->PlayerTimeStop());
    Mouse(SDL_BUTTON_X1, false);
    Poll();
    // Releasing the side button clears entry 4, and pressing A sets the same entry, so either one
    // drives TimeStop.
    EXPECT_FALSE(input->PlayerTimeStop());
    Key(SDL_SCANCODE_A, true);
    Poll();
    EXPECT_TRUE(input->PlayerTimeStop());
}

TEST_F(InputSystemTest, ResetRestoresOnlyTheBindingsOfTheDeviceInUse)
{
    Plug();
    Start();
    input->HandleMessage(std::make_unique<Rebind>("Attack").get());
    // The left trigger, axis 4, binds Attack on the pad; RebindKey then binds its key directly,
    // without an event.
    pad->SetTrigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    Poll();
    input->HandleMessage(std::make_unique<Rebind>("Attack").get());
    input->RebindKey(SDL_SCANCODE_E);
    ASSERT_EQ(input->GetAxisBindings().at("Attack"), 4);
    ASSERT_EQ(input->GetKeyBindings().at("Attack"), SDL_SCANCODE_E);

    // The trigger press left the system in controller mode, so this reset touches only pad
    // bindings.
    ASSERT_TRUE(input->ControllerInput());
    input->ResetInputs();
    // Attack's pad default is button 9, and restoring it removes the axis binding.
    EXPECT_EQ(input->GetButtonBindings().at("Attack"), 9);
    EXPECT_EQ(input->GetAxisBindings().count("Attack"), 0u);
    EXPECT_EQ(input->GetAxisBindings().at("Move"), 0) << "the fixed entries stay";
    EXPECT_EQ(input->GetKeyBindings().at("Attack"), SDL_SCANCODE_E);

    Motion(0, 0, 1, 1);
    Poll();
    input->HandleMessage(std::make_unique<Rebind>("Aoe").get());
    // The X press binds Aoe and, being pad input, switches to the controller, which is why a
    // second motion comes before the keyboard reset.
    pad->SetButton(SDL_CONTROLLER_BUTTON_X, true);
    Poll();
    Motion(0, 0, 1, 1);
    Poll();
    ASSERT_FALSE(input->ControllerInput());
    input->ResetInputs();
    // The keyboard reset brings Attack back to left mouse, 1, and keeps Aoe's new pad button.
    EXPECT_EQ(input->GetKeyBindings().at("Attack"), 1);
    EXPECT_EQ(input->GetButtonBindings().at("Aoe"), SDL_CONTROLLER_BUTTON_X);
}

TEST_F(InputSystemTest, FirstRunWritesTheDefaultsAtExit)
{
    Start();
    // Deleting the engine shuts the input system down, which writes the settings file; none
    // existed here, so the defaults are written.
    delete engine;
    engine = nullptr;
    // Key codes 1 and 3 are the left and right mouse entries, 225 is left Shift and 44 is Space;
    // buttons 9, 0, 10 and 1 are the left shoulder, A, the right shoulder and B. The text is
    // compared whole, so the order, the four-space indent and the trailing newline are all fixed.
    const std::string expected = R"({
    "Attack": {
        "Key": 1,
        "Button": 9
    },
    "Dash": {
        "Key": 225,
        "Button": 0
    },
    "Aoe": {
        "Key": 3,
        "Button": 10
    },
    "TimeStop": {
        "Key": 44,
        "Button": 1
    }
}
)";
    EXPECT_EQ(SavedFile(), expected);
}

TEST_F(InputSystemTest, ReadsTheSettingsFileAndWritesItBack)
{
    // An action may carry Axis in place of Button; the unknown Extra entry is not written back.
    WriteSettings(R"({"Attack": {"Key": 9, "Button": 3}, "Dash": {"Key": 225, "Axis": 5},
                     "Aoe": {"Key": 3, "Axis": 0}, "TimeStop": {"Key": 44, "Button": 1}, "Extra": {"Key": 5}})");
    Start();
    EXPECT_EQ(input->GetKeyBindings().at("Attack"), 9);
    EXPECT_EQ(input->GetButtonBindings().at("Attack"), 3);
    EXPECT_EQ(input->GetAxisBindings().at("Dash"), 5);
    EXPECT_EQ(input->GetButtonBindings().count("Dash"), 0u);
    EXPECT_EQ(input->GetAxisBindings().at("Aoe"), 0);
    EXPECT_EQ(input->GetInputNameController("Aoe"), "leftStick");

    // In controller mode an action on a stick axis falls back to its key.
    Plug();
    input->Update(0.0f);
    // Right mouse is entry 3, Aoe's key; it is pressed in keyboard mode and stays down.
    Mouse(SDL_BUTTON_RIGHT, true);
    Poll();
    // A right trigger at 100 is far below the latch, yet any unlatched movement selects the
    // controller. Aoe is then read in controller mode, where its left-stick axis cannot serve, so
    // it falls back to the held key.
    pad->SetTrigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 100);
    Poll();
    ASSERT_TRUE(input->ControllerInput());
    EXPECT_TRUE(input->PlayerAoe());

    delete engine;
    engine = nullptr;
    const std::string saved = SavedFile();
    // Axis bindings are written as Axis, with the same four-space layout as the defaults.
    EXPECT_NE(saved.find("\"Dash\": {\n        \"Key\": 225,\n        \"Axis\": 5\n    }"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"Aoe\": {\n        \"Key\": 3,\n        \"Axis\": 0\n    }"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("Extra"), std::string::npos);
}

// A file with gaps or values of the wrong kind: each part that cannot be read keeps its default binding with a
// trace line, and the file is set aside whole, so the bindings written at exit never replace the user's.
TEST_F(InputSystemTest, MissingOrMistypedBindingsKeepTheirDefaultsAndTheFileIsSetAside)
{
    const std::string damaged = R"({"Attack": {"Key": 20, "Button": 9}, "Dash": {"Key": "Shift", "Axis": 5},
                                   "Aoe": {"Key": 4}, "TimeStop": 7})";
    WriteSettings(damaged);
    Start();
    // Attack's key 20 is a valid code and is taken as written.
    EXPECT_EQ(input->GetKeyBindings().at("Attack"), 20);
    EXPECT_EQ(input->GetButtonBindings().at("Attack"), 9);
    EXPECT_EQ(input->GetKeyBindings().at("Dash"), 225) << "a key of another kind";
    EXPECT_EQ(input->GetAxisBindings().at("Dash"), 5);
    EXPECT_EQ(input->GetButtonBindings().count("Dash"), 0u);
    EXPECT_EQ(input->GetKeyBindings().at("Aoe"), 4);
    // Aoe has a key but neither a Button nor an Axis, so only its pad side falls back to the
    // default, 10.
    EXPECT_EQ(input->GetButtonBindings().at("Aoe"), 10) << "neither a button nor an axis";
    EXPECT_EQ(input->GetKeyBindings().at("TimeStop"), 44) << "not an object";
    EXPECT_EQ(input->GetButtonBindings().at("TimeStop"), 1);

    const std::vector<std::string> lines = workspace.TraceLines();
    const auto traced = [&lines](const std::string& text)
    { return std::find(lines.begin(), lines.end(), text) != lines.end(); };
    // Each trace line names the file, the action and the part that was refused, in the exact words
    // compared here.
    EXPECT_TRUE(traced("sys_InputSystem.json: Dash \"Key\" is \"Shift\"; its default binding is kept"));
    EXPECT_TRUE(traced("sys_InputSystem.json: Aoe \"Button\" or \"Axis\" is nothing; its default binding is kept"));
    EXPECT_TRUE(traced("sys_InputSystem.json: TimeStop binding is 7; its default binding is kept"));
    const std::filesystem::path aside = std::filesystem::path("localappdata/Quarrelwick/Saved") /
                                        (std::string(InputSystem::SettingsFile) + InputSystem::UnreadableSuffix);
    // The set-aside copy sits beside the settings file, named with UnreadableSuffix added, and
    // holds the damaged text unchanged.
    EXPECT_EQ(workspace.ReadText(aside), damaged);

    delete engine;
    engine = nullptr;
    EXPECT_EQ(workspace.ReadText(aside), damaged) << "the user's file survives the exit";
    // At exit the settings file is written fresh from the bindings in effect, read parts and
    // defaults together, while the copy stays.
    const std::string saved = SavedFile();
    EXPECT_NE(saved.find("\"Dash\": {\n        \"Key\": 225,\n        \"Axis\": 5\n    }"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"TimeStop\": {\n        \"Key\": 44,\n        \"Button\": 1\n    }"), std::string::npos)
        << saved;
}

TEST_F(InputSystemTest, KeyCodesOutOfRangeInTheFileAreUnbound)
{
    // Keys 2000000, -7, 512 and 600 lie outside SDL's key state, and buttons 99 and -3 and axis 77
    // lie outside SDL's ranges; each of these is left unbound. TimeStop's button 0 is valid.
    WriteSettings(R"({"Attack": {"Key": 2000000, "Button": 99}, "Dash": {"Key": -7, "Button": -3},
                     "Aoe": {"Key": 512, "Axis": 77}, "TimeStop": {"Key": 600, "Button": 0}})");
    Start();
    // Space and left mouse are the defaults of TimeStop and Attack; with those actions bound out
    // of range, pressing them triggers nothing.
    Key(SDL_SCANCODE_SPACE, true);
    Mouse(SDL_BUTTON_LEFT, true);
    Poll();
    EXPECT_FALSE(input->PlayerAttack());
    EXPECT_FALSE(input->PlayerDash());
    EXPECT_FALSE(input->PlayerAoe());
    EXPECT_FALSE(input->PlayerTimeStop());
    EXPECT_EQ(input->GetInputNameKeyboard("Attack"), "");
    // An unbound action has no name on either device.
    EXPECT_EQ(input->GetInputNameController("Attack"), "");

    Plug();
    input->Update(0.0f);
    pad->SetButton(SDL_CONTROLLER_BUTTON_A, true);
    Poll();
    ASSERT_TRUE(input->ControllerInput());
    EXPECT_FALSE(input->PlayerAttack());
    EXPECT_FALSE(input->PlayerDash());
    EXPECT_FALSE(input->PlayerAoe());
    // A, button 0, is TimeStop's binding from the file, so only it works; Aoe's out-of-range axis
    // also leaves no key to fall back on.
    EXPECT_TRUE(input->PlayerTimeStop());
}
