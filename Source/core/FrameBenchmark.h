// Unpaced frame timing for benchmarks: asked for by "--benchmark <frames>" or QUARRELWICK_BENCHMARK=<frames>, it
// turns vsync and frame pacing off, times the frames after a warm-up, prints the figures and ends the run (or
// prints them at exit when the run ends first).
#pragma once

#include <chrono>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

class FrameBenchmark
{
public:
    // Reads the flag, then the environment variable; a missing or non-positive count leaves the game as it is.
    static void Configure(int argc, char** argv);
    static bool IsOn() { return frames > 0; }
    // Called at the end of every frame; true once the timed frames are done and the figures are printed.
    static bool FrameDone();
    // Adds the time one system's Update or Render took to its total over the timed frames; printed with the
    // figures, so a run shows where its frame goes.
    static void AddSystemTime(const std::string& name, bool render, std::chrono::steady_clock::duration spent);
    static bool IsTiming() { return IsOn() && seen >= kWarmUp; }
    // Prints the figures of the frames timed so far, once.
    static void Report();

    // A run of frames: where it ends (one past its last frame) and its figure in milliseconds.
    struct Stretch
    {
        int end = 0;
        double milliseconds = 0.0;
    };
    // The window frames in a row with the highest mean, and those with the highest median; the earliest wins a
    // tie. Fewer frames than the window give an empty stretch.
    static Stretch HeaviestByMean(const std::vector<double>& milliseconds, int window);
    static Stretch HeaviestByMedian(const std::vector<double>& milliseconds, int window);
    // Each system's time per frame over the timed frames first to end - 1, as "<system> update" or "<system>
    // render", in the engine's system order. A frame not yet done counts for nothing.
    static std::vector<std::pair<std::string, double>> SystemTimes(int first, int end);

    // Frames run untimed first: the scene's first frames load and spawn.
    static constexpr int kWarmUp = 60;
    // Frames in the stretch reported as the run's heaviest.
    static constexpr int kHeaviestWindow = 120;

private:
    // Seconds of timed frames up to (not including) the given frame.
    static double SecondsInto(int frame);
    // SystemTimes, a line each; those under a hundredth of a millisecond per frame are left out.
    static void PrintSystemTimes(int first, int end, const char* indent);
    static inline int frames = 0;
    static inline int seen = 0;
    static inline bool reported = false;
    static inline std::chrono::steady_clock::time_point last{};
    static inline std::vector<double> milliseconds;
    // Processor time when the timed frames began.
    static inline std::clock_t cpuStart = 0;
    // A system's Update or Render; its times are in shares.
    struct TimedSystem
    {
        std::string name;
        bool render;
    };
    // In the order first seen: the engine's system order.
    static inline std::vector<TimedSystem> timedSystems;
    // Every timed frame's system times, frame after frame: frame i's are shares[shareStarts[i]] up to the next
    // frame's start. Kept so that the heaviest stretch can say where its frames went, not only the whole run.
    struct Share
    {
        unsigned short system;
        float milliseconds;
    };
    static inline std::vector<Share> shares;
    static inline std::vector<std::size_t> shareStarts;
};
