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

void ButtonSelectSystem::RefreshButtons()
{
    // The UI trees are collected here once UI buttons exist; until then there is nothing to offer.
    buttons.clear();
    selected = -1;
}
