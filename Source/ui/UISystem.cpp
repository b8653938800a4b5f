#include "ui/UISystem.h"

UISystem::UISystem()
{}

UISystem::~UISystem() = default;

bool UISystem::Initialize()
{
    return true;
}

void UISystem::Update(float)
{
}

void UISystem::Render()
{
}
