// Applies ChangeHealth messages and, each frame, notices emptied healths and runs the immunity countdowns.
#pragma once

#include "core/System.h"

class HealthSystem : public SingletonSystem<HealthSystem>
{
public:
    HealthSystem();
    ~HealthSystem() override;

    bool Initialize() override;
    // dt is the frame time as every system receives it, not scaled by the entity's Time.
    void Update(float dt) override;
    void Render() override;
    // ChangeHealth only; false when the target has no Health or is dead.
    bool HandleMessage(Message* message) override;
};
