// An entity's motion: velocity, acceleration, spin, and the friction and mass that damp them each step.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "core/Component.h"

class Physics : public Component
{
public:
    static constexpr ComponentType kType = ComponentType::Physics;

    Physics() : Component(kType) {}
    Physics(const Physics& other) = default;
    Physics& operator=(const Physics&) = delete;
    ~Physics() override = default;
    static Component* Create() { return new Physics(); }
    Component* Clone() const override { return new Physics(*this); }

    void Read(Stream& stream) override;
    void Write(Stream& stream) override;

    // Only x and y are taken; z and w keep their values.
    void SetVelocity(const glm::vec4& value);
    glm::vec4 GetVelocity() const { return velocity; }
    void SetAcceleration(const glm::vec4& value);
    // x and y end with length s (unless both are 0), z becomes 0 and w is multiplied by s.
    void NormalizeVel(float s);
    // All four components end with length s; a zero vector has no direction and is left as it is.
    void NormalizeAcc(float s);

    glm::vec2 oldPosition{0.0f, 0.0f};
    glm::vec4 velocity{0.0f};
    glm::vec4 acceleration{0.0f};
    float rotationalVelocity = 0.0f;
    float friction = 0.0f;
    float mass = 0.0f;
};
