#include "ui/DialogueSystem.h"

DialogueSystem::DialogueSystem()
{
}

DialogueSystem::~DialogueSystem() = default;

bool DialogueSystem::Initialize()
{
    return true;
}

void DialogueSystem::Update(float)
{
}

void DialogueSystem::Render()
{
}
