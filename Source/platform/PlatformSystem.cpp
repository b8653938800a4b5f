#include "platform/PlatformSystem.h"

PlatformSystem::PlatformSystem()
{
    name = "PlatformSystem";
}

PlatformSystem::~PlatformSystem() = default;

bool PlatformSystem::Initialize()
{
    return true;
}

void PlatformSystem::Update(float)
{
}

void PlatformSystem::Render()
{
}
