// Moves entities by their velocities and forces: one damped Euler step per frame in the x-y plane.
#pragma once

#include "core/System.h"

class Physics;
class Transform;

class PhysicsSystem : public SingletonSystem<PhysicsSystem>
{
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    bool Initialize() override;
    // Steps every live entity that has both a Physics and a Transform, dt scaled by its Time.
    void Update(float dt) override;
    void Render() override;

    // One step of p on t; nothing when either is null.
    void Integrate(Physics* p, Transform* t, float dt) const;

    float GetMassScale() const { return massScale; }

private:
    float massScale = 1.0f;
};
