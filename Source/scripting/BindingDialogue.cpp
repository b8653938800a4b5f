// The global dialogueSystem and its Lua type: scripts ask whether a dialogue box is up and end one.
#include "scripting/LuaState.h"
#include "scripting/LuaUsertype.h"
#include "ui/DialogueSystem.h"

void LuaState::BindingDialogue()
{
    lua_State* state = GetState();
    // getQueue hands out a copy as a sequence: changing it changes nothing in the system.
    LuaUsertype<DialogueSystem>(state, "DialogueSystem")
        .SingletonConstructor()
        .Method("getQueue", &DialogueSystem::GetQueue)
        .Method("getActive", &DialogueSystem::GetActive)
        .Method("setActive", &DialogueSystem::SetActive);
    LuaTable::Globals(state).Set("dialogueSystem", DialogueSystem::GetInstance());
}
