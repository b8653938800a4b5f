// The Scancode table, inputSystem and its type, and the key-queue functions for scripts.
#include <glm/vec3.hpp>

#include "graphics/CameraSystem.h"
#include "platform/InputCodes.h"
#include "platform/InputSystem.h"
#include "scripting/LuaState.h"
#include "scripting/LuaTable.h"
#include "scripting/LuaUsertype.h"

namespace
{
// The cursor in window pixels, top left origin, y down; (0, 0) in controller mode. The object it is called on
// is not used: it always reads the engine's instance.
glm::vec3 GetMouseScreen(InputSystem&)
{
    InputSystem* input = InputSystem::GetInstance();
    const glm::vec2 mouse = input ? input->GetMousePosition() : glm::vec2(0.0f);
    return glm::vec3(mouse.x, mouse.y, 0.0f);
}

// The point of the plane z = 0 under the cursor: the camera's zoom is half the visible height of that plane.
glm::vec3 GetMouseWorld(InputSystem&)
{
    InputSystem* input = InputSystem::GetInstance();
    CameraSystem* camera = CameraSystem::GetInstance();
    if (!input || !camera)
        return glm::vec3(0.0f);
    const glm::vec2 ndc = input->GetMouseNDC();
    const glm::vec3 position = camera->GetPosition();
    const float zoom = camera->GetZoom();
    return glm::vec3((zoom * 1.7777778f) * ndc.x + position.x, ndc.y * zoom + position.y, 0.0f);
}
} // namespace

void LuaState::BindingInput()
{
    lua_State* state = GetState();
    LuaTable::Create(state, "Scancode")
        .Set("LeftShift", Scancode::LeftShift)
        .Set("Space", Scancode::Space)
        .Set("D", Scancode::D)
        .Set("S", Scancode::S)
        .Set("A", Scancode::A)
        .Set("W", Scancode::W)
        .Set("Right", Scancode::Right)
        .Set("Left", Scancode::Left)
        .Set("Down", Scancode::Down)
        .Set("Up", Scancode::Up);

    LuaUsertype<InputSystem>(state, "InputSystem")
        .SingletonConstructor()
        .Method("isPressed", &InputSystem::IsPressed)
        .Method("isClicked", &InputSystem::IsClicked)
        .Method("controllerInput", &InputSystem::ControllerInput)
        .Method("leftStick", &InputSystem::LeftStick)
        .Method("rightStick", &InputSystem::RightStick)
        .Method("playerAttack", &InputSystem::PlayerAttack)
        .Method("playerAoe", &InputSystem::PlayerAoe)
        .Method("playerTimeStop", &InputSystem::PlayerTimeStop)
        .Method("playerDash", &InputSystem::PlayerDash)
        .Method("getInputAsset", &InputSystem::GetInputAsset)
        .Method("getInputNameKeyboard", &InputSystem::GetInputNameKeyboard)
        .Method("getInputNameController", &InputSystem::GetInputNameController)
        .Method("playerMove", &InputSystem::PlayerMove)
        .Method("getMouseScreen", &GetMouseScreen)
        .Method("getMouseWorld", &GetMouseWorld)
        .Method("getMouseDelta", &InputSystem::GetMouseDelta)
        .Method("anyInput", &InputSystem::AnyInput);
    // After the type: a value can only be pushed once its type is registered.
    LuaTable::Globals(state)
        .Set("inputSystem", InputSystem::GetInstance())
        .Function("isKeyQueueEmpty", &InputSystem::IsKeyQueueEmpty)
        .Function("getNextKey", &InputSystem::GetNextKey)
        .Function("clearKeyQueue", &InputSystem::ClearKeyQueue);
}
