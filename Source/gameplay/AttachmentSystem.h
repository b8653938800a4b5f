// Keeps attached entities at their parents' positions, after physics has moved the parents this frame.
#pragma once

#include "core/System.h"

class AttachmentSystem : public SingletonSystem<AttachmentSystem>
{
public:
    AttachmentSystem();
    ~AttachmentSystem() override;

    bool Initialize() override;
    void Update(float dt) override;
    void Render() override;
};
