#include "gameplay/PhysicsSystem.h"

PhysicsSystem::PhysicsSystem()
{
    name = "PhysicsSystem";
}

PhysicsSystem::~PhysicsSystem() = default;

bool PhysicsSystem::Initialize()
{
    return true;
}

void PhysicsSystem::Update(float)
{
}

void PhysicsSystem::Render()
{
}
