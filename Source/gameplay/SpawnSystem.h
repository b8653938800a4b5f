// Runs the spawners of live entities: prunes their dead spawned ids, enforces limits, calls their scripts.
#pragma once

#include "core/System.h"

class SpawnSystem : public SingletonSystem<SpawnSystem>
{
public:
    SpawnSystem();
    ~SpawnSystem() override;

    bool Initialize() override;
    void Update(float dt) override;
    void Render() override;
};
