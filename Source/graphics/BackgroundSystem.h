// Draws the scrolling background.
#pragma once

#include "core/System.h"

class BackgroundSystem : public SingletonSystem<BackgroundSystem>
{
public:
    BackgroundSystem();
    ~BackgroundSystem() override;

    bool Initialize() override;
    void Update(float dt) override;
    void Render() override;
};
