// Draws collider outlines when debug drawing is on.
#pragma once

#include "core/System.h"

class DebugSystem : public SingletonSystem<DebugSystem>
{
public:
    DebugSystem();
    ~DebugSystem() override;

    bool Initialize() override;
    void Update(float dt) override;
    void Render() override;
};
