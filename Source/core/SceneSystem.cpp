#include "core/SceneSystem.h"

SceneSystem::SceneSystem()
{
    name = "SceneSystem";
}

SceneSystem::~SceneSystem() = default;

bool SceneSystem::Initialize()
{
    return true;
}

void SceneSystem::Update(float)
{
}

void SceneSystem::Render()
{
}
