/*
 * Checks the pure helpers of PlatformSystem against tables of inputs. FitViewport should return
 * the largest centred 16:9 rectangle that fits a window. PaceDelay should return how long to wait
 * before a frame, and advance the due time it is given by reference.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "platform/PlatformSystem.h"

TEST(PlatformViewportFitTest, LargestCentredSixteenByNine)
{
    struct Case
    {
        int width, height;
        PlatformSystem::Viewport expected;
    };
    // Each row traces the fit. At 2560 x 1080 the height limits: 1080 * 16 / 9 = 1920 wide, so x =
    // (2560 - 1920) / 2 = 320. At 1000 x 800 the width limits: 1000 * 9 / 16 = 562.5, which
    // truncates to 562, so y = (800 - 562) / 2 = 119.
    const std::vector<Case> cases = {
        {1280, 720, {0, 0, 1280, 720}},
        {1920, 1080, {0, 0, 1920, 1080}},
        {2560, 1080, {320, 0, 1920, 1080}},
        {1920, 1200, {0, 60, 1920, 1080}},
        {1024, 768, {0, 96, 1024, 576}},
        {1000, 800, {0, 119, 1000, 562}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const PlatformSystem::Viewport fit = PlatformSystem::FitViewport(c.width, c.height);
        EXPECT_EQ(fit.x, c.expected.x);
        EXPECT_EQ(fit.y, c.expected.y);
        EXPECT_EQ(fit.width, c.expected.width);
        EXPECT_EQ(fit.height, c.expected.height);
    }
}

TEST(PlatformFramePacingTest, WaitsOutTheFrameAndStartsAfreshWhenFarBehind)
{
    struct Case
    {
        const char* what;
        std::uint64_t now, due, period;
        std::uint64_t wait, nextDue;
    };
    // A due time of 0 starts the schedule at now + period. A frame later than due, but by less
    // than a period, keeps the old cadence (5100 becomes 5200). A frame a whole period late
    // restarts from now (5200 becomes 5300).
    const std::vector<Case> cases = {
        {.what = "first frame starts the schedule", .now = 5000, .due = 0, .period = 100, .wait = 0, .nextDue = 5100},
        {.what = "early frame waits for its due time",
         .now = 5030,
         .due = 5100,
         .period = 100,
         .wait = 70,
         .nextDue = 5200},
        {.what = "frame on time does not wait", .now = 5100, .due = 5100, .period = 100, .wait = 0, .nextDue = 5200},
        {.what = "slightly late frame keeps the schedule",
         .now = 5150,
         .due = 5100,
         .period = 100,
         .wait = 0,
         .nextDue = 5200},
        {.what = "frame a whole period late starts again",
         .now = 5200,
         .due = 5100,
         .period = 100,
         .wait = 0,
         .nextDue = 5300},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::uint64_t due = c.due;
        EXPECT_EQ(PlatformSystem::PaceDelay(c.now, due, c.period), c.wait);
        EXPECT_EQ(due, c.nextDue);
    }
}
