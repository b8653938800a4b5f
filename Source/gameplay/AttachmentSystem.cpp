#include "gameplay/AttachmentSystem.h"

AttachmentSystem::AttachmentSystem()
{}

AttachmentSystem::~AttachmentSystem() = default;

bool AttachmentSystem::Initialize()
{
    return true;
}

void AttachmentSystem::Update(float)
{
}

void AttachmentSystem::Render()
{
}
