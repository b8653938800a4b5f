#include "core/FrameBenchmark.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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
    milliseconds.clear();
    milliseconds.reserve(static_cast<std::size_t>(frames));
}

bool FrameBenchmark::FrameDone()
{
    if (!IsOn())
        return false;
    const auto now = std::chrono::steady_clock::now();
    if (seen++ >= kWarmUp)
        milliseconds.push_back(std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
    if (static_cast<int>(milliseconds.size()) < frames)
        return false;
    std::vector<double> sorted = milliseconds;
    std::sort(sorted.begin(), sorted.end());
    const double mean = std::accumulate(sorted.begin(), sorted.end(), 0.0) / static_cast<double>(sorted.size());
    std::printf("benchmark: %d frames, mean %.3f ms/frame, median %.3f ms, slowest %.3f ms\n", frames, mean,
                sorted[sorted.size() / 2], sorted.back());
    std::fflush(stdout);
    return true;
}
