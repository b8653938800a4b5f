/*
 * Turns SDL events into input messages and keeps its own record of keys, mouse buttons, controller
 * buttons, sticks and triggers for polling, along with the bindings of four rebindable actions.
 * Initialize sizes the key arrays and loads the bindings from the settings file, and the
 * destructor writes them back. Each poll, BeginEvents advances pollCount and replays the events
 * that HoldBack deferred; HandleEvent then drops the events the editor takes and dispatches the
 * rest, and a release arriving in the same poll as its press waits one poll. Controller mode turns
 * on with controller input and off with mouse or keyboard input. A Rebind message opens a popup,
 * and the next named input becomes that action's binding.
 */
#include "platform/InputSystem.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include <SDL2/SDL.h>

#include "core/ComponentManager.h"
#include "core/Engine.h"
#include "core/Entity.h"
#include "core/Message.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "core/ObjectFactory.h"
#include "core/SaveFolder.h"
#include "core/SceneSystem.h"
#include "core/Stream.h"
#include "core/TimeSystem.h"
#include "core/Trace.h"
#include "core/Utf8.h"
#include "editor/EditorSystem.h"
#include "gameplay/Action.h"
#include "gameplay/ActionList.h"
#include "gameplay/Script.h"
#include "platform/InputCodes.h"
#include "platform/PlatformSystem.h"
#include "scripting/LuaEnvironment.h"
#include "scripting/LuaError.h"
#include "ui/ButtonSelectSystem.h"
#include "ui/UIText.h"

namespace
{
// The rebindable actions, in the order of the settings file.
const char* const kActions[] = {"Attack", "Dash", "Aoe", "TimeStop"};

// InputCodes.h spells SDL's numbers out so engine code needs no SDL header; this is where SDL events become
// messages, so the two are held together here.
static_assert(Scancode::A == SDL_SCANCODE_A && Scancode::D == SDL_SCANCODE_D && Scancode::F == SDL_SCANCODE_F &&
              Scancode::P == SDL_SCANCODE_P && Scancode::S == SDL_SCANCODE_S && Scancode::W == SDL_SCANCODE_W);
static_assert(Scancode::Enter == SDL_SCANCODE_RETURN && Scancode::Escape == SDL_SCANCODE_ESCAPE &&
              Scancode::Space == SDL_SCANCODE_SPACE && Scancode::Minus == SDL_SCANCODE_MINUS &&
              Scancode::Equals == SDL_SCANCODE_EQUALS && Scancode::LeftCtrl == SDL_SCANCODE_LCTRL);
static_assert(Scancode::Right == SDL_SCANCODE_RIGHT && Scancode::Left == SDL_SCANCODE_LEFT &&
              Scancode::Down == SDL_SCANCODE_DOWN && Scancode::Up == SDL_SCANCODE_UP);
static_assert(PadButton::Back == SDL_CONTROLLER_BUTTON_BACK && PadButton::Start == SDL_CONTROLLER_BUTTON_START &&
              PadButton::Misc1 == SDL_CONTROLLER_BUTTON_MISC1);
static_assert(MouseButton::Left == SDL_BUTTON_LEFT && MouseButton::Right == SDL_BUTTON_RIGHT);

// SDL's axis numbers for the two triggers; HandleAxis treats axes 0 to 3 as the sticks' x and y.
constexpr int kAxisLeftTrigger = 4;
constexpr int kAxisRightTrigger = 5;
// A trigger counts as down only above this raw value, out of SDL's axis maximum of 32767.
constexpr int kTriggerThreshold = 30000;
// Stick values whose magnitude is at most this read as 0, so a resting stick neither moves
// anything nor switches to controller mode.
constexpr int kStickDeadZone = 3999;

void Queue(Message* message)
{
    MessageSystem::QueueMessage(message, 0.0f);
}

// The state travels as its int, so receivers compare against static_cast<int>(InputState::...), as
// the fast-forward check does.
void QueueKey(int scancode, InputState state)
{
    Queue(new InputMsg(scancode, static_cast<int>(state)));
}

void QueueButton(int button, InputState state)
{
    Queue(new ButtonInput(button, static_cast<int>(state)));
}

// The key or mouse button an event is about, or nothing for other events.
struct InputChannel
{
    // Keys and mouse buttons share small numbers (mouse from 1, scancodes from 4), so this flag
    // tells them apart.
    bool mouse = false;
    int code = 0;
    // Defaulted equality lets HoldBack compare two optional channels with ==.
    bool operator==(const InputChannel&) const = default;
};

// Down and up map to the same channel, so once a press or release is held back, every later event
// on that key or button queues behind it.
std::optional<InputChannel> ChannelOf(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return InputChannel{false, static_cast<int>(event.key.keysym.scancode)};
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return InputChannel{true, static_cast<int>(event.button.button)};
    default:
        return std::nullopt;
    }
}

// The editor's own shortcut, left Control with I, still works while one of its fields has the keyboard.
bool IsEditorToggle(const SDL_KeyboardEvent& key)
{
    // Reads the modifiers carried by the event, not this system's keys, so it still matches when
    // the Control press itself went to the editor.
    return key.keysym.scancode == SDL_SCANCODE_I && (key.keysym.mod & KMOD_LCTRL) != 0;
}
} // namespace

InputSystem::InputSystem()
{
    name = "InputSystem";
    FillNames();
    // Fixed entries that exist only so that their display names can be asked for.
    keyBindings["Move"] = -2;
    // The negative codes are never scancodes, so IsPressed is false for them; they only name the
    // keyNames entries -2 and -1.
    keyBindings["Aim"] = -1;
    // Axes 0 and 2 are the two sticks' x axes, which axisNames calls leftStick and rightStick.
    axisBindings["Move"] = 0;
    axisBindings["Aim"] = 2;
    // Ctrl+F toggles fast-forward while there is a keyboard to hold Ctrl on.
    TimeSystem::fastForwardRequested = [this](Message* message)
    {
        // Only a fresh press of F counts, not the Held message queued for every key down, and only
        // while left Control is down in this system's own state.
        const InputMsg* input = MessageAs<InputMsg>(message);
        return input && input->key == Scancode::F && input->state == static_cast<int>(InputState::Pressed) &&
               IsPressed(Scancode::LeftCtrl);
    };
}

InputSystem::~InputSystem()
{
    // Cleared first: the callback captures this, so TimeSystem must not call it once the system is
    // gone.
    TimeSystem::fastForwardRequested = nullptr;
    CloseController();
    // Writing happens last, after the controller is closed.
    WriteSettings();
}

void InputSystem::WriteSettings() const
{
    // saveAtExit is set only by LoadBindings: true after a clean read, otherwise the result of
    // SetAsideUnreadable.
    if (saveAtExit)
        SaveBindings();
}

void InputSystem::FillNames()
{
    // SDL button numbers paired with two asset names: the first for other pads, the second for
    // PlayStation pads. HandleControllerButton binds only buttons named here.
    buttonNames = {
        {0, {"aButton", "psXButton"}},      {1, {"bButton", "circleButton"}}, {2, {"xbXButton", "squareButton"}},
        {3, {"yButton", "triangleButton"}}, {9, {"lbButton", "l1Button"}},    {10, {"rbButton", "r1Button"}},
    };
    // The triggers 4 and 5 are the only axes HandleTrigger hands to RebindAxis; the stick entries
    // exist for the fixed Move and Aim names.
    axisNames = {
        {0, {"leftStick", "leftStick"}},
        {2, {"rightStick", "rightStick"}},
        {4, {"ltButton", "l2Button"}},
        {5, {"rtButton", "r2Button"}},
    };

    // Mouse buttons take codes 1 to 3 in the same table, as HandleMouseButton also writes them
    // into keys at their button number.
    keyNames[-2] = "wasdControls";
    keyNames[-1] = "aim";
    keyNames[1] = "l-mouse";
    keyNames[2] = "m-mouse";
    keyNames[3] = "r-mouse";
    // SDL supplies the names of scancodes 4 to 56; RebindKey refuses any code without a name.
    for (int scancode = 4; scancode <= 56; ++scancode)
        keyNames[scancode] = SDL_GetKeyName(SDL_SCANCODE_TO_KEYCODE(scancode));
    // Removing 41, 42 and 53 makes those keys unbindable; 41 is Escape, which HandleKeyDown keeps
    // for cancelling a rebind.
    keyNames.erase(53);
    keyNames.erase(42);
    keyNames.erase(41);
    // Enter replaces SDL's name for 40, and the modifier scancodes from 224 get short names of
    // their own.
    keyNames[40] = "Enter";
    keyNames[224] = "Control";
    keyNames[225] = "Shift";
    keyNames[226] = "Alt";
    keyNames[228] = "R Cntrl";
    keyNames[229] = "R Shift";
}

void InputSystem::SetDefaultKeys()
{
    // Codes 1 and 3 are the left and right mouse buttons, 225 is left Shift and 44 is Space.
    keyBindings["Attack"] = 1;
    keyBindings["Dash"] = 225;
    keyBindings["Aoe"] = 3;
    keyBindings["TimeStop"] = 44;
}

void InputSystem::SetDefaultButtons()
{
    // Attack and Aoe go on the shoulder buttons 9 and 10, Dash on 0 and TimeStop on 1, all named
    // in buttonNames.
    buttonBindings["Attack"] = 9;
    buttonBindings["Aoe"] = 10;
    buttonBindings["Dash"] = 0;
    buttonBindings["TimeStop"] = 1;
}

bool InputSystem::Initialize()
{
    // SDL's own state array is not used: ours also carries the mouse buttons.
    SDL_GetKeyboardState(&numKeys);
    // These must be sized before any event arrives, because every index check compares against
    // numKeys.
    keys.assign(static_cast<std::size_t>(numKeys), 0);
    keyPressPoll.assign(static_cast<std::size_t>(numKeys), 0);
    // Text input stays on for the whole run, so SDL_TEXTINPUT events keep filling typedText.
    SDL_StartTextInput();
    OpenFirstController();
    // LoadBindings sets the defaults itself; Initialize reports success even with no controller or
    // settings file.
    LoadBindings();
    return true;
}

void InputSystem::LoadBindings()
{
    // Defaults go in before the file is read.
    SetDefaultKeys();
    SetDefaultButtons();
    Stream stream(SettingsFile, false);
    // A file that parses to something other than an object holds no bindings either: reading it would unbind
    // every action.
    if (!stream.ReadFile() || !stream.IsObject())
    {
        // No action is read, so every default stands.
        saveAtExit = SaveFolder::SetAsideUnreadable(SettingsFile);
        return;
    }

    // Each part of an action that is missing or mistyped keeps its default; the file is then set aside, so the
    // bindings saved at exit never write over what the user had.
    bool damaged = false;
    auto keepDefault = [&damaged](const char* action, const char* key, const std::string& value)
    {
        Trace::Print("%s: %s %s is %s; its default binding is kept", SettingsFile, action, key, value.c_str());
        damaged = true;
    };
    for (const char* action : kActions)
    {
        // Each EnterMember is matched by a Pop on both paths, so the stream is back at the root
        // for the next action.
        stream.EnterMember(action);
        if (!stream.IsObject())
        {
            keepDefault(action, "binding", stream.Describe());
            stream.Pop();
            continue;
        }
        int key = 0;
        if (stream.ReadInt("Key", key))
            keyBindings[action] = key;
        else
            keepDefault(action, "\"Key\"", stream.DescribeMember("Key"));
        // A file action has a button, or else an axis.
        const bool hasButton = stream.HasMember("Button");
        int control = 0;
        // Example: {"Key": 1, "Axis": 4} has no Button, so Axis is read, and the action moves from
        // its default button to the left trigger.
        if (!stream.ReadInt(hasButton ? "Button" : "Axis", control))
            keepDefault(action, hasButton ? "\"Button\"" : "\"Button\" or \"Axis\"",
                        stream.DescribeMember(hasButton ? "Button" : "Axis"));
        else if (hasButton)
            buttonBindings[action] = control;
        else
        {
            // The erase matters: ActionHeld and GetInputNameController check buttons before axes,
            // so a leftover default button would hide the axis.
            buttonBindings.erase(action);
            axisBindings[action] = control;
        }
        stream.Pop();
    }
    saveAtExit = damaged ? SaveFolder::SetAsideUnreadable(SettingsFile) : true;
}

void InputSystem::SaveBindings() const
{
    Stream stream(SettingsFile, false);
    stream.NewDocument();
    // All four actions are written from scratch, each with Key (0 when unbound) and then Button if
    // one is bound, else Axis, the same precedence LoadBindings uses.
    for (const char* action : kActions)
    {
        stream.BeginObject(action);
        auto key = keyBindings.find(action);
        stream.WriteInt("Key", key != keyBindings.end() ? key->second : 0);
        auto button = buttonBindings.find(action);
        auto axis = axisBindings.find(action);
        if (button != buttonBindings.end())
            stream.WriteInt("Button", button->second);
        else if (axis != axisBindings.end())
            stream.WriteInt("Axis", axis->second);
        stream.Pop();
    }
    stream.WriteFile();
}

void InputSystem::OpenFirstController()
{
    // Opens the first device SDL knows as a game controller and stops there, even if opening it
    // fails.
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index)
    {
        if (!SDL_IsGameController(index))
            continue;
        controller = SDL_GameControllerOpen(index);
        // The instance id is kept for CloseController's check; it is -1 when opening failed.
        controllerId = controller ? SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)) : -1;
        return;
    }
}

void InputSystem::CloseController()
{
    if (!controller)
        return;
    // The platform quits SDL before this system goes, and SDL's quit frees every open controller: closing
    // ours then would touch freed memory. Only a controller SDL still knows by our id is ours to close.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0 && SDL_GameControllerFromInstanceID(controllerId) == controller)
        SDL_GameControllerClose(controller);
    controller = nullptr;
    controllerId = -1;
}

bool InputSystem::IsPlayStationController() const
{
    if (!controller)
        return false;
    // PS3, PS4 and PS5 pads get the second name of each pair in buttonNames and axisNames.
    const SDL_GameControllerType type = SDL_GameControllerGetType(controller);
    return type == SDL_CONTROLLER_TYPE_PS3 || type == SDL_CONTROLLER_TYPE_PS4 || type == SDL_CONTROLLER_TYPE_PS5;
}

void InputSystem::Update(float)
{
    // The buttons wait while a rebind does: one whose popup went with its scene must not hold them.
    RebindWaiting();
    // With every joystick gone, the controller is closed and keyboard mode resumes; each
    // controller button still recorded as down then gets a Held message.
    if (controllerMode)
    {
        if (SDL_NumJoysticks() == 0 && controller)
        {
            CloseController();
            controllerMode = false;
        }
        for (int button = 0; button < ControllerButtonCount; ++button)
        {
            if (controllerButtons[static_cast<std::size_t>(button)])
                QueueButton(button, InputState::Held);
        }
    }
    else if (SDL_NumJoysticks() != 0 && !controller)
    {
        // A newly attached device is opened here, but the mode changes only on its first input.
        OpenFirstController();
    }
}

void InputSystem::EnterControllerMode()
{
    controllerMode = true;
    // The mouse position is zeroed while the cursor is hidden.
    mousePosition = glm::vec2(0.0f, 0.0f);
    SDL_ShowCursor(SDL_DISABLE);
}

void InputSystem::LeaveControllerMode()
{
    controllerMode = false;
    // This runs on every key down, mouse motion and mouse press, not just on a change of mode, so
    // the menu selection is cleared each time.
    if (ButtonSelectSystem* select = ButtonSelectSystem::InstanceIfCreated())
        select->SetSelected(-1);
    SDL_ShowCursor(SDL_ENABLE);
}

void InputSystem::BeginEvents()
{
    // pollCount numbers this poll; HoldBack and the press records compare against it.
    ++pollCount;
    std::vector<SDL_Event> waiting;
    // The waiting events are swapped out before replay, so HandleEvent can hold some back again
    // for the next poll without the loop seeing them.
    waiting.swap(heldBack);
    for (const SDL_Event& event : waiting)
        HandleEvent(event);
}

bool InputSystem::HoldBack(const SDL_Event& event)
{
    // Events with no key or mouse button are never held.
    const std::optional<InputChannel> channel = ChannelOf(event);
    if (!channel)
        return false;
    // Once anything on a channel waits, every later event on it waits too, so downs and ups keep
    // their order.
    bool hold = std::any_of(heldBack.begin(), heldBack.end(),
                            [&](const SDL_Event& waiting) { return ChannelOf(waiting) == channel; });
    // A release whose press arrived in this same poll waits, so the button reads as down for at
    // least one poll. Example: a click whose down and up both land in poll 7 leaves the up in
    // heldBack, and BeginEvents of poll 8 replays it.
    if (!hold && channel->mouse && event.type == SDL_MOUSEBUTTONUP)
        hold = IsClicked(channel->code) && mousePressPoll[static_cast<std::size_t>(channel->code)] == pollCount;
    // The same rule for keys, using keyPressPoll.
    if (!hold && !channel->mouse && event.type == SDL_KEYUP)
        hold = IsPressed(channel->code) && keyPressPoll[static_cast<std::size_t>(channel->code)] == pollCount;
    if (hold)
        heldBack.push_back(event);
    return hold;
}

bool InputSystem::TakenByEditor(const SDL_Event& event) const
{
    // Only presses and typed text go to the editor; key and mouse releases always reach the game.
    switch (event.type)
    {
    case SDL_MOUSEBUTTONDOWN:
        return EditorSystem::WantsMouse();
    case SDL_KEYDOWN:
        // Escape goes to the editor whenever the editor asks for it, whether or not it wants the
        // rest of the keyboard.
        if (event.key.keysym.scancode == SDL_SCANCODE_ESCAPE && EditorSystem::WantsEscape())
            return true;
        return EditorSystem::WantsKeyboard() && !IsEditorToggle(event.key);
    case SDL_TEXTINPUT:
        return EditorSystem::WantsKeyboard();
    default:
        return false;
    }
}

std::uint64_t InputSystem::GetPressPoll(int button) const
{
    // 0 while the button is up; while it is down, the number of the poll in which its press
    // arrived.
    return IsClicked(button) ? mousePressPoll[static_cast<std::size_t>(button)] : 0;
}

void InputSystem::HandleEvent(SDL_Event event)
{
    // Releases stay handled whoever has the pointer or the keyboard, so that no press of the game sticks.
    if (HoldBack(event) || TakenByEditor(event))
        return;
    switch (event.type)
    {
    case SDL_QUIT:
        // Quitting only asks the engine to stop, and does nothing when no engine exists.
        if (Engine* engine = Engine::InstanceIfCreated())
            engine->Stop();
        break;
    case SDL_KEYDOWN:
        // Control went to the editor's field; its toggle needs it down.
        if (IsEditorToggle(event.key) && EditorSystem::WantsKeyboard())
            PressKey(Scancode::LeftCtrl);
        HandleKeyDown(event.key);
        break;
    case SDL_KEYUP:
        HandleKeyUp(event.key);
        break;
    case SDL_MOUSEBUTTONDOWN:
        HandleMouseButton(event.button.button, true);
        break;
    case SDL_MOUSEBUTTONUP:
        HandleMouseButton(event.button.button, false);
        break;
    case SDL_MOUSEMOTION:
        // Any mouse motion leaves controller mode.
        LeaveControllerMode();
        mousePosition = glm::vec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        // Only the last motion event of the poll counts here, not the sum of all of them.
        mouseDelta = glm::vec2(static_cast<float>(event.motion.xrel), static_cast<float>(event.motion.yrel));
        break;
    case SDL_TEXTINPUT:
        // One entry per character: an input method may hand over several at once.
        for (std::string& character : Utf8::Split(event.text.text))
            typedText.push_back(std::move(character));
        break;
    case SDL_CONTROLLERAXISMOTION:
        HandleAxis(event.caxis.axis, event.caxis.value);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
        HandleControllerButton(event.cbutton.button, true);
        break;
    case SDL_CONTROLLERBUTTONUP:
        HandleControllerButton(event.cbutton.button, false);
        break;
    default:
        break;
    }
}

void InputSystem::HandleKeyDown(const SDL_KeyboardEvent& key)
{
    LeaveControllerMode();
    // Backspace reaches typedText as a one-character "\b" entry, in order with the typed
    // characters.
    if (key.keysym.sym == SDLK_BACKSPACE)
        typedText.emplace_back(1, '\b');
    const int scancode = key.keysym.scancode;
    if (RebindWaiting())
    {
        if (scancode == Scancode::Escape)
        {
            // Escape closes the popup and nothing else: the key is down, but no menu hears its press.
            CancelRebind();
            // Escape is marked down directly rather than through PressKey, so no Pressed message
            // goes out; its release still queues Released and Up.
            if (scancode < numKeys)
            {
                keys[static_cast<std::size_t>(scancode)] = 1;
                keyPressPoll[static_cast<std::size_t>(scancode)] = pollCount;
            }
            return;
        }
        // Any other key becomes the binding if it has a name, and is then handled as an ordinary
        // press as well.
        RebindKey(scancode);
    }
    // PressKey queues Pressed only on the first down, while Held is queued for every key down
    // event, repeats included.
    PressKey(scancode);
    QueueKey(scancode, InputState::Held);
}

void InputSystem::PressKey(int scancode)
{
    // Out-of-range codes and keys already down are ignored, which turns SDL's key repeats into a
    // single Pressed.
    if (scancode < 0 || scancode >= numKeys || keys[static_cast<std::size_t>(scancode)] != 0)
        return;
    keys[static_cast<std::size_t>(scancode)] = 1;
    keyPressPoll[static_cast<std::size_t>(scancode)] = pollCount;
    QueueKey(scancode, InputState::Pressed);
}

void InputSystem::HandleKeyUp(const SDL_KeyboardEvent& key)
{
    const int scancode = key.keysym.scancode;
    // Released goes out only for a key recorded as down; Up goes out for every release, including
    // one whose press went to the editor or whose code is out of range.
    if (scancode >= 0 && scancode < numKeys && keys[static_cast<std::size_t>(scancode)] != 0)
    {
        keys[static_cast<std::size_t>(scancode)] = 0;
        QueueKey(scancode, InputState::Released);
    }
    QueueKey(scancode, InputState::Up);
}

void InputSystem::HandleMouseButton(int button, bool down)
{
    // Extra buttons beyond the five SDL names would otherwise land on the entries of ordinary keys.
    const bool known = button >= 1 && button <= MouseButtonCount;
    if (down)
    {
        // A press while a rebind waits becomes the binding, or keeps the rebind waiting if the
        // button cannot be bound; the click is then handled as usual.
        if (RebindWaiting())
        {
            if (known)
                RebindKey(button);
            else
                ShowRebindFailure();
        }
        LeaveControllerMode();
    }
    if (!known)
        return;
    // The poll is recorded only on the change to down, which HoldBack and GetPressPoll compare
    // with pollCount.
    if (down && !mouseButtons[static_cast<std::size_t>(button)])
        mousePressPoll[static_cast<std::size_t>(button)] = pollCount;
    mouseButtons[static_cast<std::size_t>(button)] = down;
    // Mouse buttons also land in keys at their button number, so bindings 1 to 3 read through
    // IsPressed like keys.
    if (button < numKeys)
        keys[static_cast<std::size_t>(button)] = down ? 1 : 0;
}

// Above the threshold the trigger latches, may take a waiting rebind, and switches to controller
// mode. The first value back below only unlatches; later motion below it switches to controller
// mode again. Example: 31000 latches, 20000 unlatches, and 5000 enters controller mode.
void InputSystem::HandleTrigger(int axis, int value, bool& latch)
{
    if (value > kTriggerThreshold)
    {
        if (RebindWaiting())
            RebindAxis(axis);
        latch = true;
        EnterControllerMode();
    }
    else if (latch)
    {
        latch = false;
    }
    else
    {
        EnterControllerMode();
    }
}

void InputSystem::HandleAxis(int axis, int value)
{
    if (axis == kAxisLeftTrigger)
    {
        HandleTrigger(axis, value, leftTriggerDown);
        return;
    }
    if (axis == kAxisRightTrigger)
    {
        HandleTrigger(axis, value, rightTriggerDown);
        return;
    }
    // Only the four stick axes remain; other axis numbers are ignored.
    if (axis < 0 || axis > 3)
        return;

    float stick = 0.0f;
    // Inside the dead zone the axis reads 0 and the mode stays as it was.
    if (std::abs(value) > kStickDeadZone)
    {
        // Maps SDL's -32768..32767 onto -1..1: 32767 gives 1, -32768 gives -1, and 4000, just past
        // the dead zone, gives about 0.122.
        stick = (static_cast<float>(value) + 32768.0f) / 65535.0f * 2.0f - 1.0f;
        EnterControllerMode();
    }
    switch (axis)
    {
    case 0:
        leftStick.x = stick;
        break;
    case 1:
        // SDL's y axes grow downward, so negating makes up positive.
        leftStick.y = -stick;
        break;
    case 2:
        rightStick.x = stick;
        break;
    default:
        rightStick.y = -stick;
        break;
    }
}

void InputSystem::HandleControllerButton(int button, bool down)
{
    const bool known = button >= 0 && button < ControllerButtonCount;
    if (down)
    {
        EnterControllerMode();
        if (RebindWaiting())
        {
            // Only named buttons can be bound; binding one drops the action's axis binding, so the
            // button is the one read and shown.
            if (buttonNames.count(button) != 0)
            {
                axisBindings.erase(rebindAction);
                buttonBindings[rebindAction] = button;
                ShowRebindSuccess();
            }
            else
            {
                ShowRebindFailure();
            }
        }
    }
    if (known)
        controllerButtons[static_cast<std::size_t>(button)] = down;
    // Pressed or Released is queued even for button numbers outside the array; Update adds Held
    // while a known button stays down.
    QueueButton(button, down ? InputState::Pressed : InputState::Released);
}

bool InputSystem::IsPressed(int code) const
{
    return code >= 0 && code < numKeys && keys[static_cast<std::size_t>(code)] != 0;
}

bool InputSystem::IsClicked(int button) const
{
    return button >= 1 && button <= MouseButtonCount && mouseButtons[static_cast<std::size_t>(button)];
}

bool InputSystem::IsControllerButtonDown(int button) const
{
    return button >= 0 && button < ControllerButtonCount && controllerButtons[static_cast<std::size_t>(button)];
}

bool InputSystem::AnyInput() const
{
    // Only these keys and buttons count; movement keys and the sticks do not.
    return IsPressed(Scancode::Escape) || IsPressed(Scancode::Space) || IsPressed(Scancode::Enter) ||
           IsClicked(MouseButton::Left) || IsClicked(MouseButton::Right) ||
           IsControllerButtonDown(SDL_CONTROLLER_BUTTON_A) || IsControllerButtonDown(SDL_CONTROLLER_BUTTON_START) ||
           IsControllerButtonDown(SDL_CONTROLLER_BUTTON_BACK) || IsControllerButtonDown(SDL_CONTROLLER_BUTTON_MISC1) ||
           IsControllerButtonDown(SDL_CONTROLLER_BUTTON_TOUCHPAD);
}

bool InputSystem::PlayerMove() const
{
    // Only WASD and the left stick count as movement; the arrow keys do not.
    return IsPressed(Scancode::W) || IsPressed(Scancode::A) || IsPressed(Scancode::S) || IsPressed(Scancode::D) ||
           leftStick.x != 0.0f || leftStick.y != 0.0f;
}

bool InputSystem::ActionHeld(const std::string& action) const
{
    // In controller mode, a button binding reads SDL directly, returning false with no controller
    // open, and a trigger binding reads its latch. A stick axis falls through to the key binding.
    if (controllerMode)
    {
        auto button = buttonBindings.find(action);
        if (button != buttonBindings.end())
        {
            return controller &&
                   SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(button->second)) != 0;
        }
        auto axis = axisBindings.find(action);
        if (axis != axisBindings.end())
        {
            if (axis->second == kAxisLeftTrigger)
                return leftTriggerDown;
            if (axis->second == kAxisRightTrigger)
                return rightTriggerDown;
        }
    }
    auto key = keyBindings.find(action);
    // The fixed Move and Aim entries are negative, so they never read as held.
    return key != keyBindings.end() && IsPressed(key->second);
}

glm::vec2 InputSystem::GetMouseNDC() const
{
    const PlatformSystem* platform = PlatformSystem::InstanceIfCreated();
    SDL_Window* window = platform ? platform->GetWindow() : nullptr;
    // With no window, or any zero size, the result is the top-left corner (-1, 1).
    if (!window)
        return glm::vec2(-1.0f, 1.0f);
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    const float vw = static_cast<float>(platform->GetViewportWidth());
    const float vh = static_cast<float>(platform->GetViewportHeight());
    if (windowWidth <= 0 || windowHeight <= 0 || vw <= 0.0f || vh <= 0.0f)
        return glm::vec2(-1.0f, 1.0f);
    const float aspect = vw / vh;

    int fitWidth = windowWidth;
    int fitHeight = windowHeight;
    int offsetX = 0;
    int offsetY = 0;
    // The viewport keeps its aspect ratio inside the window, with bars at the sides when the
    // window is wider, else above and below. Example: a 2000 x 1000 window and a 1280 x 720
    // viewport fit 1777 x 1000 with offsetX 111.
    if (static_cast<float>(windowWidth) / static_cast<float>(windowHeight) > aspect)
    {
        fitWidth = static_cast<int>(static_cast<float>(windowHeight) * aspect);
        offsetX = (windowWidth - fitWidth) / 2;
    }
    else
    {
        fitHeight = static_cast<int>(static_cast<float>(windowWidth) / aspect);
        offsetY = (windowHeight - fitHeight) / 2;
    }

    int mx = static_cast<int>(mousePosition.x) - offsetX;
    int my = static_cast<int>(mousePosition.y) - offsetY;
    // Inside the fitted area, pixels are scaled to viewport units; outside it, over a bar, they
    // stay in window pixels measured from the fitted area's corner.
    if (mx >= 0 && mx < fitWidth && my >= 0 && my < fitHeight)
    {
        mx = static_cast<int>(vw / static_cast<float>(fitWidth) * static_cast<float>(mx));
        my = static_cast<int>(vh / static_cast<float>(fitHeight) * static_cast<float>(my));
    }
    // Window rows grow downward, so y is flipped: mx 0 gives -1, and my 0 gives 1.
    return glm::vec2(static_cast<float>(mx) / vw * 2.0f - 1.0f, -(static_cast<float>(my) / vh * 2.0f - 1.0f));
}

bool InputSystem::IsKeyQueueEmpty()
{
    // Static, so callers need no instance; with no InputSystem the queue reads as empty.
    const InputSystem* self = InstanceIfCreated();
    return !self || self->typedText.empty();
}

std::string InputSystem::GetNextKey()
{
    InputSystem* self = InstanceIfCreated();
    if (!self || self->typedText.empty())
        return std::string();
    // Entries are whole UTF-8 characters, or "\b" for Backspace, in the order they were typed.
    std::string text = self->typedText.front();
    self->typedText.pop_front();
    return text;
}

void InputSystem::ClearKeyQueue()
{
    if (InputSystem* self = InstanceIfCreated())
        self->typedText.clear();
}

bool InputSystem::HandleMessage(Message* message)
{
    // Only Rebind messages are acted on, and false is returned for them as for every other
    // message.
    const Rebind* rebind = MessageAs<Rebind>(message);
    if (!rebind)
        return false;
    rebinding = true;
    rebindAction = rebind->actionName;
    // rebindPopup is 0 when no popup could be built; RebindWaiting then keeps the rebind alive
    // without one.
    rebindPopup = SpawnRebindPopup();
    // The menu's highlight is dropped while the popup waits.
    if (ButtonSelectSystem* select = ButtonSelectSystem::InstanceIfCreated())
        select->SetSelected(-1);
    return false;
}

void InputSystem::RebindKey(int code)
{
    // An unnamed code is refused and the rebind keeps waiting for another input.
    if (keyNames.count(code) == 0)
    {
        ShowRebindFailure();
        return;
    }
    // Only the key binding changes; the action's controller binding stays.
    keyBindings[rebindAction] = code;
    ShowRebindSuccess();
}

void InputSystem::RebindAxis(int axis)
{
    if (axisNames.count(axis) == 0)
    {
        ShowRebindFailure();
        return;
    }
    // As with buttons, the other kind of controller binding is dropped so the axis is the one read
    // and shown.
    buttonBindings.erase(rebindAction);
    axisBindings[rebindAction] = axis;
    ShowRebindSuccess();
}

void InputSystem::ResetInputs()
{
    // Only the current mode's bindings reset. In controller mode every action's axis and button
    // binding is dropped first, so an action bound to a trigger returns to its default button;
    // Move and Aim are left alone.
    if (controllerMode)
    {
        for (const char* action : kActions)
            axisBindings.erase(action);
        for (const char* action : kActions)
            buttonBindings.erase(action);
        SetDefaultButtons();
    }
    else
    {
        SetDefaultKeys();
    }
}

std::string InputSystem::GetInputAsset(const std::string& action) const
{
    return controllerMode ? GetInputNameController(action) : GetInputNameKeyboard(action);
}

std::string InputSystem::GetInputNameKeyboard(const std::string& action) const
{
    auto key = keyBindings.find(action);
    // Key 0, which SaveBindings writes for an action with no key, shows no name.
    if (key == keyBindings.end() || key->second == 0)
        return std::string();
    auto found = keyNames.find(key->second);
    return found != keyNames.end() ? found->second : std::string();
}

std::string InputSystem::GetInputNameController(const std::string& action) const
{
    auto button = buttonBindings.find(action);
    // -1 counts as unbound for both buttons and axes.
    if (button != buttonBindings.end() && button->second != -1)
        return GetButtonName(button->second);
    auto axis = axisBindings.find(action);
    if (axis != axisBindings.end() && axis->second != -1)
        return GetAxisName(axis->second);
    return std::string();
}

std::string InputSystem::GetButtonName(int button) const
{
    auto found = buttonNames.find(button);
    if (found == buttonNames.end())
        return std::string();
    return IsPlayStationController() ? found->second.second : found->second.first;
}

std::string InputSystem::GetAxisName(int axis) const
{
    auto found = axisNames.find(axis);
    if (found == axisNames.end())
        return std::string();
    return IsPlayStationController() ? found->second.second : found->second.first;
}

int InputSystem::SpawnRebindPopup()
{
    ObjectFactory* factory = ObjectFactory::InstanceIfCreated();
    // The "entity" type always builds an Entity.
    Entity* popup = factory ? static_cast<Entity*>(factory->BuildFromFile("entity", "ent_RebindPopup.json")) : nullptr;
    // 0 is the no-popup value that RebindWaiting and ShownPopup check for.
    if (!popup)
        return 0;
    const int id = popup->GetId();
    // Posted rather than queued: the popup must be in the scene before the next input arrives.
    MessageSystem::PostMessage(new NewEntity(popup));
    return id;
}

Entity* InputSystem::ShownPopup() const
{
    SceneSystem* scenes = SceneSystem::InstanceIfCreated();
    // A popup that has left the scene, or is marked destroyed, counts as not shown.
    Entity* popup = rebindPopup != 0 && scenes ? scenes->GetEntity(rebindPopup) : nullptr;
    return popup && !popup->IsDestroyed() ? popup : nullptr;
}

bool InputSystem::RebindWaiting()
{
    // A rebind lasts as long as its popup: once the popup has gone (its scene left, or closed), the player no
    // longer sees that the next input would become a binding.
    if (rebinding && rebindPopup != 0 && !ShownPopup())
    {
        rebinding = false;
        rebindPopup = 0;
    }
    return rebinding;
}

void InputSystem::CancelRebind()
{
    if (Entity* popup = ShownPopup())
        popup->Destroy();
    rebinding = false;
    rebindPopup = 0;
}

Entity* InputSystem::FindPopup()
{
    SceneSystem* scenes = SceneSystem::InstanceIfCreated();
    // The lookup is by name rather than by rebindPopup, which ShowRebindSuccess clears before
    // calling this.
    return scenes ? scenes->GetEntityByName("RebindPopup") : nullptr;
}

void InputSystem::SetPopupText(Entity* popup, const std::string& text)
{
    const ComponentManager* components = ComponentManager::InstanceIfCreated();
    // The message goes into the root's first child; if that child is not a Text element, nothing
    // changes.
    UIObject* root = components ? components->Get<UIObject>(popup->GetId()) : nullptr;
    UIObject* first = root ? root->GetChild(0) : nullptr;
    if (first && first->GetUIType() == UITYPE::Text)
        static_cast<UIText*>(first)->SetText(text);
}

void InputSystem::RemovePopupLater(Entity* popup)
{
    const ComponentManager* components = ComponentManager::InstanceIfCreated();
    auto* actions = components ? components->Get<ActionList>(popup->GetId()) : nullptr;
    if (!actions)
        return;
    // Real time: the popup also leaves from the pause menu's options.
    Action* remove = actions->PushBackScript("delete", {1.0f});
    if (!remove)
        return;
    // A script error is traced, not passed on; the delete action stays in the list either way.
    try
    {
        LuaEnvironment::Call(remove->GetScript().GetField("setIgnoreDt"), {true});
    }
    catch (const LuaError& error)
    {
        Trace::Print("Script Error: %s", error.what());
    }
}

void InputSystem::ShowRebindSuccess()
{
    // The rebind ends before the popup is looked up, so it ends even when no popup is found.
    rebinding = false;
    rebindPopup = 0;
    Entity* popup = FindPopup();
    if (!popup)
        return;
    SetPopupText(popup, " Action \n\nRebound!");
    RemovePopupLater(popup);
}

void InputSystem::ShowRebindFailure()
{
    // The rebind keeps waiting; only the popup's text changes.
    if (Entity* popup = FindPopup())
        SetPopupText(popup, " Not able to assign\n\n      Try again");
}
