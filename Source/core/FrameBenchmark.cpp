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
    timedSystems.clear();
    milliseconds.clear();
    milliseconds.reserve(static_cast<std::size_t>(frames));
    shares.clear();
    shareStarts.assign(1, 0);
    // Room for a long run's frames up front, so that a timed frame does not stop to move them.
    shares.reserve(static_cast<std::size_t>(std::min(frames, 60000)) * 32);
    shareStarts.reserve(static_cast<std::size_t>(frames) + 1);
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
    const auto found = std::find_if(timedSystems.begin(), timedSystems.end(),
                                    [&](const TimedSystem& system) { return system.render == render && system.name == name; });
    const auto index = static_cast<unsigned short>(found - timedSystems.begin());
    if (found == timedSystems.end())
        timedSystems.push_back({name, render});
    shares.push_back({index, std::chrono::duration<float, std::milli>(spent).count()});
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
    {
        milliseconds.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        shareStarts.push_back(shares.size());
    }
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
        const Stretch heaviest = HeaviestByMean(milliseconds, kHeaviestWindow);
        const auto window = milliseconds.begin() + (heaviest.end - kHeaviestWindow);
        std::printf("benchmark: heaviest %d frames mean %.3f ms/frame, ending %.1f s into the timed frames, "
                    "slowest of them %.3f ms\n",
                    kHeaviestWindow, heaviest.milliseconds, SecondsInto(heaviest.end),
                    *std::max_element(window, window + kHeaviestWindow));
        // A scene load or a shader built on first use is one long frame that can carry a window's mean alone; the
        // window with the highest median is the heaviest stretch of ordinary frames, and where its time goes is
        // what a heavy moment costs.
        const Stretch steady = HeaviestByMedian(milliseconds, kHeaviestWindow);
        const auto steadyStart = milliseconds.begin() + (steady.end - kHeaviestWindow);
        std::printf("benchmark: heaviest %d frames by median %.3f ms/frame (mean %.3f), ending %.1f s into the "
                    "timed frames\n",
                    kHeaviestWindow, steady.milliseconds,
                    std::accumulate(steadyStart, steadyStart + kHeaviestWindow, 0.0) / kHeaviestWindow,
                    SecondsInto(steady.end));
        PrintSystemTimes(steady.end - kHeaviestWindow, steady.end, "    ");
        std::printf("benchmark:   the whole run:\n");
    }
    PrintSystemTimes(0, timed, "  ");
    std::fflush(stdout);
}

FrameBenchmark::Stretch FrameBenchmark::HeaviestByMean(const std::vector<double>& milliseconds, int window)
{
    const int count = static_cast<int>(milliseconds.size());
    if (window <= 0 || count < window)
        return {};
    double sum = std::accumulate(milliseconds.begin(), milliseconds.begin() + window, 0.0);
    double heaviest = sum;
    int heaviestEnd = window;
    for (int i = window; i < count; ++i)
    {
        sum += milliseconds[static_cast<std::size_t>(i)] - milliseconds[static_cast<std::size_t>(i - window)];
        if (sum > heaviest)
        {
            heaviest = sum;
            heaviestEnd = i + 1;
        }
    }
    return {heaviestEnd, heaviest / window};
}

FrameBenchmark::Stretch FrameBenchmark::HeaviestByMedian(const std::vector<double>& milliseconds, int window)
{
    const int count = static_cast<int>(milliseconds.size());
    if (window <= 0 || count < window)
        return {};
    Stretch heaviest{window, -1.0};
    std::vector<double> stretch(static_cast<std::size_t>(window));
    const auto middle = stretch.begin() + window / 2;
    for (int end = window; end <= count; ++end)
    {
        std::copy(milliseconds.begin() + (end - window), milliseconds.begin() + end, stretch.begin());
        std::nth_element(stretch.begin(), middle, stretch.end());
        if (*middle > heaviest.milliseconds)
            heaviest = {end, *middle};
    }
    return heaviest;
}

std::vector<std::pair<std::string, double>> FrameBenchmark::SystemTimes(int first, int end)
{
    std::vector<std::pair<std::string, double>> times;
    const int done = static_cast<int>(shareStarts.size()) - 1;
    first = std::clamp(first, 0, done);
    end = std::clamp(end, first, done);
    if (end == first)
        return times;
    std::vector<double> spent(timedSystems.size(), 0.0);
    for (std::size_t i = shareStarts[static_cast<std::size_t>(first)]; i < shareStarts[static_cast<std::size_t>(end)]; ++i)
        spent[shares[i].system] += shares[i].milliseconds;
    for (std::size_t s = 0; s < timedSystems.size(); ++s)
        times.emplace_back(timedSystems[s].name + (timedSystems[s].render ? " render" : " update"),
                           spent[s] / static_cast<double>(end - first));
    return times;
}

void FrameBenchmark::PrintSystemTimes(int first, int end, const char* indent)
{
    for (const auto& [name, perFrame] : SystemTimes(first, end))
    {
        if (perFrame >= 0.01)
            std::printf("benchmark: %s%s %.3f ms/frame\n", indent, name.c_str(), perFrame);
    }
}
