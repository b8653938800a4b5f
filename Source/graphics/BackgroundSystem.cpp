#include "graphics/BackgroundSystem.h"

BackgroundSystem::BackgroundSystem()
{}

BackgroundSystem::~BackgroundSystem() = default;

bool BackgroundSystem::Initialize()
{
    return true;
}

void BackgroundSystem::Update(float)
{
}

void BackgroundSystem::Render()
{
}
