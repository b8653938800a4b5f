#include "ui/ButtonSelectSystem.h"

ButtonSelectSystem::ButtonSelectSystem()
{}

ButtonSelectSystem::~ButtonSelectSystem() = default;

bool ButtonSelectSystem::Initialize()
{
    return true;
}

void ButtonSelectSystem::Update(float)
{
}

void ButtonSelectSystem::Render()
{
}
