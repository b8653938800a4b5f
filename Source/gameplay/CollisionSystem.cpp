#include "gameplay/CollisionSystem.h"

CollisionSystem::CollisionSystem()
{
    name = "CollisionSystem";
}

CollisionSystem::~CollisionSystem() = default;

bool CollisionSystem::Initialize()
{
    return true;
}

void CollisionSystem::Update(float)
{
}

void CollisionSystem::Render()
{
}
