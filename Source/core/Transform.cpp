/*
 * Keeps an entity's position, scale and rotation and the model matrix made from them. Each setter
 * stores its field and marks the matrix stale, GetMatrix rebuilds it only while stale, and Read
 * and Write carry the three fields through the stream's "transform" member.
 */
#include "core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "core/Stream.h"

namespace
{
// pi / 180 in single precision.
constexpr float kDegreesToRadians = 0.017453292f;
} // namespace

void Transform::SetRotation(float degrees)
{
    rotation = degrees;
    dirty = true;
}

void Transform::SetPosition(float x, float y)
{
    position = glm::vec4(x, y, 0.0f, 1.0f);
    dirty = true;
}

void Transform::SetScale(float x, float y)
{
    scale = glm::vec4(x, y, 0.0f, 0.0f);
    dirty = true;
}

glm::mat4 Transform::GetMatrix()
{
    if (dirty)
    {
        const glm::mat4 identity(1.0f);
        const glm::mat4 translate = glm::translate(identity, glm::vec3(position.x, position.y, 0.0f));
        const glm::mat4 rotate = glm::rotate(identity, rotation * kDegreesToRadians, glm::vec3(0.0f, 0.0f, 1.0f));
        // A z factor of 0 flattens whatever depth a vertex carries.
        const glm::mat4 scaling = glm::scale(identity, glm::vec3(scale.x, scale.y, 0.0f));
        // Column vectors, so a vertex is scaled, then rotated, then moved: scale (2, 1), 90
        // degrees and position (5, 0) take (1, 0) to (2, 0), then (0, 2), then (5, 2).
        model = translate * rotate * scaling;
        dirty = false;
    }
    return model;
}

void Transform::Read(Stream& stream)
{
    stream.EnterMember("transform");
    position = stream.ReadVec4("position");
    scale = stream.ReadVec4("scale");
    rotation = stream.ReadFloat("rotation");
    stream.Pop();
}

void Transform::Write(Stream& stream)
{
    stream.BeginObject("transform");
    stream.WriteVec4("position", position);
    stream.WriteVec4("scale", scale);
    stream.WriteDouble("rotation", static_cast<double>(rotation));
    stream.Pop();
    dirty = true;
}
