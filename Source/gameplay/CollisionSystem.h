// Tests live colliders against each other and calls their collision scripts.
#pragma once

#include "core/System.h"

class CollisionSystem : public SingletonSystem<CollisionSystem>
{
public:
    CollisionSystem();
    ~CollisionSystem() override;

    bool Initialize() override;
    void Update(float dt) override;
    void Render() override;
};
