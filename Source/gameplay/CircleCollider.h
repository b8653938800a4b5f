// A collider shaped as a circle around the entity position (plus the offset, for circle-circle tests).
#pragma once

#include "gameplay/Collider.h"

class CircleCollider : public Collider
{
public:
    CircleCollider() : Collider(ColliderType::Circle) {}
    ~CircleCollider() override = default;
    static Component* Create() { return new CircleCollider(); }
    Component* Clone() const override { return new CircleCollider(*this); }

    void Read(Stream& stream) override;
    void Write(Stream& stream) override;

    float GetSize() const override { return radius; }
    void SetRadius(float value) { radius = value; }
    float GetRadius() const { return radius; }

    float radius = 0.0f;

private:
    CircleCollider(const CircleCollider& other) : Collider(other), radius(other.radius) { CopyScriptFrom(other); }
};
