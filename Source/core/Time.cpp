#include "core/Time.h"

#include "core/Stream.h"

void Time::Advance(float dt)
{
    elapsed += dt;
    // An ease of no duration is done at once; 0 / 0 on a paused update would make the scaler NaN for good.
    const bool done = elapsed > lerpDuration || lerpDuration <= 0.0f;
    const float fraction = done ? 1.0f : elapsed / lerpDuration;
    scaler = fraction == 1.0f ? target : start + (target - start) * fraction;
    if (done)
    {
        scaler = target;
        start = target;
        elapsed = 0.0f;
    }
}

void Time::Write(Stream& stream)
{
    stream.BeginObject("time");
    stream.Pop();
}
