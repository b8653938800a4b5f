#include "core/Time.h"

#include "core/Stream.h"

void Time::Advance(float dt)
{
    elapsed += dt;
    const float fraction = elapsed / lerpDuration;
    scaler = fraction == 1.0f ? target : start + (target - start) * fraction;
    if (elapsed > lerpDuration)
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
