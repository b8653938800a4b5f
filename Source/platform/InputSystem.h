// Keyboard, mouse and game-controller state fed by SDL events, the player's bindings of the game actions
// and their rebinding, and the queries scripts and systems make about input.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>
#include <glm/vec2.hpp>

#include "core/SaveFolder.h"
#include "core/System.h"

class Entity;

class InputSystem : public SingletonSystem<InputSystem>
{
public:
    static constexpr int ControllerButtonCount = 22;
    static constexpr int MouseButtonCount = 5;

    InputSystem();
    // Frees the key state, closes the controller while SDL can still close it, saves the bindings.
    ~InputSystem() override;

    bool Initialize() override;
    // Held controller buttons and controller hot-plugging.
    void Update(float dt) override;
    void Render() override {}
    // Starts a rebind on a Rebind message; always false.
    bool HandleMessage(Message* message) override;

    // The platform calls this before each poll of SDL's queue: the events held back by the last poll come first.
    void BeginEvents();
    // One polled SDL event; the platform hands every event here before anything else sees it.
    void HandleEvent(SDL_Event event);
    // How many polls have begun; the updates of a frame see the number of the poll before them.
    std::uint64_t GetPollCount() const { return pollCount; }
    // The poll in which the current press of mouse button 1 to 5 began; 0 while it is up.
    std::uint64_t GetPressPoll(int button) const;

    // Whether the key with this SDL scancode (or mouse button 1 to 5) is down; out of range is up.
    bool IsPressed(int code) const;
    // Whether mouse button 1 to 5 is down; other numbers are never down.
    bool IsClicked(int button) const;
    bool AnyInput() const;
    bool PlayerMove() const;
    bool ControllerInput() const { return controllerMode; }
    glm::vec2 LeftStick() const { return leftStick; }
    glm::vec2 RightStick() const { return rightStick; }
    glm::vec2 GetMouseDelta() const { return mouseDelta; }
    // The cursor in window pixels, origin top left; (0, 0) while in controller mode.
    glm::vec2 GetMousePosition() const { return mousePosition; }
    // The cursor in normalised device coordinates of the letterboxed viewport.
    glm::vec2 GetMouseNDC() const;
    bool PlayerAttack() const { return ActionHeld("Attack"); }
    bool PlayerDash() const { return ActionHeld("Dash"); }
    bool PlayerAoe() const { return ActionHeld("Aoe"); }
    bool PlayerTimeStop() const { return ActionHeld("TimeStop"); }

    // The typed-text queue; these never create the system.
    static bool IsKeyQueueEmpty();
    // The oldest typed character (UTF-8, or "\b" for Backspace), removed from the queue; empty when there is none.
    static std::string GetNextKey();
    static void ClearKeyQueue();

    bool IsControllerButtonDown(int button) const;
    bool LeftTriggerDown() const { return leftTriggerDown; }
    bool RightTriggerDown() const { return rightTriggerDown; }
    SDL_GameController* GetController() const { return controller; }

    // Rebinding: while a rebind waits, the next suitable input becomes the binding of rebindAction.
    bool IsRebinding() const { return rebinding; }
    const std::string& GetRebindAction() const { return rebindAction; }
    void RebindKey(int code);
    void RebindAxis(int axis);
    void ShowRebindSuccess();
    void ShowRebindFailure();
    // Writes the bindings to the save folder (also done at shut-down); not over a file it could not read.
    void WriteSettings() const;
    // Restores the default bindings of the device in use only.
    void ResetInputs();

    // Display names of bindings; empty when there is none.
    std::string GetInputAsset(const std::string& action) const;
    std::string GetInputNameKeyboard(const std::string& action) const;
    std::string GetInputNameController(const std::string& action) const;
    std::string GetButtonName(int button) const;
    std::string GetAxisName(int axis) const;

    using Bindings = std::unordered_map<std::string, int>;
    const Bindings& GetKeyBindings() const { return keyBindings; }
    const Bindings& GetButtonBindings() const { return buttonBindings; }
    const Bindings& GetAxisBindings() const { return axisBindings; }

    // The settings file in the save folder, and the name a file that cannot be parsed is moved to.
    static constexpr const char* SettingsFile = "sys_InputSystem.json";
    static constexpr const char* UnreadableSuffix = SaveFolder::UnreadableSuffix;

private:
    using NamePair = std::pair<std::string, std::string>;

    void FillNames();
    void SetDefaultKeys();
    void SetDefaultButtons();
    void LoadBindings();
    void SaveBindings() const;
    void OpenFirstController();
    void CloseController();
    bool IsPlayStationController() const;

    void EnterControllerMode();
    void LeaveControllerMode();
    void HandleKeyDown(const SDL_KeyboardEvent& key);
    void HandleKeyUp(const SDL_KeyboardEvent& key);
    // The key goes down, with its Pressed message, unless it is down already.
    void PressKey(int scancode);
    void HandleMouseButton(int button, bool down);
    void HandleAxis(int axis, int value);
    void HandleControllerButton(int button, bool down);
    void HandleTrigger(int axis, int value, bool& latch);
    bool ActionHeld(const std::string& action) const;
    // A release of a key or mouse button that went down in this same poll waits for the next poll, so that the
    // updates of one frame see every press; later events of that key or button wait behind it, in order.
    bool HoldBack(const SDL_Event& event);
    // Input the editor takes (a press over its windows, keys typed into its fields) never reaches the game.
    bool TakenByEditor(const SDL_Event& event) const;
    // Builds the popup archetype and hands it to the active scene; its entity id, or 0 when none was built.
    int SpawnRebindPopup();
    // The popup of the waiting rebind while it is on screen, or null.
    Entity* ShownPopup() const;
    // Whether a rebind waits; one whose popup is gone has ended without a new binding.
    bool RebindWaiting();
    // Ends the rebind with the old binding kept and takes its popup away.
    void CancelRebind();
    // The "RebindPopup" entity of the loaded scenes, or null.
    static Entity* FindPopup();
    // The popup's first UI child, when it is a text, gets this text.
    static void SetPopupText(Entity* popup, const std::string& text);
    // Appends a "delete" action after one second of real time, so the popup leaves by itself.
    static void RemovePopupLater(Entity* popup);

    int numKeys = 0;
    std::vector<unsigned char> keys;
    std::array<bool, ControllerButtonCount> controllerButtons{};
    // Index 0 is unused so that SDL's button numbers 1 to 5 index it directly.
    std::array<bool, MouseButtonCount + 1> mouseButtons{};
    bool rebinding = false;
    std::string rebindAction;
    // The entity id of the waiting rebind's popup; 0 when none was built (the rebind then waits without one).
    int rebindPopup = 0;
    SDL_GameController* controller = nullptr;
    // SDL frees every controller when its subsystem quits; the id tells whether ours is still the one open.
    SDL_JoystickID controllerId = -1;
    std::unordered_map<int, NamePair> buttonNames;
    std::unordered_map<int, NamePair> axisNames;
    std::unordered_map<int, std::string> keyNames;
    Bindings buttonBindings;
    Bindings axisBindings;
    Bindings keyBindings;
    bool controllerMode = false;
    bool rightTriggerDown = false;
    bool leftTriggerDown = false;
    glm::vec2 leftStick{0.0f, 0.0f};
    glm::vec2 rightStick{0.0f, 0.0f};
    glm::vec2 mousePosition{0.0f, 0.0f};
    glm::vec2 mouseDelta{0.0f, 0.0f};
    std::deque<std::string> typedText;
    std::vector<SDL_Event> heldBack;
    std::uint64_t pollCount = 0;
    // Per scancode and per mouse button: the poll in which its current press began.
    std::vector<std::uint64_t> keyPressPoll;
    std::array<std::uint64_t, MouseButtonCount + 1> mousePressPoll{};
    // Set once the bindings were loaded and the file is ours to replace: a system that never started, or a
    // broken file that could not be moved aside, is left as it is.
    bool saveAtExit = false;
};
