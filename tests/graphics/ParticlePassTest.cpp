/*
 * Draws particles through a real window and renderer with identity camera matrices, then reads
 * single pixels back. It checks a particle's position, its quarter-turn and its colour, and that
 * an emitter whose renderer has no shaders draws nothing. AddEmitter builds one entity with a
 * transform and a Line emitter that spawns a single long-lived particle of scale 0.4 by 0.1. The
 * test then steps the particle system once so the particle exists before DrawParticles runs the
 * platform's Render and the particle pass.
 */
#include <glad/gl.h>
#include <gtest/gtest.h>

#include "core/ComponentManager.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "core/Transform.h"
#include "graphics/ParticleEmitter.h"
#include "graphics/ParticleSystem.h"
#include "graphics/RenderFixture.h"
#include "platform/PlatformSystem.h"

namespace
{
// Particles drawn with identity camera matrices, so that world units are clip space.
class ParticlePassTest : public RenderFixture
{
protected:
    // A spawn rate and maximum of 1 give exactly one particle, and its life of 10 outlasts the
    // test.
    ParticleEmitter* AddEmitter(float x, float y, float rotation, const glm::vec4& color, const char* renderer)
    {
        const int id = nextId++;
        auto* transform = static_cast<Transform*>(Transform::Create());
        transform->SetId(id);
        transform->SetPosition(x, y);
        transform->SetRotation(rotation);
        ParticleEmitter* emitter = ParticleEmitter::Create();
        emitter->SetId(id);
        emitter->SetEmitterShape(static_cast<int>(EmitterShape::Line));
        emitter->SetSpawnRate(1);
        emitter->SetEmitMax(1);
        emitter->SetParticleDuration(10.0f);
        emitter->SetParticleScale({0.4f, 0.1f, 0.0f, 0.0f});
        emitter->SetParticleColor(color.r, color.g, color.b, color.a);
        emitter->SetRenderer(renderer);
        ComponentManager* components = ComponentManager::GetInstance();
        components->AddComponent(transform);
        components->AddComponent(emitter);
        MessageSystem::PostMessage(new EntityId(id));
        return emitter;
    }
    void DrawParticles()
    {
        ParticleSystem* particles = ParticleSystem::Existing();
        particles->view = glm::mat4(1.0f);
        particles->projection = glm::mat4(1.0f);
        PlatformSystem::Existing()->Render();
        particles->Render();
        // Waits for the GL commands to finish, so the pixels read afterwards show the finished
        // draw.
        glFinish();
    }
};

const Pixel kBlack{0, 0, 0};
} // namespace

TEST_F(ParticlePassTest, ParticlesDrawAtTheirPositionTurnedAndScaledInTheEmitterColour)
{
    StartWindowed();
    AddEmitter(-0.5f, 0.0f, 0.0f, {0.0f, 1.0f, 0.0f, 1.0f}, "SolidRender");
    // Turned a quarter: tall rather than wide.
    AddEmitter(0.5f, 0.0f, 90.0f, {1.0f, 0.0f, 0.0f, 1.0f}, "SolidRender");
    // A renderer without shaders draws nothing.
    AddEmitter(0.0f, 0.5f, 0.0f, {0.0f, 0.0f, 1.0f, 1.0f}, "Foo");
    ParticleSystem::Existing()->Update(0.1f);
    DrawParticles();

    // (x, y) in clip space to window pixels, origin top left.
    const auto at = [this](float x, float y)
    { return At(static_cast<int>((x + 1.0f) * 640.0f), static_cast<int>((1.0f - y) * 360.0f)); };
    EXPECT_TRUE(Near(at(-0.5f, 0.0f), {0, 255, 0}));
    // The green particle is 0.4 wide and 0.1 tall, so -0.35 lies within its half-width of 0.2,
    // while 0.1 above lies past its half-height of 0.05.
    EXPECT_TRUE(Near(at(-0.35f, 0.0f), {0, 255, 0}));
    EXPECT_TRUE(Near(at(-0.5f, 0.1f), kBlack));
    // The red one is turned 90 degrees, so 0.15 above its centre lies inside it and 0.15 to the
    // right lies outside.
    EXPECT_TRUE(Near(at(0.5f, 0.0f), {255, 0, 0}));
    EXPECT_TRUE(Near(at(0.5f, 0.15f), {255, 0, 0}));
    EXPECT_TRUE(Near(at(0.65f, 0.0f), kBlack));
    EXPECT_TRUE(Near(at(0.0f, 0.5f), kBlack));
}
