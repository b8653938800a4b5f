// Dialogue boxes that type out their text.
#pragma once

#include "core/System.h"

class DialogueSystem : public SingletonSystem<DialogueSystem>
{
public:
    DialogueSystem();
    ~DialogueSystem() override;

    bool Initialize() override;
    void Update(float dt) override;
    void Render() override;
};
