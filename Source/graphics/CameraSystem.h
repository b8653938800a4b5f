// The world and screen cameras and their matrices.
#pragma once

#include "core/System.h"

class CameraSystem : public SingletonSystem<CameraSystem>
{
public:
    CameraSystem();
    ~CameraSystem() override;

    bool Initialize() override;
    void Update(float dt) override;
    void Render() override;
};
