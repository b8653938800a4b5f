/*
 * Animation moves a sprite's frame index on at a fixed time per frame. Play resets it to frame 0
 * and sets the time per frame. SwitchState changes the sheet and plays only when the state name
 * changes. Step runs once per update with the scaled dt, advances at most one frame and passes the
 * frame to the entity's Sprite. Read clamps a file's index and count into range.
 */
#include "graphics/Animation.h"

#include <algorithm>

#include "core/AssetLibrary.h"
#include "core/ComponentManager.h"
#include "core/Entity.h"
#include "core/SceneSystem.h"
#include "core/Stream.h"
#include "core/Trace.h"
#include "graphics/Sprite.h"

namespace
{
// Null when no ComponentManager exists or the entity has no Sprite.
Sprite* SpriteOf(int id)
{
    const ComponentManager* components = ComponentManager::GetInstance();
    return components ? components->Get<Sprite>(id) : nullptr;
}
} // namespace

void Animation::Read(Stream& stream)
{
    stream.EnterMember("animation");
    isDone = false;
    isRunning = false;
    isLooping = false;
    stream.ReadBool("isDone", isDone);
    stream.ReadBool("isRunning", isRunning);
    stream.ReadBool("isLooping", isLooping);
    index = 0;
    count = 0;
    stream.ReadInt("index", index);
    stream.ReadInt("count", count);
    // A file's index is kept on a frame of the animation: stepping on from the top of the int range overflowed.
    count = std::max(count, 0);
    // Example: count 4 with index 9 gives index 3, and a count of 0 or below gives index 0.
    index = std::clamp(index, 0, std::max(count - 1, 0));
    duration = stream.ReadFloat("duration");
    delay = stream.ReadFloat("delay");
    state.clear();
    stream.ReadString("state", state);
    stream.Pop();
}

void Animation::Write(Stream& stream)
{
    stream.BeginObject("animation");
    stream.WriteBool("isDone", isDone);
    stream.WriteBool("isRunning", isRunning);
    stream.WriteBool("isLooping", isLooping);
    stream.WriteInt("index", index);
    stream.WriteInt("count", count);
    stream.WriteDouble("duration", static_cast<double>(duration));
    stream.WriteDouble("delay", static_cast<double>(delay));
    stream.WriteString("state", state);
    stream.Pop();
}

float Animation::FrameTime(int frameCount, float totalTime)
{
    return frameCount > 0 ? totalTime / static_cast<float>(frameCount) : 0.0f;
}

void Animation::Play(int frameCount, float totalTime, bool looping)
{
    Sprite* sprite = SpriteOf(id);
    const SceneSystem* scenes = SceneSystem::InstanceIfCreated();
    const Entity* entity = scenes ? scenes->GetEntity(id) : nullptr;
    // Either a Sprite or a scene entity is enough to play. A missing Sprite is traced below.
    if (!sprite && !entity)
    {
        Trace::Print("animation of entity %d has no entity; not played", id);
        return;
    }
    index = 0;
    count = frameCount;
    // Example: 4 frames over 1 second give 0.25 seconds each, and the first frame gets the full
    // 0.25.
    duration = delay = FrameTime(frameCount, totalTime);
    isLooping = looping;
    isDone = false;
    isRunning = true;
    if (sprite)
        sprite->SetFrame(index);
    else
        Trace::Print("%s", ("entity " + entity->GetName() + " is missing a sprite component").c_str());
}

void Animation::SwitchState(const std::string& name, int frameCount, float totalTime, bool looping)
{
    // The same name returns at once, so calling this every frame does not restart the animation.
    if (name == state)
        return;
    // The name is stored before the Sprite check, so without a Sprite the state changes but
    // nothing plays.
    state = name;
    Sprite* sprite = SpriteOf(id);
    if (!sprite)
        return;
    sprite->SetSprite(name);
    delay = FrameTime(frameCount, totalTime);
    Play(frameCount, totalTime, looping);
}

void Animation::Step(float dt)
{
    if (!isRunning)
        return;
    // isDone is cleared on each running update, so while the animation runs it marks only the
    // update that wrapped or finished.
    isDone = false;
    delay -= dt;
    if (delay > 0.0f)
        return;

    ++index;
    // The unsigned compare also treats a negative index as past the end.
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(count))
    {
        if (isLooping)
        {
            index = 0;
        }
        else
        {
            isRunning = false;
            // A non-looping animation stops on its last frame, or on frame 0 when it has no
            // frames.
            index = count > 0 ? count - 1 : 0;
        }
        isDone = true;
    }
    if (!isRunning)
    {
        delay = 0.0f;
        return;
    }
    // Without a sprite the time is not refilled, so the animation then moves one frame per update.
    if (Sprite* sprite = SpriteOf(id))
    {
        sprite->SetFrame(index);
        // Adding rather than setting carries the overshoot. For example, duration 0.25, delay 0.05
        // and dt 0.1 leave -0.05, so the next frame gets 0.2.
        delay += duration;
    }
}
