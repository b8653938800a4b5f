/*
 * Implements a clickable UI window: each update hit-tests the mouse against the button's
 * transformed rectangle, applies a hover look, and runs the onHover, onClick, onHold and onRelease
 * actions, which UISystem looks up by name. A click counts only when the left button went down on
 * the poll right after the button's last update, and only once the button has been shown for
 * kPressDelay seconds. An action may destroy the button, so every action runs through Act, and the
 * update stops at once if this object is gone. The actions are stored as function pointers and
 * written back by name.
 */
#include "ui/UIButton.h"

#include <cmath>

#include "core/ComponentManager.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "core/SceneSystem.h"
#include "core/Stream.h"
#include "core/TimeSystem.h"
#include "core/Transform.h"
#include "editor/EditorSystem.h"
#include "graphics/CameraSystem.h"
#include "platform/InputCodes.h"
#include "platform/InputSystem.h"
#include "ui/ButtonSelectSystem.h"
#include "ui/UISystem.h"

namespace
{
// UI units of the screen's height per unit of its width: 16:9.
constexpr float kAspect = 0.5625f;
// On hover, the colour is multiplied by 1.5 and the scale grows by 8%.
constexpr float kHoverColor = 1.5f;
constexpr float kHoverScale = 1.08f;
// Seconds a button is on screen before it takes a press: the second click of a double-click on the button that
// opened its screen is not a press of its own.
constexpr float kPressDelay = 0.35f;

// A missing key keeps the action already set, for example by the constructor.
void ReadAction(Stream& stream, const char* key, UIAction& action)
{
    if (!stream.HasMember(key))
        return;
    std::string name;
    stream.ReadString(key, name);
    action = UISystem::GetAction(name);
}

void ReadFlag(Stream& stream, const char* key, bool& flag)
{
    // A missing key keeps the current value; a key that cannot be read as a bool sets it to false.
    if (stream.HasMember(key) && !stream.ReadBool(key, flag))
        flag = false;
}
} // namespace

UIButton::UIButton(const glm::vec4& color, const std::string& spriteSource, int frame, const glm::vec3& posOffset,
                   const glm::vec3& scaleOffset, const std::string& onClick, const std::string& onHover,
                   const std::string& onHold, const std::string& onRelease)
    : UIWindow(UITYPE::Button, color, spriteSource, frame, posOffset, scaleOffset),
      onHover(UISystem::GetAction(onHover)), onClick(UISystem::GetAction(onClick)), onHold(UISystem::GetAction(onHold)),
      onRelease(UISystem::GetAction(onRelease))
{
}

Component* UIButton::Clone() const
{
    auto* copy = new UIButton(*this);
    // The copy starts as never seen, so it must wait the full press delay and cannot take a click
    // on its first update.
    copy->seenAtPoll.reset();
    copy->shownFor = 0.0f;
    return copy;
}

UIButton::~UIButton()
{
    // Keeps the selection system from holding a pointer to a destroyed button.
    ButtonSelectSystem::ForgetButton(this);
}

void UIButton::Read(Stream& stream)
{
    stream.EnterMember("uiButton");
    ReadBody(stream);
    ReadAction(stream, "onHover", onHover);
    ReadAction(stream, "onClick", onClick);
    ReadAction(stream, "onHold", onHold);
    ReadAction(stream, "onRelease", onRelease);
    ReadFlag(stream, "changeScale", changeScale);
    ReadFlag(stream, "changeColor", changeColor);
    ReadFlag(stream, "selectable", selectable);
    stream.Pop();
}

void UIButton::Write(Stream& stream)
{
    stream.BeginObject("uiButton");
    WriteBody(stream);
    stream.WriteString("onHover", UISystem::GetActionName(onHover));
    stream.WriteString("onClick", UISystem::GetActionName(onClick));
    stream.WriteString("onHold", UISystem::GetActionName(onHold));
    stream.WriteString("onRelease", UISystem::GetActionName(onRelease));
    stream.WriteBool("changeScale", changeScale);
    stream.WriteBool("changeColor", changeColor);
    stream.WriteBool("selectable", selectable);
    stream.Pop();
}

bool UIButton::TestHover()
{
    const InputSystem* input = InputSystem::InstanceIfCreated();
    // No hover while a binding is being changed, while a "RebindPopup" or "Transitioner" entity
    // exists, or while the editor wants the mouse. A highlighted button counts as hovered without
    // testing the mouse.
    if (input && input->IsRebinding())
        return false;
    if (const SceneSystem* scenes = SceneSystem::InstanceIfCreated())
    {
        if (scenes->GetEntityByName("RebindPopup") || scenes->GetEntityByName("Transitioner"))
            return false;
    }
    if (EditorSystem::WantsMouse())
        return false;
    if (highlighted)
        return true;
    // This assumes a component manager and a transform exist; Update checks both before it calls
    // this.
    Transform* transform = ComponentManager::InstanceIfCreated()->Get<Transform>(id);
    const glm::vec4 position = transform->GetPosition();
    const glm::vec4 scale = transform->GetScale();
    const float cx = position.x + posOffset.x;
    const float cy = position.y + posOffset.y;
    // A negative scale mirrors the button's picture; the area it covers on screen is the same.
    const float w = std::abs(scale.x * scaleOffset.x);
    const float h = std::abs(scale.y * scaleOffset.y);
    // Without input, the mouse is placed at the NDC corner (-1, 1).
    const glm::vec2 ndc = input ? input->GetMouseNDC() : glm::vec2(-1.0f, 1.0f);
    const CameraSystem* camera = CameraSystem::InstanceIfCreated();
    const float halfHeight = camera ? camera->GetOrthoHalfHeight() : 360.0f;
    const float mx = ndc.x * halfHeight;
    // For example, with a half height of 360 and NDC (0.5, 0.5), the mouse is at (180, 101.25).
    const float my = ndc.y * halfHeight * kAspect;
    const float left = cx - w / 2.0f;
    const float bottom = cy - h / 2.0f;
    // The edges count as inside.
    return mx >= left && mx <= left + w && my >= bottom && my <= bottom + h;
}

void UIButton::ApplyHoverLook()
{
    hovered = true;
    if (changeColor)
    {
        // The look is saved before it changes, so RestoreLook can return to it. Update calls this
        // only while not yet hovered; otherwise the colour would grow by 1.5 each frame.
        savedColor = color;
        color *= kHoverColor;
    }
    if (changeScale)
    {
        savedScaleOffset = scaleOffset;
        scaleOffset.x = savedScaleOffset.x * kHoverScale;
        scaleOffset.y = savedScaleOffset.y * kHoverScale;
    }
}

void UIButton::RestoreLook()
{
    hovered = false;
    if (changeColor)
        color = savedColor;
    if (changeScale)
    {
        scaleOffset.x = savedScaleOffset.x;
        scaleOffset.y = savedScaleOffset.y;
    }
}

bool UIButton::PressBeganHere(const InputSystem* input) const
{
    const std::uint64_t poll = input->GetPollCount();
    // The press must have begun on this poll, the button must have been updated on the poll
    // before, and the press delay must have passed.
    return input->GetPressPoll(MouseButton::Left) == poll && seenAtPoll && *seenAtPoll + 1 == poll &&
           shownFor >= kPressDelay;
}

bool UIButton::Act(const UIAction& action, unsigned self)
{
    // The deletion count is taken before the action runs; Survived uses it with the serial to
    // decide whether this object still exists. When it returns false, the caller must not touch
    // any member.
    const unsigned deletions = Object::DeletionCount();
    action(this);
    return Object::Survived(self, deletions);
}

void UIButton::Update(float dt, glm::vec2 parentOffset, glm::vec2 parentScale)
{
    if (!enabled)
        return;
    ComponentManager* components = ComponentManager::InstanceIfCreated();
    if (!components || !components->Get<Transform>(id))
        return;

    // Real time, in frames of at most a tenth of a second: the pause menu stops the game's clock, and a hitch
    // in loading the screen does not count as time it was seen.
    const FrameTime* frame = TimeSystem::GetFrameTime();
    // Time counts only from the update after seenAtPoll is first set.
    if (seenAtPoll && frame)
        shownFor += frame->dt;
    const InputSystem* input = InputSystem::InstanceIfCreated();
    // An action may remove the button's scene, and the button with it.
    const unsigned self = GetSerial();
    if (TestHover())
    {
        // The hover action runs on every frame while the mouse is over the button.
        if (onHover && !Act(onHover, self))
            return;
        if (!hovered)
            ApplyHoverLook();
        const bool leftDown = input && input->IsClicked(MouseButton::Left);
        if (leftDown)
        {
            if (!clicked && PressBeganHere(input))
            {
                MessageSystem::QueueMessage(new FmodSoundMsg("buttonClick", false), 0.0f);
                // clicked is set before onClick runs, because the action may destroy the button.
                clicked = true;
                if (onClick && !Act(onClick, self))
                    return;
            }
            else if (clicked && onHold && !Act(onHold, self))
            {
                return;
            }
        }
        else if (clicked)
        {
            // The release action runs only when the mouse goes up while still over the button.
            clicked = false;
            if (onRelease && !Act(onRelease, self))
                return;
        }
    }
    else
    {
        // A press that leaves the button ends without its release action.
        clicked = false;
        if (hovered)
            RestoreLook();
    }
    if (input)
        seenAtPoll = input->GetPollCount();

    // Children are updated only if CallUpdate returns true and the button is still enabled, since
    // an action may have disabled it.
    if (CallUpdate(dt) && enabled)
        UpdateChildren(dt, parentOffset, parentScale);
}
