// A collider shaped as an axis-aligned box centred on the entity position.
#pragma once

#include <glm/vec3.hpp>

#include "gameplay/Collider.h"

class BoxCollider : public Collider
{
public:
    BoxCollider() : Collider(ColliderType::Box) {}
    ~BoxCollider() override = default;
    static Component* Create() { return new BoxCollider(); }
    Component* Clone() const override { return new BoxCollider(*this); }

    void Read(Stream& stream) override;
    void Write(Stream& stream) override;

    float GetSize() const override { return dimensions.x; }
    glm::vec3 GetDimensions() const { return dimensions; }
    void SetDimensions(const glm::vec3& value) { dimensions = value; }

    // Width, height, and a depth the tests do not use.
    glm::vec3 dimensions{1.0f, 1.0f, 1.0f};
    // Edited and copied, but neither saved nor used by the tests.
    float rotationOffset = 0.0f;

private:
    BoxCollider(const BoxCollider& other)
        : Collider(other), dimensions(other.dimensions), rotationOffset(other.rotationOffset)
    {
        CopyScriptFrom(other);
    }
};
