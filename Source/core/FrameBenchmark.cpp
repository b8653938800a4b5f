#include "core/FrameBenchmark.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <numeric>

namespace
{
int CountOf(const char* text)
{
    if (!text)
        return 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value > 0 && value < 1000000 ? static_cast<int>(value) : 0;
}
} // namespace

void FrameBenchmark::Configure(int argc, char** argv)
{
    frames = 0;
    for (int i = 1; i + 1 < argc; ++i)
    {
        if (std::strcmp(argv[i], "--benchmark") == 0)
            frames = CountOf(argv[i + 1]);
    }
    if (frames == 0)
        frames = CountOf(std::getenv("QUARRELWICK_BENCHMARK"));
    seen = 0;
    systemTotals.clear();
    milliseconds.clear();
    milliseconds.reserve(static_cast<std::size_t>(frames));
    reported = false;
    // A run that ends before its count (the window closed, a played game quit) still reports what it timed.
    static bool reportAtExit = false;
    if (frames > 0 && !reportAtExit)
    {
        reportAtExit = true;
        std::atexit(&FrameBenchmark::Report);
    }
}

void FrameBenchmark::AddSystemTime(const std::string& name, bool render, std::chrono::steady_clock::duration spent)
{
    const auto found = std::find_if(systemTotals.begin(), systemTotals.end(),
                                    [&](const SystemTotal& total) { return total.render == render && total.name == name; });
    if (found == systemTotals.end())
        systemTotals.push_back({name, render, spent});
    else
        found->spent += spent;
}

bool FrameBenchmark::FrameDone()
{
    if (!IsOn())
        return false;
    const auto now = std::chrono::steady_clock::now();
    // The first timed frame runs from this call on.
    if (seen == kWarmUp - 1)
        cpuStart = std::clock();
    if (seen++ >= kWarmUp)
        milliseconds.push_back(std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
    if (static_cast<int>(milliseconds.size()) < frames)
        return false;
    Report();
    return true;
}

double FrameBenchmark::SecondsInto(int frame)
{
    return std::accumulate(milliseconds.begin(), milliseconds.begin() + frame, 0.0) / 1000.0;
}

void FrameBenchmark::Report()
{
    if (reported || milliseconds.empty())
        return;
    reported = true;
    const int timed = static_cast<int>(milliseconds.size());
    std::vector<double> sorted = milliseconds;
    std::sort(sorted.begin(), sorted.end());
    const double mean = std::accumulate(sorted.begin(), sorted.end(), 0.0) / static_cast<double>(sorted.size());
    // The process's processor time over all its threads (the GL's rasterizer threads too): on a busy machine the
    // work a frame asks for, where the wall time also holds the waits for a turn on a core.
    const double cpu = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC / timed;
    std::printf("benchmark: %d frames, mean %.3f ms/frame, median %.3f ms, slowest %.3f ms, cpu %.3f ms/frame\n",
                timed, mean, sorted[sorted.size() / 2], sorted.back(), cpu);
    // The heaviest stretch of a long run (a played game's busiest moment): single slow frames are hitches, this
    // is the load the frame budget has to carry.
    if (timed >= kHeaviestWindow)
    {
        double sum = std::accumulate(milliseconds.begin(), milliseconds.begin() + kHeaviestWindow, 0.0);
        double heaviest = sum;
        int heaviestEnd = kHeaviestWindow;
        for (int i = kHeaviestWindow; i < timed; ++i)
        {
            sum += milliseconds[static_cast<std::size_t>(i)] - milliseconds[static_cast<std::size_t>(i - kHeaviestWindow)];
            if (sum > heaviest)
            {
                heaviest = sum;
                heaviestEnd = i + 1;
            }
        }
        const auto window = milliseconds.begin() + (heaviestEnd - kHeaviestWindow);
        std::printf("benchmark: heaviest %d frames mean %.3f ms/frame, ending %.1f s into the timed frames, "
                    "slowest of them %.3f ms\n",
                    kHeaviestWindow, heaviest / kHeaviestWindow, SecondsInto(heaviestEnd),
                    *std::max_element(window, window + kHeaviestWindow));
        // A scene load or a shader built on first use is one long frame that can carry a window's mean alone; the
        // window with the highest median is the heaviest stretch of ordinary frames.
        double heaviestMedian = 0.0;
        int medianEnd = kHeaviestWindow;
        std::vector<double> stretch(kHeaviestWindow);
        for (int end = kHeaviestWindow; end <= timed; ++end)
        {
            std::copy(milliseconds.begin() + (end - kHeaviestWindow), milliseconds.begin() + end, stretch.begin());
            std::nth_element(stretch.begin(), stretch.begin() + kHeaviestWindow / 2, stretch.end());
            if (stretch[kHeaviestWindow / 2] > heaviestMedian)
            {
                heaviestMedian = stretch[kHeaviestWindow / 2];
                medianEnd = end;
            }
        }
        const auto steady = milliseconds.begin() + (medianEnd - kHeaviestWindow);
        std::printf("benchmark: heaviest %d frames by median %.3f ms/frame (mean %.3f), ending %.1f s into the "
                    "timed frames\n",
                    kHeaviestWindow, heaviestMedian,
                    std::accumulate(steady, steady + kHeaviestWindow, 0.0) / kHeaviestWindow, SecondsInto(medianEnd));
    }
    // Systems under a hundredth of a millisecond per frame are left out.
    for (const SystemTotal& total : systemTotals)
    {
        const double perFrame =
            std::chrono::duration<double, std::milli>(total.spent).count() / static_cast<double>(timed);
        if (perFrame >= 0.01)
            std::printf("benchmark:   %s %s %.3f ms/frame\n", total.name.c_str(), total.render ? "render" : "update",
                        perFrame);
    }
    std::fflush(stdout);
}
