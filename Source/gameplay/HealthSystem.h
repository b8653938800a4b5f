// Applies health changes and runs the health scripts.
#pragma once

#include "core/System.h"

class HealthSystem : public SingletonSystem<HealthSystem>
{
public:
    HealthSystem();
    ~HealthSystem() override;

    bool Initialize() override;
    void Update(float dt) override;
    void Render() override;
};
