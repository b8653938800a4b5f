// Every concrete message class with its payload. Strings are owned copies; pointers are not owned, except
// NewEntity's entity.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "core/Message.h"

// Only declared here; NewEntity holds a pointer, and Messages.cpp includes the full class to copy
// and delete it.
class Entity;

// A key's SDL scancode and its InputState.
class InputMsg : public MessageOf<InputMsg, MessageType::InputMsg>
{
public:
    // state is kept as an int, not as InputState, so a handler compares it with a cast enumerator.
    InputMsg(int key, int state) : key(key), state(state) {}
    int key;
    int state;
};

// An SDL game-controller button and its InputState.
class ButtonInput : public MessageOf<ButtonInput, MessageType::ButtonInput>
{
public:
    // Same int pair as InputMsg, but with its own type id, so a key handler never reads a
    // controller button.
    ButtonInput(int button, int state) : button(button), state(state) {}
    int button;
    int state;
};

class CameraViewMsg : public MessageOf<CameraViewMsg, MessageType::CameraViewMsg>
{
public:
    // The matrix is held by value, so Clone copies it and the sender keeps no link to the message.
    explicit CameraViewMsg(const glm::mat4& view) : view(view) {}
    glm::mat4 view;
};

class CamOrthView : public MessageOf<CamOrthView, MessageType::CamOrthView>
{
public:
    // Same payload as CameraViewMsg under a different type id, so a handler testing for one skips
    // the other.
    explicit CamOrthView(const glm::mat4& view) : view(view) {}
    glm::mat4 view;
};

class CameraProjMsg : public MessageOf<CameraProjMsg, MessageType::CameraProjMsg>
{
public:
    // The projection matrix is held by value, so a queued copy is unaffected by later camera
    // changes.
    explicit CameraProjMsg(const glm::mat4& projection) : projection(projection) {}
    glm::mat4 projection;
};

class CameraOrthoMsg : public MessageOf<CameraOrthoMsg, MessageType::CameraOrthoMsg>
{
public:
    // Same payload as CameraProjMsg under a distinct type id.
    explicit CameraOrthoMsg(const glm::mat4& projection) : projection(projection) {}
    glm::mat4 projection;
};

// An entity id that has become live.
class EntityId : public MessageOf<EntityId, MessageType::EntityId>
{
public:
    // A plain int; the message keeps no pointer to the entity.
    explicit EntityId(int id) : id(id) {}
    int id;
};

// An entity for a scene to take; an empty scene name means the base scene. The message owns the entity
// until a scene takes it, so one still queued at shut-down goes with the queue instead of leaking.
class NewEntity : public MessageOf<NewEntity, MessageType::NewEntity>
{
public:
    // Takes ownership of entity at once, so the sender must not delete it after queueing or
    // posting.
    explicit NewEntity(Entity* entity, std::string sceneName = "") : entity(entity), sceneName(std::move(sceneName)) {}
    // A clone carries a clone of the entity: two messages never own one entity.
    NewEntity(const NewEntity& source);
    // Only copy construction, which Clone uses and which clones the entity, is allowed; assignment
    // would leave two messages pointing at one entity.
    NewEntity& operator=(const NewEntity&) = delete;
    // Deletes an entity no scene took, components included.
    ~NewEntity() override;
    // Hands the entity over; the message holds none from then on.
    Entity* Take();

    // Null after Take, or when built with null; the destructor deletes only what is still held.
    Entity* entity;
    std::string sceneName;
};

class FmodSoundMsg : public MessageOf<FmodSoundMsg, MessageType::FmodSoundMsg>
{
public:
    // soundName is moved in, so passing a temporary costs no extra copy.
    FmodSoundMsg(std::string soundName, bool paused) : soundName(std::move(soundName)), paused(paused) {}
    std::string soundName;
    bool paused;
};

class LerpPitch : public MessageOf<LerpPitch, MessageType::LerpPitch>
{
public:
    // Three plain floats with no check that duration is above zero.
    LerpPitch(float from, float to, float duration) : from(from), to(to), duration(duration) {}
    float from;
    float to;
    float duration;
};

class ChangeHealth : public MessageOf<ChangeHealth, MessageType::ChangeHealth>
{
public:
    // amount is signed, so one message type carries both damage and healing.
    ChangeHealth(int amount, int entityId) : amount(amount), entityId(entityId) {}
    int amount;
    int entityId;
};

// An empty scene name stops the engine.
class SwitchScene : public MessageOf<SwitchScene, MessageType::SwitchScene>
{
public:
    // The name is moved in; per the comment above, the empty string is meaningful.
    explicit SwitchScene(std::string sceneName) : sceneName(std::move(sceneName)) {}
    std::string sceneName;
};

// Carries no payload; the type id alone is the request.
class DebugDraw : public MessageOf<DebugDraw, MessageType::DebugDraw>
{
};

class ScreenResize : public MessageOf<ScreenResize, MessageType::ScreenResize>
{
public:
    // Width and height travel as floats, not pixel ints.
    ScreenResize(float width, float height) : width(width), height(height) {}
    float width;
    float height;
};

// Carries no payload; the type id alone is the request.
class Fullscreen : public MessageOf<Fullscreen, MessageType::Fullscreen>
{
};

class ReplaceScene : public MessageOf<ReplaceScene, MessageType::ReplaceScene>
{
public:
    // Leaves the fade at its defaults: fadeTime 0, opaque white, fadeIn true and both flags false.
    ReplaceScene(std::string newScene, std::string oldScene)
        : newScene(std::move(newScene)), oldScene(std::move(oldScene))
    {
    }
    // Sets every fade field, for callers that want a timed, coloured transition.
    ReplaceScene(std::string newScene, std::string oldScene, float fadeTime, const glm::vec4& color, bool fadeIn,
                 bool fadeFlag, bool fadeOutFlag)
        : newScene(std::move(newScene)), oldScene(std::move(oldScene)), fadeTime(fadeTime), color(color),
          fadeIn(fadeIn), fadeFlag(fadeFlag), fadeOutFlag(fadeOutFlag)
    {
    }
    std::string newScene;
    std::string oldScene;
    float fadeTime = 0.0f;
    // Defaults to opaque white, with alpha 1.
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    bool fadeIn = true;
    bool fadeFlag = false;
    bool fadeOutFlag = false;
};

class RemoveScene : public MessageOf<RemoveScene, MessageType::RemoveScene>
{
public:
    // Only the scene name is carried.
    explicit RemoveScene(std::string sceneName) : sceneName(std::move(sceneName)) {}
    std::string sceneName;
};

class EnableUI : public MessageOf<EnableUI, MessageType::EnableUI>
{
public:
    // One message both shows and hides, according to enabled.
    EnableUI(std::string entityName, bool enabled) : entityName(std::move(entityName)), enabled(enabled) {}
    std::string entityName;
    bool enabled;
};

class EnableUIChild : public MessageOf<EnableUIChild, MessageType::EnableUIChild>
{
public:
    // childIndex is passed on unchecked; the handler must test its range.
    EnableUIChild(std::string entityName, int childIndex, bool enabled)
        : entityName(std::move(entityName)), childIndex(childIndex), enabled(enabled)
    {
    }
    std::string entityName;
    int childIndex;
    bool enabled;
};

class ControlChannel : public MessageOf<ControlChannel, MessageType::ControlChannel>
{
public:
    // Four values are set together, so a sender cannot change volume alone without also giving
    // pitch and reverbWet.
    ControlChannel(int channel, float volume, float pitch, float reverbWet)
        : channel(channel), volume(volume), pitch(pitch), reverbWet(reverbWet)
    {
    }
    int channel;
    float volume;
    float pitch;
    float reverbWet;
};

class EnableGodMode : public MessageOf<EnableGodMode, MessageType::EnableGodMode>
{
public:
    // Names the entity by name, not by id.
    explicit EnableGodMode(std::string entityName) : entityName(std::move(entityName)) {}
    std::string entityName;
};

class PushFront : public MessageOf<PushFront, MessageType::PushFront>
{
public:
    // blocking travels with the script name and entity name as one request.
    PushFront(std::string entityName, std::string scriptName, bool blocking)
        : entityName(std::move(entityName)), scriptName(std::move(scriptName)), blocking(blocking)
    {
    }
    std::string entityName;
    std::string scriptName;
    bool blocking;
};

// Carries no payload; the type id alone is the request.
class ViewDearImGui : public MessageOf<ViewDearImGui, MessageType::ViewDearImGui>
{
};

class AddScore : public MessageOf<AddScore, MessageType::AddScore>
{
public:
    // Carries a key rather than a number of points.
    explicit AddScore(std::string scoreKey) : scoreKey(std::move(scoreKey)) {}
    std::string scoreKey;
};

class HighScoreButton : public MessageOf<HighScoreButton, MessageType::HighScoreButton>
{
public:
    // Carries only the scene name.
    explicit HighScoreButton(std::string sceneName) : sceneName(std::move(sceneName)) {}
    std::string sceneName;
};

class MakeSceneDialogue : public MessageOf<MakeSceneDialogue, MessageType::MakeSceneDialogue>
{
public:
    // waitArg is passed alongside waitForKey and is not interpreted here.
    MakeSceneDialogue(std::string speaker, std::string text, bool waitForKey, int waitArg)
        : speaker(std::move(speaker)), text(std::move(text)), waitForKey(waitForKey), waitArg(waitArg)
    {
    }
    std::string speaker;
    std::string text;
    bool waitForKey;
    int waitArg;
};

class MakeSceneDialogueInput : public MessageOf<MakeSceneDialogueInput, MessageType::MakeSceneDialogueInput>
{
public:
    // Same speaker and text as MakeSceneDialogue, plus the name of a script.
    MakeSceneDialogueInput(std::string speaker, std::string text, std::string scriptName)
        : speaker(std::move(speaker)), text(std::move(text)), scriptName(std::move(scriptName))
    {
    }
    std::string speaker;
    std::string text;
    std::string scriptName;
};

class Rebind : public MessageOf<Rebind, MessageType::Rebind>
{
public:
    // Carries only the action name.
    explicit Rebind(std::string actionName) : actionName(std::move(actionName)) {}
    std::string actionName;
};
