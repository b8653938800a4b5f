// Owns the Lua state and runs the entities' action lists.
#pragma once

#include "core/System.h"

class BehaviorSystem : public SingletonSystem<BehaviorSystem>
{
public:
    BehaviorSystem();
    ~BehaviorSystem() override;

    bool Initialize() override;
    void Update(float dt) override;
    void Render() override;
};
