// Moves the selection between buttons with a game controller.
#pragma once

#include "core/System.h"

class ButtonSelectSystem : public SingletonSystem<ButtonSelectSystem>
{
public:
    ButtonSelectSystem();
    ~ButtonSelectSystem() override;

    bool Initialize() override;
    void Update(float dt) override;
    void Render() override;
};
