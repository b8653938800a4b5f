// queueMessage, postMessage, the Lua type Message and the global table of message factories that takes its name.
#include <string>

#include <glm/vec4.hpp>

#include "core/Entity.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "scripting/LuaState.h"
#include "scripting/LuaUsertype.h"

namespace
{
// Every factory's message belongs to nobody until a script sends it.
template <class M, class... A> LuaUnowned<Message> Make(A&&... args)
{
    return {new M(std::forward<A>(args)...)};
}

// Sending hands the message to the message system, which deletes it after delivery; nil sends nothing.
void Queue(LuaTake<Message> message, float delay)
{
    if (message.Get())
        MessageSystem::QueueMessage(message.Get(), delay);
}

void Post(LuaTake<Message> message)
{
    if (message.Get())
        MessageSystem::PostMessage(message.Get());
}

LuaUnowned<Message> Clone(Message& message)
{
    return {message.Clone()};
}

// The scene takes the entity over when the message is delivered. The script keeps a reference to it, usable
// while the entity exists: once a scene, or the message no scene took, has deleted it, a use is a Lua error.
LuaUnowned<Message> NewEntityMessage(LuaTake<Entity, LuaHandOver::Reference> entity)
{
    return Make<NewEntity>(entity.Get());
}
} // namespace

void LuaState::BindingMessage()
{
    lua_State* state = GetState();
    LuaTable::Globals(state).Function("queueMessage", &Queue).Function("postMessage", &Post);
    LuaUsertype<Message>(state, "Message").Method("clone", &Clone);

    LuaTable::Create(state, "Message")
        .Function("NewEntity", &NewEntityMessage)
        .Function("ChangeHealth", [](int amount, int entityId) { return Make<ChangeHealth>(amount, entityId); })
        .Function("PlaySound",
                  [](std::string sound, bool paused) { return Make<FmodSoundMsg>(std::move(sound), paused); })
        .Function("SwitchScene", [](std::string scene) { return Make<SwitchScene>(std::move(scene)); })
        .Function("EnableUI",
                  [](std::string entity, bool enabled) { return Make<EnableUI>(std::move(entity), enabled); })
        .Function("EnableUIChild", [](std::string entity, int child, bool enabled)
                  { return Make<EnableUIChild>(std::move(entity), child, enabled); })
        .Function("ControlChannel", [](int channel, float volume, float pitch, float reverbWet)
                  { return Make<ControlChannel>(channel, volume, pitch, reverbWet); })
        .Function("LerpPitch", [](float from, float to, float duration) { return Make<LerpPitch>(from, to, duration); })
        .Function("AddScore", [](std::string key) { return Make<AddScore>(std::move(key)); })
        .Function("ReplaceScene", [](std::string newScene, std::string oldScene)
                  { return Make<ReplaceScene>(std::move(newScene), std::move(oldScene)); })
        .Function("FadeScene",
                  [](std::string newScene, std::string oldScene, float fadeTime, glm::vec4 color, bool fadeIn,
                     bool fadeFlag, bool fadeOutFlag)
                  {
                      return Make<ReplaceScene>(std::move(newScene), std::move(oldScene), fadeTime, color, fadeIn,
                                                fadeFlag, fadeOutFlag);
                  })
        .Function("RemoveScene", [](std::string scene) { return Make<RemoveScene>(std::move(scene)); })
        .Function("MakeSceneDialogue", [](std::string speaker, std::string text, bool waitForKey, int waitArg)
                  { return Make<MakeSceneDialogue>(std::move(speaker), std::move(text), waitForKey, waitArg); })
        .Function("MakeSceneDialogueInput", [](std::string speaker, std::string text, std::string script)
                  { return Make<MakeSceneDialogueInput>(std::move(speaker), std::move(text), std::move(script)); });
}
