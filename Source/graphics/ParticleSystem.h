// Steps and draws the particle emitters.
#pragma once

#include "core/System.h"

class ParticleSystem : public SingletonSystem<ParticleSystem>
{
public:
    ParticleSystem();
    ~ParticleSystem() override;

    bool Initialize() override;
    void Update(float dt) override;
    void Render() override;
};
