/*
 * Serializes a body's motion and reshapes its velocity and acceleration vectors; the physics
 * system reads and integrates these fields each frame.
 */
#include "gameplay/Physics.h"

#include <cmath>

#include "core/Stream.h"

void Physics::Read(Stream& stream)
{
    stream.EnterMember("physics");
    velocity = stream.ReadVec4("velocity");
    acceleration = stream.ReadVec4("acceleration");
    rotationalVelocity = stream.ReadFloat("rotationalVelocity");
    friction = stream.ReadFloat("friction");
    mass = stream.ReadFloat("mass");
    stream.Pop();
}

void Physics::Write(Stream& stream)
{
    stream.BeginObject("physics");
    stream.WriteVec4("velocity", velocity);
    stream.WriteVec4("acceleration", acceleration);
    stream.WriteDouble("rotationalVelocity", static_cast<double>(rotationalVelocity));
    stream.WriteDouble("friction", static_cast<double>(friction));
    stream.WriteDouble("mass", static_cast<double>(mass));
    stream.Pop();
}

void Physics::SetVelocity(const glm::vec4& value)
{
    // Only the plane components are replaced, since the integrator moves entities in x and y.
    velocity.x = value.x;
    velocity.y = value.y;
}

void Physics::SetAcceleration(const glm::vec4& value)
{
    acceleration.x = value.x;
    acceleration.y = value.y;
}

void Physics::NormalizeVel(float s)
{
    float x = velocity.x;
    float y = velocity.y;
    if (x != 0.0f || y != 0.0f)
    {
        const float length = std::sqrt(x * x + y * y);
        x /= length;
        y /= length;
    }
    // With velocity (3, 4, z, 2) and s 10, the length is 5 and the result is (6, 8, 0, 20). A zero
    // x-y pair stays 0, while w is still scaled.
    velocity = glm::vec4(x * s, y * s, 0.0f, velocity.w * s);
}

void Physics::NormalizeAcc(float s)
{
    const glm::vec4& a = acceleration;
    const float length = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z + a.w * a.w);
    // Dividing by zero here would put NaN into the next step's position and from there into saved scenes.
    if (length == 0.0f)
        return;
    // Uses all four components: (0, 3, 0, 4) has length 5, so s 2 gives (0, 1.2, 0, 1.6).
    acceleration = acceleration * (1.0f / length) * s;
}
