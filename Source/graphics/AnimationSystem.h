// Steps the sprite-sheet animations of live entities.
#pragma once

#include "core/System.h"

class AnimationSystem : public SingletonSystem<AnimationSystem>
{
public:
    AnimationSystem();
    ~AnimationSystem() override;

    bool Initialize() override;
    void Update(float dt) override;
    void Render() override;
};
