// The base of every message systems send one another; handlers test the type, then read the payload.
#pragma once

enum class MessageType : int
{
    InputMsg = 0,
    ButtonInput = 1,
    CameraViewMsg = 2,
    CamOrthView = 3,
    CameraProjMsg = 4,
    CameraOrthoMsg = 5,
    EntityId = 6,
    NewEntity = 7,
    FmodSoundMsg = 8,
    LerpPitch = 9,
    ChangeHealth = 10,
    SwitchScene = 11,
    DebugDraw = 12,
    ScreenResize = 13,
    Fullscreen = 14,
    ReplaceScene = 15,
    RemoveScene = 16,
    EnableUI = 17,
    EnableUIChild = 18,
    ControlChannel = 19,
    EnableGodMode = 20,
    PushFront = 21,
    ViewDearImGui = 22,
    AddScore = 23,
    Leaderboard = 24,
    HighScoreButton = 25,
    MakeSceneDialogue = 26,
    MakeSceneDialogueInput = 27,
    Rebind = 28,
};

class Message
{
public:
    explicit Message(MessageType type) : type(static_cast<int>(type)) {}
    virtual ~Message() = default;
    virtual Message* Clone() const = 0;

    int GetType() const { return type; }
    bool Is(MessageType t) const { return type == static_cast<int>(t); }

protected:
    Message(const Message&) = default;
    Message& operator=(const Message&) = default;

private:
    int type;
};

// Gives a concrete message its type id and its Clone.
template <class Derived, MessageType Type>
class MessageOf : public Message
{
public:
    static constexpr MessageType kType = Type;
    MessageOf() : Message(Type) {}
    Message* Clone() const override { return new Derived(static_cast<const Derived&>(*this)); }
};

// The message as its concrete class when its type id matches, else null.
template <class T>
T* MessageAs(Message* message)
{
    return message && message->Is(T::kType) ? static_cast<T*>(message) : nullptr;
}
