#include "platform/InputSystem.h"

InputSystem::InputSystem()
{
    name = "InputSystem";
}

InputSystem::~InputSystem() = default;

bool InputSystem::Initialize()
{
    return true;
}

void InputSystem::Update(float)
{
}

void InputSystem::Render()
{
}

bool InputSystem::IsPressed(int code) const
{
    return code >= 0 && static_cast<std::size_t>(code) < keys.size() && keys[static_cast<std::size_t>(code)] != 0;
}
