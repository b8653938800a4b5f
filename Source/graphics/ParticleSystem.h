// Steps every particle emitter with its entity's time scale and draws the particles, before the sprite pass,
// through each emitter's own sprite and the camera matrices it receives by message.
#pragma once

#include <vector>

#include <glm/mat4x4.hpp>

#include "core/System.h"

class ParticleEmitter;

class ParticleSystem : public SingletonSystem<ParticleSystem>
{
public:
    ParticleSystem();
    ~ParticleSystem() override;

    bool Initialize() override;
    void Update(float dt) override;
    void Render() override;
    // CameraViewMsg and CameraProjMsg give the matrices; true for those two only.
    bool HandleMessage(Message* message) override;

    // One emitter's particles, in list order, one draw call each.
    void DrawEmitter(const ParticleEmitter& emitter) const;

    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    // Each emitter's particles go out in one draw from a buffer streamed every frame; off, each particle draws
    // on its own. The pixels are the same either way.
    bool batched = true;

private:
    // Every emitter's particles in one batch per renderer, then one draw per emitter in emitter order.
    void DrawBatched();

    // The frame's emitters with particles to draw, kept for their storage.
    std::vector<const ParticleEmitter*> drawn;
};
