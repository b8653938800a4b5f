// cameraSystem and its type for scripts.
#include "graphics/CameraSystem.h"
#include "scripting/LuaState.h"
#include "scripting/LuaTable.h"
#include "scripting/LuaUsertype.h"

void LuaState::BindingCamera()
{
    lua_State* state = GetState();
    LuaUsertype<CameraSystem>(state, "CameraSystem")
        .SingletonConstructor()
        .Method("setZoom", [](CameraSystem& camera, float amount) { camera.SetZoom(amount); })
        .Method("resetZoom", &CameraSystem::ResetZoom);
    LuaTable::Globals(state).Set("cameraSystem", CameraSystem::GetInstance());
}
