// Measures the frame time with a millisecond tick counter, from just before the first frame on and at most 0.1 s a
// frame, and eases the entities' Time scalers.
#pragma once

#include <cstdint>
#include <functional>

#include "core/FrameTime.h"
#include "core/System.h"

class TimeSystem : public SingletonSystem<TimeSystem>
{
public:
    TimeSystem();
    ~TimeSystem() override;

    bool Initialize() override;
    void Update(float dt) override;
    void Render() override {}
    bool HandleMessage(Message* message) override;

    // The process-wide record; null before the first Initialize.
    static FrameTime* GetFrameTime() { return frameTime; }

    // Tests replace SDL's tick counter with a clock of their own.
    using Clock = std::function<std::uint64_t()>;
    static void SetClock(Clock clock);

    // True for an input message that asks to toggle fast-forward; the input system installs it while it exists.
    static inline std::function<bool(Message*)> fastForwardRequested;

private:
    static std::uint64_t Now();

    static inline FrameTime* frameTime = nullptr;
    static inline Clock clock;
};
