#include <glad/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/AssetLibrary.h"
#include "core/ComponentManager.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "core/Transform.h"
#include "graphics/ParticleEmitter.h"
#include "graphics/ParticleSystem.h"
#include "graphics/Renderer.h"
#include "graphics/RenderFixture.h"
#include "platform/PlatformSystem.h"

namespace
{
// Particles drawn with identity camera matrices, so that world units are clip space.
class ParticlePassEngineTest : public RenderFixture
{
protected:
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
        ParticleSystem* particles = ParticleSystem::InstanceIfCreated();
        particles->view = glm::mat4(1.0f);
        particles->projection = glm::mat4(1.0f);
        PlatformSystem::InstanceIfCreated()->Render();
        particles->Render();
        glFinish();
    }
};

const Pixel kBlack{0, 0, 0};
} // namespace

TEST_F(ParticlePassEngineTest, ParticlesDrawAtTheirPositionTurnedAndScaledInTheEmitterColour)
{
    StartWindowed();
    AddEmitter(-0.5f, 0.0f, 0.0f, {0.0f, 1.0f, 0.0f, 1.0f}, "SolidRender");
    // Turned a quarter: tall rather than wide.
    AddEmitter(0.5f, 0.0f, 90.0f, {1.0f, 0.0f, 0.0f, 1.0f}, "SolidRender");
    // A renderer without shaders draws nothing.
    AddEmitter(0.0f, 0.5f, 0.0f, {0.0f, 0.0f, 1.0f, 1.0f}, "Foo");
    ParticleSystem::InstanceIfCreated()->Update(0.1f);
    DrawParticles();

    // (x, y) in clip space to window pixels, origin top left.
    const auto at = [this](float x, float y)
    { return At(static_cast<int>((x + 1.0f) * 640.0f), static_cast<int>((1.0f - y) * 360.0f)); };
    EXPECT_TRUE(Near(at(-0.5f, 0.0f), {0, 255, 0}));
    EXPECT_TRUE(Near(at(-0.35f, 0.0f), {0, 255, 0}));
    EXPECT_TRUE(Near(at(-0.5f, 0.1f), kBlack));
    EXPECT_TRUE(Near(at(0.5f, 0.0f), {255, 0, 0}));
    EXPECT_TRUE(Near(at(0.5f, 0.15f), {255, 0, 0}));
    EXPECT_TRUE(Near(at(0.65f, 0.0f), kBlack));
    EXPECT_TRUE(Near(at(0.0f, 0.5f), kBlack));
}

TEST_F(ParticlePassEngineTest, BatchedParticlesMatchDrawingThemOneByOnePixelForPixel)
{
    StartWindowed();
    // Emitters of both renderers in turn, textured or not, tinted, faded, turned and scattered, so that the runs
    // of one renderer's batch interleave with the other's and overlapping particles show the drawing order.
    const char* const sheets[] = {"", "cells", "cellsLinear", "rgba", "gray"};
    const char* const renderers[] = {"SolidRender", "CircleRender", "SolidRender"};
    for (int i = 0; i < 12; ++i)
    {
        const glm::vec4 tint(0.3f + 0.06f * static_cast<float>(i), 1.0f - 0.07f * static_cast<float>(i),
                             0.5f, i % 3 == 0 ? 0.6f : 1.0f);
        const float x = -0.8f + 0.14f * static_cast<float>(i);
        const float y = 0.3f * static_cast<float>(i % 4) - 0.4f;
        ParticleEmitter* emitter = AddEmitter(x, y, 25.0f * static_cast<float>(i), tint, renderers[i % 3]);
        emitter->SetEmitterShape(static_cast<int>(EmitterShape::LineRandomOffset));
        emitter->SetXDisplacementMin(-0.3f);
        emitter->SetXDisplacementMax(0.3f);
        emitter->SetYDisplacementMin(-0.3f);
        emitter->SetYDisplacementMax(0.3f);
        emitter->SetSpawnRate(30);
        emitter->SetEmitMax(30);
        emitter->SetParticleScale({0.12f, 0.2f, 0.0f, 0.0f});
        emitter->SetPSpriteSource(sheets[i % 5]);
        emitter->SetFrame(i % 8);
        emitter->SetFade(i % 4 == 1 ? 0.5f : 1.0f);
    }
    ParticleSystem* particles = ParticleSystem::InstanceIfCreated();
    particles->Update(0.1f);
    // Greyed on one renderer only, so that both kinds of batched program draw.
    AssetLibrary::GetInstance()->GetRenderer("CircleRender")->SetGrayscale(0.7f, 0.2f);
    AssetLibrary::GetInstance()->GetRenderer("CircleRender")->SetPlayerPosition({0.1f, 0.0f, 0.0f, 1.0f});

    const auto drawWith = [&](bool batched)
    {
        particles->batched = batched;
        DrawParticles();
        // Draws with what the pass left in the program, as the debug outlines do.
        AssetLibrary::GetInstance()->GetRenderer("SolidRender")->DrawOutline({1.0f, 1.0f, 0.0f, 1.0f}, 1.0f);
        glFinish();
        return ReadFrame();
    };
    const std::vector<unsigned char> oneByOne = drawWith(false);
    const std::vector<unsigned char> batched = drawWith(true);

    ASSERT_EQ(oneByOne.size(), batched.size());
    const FrameComparison comparison = CompareFrames(oneByOne, batched);
    EXPECT_EQ(comparison.differing, 0u);
    // Many particles landed, so the comparison is not between two empty frames.
    EXPECT_GT(comparison.lit, oneByOne.size() / 4 / 20);
}
