#include "editor/EditorSystem.h"

EditorSystem::EditorSystem()
{
    name = "EditorSystem";
}

EditorSystem::~EditorSystem() = default;

bool EditorSystem::Initialize()
{
    return true;
}

void EditorSystem::Update(float)
{
}

void EditorSystem::Render()
{
}
