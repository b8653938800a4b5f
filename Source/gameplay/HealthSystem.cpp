#include "gameplay/HealthSystem.h"

HealthSystem::HealthSystem()
{
    name = "HealthSystem";
}

HealthSystem::~HealthSystem() = default;

bool HealthSystem::Initialize()
{
    return true;
}

void HealthSystem::Update(float)
{
}

void HealthSystem::Render()
{
}
