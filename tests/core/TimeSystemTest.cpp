/*
 * Tests the frame clock of TimeSystem, its clamp on long frames and its pause, the Ctrl+F
 * fast-forward toggle, how the Time component eases its scaler, and the ranges PRNG gives. The
 * fixture installs a clock that returns the fixture's own now, so each test moves time by
 * assigning now before calling Update. SetUp registers ComponentManager and TimeSystem with the
 * Engine, initialises at 1000 ms and keeps the shared FrameTime record. TearDown deletes the
 * engine and then clears the clock, so the lambda, which captures this, never outlives the
 * fixture.
 */
#include <cstdint>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "core/ComponentManager.h"
#include "core/Engine.h"
#include "core/Messages.h"
#include "core/PRNG.h"
#include "core/Time.h"
#include "core/TimeSystem.h"
#include "platform/InputCodes.h"
#include "platform/InputSystem.h"

#include "support/TempWorkspace.h"

namespace
{
// A TimeSystem driven by a clock the test sets.
class TimeSystemTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The clock has to be installed before Initialize, which reads it to take its starting
        // time.
        TimeSystem::SetClock([this] { return now; });
        engine = Engine::GetInstance();
        engine->AddSystem(ComponentManager::GetInstance());
        time = TimeSystem::GetInstance();
        engine->AddSystem(time);
        // This is set before Initialize, so 1000 ms becomes the point that the first interval is
        // measured from.
        now = 1000;
        time->Initialize();
        frame = TimeSystem::GetFrameTime();
    }
    void TearDown() override
    {
        delete engine;
        TimeSystem::SetClock(nullptr);
    }

    TempWorkspace workspace;
    std::uint64_t now = 0;
    Engine* engine = nullptr;
    TimeSystem* time = nullptr;
    FrameTime* frame = nullptr;
};
} // namespace

TEST_F(TimeSystemTest, FrameTimeIsTheIntervalBetweenTheTwoPreviousUpdatesCountedFromInitialisation)
{
    ASSERT_NE(frame, nullptr);
    // Initialised at 1000 ms of process time, which no frame is given.
    now = 1016;
    // Each dt reports the interval that ended at the update before. At 1016 the interval from
    // Initialize to the first update is 0, so dt is 0. At 1050 dt is 1016 - 1000 = 16 ms. At 1060
    // dt is 1050 - 1016 = 34 ms.
    time->Update(0.0f);
    EXPECT_EQ(frame->dt, 0.0f);
    now = 1050;
    time->Update(0.0f);
    EXPECT_FLOAT_EQ(frame->dt, 0.016f);
    now = 1060;
    time->Update(0.0f);
    EXPECT_FLOAT_EQ(frame->dt, 0.034f);
    EXPECT_FLOAT_EQ(frame->totalTime, 0.016f + 0.034f);
}

TEST_F(TimeSystemTest, AFrameLongerThanATenthOfASecondCountsAsATenth)
{
    // The updates fall at 1000, 1016, 3516, 3532, 3632 and 3648. Because dt lags one update, the
    // 2500 ms stall appears at 3532, clamped to 0.1. The exactly-100 ms interval appears at 3648,
    // unchanged.
    time->Update(0.0f);
    now += 16;
    time->Update(0.0f);
    now += 2500; // a stall
    time->Update(0.0f);
    EXPECT_FLOAT_EQ(frame->dt, 0.016f);
    now += 16;
    time->Update(0.0f);
    EXPECT_FLOAT_EQ(frame->dt, 0.1f);
    EXPECT_FLOAT_EQ(frame->totalTime, 0.016f + 0.1f);
    now += 100;
    time->Update(0.0f);
    EXPECT_FLOAT_EQ(frame->dt, 0.016f);
    now += 16;
    time->Update(0.0f);
    EXPECT_FLOAT_EQ(frame->dt, 0.1f) << "exactly a tenth stays as it is";
}

TEST_F(TimeSystemTest, PausedFramesKeepMeasuringButAddNoTotalTime)
{
    time->Update(0.0f);
    const float total = frame->totalTime;
    // With a scale of 0, dt is still measured from the clock, but nothing is added to totalTime.
    frame->timeScale = 0.0f;
    now += 20;
    time->Update(0.0f);
    now += 20;
    time->Update(0.0f);
    EXPECT_FLOAT_EQ(frame->dt, 0.02f);
    EXPECT_FLOAT_EQ(frame->totalTime, total);
}

TEST_F(TimeSystemTest, SecondInitializeKeepsTheExistingRecord)
{
    frame->timeScale = 0.0f;
    // Calling Initialize a second time neither replaces the FrameTime record nor resets its
    // timeScale.
    time->Initialize();
    EXPECT_EQ(TimeSystem::GetFrameTime(), frame);
    EXPECT_EQ(frame->timeScale, 0.0f);
}

TEST_F(TimeSystemTest, EasesAnEntityTimeScalerWithTheScaledFrameTime)
{
    ComponentManager* components = ComponentManager::GetInstance();
    Time* entityTime = new Time();
    entityTime->SetId(7);
    components->AddComponent(entityTime);
    EntityId live(7);
    components->HandleMessage(&live);

    // Two updates of 0.2 carry the scaler part of the way to 0.2. An update of 0 leaves it where
    // it is. The update of 0.5 passes the duration, so the scaler lands on the target, start takes
    // the target and elapsed goes back to 0.
    entityTime->SetTarget(0.2f);
    time->Update(0.2f);
    time->Update(0.2f);
    EXPECT_NEAR(entityTime->GetScaler(), 0.6f, 1e-5f);
    time->Update(0.0f); // paused: the ease stands still
    EXPECT_NEAR(entityTime->GetScaler(), 0.6f, 1e-5f);
    time->Update(0.5f);
    EXPECT_EQ(entityTime->GetScaler(), 0.2f);
    EXPECT_EQ(entityTime->start, 0.2f);
    EXPECT_EQ(entityTime->elapsed, 0.0f);
}

TEST(TimeComponentTest, LandingExactlyOnTheDurationGivesTheTargetWithoutAReset)
{
    Time time;
    time.SetTarget(0.2f);
    time.SetLerpTime(1.0f);
    // Two steps of 0.5 reach the duration of 1.0 exactly. The scaler equals the target, but start
    // keeps its earlier value of 1.0 and elapsed stays at 1.0, unlike the overshoot case above.
    time.Advance(0.5f);
    time.Advance(0.5f);
    EXPECT_EQ(time.GetScaler(), 0.2f);
    EXPECT_EQ(time.start, 1.0f);
    EXPECT_EQ(time.elapsed, 1.0f);
}

// An ease of no duration is done at once, on a paused update too: 0 / 0 made the scaler NaN for good, and every
// system multiplying its frame time by it then moved the entity to NaN.
TEST(TimeComponentTest, AZeroDurationGivesTheTargetAtOnceEvenWhilePaused)
{
    for (const float dt : {0.0f, 0.016f})
    {
        SCOPED_TRACE(dt);
        Time time;
        time.SetLerpTime(0.0f);
        time.SetTarget(0.2f);
        time.Advance(dt);
        EXPECT_EQ(time.GetScaler(), 0.2f);
        EXPECT_EQ(time.start, 0.2f);
        EXPECT_EQ(time.elapsed, 0.0f);
    }
}

TEST(TimeComponentTest, FreshAndClonedComponentsReportIdZero)
{
    Time time;
    EXPECT_EQ(time.GetId(), 0);
    EXPECT_EQ(time.GetName(), "Component");
    time.SetId(5);
    time.SetTarget(0.3f);
    // Clone copies the target but sets the id back to 0, so the copy is not tied to entity 5.
    Component* copy = time.Clone();
    EXPECT_EQ(copy->GetId(), 0);
    EXPECT_EQ(copy->GetType(), static_cast<int>(ComponentType::Time));
    EXPECT_EQ(static_cast<Time*>(copy)->GetTarget(), 0.3f);
    delete copy;
}

TEST(PRNGTest, RandomIntStaysBelowTheUpperBoundAndEqualBoundsGiveTheBound)
{
    std::srand(1);
    bool seen[3] = {};
    for (int i = 0; i < 2000; ++i)
    {
        // The upper bound is exclusive: RandomInt(0, 3) gives only 0, 1 and 2. When both bounds
        // are equal, the bound itself comes back.
        const int value = PRNG::RandomInt(0, 3);
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 2);
        seen[value] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
    EXPECT_EQ(PRNG::RandomInt(4, 4), 4);
    EXPECT_EQ(PRNG::RandomInt(-3, -1) < -1, true);
}

TEST(PRNGTest, RandomFloatStaysWithinTheBoundsAndRandStaysInTheClassicRange)
{
    std::srand(2);
    for (int i = 0; i < 2000; ++i)
    {
        const int raw = PRNG::Rand();
        ASSERT_GE(raw, 0);
        ASSERT_LE(raw, 32767);
        // Both bounds of RandomFloat are inclusive, and with equal bounds it returns that bound.
        const float value = PRNG::RandomFloat(-1.5f, 2.5f);
        ASSERT_GE(value, -1.5f);
        ASSERT_LE(value, 2.5f);
    }
    EXPECT_EQ(PRNG::RandomFloat(2.0f, 2.0f), 2.0f);
}

TEST_F(TimeSystemTest, CtrlFTogglesFastForwardButNotWhilePaused)
{
    InputSystem* input = InputSystem::GetInstance();
    engine->AddSystem(input);
    input->Initialize();
    // A key event goes through InputSystem, so the Ctrl held state that TimeSystem checks comes
    // from the input system's record, not from the message.
    const auto press = [&](SDL_Scancode key, Uint32 type)
    {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.scancode = key;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        input->HandleEvent(event);
    };
    InputMsg f(Scancode::F, static_cast<int>(InputState::Pressed));

    time->HandleMessage(&f); // F alone does nothing
    EXPECT_EQ(frame->timeScale, 1.0f);

    press(SDL_SCANCODE_LCTRL, SDL_KEYDOWN);
    time->HandleMessage(&f);
    // With Ctrl held, F switches timeScale between 1 and 2.5. A scale of 0, meaning paused, is
    // left as it is.
    EXPECT_EQ(frame->timeScale, 2.5f);
    time->HandleMessage(&f);
    EXPECT_EQ(frame->timeScale, 1.0f);

    frame->timeScale = 0.0f;
    time->HandleMessage(&f);
    EXPECT_EQ(frame->timeScale, 0.0f);
    // Ctrl is released so that the input system no longer records it as held after this test.
    press(SDL_SCANCODE_LCTRL, SDL_KEYUP);
}
