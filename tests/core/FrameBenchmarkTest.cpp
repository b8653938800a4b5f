/*
 * Checks FrameBenchmark's two searches for the heaviest run of frames and its per-system timing.
 * The parameterised suite feeds frame times and a window length to HeaviestByMean and
 * HeaviestByMedian and compares the end and the figure each returns. The second test drives a
 * timed run through Configure, AddSystemTime and FrameDone, then reads per-system means back with
 * SystemTimes.
 */
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/FrameBenchmark.h"

namespace
{
using Times = std::vector<double>;

// One table row: the frame times, the window length, and for each search the expected end (one
// past the window's last frame) and its figure; an end of 0 with a figure of 0 means no window was
// found.
struct StretchCase
{
    const char* name;
    Times milliseconds;
    int window;
    int meanEnd;
    double mean;
    int medianEnd;
    double median;
};

class FrameBenchmarkStretchTest : public testing::TestWithParam<StretchCase>
{
};

// In the first row, frames 0 to 2 win the mean with (1 + 31 + 1) / 3 = 11 and end at 3; frames 1
// to 3 also give 11, but the earlier window wins. The best median is 4, first reached by frames 4
// to 6 ({1, 4, 4}), which end at 7.
TEST_P(FrameBenchmarkStretchTest, FindsTheHeaviestWindowByMeanAndByMedian)
{
    const StretchCase& row = GetParam();
    const FrameBenchmark::Stretch byMean = FrameBenchmark::HeaviestByMean(row.milliseconds, row.window);
    const FrameBenchmark::Stretch byMedian = FrameBenchmark::HeaviestByMedian(row.milliseconds, row.window);
    EXPECT_EQ(byMean.end, row.meanEnd);
    EXPECT_DOUBLE_EQ(byMean.milliseconds, row.mean);
    EXPECT_EQ(byMedian.end, row.medianEnd);
    EXPECT_DOUBLE_EQ(byMedian.milliseconds, row.median);
}

// One long frame (a scene load) carries a window's mean; the median finds the stretch of ordinary heavy frames.
INSTANTIATE_TEST_SUITE_P(
    Rows, FrameBenchmarkStretchTest,
    testing::Values(
        StretchCase{"OneLongFrameWinsTheMeanNotTheMedian", {1, 31, 1, 1, 1, 4, 4, 4, 1}, 3, 3, 11.0, 7, 4.0},
        StretchCase{"EvenFramesTheEarliestWindowWins", {2, 2, 2, 2, 2}, 3, 3, 2.0, 3, 2.0},
        StretchCase{"AWindowAsLongAsTheRun", {1, 5, 3}, 3, 3, 3.0, 3, 3.0},
        StretchCase{"FewerFramesThanTheWindow", {9, 9}, 3, 0, 0.0, 0, 0.0},
        StretchCase{"NoWindow", {1, 2, 3}, 0, 0, 0.0, 0, 0.0}),
    [](const testing::TestParamInfo<StretchCase>& info) { return std::string(info.param.name); });

// The engine adds each system's time to the frame being timed; a window's figures are those frames' alone, and a
// frame cut short by the end of the run counts for nothing.
TEST(FrameBenchmarkTest, SystemTimesAreTheChosenFramesOwn)
{
    // The 3 after --benchmark is the number of timed frames: FrameDone returns true only on the
    // third. Frames before timing starts must not end the run.
    const char* argv[] = {"quarrelwick", "--benchmark", "3"};
    FrameBenchmark::Configure(3, const_cast<char**>(argv));
    while (!FrameBenchmark::IsTiming())
        ASSERT_FALSE(FrameBenchmark::FrameDone());

    using std::chrono::milliseconds;
    // Each frame lists (milliseconds, system index) pairs; index 1 is Graphics and is passed as
    // true, so it is kept as render time and Behavior as update time.
    const std::vector<std::vector<std::pair<int, int>>> frames = {{{1, 0}, {2, 1}}, {{3, 0}}, {{5, 0}, {4, 1}}};
    const char* names[] = {"Behavior", "Graphics"};
    for (std::size_t f = 0; f < frames.size(); ++f)
    {
        for (const auto& [spent, system] : frames[f])
            FrameBenchmark::AddSystemTime(names[system], system == 1, milliseconds(spent));
        // Stdout is captured around FrameDone so whatever it prints stays out of the test output.
        testing::internal::CaptureStdout();
        EXPECT_EQ(FrameBenchmark::FrameDone(), f + 1 == frames.size());
        testing::internal::GetCapturedStdout();
    }
    // Time added after the last timed frame belongs to no frame and must not change the figures
    // below.
    FrameBenchmark::AddSystemTime("Behavior", false, milliseconds(100));

    using Named = std::vector<std::pair<std::string, double>>;
    // SystemTimes gives each system's mean over frames [first, end): Behavior (1 + 3 + 5) / 3 = 3
    // and Graphics (2 + 0 + 4) / 3 = 2; frames 1 and 2 give 4 and 2; frame 1 alone gives 3 and 0;
    // a range past the run gives nothing.
    EXPECT_EQ(FrameBenchmark::SystemTimes(0, 3), (Named{{"Behavior update", 3.0}, {"Graphics render", 2.0}}));
    EXPECT_EQ(FrameBenchmark::SystemTimes(1, 3), (Named{{"Behavior update", 4.0}, {"Graphics render", 2.0}}));
    EXPECT_EQ(FrameBenchmark::SystemTimes(1, 2), (Named{{"Behavior update", 3.0}, {"Graphics render", 0.0}}));
    EXPECT_TRUE(FrameBenchmark::SystemTimes(3, 9).empty());
}
} // namespace
