#include "editor/DebugSystem.h"

DebugSystem::DebugSystem()
{}

DebugSystem::~DebugSystem() = default;

bool DebugSystem::Initialize()
{
    return true;
}

void DebugSystem::Update(float)
{
}

void DebugSystem::Render()
{
}
