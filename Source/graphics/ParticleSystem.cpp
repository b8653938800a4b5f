#include "graphics/ParticleSystem.h"

#include <cmath>

#include "core/AssetLibrary.h"
#include "core/ComponentManager.h"
#include "core/Time.h"
#include "graphics/ParticleEmitter.h"
#include "graphics/CameraSystem.h"
#include "graphics/Renderer.h"
#include "graphics/Sprite.h"

namespace
{
constexpr float kDegreesToRadians = 0.017453292f;

// translate(x, y, 0) x rotate(degrees about z) x scale(sx, sy, 1), written out: one per particle per frame.
glm::mat4 ParticleMatrix(const Particle& p)
{
    const float radians = p.rotation * kDegreesToRadians;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    glm::mat4 model(1.0f);
    model[0] = glm::vec4(c * p.scale.x, s * p.scale.x, 0.0f, 0.0f);
    model[1] = glm::vec4(-s * p.scale.y, c * p.scale.y, 0.0f, 0.0f);
    model[3] = glm::vec4(p.position.x, p.position.y, 0.0f, 1.0f);
    return model;
}
} // namespace

ParticleSystem::ParticleSystem()
{
}

ParticleSystem::~ParticleSystem() = default;

bool ParticleSystem::Initialize()
{
    return true;
}

void ParticleSystem::Update(float dt)
{
    const ComponentManager* components = ComponentManager::GetInstance();
    if (!components)
        return;
    auto walk = components->WalkOf<ParticleEmitter>();
    while (ParticleEmitter* emitter = walk.Next())
    {
        const Time* time = components->GetTime(walk.Id());
        emitter->Update(time ? dt * time->GetScaler() : dt);
    }
}

bool ParticleSystem::HandleMessage(Message* message)
{
    return CameraSystem::ReceiveMatrices(message, view, projection);
}

void ParticleSystem::Render()
{
    const ComponentManager* components = ComponentManager::GetInstance();
    if (!components)
        return;
    auto walk = components->WalkOf<ParticleEmitter>();
    while (const ParticleEmitter* emitter = walk.Next())
        DrawEmitter(*emitter);
}

void ParticleSystem::DrawEmitter(const ParticleEmitter& emitter) const
{
    const Sprite* sprite = emitter.GetParticleSprite();
    const std::vector<Particle>& particles = emitter.GetParticles();
    if (!sprite || particles.empty())
        return;
    AssetLibrary* assets = AssetLibrary::GetInstance();
    Renderer* renderer = assets ? assets->GetRenderer(sprite->renderer) : nullptr;
    if (!renderer)
        return;
    renderer->SetSpriteSource(sprite->spriteSource);
    renderer->SetFrame(sprite->spriteSource, static_cast<int>(sprite->frame));
    // The camera is the same for every particle of the frame.
    renderer->SetView(view);
    renderer->SetProjection(projection);
    for (const Particle& particle : particles)
    {
        renderer->SetTransform(ParticleMatrix(particle));
        renderer->Draw(sprite->color, sprite->fade);
    }
}
