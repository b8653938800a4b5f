// Moves entities by their velocities and forces.
#pragma once

#include "core/System.h"

class PhysicsSystem : public SingletonSystem<PhysicsSystem>
{
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    bool Initialize() override;
    void Update(float dt) override;
    void Render() override;
};
