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
    // A menu switch to S that "back" can return from.
    static void OpenMenu(const std::string& scene);
    // Writes the volumes, the bindings and the full-screen choice to the save folder.
    static void SaveSettings();

    static void Quit(UIButton* button);
    static void StartLevel(UIButton* button);
    static void StartTutorial(UIButton* button);
    static void HighScores(UIButton* button);
    static void ConfirmQuit(UIButton* button);
    static void Options(UIButton* button);
    static void Credits(UIButton* button);
    static void Controls(UIButton* button);
    static void ResetInputs(UIButton* button);
    static void Rebind(UIButton* button);
    static void MainMenu(UIButton* button);
    static void Leaderboard(UIButton* button);
    static void FinalScreen(UIButton* button);
    static void Unpause(UIButton* button);
    static void EnableChildren(UIButton* button);
    static void EnterName(UIButton* button);
    static void ConfirmSave(UIButton* button);
    static void DeclineSave(UIButton* button);
    static void Fullscreen(UIButton* button);
    // Goes back one menu: a menu switch to the top of the history, which is popped. Called without a button
    // (Escape, the pad's B) on the screens after a run, it goes on with the run's score instead.
    static void Back(UIButton* button);
    static void FollowMouseX(UIButton* button);
    static void DecreaseVolumeHold(UIButton* button);
    static void IncreaseVolumeHold(UIButton* button);
    static void DecreaseVolume(UIButton* button);
    static void IncreaseVolume(UIButton* button);

    // The group named by the button's entity (after its 13-character prefix), moved by delta within [0, 1].
    static void ChangeVolume(UIButton* button, float delta);

    // The button entity's run-time name without its first `prefix` characters and its "#id" suffix; false with a
    // trace line when the name is missing or no longer than the prefix.
    static bool NameAfterPrefix(UIButton* button, std::size_t prefix, std::string& result);

private:
    // Escape on the breakdown shows it all, then continues; on the leaderboard it saves the offered score, then
    // continues to the result screen. False when no run's screen is up.
    static bool GoOnAfterRun();
    // Fades into "Win" (green) or "Lose" (crimson) and makes it the current scene.
    static void FadeToResult(bool won);
    static void HeldVolume(UIButton* button, float delta);
};
