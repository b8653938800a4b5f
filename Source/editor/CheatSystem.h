// The Ctrl-key debug shortcuts.
#pragma once

#include "core/System.h"

class CheatSystem : public SingletonSystem<CheatSystem>
{
public:
    CheatSystem();
    ~CheatSystem() override;

    bool Initialize() override;
    void Update(float dt) override;
    void Render() override;
};
