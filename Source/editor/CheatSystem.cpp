#include "editor/CheatSystem.h"

CheatSystem::CheatSystem()
{}

CheatSystem::~CheatSystem() = default;

bool CheatSystem::Initialize()
{
    return true;
}

void CheatSystem::Update(float)
{
}

void CheatSystem::Render()
{
}
