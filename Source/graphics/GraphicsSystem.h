// Draws the entities' sprites in layer order.
#pragma once

#include "core/System.h"

class GraphicsSystem : public SingletonSystem<GraphicsSystem>
{
public:
    GraphicsSystem();
    ~GraphicsSystem() override;

    bool Initialize() override;
    void Update(float dt) override;
    void Render() override;
};
