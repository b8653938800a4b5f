// The frame-time record kept by the TimeSystem and read by the engine loop and scripts.
#pragma once

#include <cstdint>

struct FrameTime
{
    float dt = 0.0f;          // last frame time in seconds, unscaled
    float timeScale = 1.0f;   // 1 normal, 0 paused, 2.5 fast-forward
    float totalTime = 0.0f;   // unscaled seconds of the frames whose scale was not 0
    std::uint64_t lastTicks = 0;
    std::uint64_t ticks = 0;
};
