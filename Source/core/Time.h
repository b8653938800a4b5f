// An entity's own time multiplier, eased towards a target so slow motion blends in and out.
#pragma once

#include "core/Component.h"

class Time : public Component
{
public:
    static constexpr ComponentType kType = ComponentType::Time;

    Time() : Component(kType) {}
    static Component* Create() { return new Time(); }
    Component* Clone() const override { return new Time(*this); }
    // The empty member "time": the component has no fields, but reading the file back must give it again.
    void Write(Stream& stream) override;

    float GetScaler() const { return scaler; }
    // A new target neither restarts the ease nor moves its start.
    void SetTarget(float value) { target = value; }
    float GetTarget() const { return target; }
    void SetLerpTime(float seconds) { lerpDuration = seconds; }

    // One step of the ease by dt scaled seconds.
    void Advance(float dt);

    float scaler = 1.0f;
    float target = 1.0f;
    float lerpDuration = 0.8f;
    float elapsed = 0.0f;
    float start = 1.0f;

private:
    Time(const Time&) = default;
};
