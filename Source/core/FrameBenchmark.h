// Unpaced frame timing for benchmarks: asked for by "--benchmark <frames>" or QUARRELWICK_BENCHMARK=<frames>, it
// turns vsync and frame pacing off, times the frames after a warm-up, prints the figures and ends the run.
#pragma once

#include <chrono>
#include <vector>

class FrameBenchmark
{
public:
    // Reads the flag, then the environment variable; a missing or non-positive count leaves the game as it is.
    static void Configure(int argc, char** argv);
    static bool IsOn() { return frames > 0; }
    // Called at the end of every frame; true once the timed frames are done and the figures are printed.
    static bool FrameDone();

    // Frames run untimed first: the scene's first frames load and spawn.
    static constexpr int kWarmUp = 60;

private:
    static inline int frames = 0;
    static inline int seen = 0;
    static inline std::chrono::steady_clock::time_point last{};
    static inline std::vector<double> milliseconds;
};
