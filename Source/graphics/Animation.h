// Steps its entity's sprite frame through a sheet at a fixed time per frame, once or looping; scripts switch it
// between named states, each a sheet of the asset catalogue.
#pragma once

#include <string>

#include "core/Component.h"

class Animation : public Component
{
public:
    static constexpr ComponentType kType = ComponentType::Animation;

    Animation() : Component(kType) {}
    Animation(const Animation& source) = default;
    Animation& operator=(const Animation&) = delete;
    ~Animation() override = default;

    static Animation* Create() { return new Animation(); }
    Component* Clone() const override { return new Animation(*this); }

    // Reads the member "animation" of the current node; absent keys give false, 0 or "".
    void Read(Stream& stream) override;
    void Write(Stream& stream) override;

    void SetIsLooping(bool looping) { isLooping = looping; }
    bool GetIsDone() const { return isDone; }
    void SetIsRunning(bool running) { isRunning = running; }
    void SetCurrentFrame(unsigned frame) { index = static_cast<int>(frame); }
    void SetTotalFrames(unsigned frames) { count = static_cast<int>(frames); }
    void SetDuration(float seconds) { duration = seconds; }
    std::string GetState() const { return state; }

    // Starts from frame 0 with totalTime spread evenly over the frames. An animation that belongs to no entity
    // (made by a script, or its entity removed) is left as it is, with a trace line.
    void Play(int frameCount, float totalTime, bool looping);
    // A new state takes its sheet from the catalogue and plays; the current state goes on undisturbed.
    void SwitchState(const std::string& name, int frameCount, float totalTime, bool looping);
    // One update by the scaled step: at most one frame, carrying the overshoot into the next frame's time.
    void Step(float dt);

    bool isDone = true;
    bool isRunning = false;
    bool isLooping = false;
    int index = 0;
    int count = 0;
    // Seconds per frame.
    float duration = 0.0f;
    // Seconds left on the current frame.
    float delay = 0.0f;
    std::string state = "null";

private:
    // Seconds per frame; a frame count of 0 or less would divide by zero, so it gives 0 (every update expires).
    static float FrameTime(int frameCount, float totalTime);
};
