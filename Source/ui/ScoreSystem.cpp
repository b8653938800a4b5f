#include "ui/ScoreSystem.h"

ScoreSystem::ScoreSystem()
{}

ScoreSystem::~ScoreSystem() = default;

bool ScoreSystem::Initialize()
{
    return true;
}

void ScoreSystem::Update(float)
{
}

void ScoreSystem::Render()
{
}
