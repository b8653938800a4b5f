#include "gameplay/BehaviorSystem.h"

BehaviorSystem::BehaviorSystem()
{
    name = "BehaviorSystem";
}

BehaviorSystem::~BehaviorSystem() = default;

bool BehaviorSystem::Initialize()
{
    return true;
}

void BehaviorSystem::Update(float)
{
}

void BehaviorSystem::Render()
{
}
