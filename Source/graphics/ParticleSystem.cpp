#include "graphics/ParticleSystem.h"

ParticleSystem::ParticleSystem()
{}

ParticleSystem::~ParticleSystem() = default;

bool ParticleSystem::Initialize()
{
    return true;
}

void ParticleSystem::Update(float)
{
}

void ParticleSystem::Render()
{
}
