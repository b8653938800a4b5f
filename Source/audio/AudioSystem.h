// Plays sounds in their channel groups and keeps the group volumes.
#pragma once

#include "core/System.h"

class AudioSystem : public SingletonSystem<AudioSystem>
{
public:
    AudioSystem();
    ~AudioSystem() override;

    bool Initialize() override;
    void Update(float dt) override;
    void Render() override;
};
