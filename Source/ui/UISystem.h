// Updates and draws the UI trees and runs the named UI actions.
#pragma once

#include "core/System.h"

class UISystem : public SingletonSystem<UISystem>
{
public:
    UISystem();
    ~UISystem() override;

    bool Initialize() override;
    void Update(float dt) override;
    void Render() override;
};
