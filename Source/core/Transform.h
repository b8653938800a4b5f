// Places an entity in the 2D world: position, scale and rotation, with the model matrix cached until they change.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "core/Component.h"

class Transform : public Component
{
public:
    static constexpr ComponentType kType = ComponentType::Transform;

    Transform() : Component(kType) {}
    static Component* Create() { return new Transform(); }
    Component* Clone() const override { return new Transform(*this); }

    void Read(Stream& stream) override;
    void Write(Stream& stream) override;

    void SetRotation(float degrees);
    void SetPosition(float x, float y);
    void SetScale(float x, float y);
    float GetRotation() const { return rotation; }
    glm::vec4 GetPosition() const { return position; }
    glm::vec4 GetScale() const { return scale; }
    // Rebuilt only when a field has changed since the last call.
    glm::mat4 GetMatrix();
    bool IsDirty() const { return dirty; }

    // Written directly by physics and attachment, which set dirty themselves.
    float rotation = 0.0f;
    glm::vec4 position{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 scale{1.0f, 1.0f, 0.0f, 0.0f};
    glm::mat4 model{1.0f};
    bool dirty = true;

private:
    // A clone starts dirty so that its first matrix is built from its own fields.
    Transform(const Transform& other)
        : Component(other), rotation(other.rotation), position(other.position), scale(other.scale), model(other.model)
    {
    }
};
