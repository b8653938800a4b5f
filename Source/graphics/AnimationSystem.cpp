#include "graphics/AnimationSystem.h"

AnimationSystem::AnimationSystem()
{}

AnimationSystem::~AnimationSystem() = default;

bool AnimationSystem::Initialize()
{
    return true;
}

void AnimationSystem::Update(float)
{
}

void AnimationSystem::Render()
{
}
