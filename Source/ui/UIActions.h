// The named menu actions and the small state they share with the scene system for the menu flow.
#pragma once

#include <deque>
#include <string>

class UIButton;

// The handler of a named UI action; called with the button that triggered it, or null when called directly.
using UIAction = void (*)(UIButton*);

// The name of the menu or game scene last switched to.
inline std::string CurrentSceneName;
// The scenes "back" returns to; the back of the queue is the top.
inline std::deque<std::string> SceneHistory;
// The scene that accepting the confirmation dialog leads to; empty leaves the game.
inline std::string PendingConfirmTarget;
// Seconds until a held volume button repeats.
inline float VolumeRepeatTimer = 0.0f;

class UIActions
{
public:
    // Replaces the current scene with S at once, without a fade.
    static void MenuSwitch(const std::string& scene);
    // Goes back one menu: a menu switch to the top of the history, which is popped.
    static void Back(UIButton* button);
};
