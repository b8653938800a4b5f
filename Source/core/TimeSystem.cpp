#include "core/TimeSystem.h"

#include <algorithm>

#include <SDL2/SDL_timer.h>

#include "core/ComponentManager.h"
#include "core/Message.h"
#include "core/Messages.h"
#include "core/Time.h"

namespace
{
constexpr float kFastForward = 2.5f;
// Longer frames (a scene load, a stall) reach the systems as this, so nothing tunnels or jumps.
constexpr float kMaxFrameTime = 0.1f;
} // namespace

TimeSystem::TimeSystem()
{
    name = "TimeSystem";
}

TimeSystem::~TimeSystem()
{
    delete frameTime;
    frameTime = nullptr;
}

void TimeSystem::SetClock(Clock newClock)
{
    clock = std::move(newClock);
}

std::uint64_t TimeSystem::Now()
{
    return clock ? clock() : SDL_GetTicks64();
}

bool TimeSystem::Initialize()
{
    if (!frameTime)
    {
        frameTime = new FrameTime();
        frameTime->ticks = Now();
        // The timer starts here, after the start-up scene has loaded and just before the first frame: the time
        // since the process started is no frame's time.
        frameTime->lastTicks = frameTime->ticks;
    }
    return true;
}

void TimeSystem::Update(float dt)
{
    if (!frameTime)
        return;
    // One frame late: the interval between the two previous updates.
    frameTime->dt = std::min(static_cast<float>(frameTime->ticks - frameTime->lastTicks) / 1000.0f, kMaxFrameTime);
    frameTime->lastTicks = frameTime->ticks;
    frameTime->ticks = Now();
    if (frameTime->timeScale != 0.0f)
        frameTime->totalTime += frameTime->dt;

    ComponentManager* components = ComponentManager::InstanceIfCreated();
    if (!components)
        return;
    auto walk = components->WalkOf<Time>();
    while (Time* time = walk.Next())
    {
        if (time->scaler != time->target)
            time->Advance(dt);
    }
}

bool TimeSystem::HandleMessage(Message* message)
{
    if (!frameTime || !fastForwardRequested || !fastForwardRequested(message))
        return false;
    if (frameTime->timeScale == 1.0f)
        frameTime->timeScale = kFastForward;
    else if (frameTime->timeScale == kFastForward)
        frameTime->timeScale = 1.0f;
    return false;
}
