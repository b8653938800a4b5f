#include "gameplay/SpawnSystem.h"

SpawnSystem::SpawnSystem()
{}

SpawnSystem::~SpawnSystem() = default;

bool SpawnSystem::Initialize()
{
    return true;
}

void SpawnSystem::Update(float)
{
}

void SpawnSystem::Render()
{
}
