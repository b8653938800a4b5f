#include "graphics/CameraSystem.h"

CameraSystem::CameraSystem()
{
    name = "CameraSystem";
}

CameraSystem::~CameraSystem() = default;

bool CameraSystem::Initialize()
{
    return true;
}

void CameraSystem::Update(float)
{
}

void CameraSystem::Render()
{
}
