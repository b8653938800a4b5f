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
        .Method("resetZoom", &CameraSystem::ResetZoom)
        // Where the view is centred and half its height: scripts place things relative to what is on screen.
        .Method("getPosition", &CameraSystem::GetPosition)
        .Method("getZoom", &CameraSystem::GetZoom);
    LuaTable::Globals(state).Set("cameraSystem", CameraSystem::GetInstance());
}
