/*
 * Tests the camera system without a window: an engine holds the message, input, camera and time
 * systems plus a recorder that logs every camera matrix message. SetUp adds the systems, starts
 * SDL's event subsystem and only then initializes input, camera and time, in that order. The clock
 * is pinned at 1000 and each frame is 1/60 s. Tests press keys through SDL events, call the
 * camera's Update directly through Frame, and check what it broadcast along with its zoom,
 * position and follow state.
 */
#include <cmath>
#include <utility>
#include <vector>

#include <SDL2/SDL.h>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "core/Engine.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "core/TimeSystem.h"
#include "graphics/CameraSystem.h"
#include "platform/InputCodes.h"
#include "platform/InputSystem.h"
#include "support/TempWorkspace.h"

namespace
{
using Matrix = std::pair<int, glm::mat4>;

// Keeps every camera matrix message it receives, with its type id.
class MatrixRecorder : public System
{
public:
    // Holds a reference, so the vector must outlive the recorder; the fixture's log does for the
    // whole test.
    explicit MatrixRecorder(std::vector<Matrix>& log) : log(log) {}
    bool Initialize() override { return true; }
    void Update(float) override {}
    void Render() override {}
    // The four checks are separate ifs, not else-ifs, so a message matching more than one kind is
    // logged once for each. The result is false for every message.
    bool HandleMessage(Message* message) override
    {
        if (const CameraViewMsg* view = MessageAs<CameraViewMsg>(message))
            log.emplace_back(view->GetType(), view->view);
        if (const CamOrthView* orthoView = MessageAs<CamOrthView>(message))
            log.emplace_back(orthoView->GetType(), orthoView->view);
        if (const CameraProjMsg* projection = MessageAs<CameraProjMsg>(message))
            log.emplace_back(projection->GetType(), projection->projection);
        if (const CameraOrthoMsg* ortho = MessageAs<CameraOrthoMsg>(message))
            log.emplace_back(ortho->GetType(), ortho->projection);
        return false;
    }

private:
    std::vector<Matrix>& log;
};

// glm indexes column first. Each of the 16 elements gets its own 1e-4 check, and a failure reports
// the element as column,row.
void ExpectMatrixNear(const glm::mat4& actual, const glm::mat4& expected)
{
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            EXPECT_NEAR(actual[column][row], expected[column][row], 1e-4f) << column << "," << row;
}

// The camera with the input and time systems it reads, and no window: the aspect is the platform's 16:9.
class CameraSystemTest : public testing::Test
{
protected:
    // The fixed clock makes every time read return 1000, so frame timing comes only from the dt
    // set below.
    void SetUp() override
    {
        TimeSystem::SetClock([] { return std::uint64_t{1000}; });
        engine = Engine::GetInstance();
        engine->AddSystem(MessageSystem::GetInstance());
        input = InputSystem::GetInstance();
        engine->AddSystem(input);
        camera = CameraSystem::GetInstance();
        engine->AddSystem(camera);
        time = TimeSystem::GetInstance();
        engine->AddSystem(time);
        engine->AddSystem(new MatrixRecorder(log));
        // An ASSERT in SetUp ends SetUp, so if SDL fails none of the systems are initialized.
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        input->Initialize();
        camera->Initialize();
        time->Initialize();
        frame = TimeSystem::GetFrameTime();
        // Set after the time system's Initialize, so this value is the one every Frame uses.
        frame->dt = 1.0f / 60.0f;
    }
    void TearDown() override
    {
        delete engine;
        SDL_Quit();
        TimeSystem::SetClock(nullptr);
    }

    void Key(int scancode, bool down)
    {
        // Zero-initialized, so every event field not set below is zero.
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
        // Each key in a poll of its own, as keys pressed frames apart arrive.
        input->BeginEvents();
        input->HandleEvent(event);
    }
    // One camera update at the frame's time scale, returning what it broadcast.
    std::vector<Matrix> Frame()
    {
        // Clearing first means the result holds only this update's broadcasts. Passing scaled time
        // lets tests set timeScale to 0 and see which parts run on unscaled time.
        log.clear();
        camera->Update(frame->dt * frame->timeScale);
        return log;
    }

    TempWorkspace workspace;
    Engine* engine = nullptr;
    InputSystem* input = nullptr;
    CameraSystem* camera = nullptr;
    TimeSystem* time = nullptr;
    FrameTime* frame = nullptr;
    std::vector<Matrix> log;
};
} // namespace

TEST_F(CameraSystemTest, FirstUpdateBroadcastsTheFourMatricesInOrderAndAStillFrameSendsNone)
{
    EXPECT_FLOAT_EQ(camera->GetAspect(), 1280.0f / 720.0f);
    const std::vector<Matrix> first = Frame();
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0].first, static_cast<int>(MessageType::CameraViewMsg));
    EXPECT_EQ(first[1].first, static_cast<int>(MessageType::CamOrthView));
    EXPECT_EQ(first[2].first, static_cast<int>(MessageType::CameraProjMsg));
    EXPECT_EQ(first[3].first, static_cast<int>(MessageType::CameraOrthoMsg));

    const float aspect = 1280.0f / 720.0f;
    // The eye sits at the default height of 135 over the origin, looking down the negative z axis
    // with y up.
    ExpectMatrixNear(first[0].second, glm::lookAt(glm::vec3(0, 0, 135), glm::vec3(0, 0, 134), glm::vec3(0, 1, 0)));
    ExpectMatrixNear(first[1].second, glm::scale(glm::mat4(1.0f), glm::vec3(aspect, aspect, 1.0f)));
    ExpectMatrixNear(first[2].second, glm::perspective(1.5707964f, aspect, 0.001f, 2000.0f));
    // The orthographic projection spans the 1280 x 720 platform size in pixels, centred on the
    // origin.
    ExpectMatrixNear(first[3].second, glm::ortho(-640.0f, 640.0f, -360.0f, 360.0f, -1.0f, 1.0f));

    // At height zoom the visible half-height of the play plane is the zoom itself.
    const glm::vec4 top = first[2].second * first[0].second * glm::vec4(0.0f, 135.0f, 0.0f, 1.0f);
    EXPECT_NEAR(top.y / top.w, 1.0f, 1e-4f);

    // With nothing moved or zoomed, the second update broadcasts nothing.
    EXPECT_TRUE(Frame().empty());
}

TEST_F(CameraSystemTest, ZoomKeysUseUnscaledTimeAndAreClamped)
{
    Frame();
    frame->timeScale = 0.0f; // paused: the zoom keys still work
    Key(SDL_SCANCODE_EQUALS, true);
    for (int i = 0; i < 30; ++i)
        Frame();
    // 135 rises to 160 over 30 frames of 1/60 s, which is 25 units in half a second, or 50 units a
    // second.
    EXPECT_NEAR(camera->GetZoom(), 160.0f, 1e-3f);
    for (int i = 0; i < 90; ++i)
        Frame();
    EXPECT_EQ(camera->GetZoom(), 200.0f);
    EXPECT_TRUE(Frame().empty()) << "held at the limit, nothing changes";

    Key(SDL_SCANCODE_EQUALS, false);
    Key(SDL_SCANCODE_MINUS, true);
    // 600 frames is 10 s at 50 units a second, enough to run from 200 down past the lower limit of
    // 20.
    for (int i = 0; i < 600; ++i)
        Frame();
    EXPECT_EQ(camera->GetZoom(), 20.0f);
}

TEST_F(CameraSystemTest, SetZoomIsClampedOnlyByTheNextUpdateAndResetZoomBroadcasts)
{
    Frame();
    frame->dt = 0.2f;
    // 135 - 1000 * 0.2 = -65: a positive argument lowers the zoom by its value times dt. The
    // result is returned unclamped.
    EXPECT_NEAR(camera->SetZoom(1000.0f), -65.0f, 1e-3f);
    EXPECT_LT(camera->GetZoom(), 20.0f);
    Frame();
    EXPECT_EQ(camera->GetZoom(), 20.0f);

    camera->ResetZoom();
    EXPECT_EQ(camera->GetZoom(), 135.0f);
    // The reset zoom is a change, so the next update sends all four matrices again.
    EXPECT_EQ(Frame().size(), 4u);
}

TEST_F(CameraSystemTest, CtrlPTogglesFreeModeWhereTheArrowsMoveTwoUnitsPerSecond)
{
    Frame();
    InputMsg ctrlP(SDL_SCANCODE_P, static_cast<int>(InputState::Pressed));
    // Without Control the message is only swallowed.
    EXPECT_TRUE(camera->HandleMessage(&ctrlP));
    EXPECT_TRUE(camera->IsFollowing());

    Key(SDL_SCANCODE_LCTRL, true);
    // Held does not toggle free mode; only Pressed with Control down does.
    InputMsg heldP(SDL_SCANCODE_P, static_cast<int>(InputState::Held));
    EXPECT_TRUE(camera->HandleMessage(&heldP));
    EXPECT_TRUE(camera->IsFollowing());
    EXPECT_TRUE(camera->HandleMessage(&ctrlP));
    EXPECT_FALSE(camera->IsFollowing());
    EXPECT_EQ(camera->GetFollowTarget(), "");

    Key(SDL_SCANCODE_UP, true);
    Key(SDL_SCANCODE_RIGHT, true);
    frame->timeScale = 0.0f; // free movement runs on unscaled time too
    const std::vector<Matrix> moved = Frame();
    // The diagonal is normalized: 2 units a second over 1/60 s, times 1/sqrt(2) on each axis.
    const float step = 2.0f / 60.0f * 0.70710678f;
    EXPECT_NEAR(camera->GetPosition().x, step, 1e-6f);
    EXPECT_NEAR(camera->GetPosition().y, step, 1e-6f);
    ASSERT_EQ(moved.size(), 4u);
    ExpectMatrixNear(moved[0].second,
                     glm::lookAt(glm::vec3(step, step, 135), glm::vec3(step, step, 134), glm::vec3(0, 1, 0)));

    Key(SDL_SCANCODE_RIGHT, false);
    Key(SDL_SCANCODE_LEFT, true);
    Key(SDL_SCANCODE_UP, false);
    Frame();
    // Left alone is not diagonal, so x moves back the full 2/60 while y keeps its earlier value.
    EXPECT_NEAR(camera->GetPosition().x, step - 2.0f / 60.0f, 1e-6f);
    EXPECT_NEAR(camera->GetPosition().y, step, 1e-6f);

    EXPECT_TRUE(camera->HandleMessage(&ctrlP));
    EXPECT_TRUE(camera->IsFollowing());
    // Toggling back restores following and names "Player" as the target again.
    EXPECT_EQ(camera->GetFollowTarget(), "Player");
}

TEST_F(CameraSystemTest, ScreenResizeTakesTheViewportAspectAndBroadcastsAtTheNextUpdate)
{
    Frame();
    ScreenResize resize(1920.0f, 1080.0f);
    // The resize message is not swallowed. 1920 x 1080 gives the same 16:9 aspect, yet the next
    // update still sends all four matrices.
    EXPECT_FALSE(camera->HandleMessage(&resize));
    EXPECT_FLOAT_EQ(camera->GetAspect(), 1.7777778f);
    const std::vector<Matrix> sent = Frame();
    ASSERT_EQ(sent.size(), 4u);
    ExpectMatrixNear(sent[2].second, glm::perspective(1.5707964f, 1.7777778f, 0.001f, 2000.0f));

    ScreenResize narrow(1000.0f, 1000.0f);
    camera->HandleMessage(&narrow);
    const std::vector<Matrix> square = Frame();
    ASSERT_EQ(square.size(), 4u);
    // A square viewport gives aspect 1, so the orthographic view scale becomes the identity.
    ExpectMatrixNear(square[1].second, glm::mat4(1.0f));
}

TEST_F(CameraSystemTest, WithoutAPlayerFollowingHoldsPositionAndHeight)
{
    Frame();
    Key(SDL_SCANCODE_MINUS, true);
    const std::vector<Matrix> sent = Frame();
    EXPECT_LT(camera->GetZoom(), 135.0f);
    // With no Player entity, the eye stays at the origin and at height 135 even though the zoom
    // went down.
    EXPECT_EQ(camera->GetPosition(), glm::vec3(0.0f, 0.0f, 135.0f));
    EXPECT_TRUE(sent.size() == 4u) << "the zoom changed, so the matrices go out";
}
