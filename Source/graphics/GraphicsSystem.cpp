#include "graphics/GraphicsSystem.h"

GraphicsSystem::GraphicsSystem()
{
    name = "GraphicsSystem";
}

GraphicsSystem::~GraphicsSystem() = default;

bool GraphicsSystem::Initialize()
{
    return true;
}

void GraphicsSystem::Update(float)
{
}

void GraphicsSystem::Render()
{
}
