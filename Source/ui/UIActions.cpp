/*
 * Implements the named menu actions by queueing scene messages, while CurrentSceneName and
 * SceneHistory track the menu path that Back unwinds. OpenMenu and SwitchAndPush push the current
 * name before changing it, and Back pops it again. The confirmation dialog works in two steps:
 * ConfirmQuit or MainMenu opens it and sets PendingConfirmTarget, and Quit reads that target when
 * the dialog is accepted. The screens after a run read ScoreSystem's breakdownMade, saveDialog and
 * leaderboardRows to decide what Escape does. The volume buttons share VolumeRepeatTimer: a tap
 * sets a longer first delay, and holding then repeats at a shorter interval.
 */
#include "ui/UIActions.h"

#include <algorithm>

#include <glm/vec4.hpp>

#include "audio/AudioSystem.h"
#include "audio/ChannelGroup.h"
#include "core/ComponentManager.h"
#include "core/Entity.h"
#include "core/FrameTime.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "core/SceneSystem.h"
#include "core/TimeSystem.h"
#include "core/Trace.h"
#include "core/Transform.h"
#include "platform/InputSystem.h"
#include "platform/PlatformSystem.h"
#include "ui/ScoreSystem.h"
#include "ui/UIButton.h"
#include "ui/UIText.h"

namespace
{
// The number of characters stripped from a rebind button's entity name; what remains is the action
// to rebind.
constexpr std::size_t kRebindPrefix = 8;
// What remains after these 13 characters names the channel group, as "Music" or "Sfx".
constexpr std::size_t kVolumePrefix = 13;
// One step on the [0, 1] volume scale, so 20 steps go from silent to full.
constexpr float kVolumeStep = 0.05f;
// After a tap, a held button waits about half a second, then repeats about every 0.2 s, checked
// once per frame.
constexpr float kFirstRepeat = 0.5f;
constexpr float kNextRepeat = 0.2f;
// The confirmation dialog's scene, which Quit either removes or replaces with the pending target.
constexpr const char* kConfirmScene = "Verdix";
const glm::vec4 kBlack(0.0f, 0.0f, 0.0f, 1.0f);

void Queue(Message* message, float delay = 0.0f)
{
    MessageSystem::QueueMessage(message, delay);
}

// Does nothing when there is no frame time.
void SetTimeScale(float scale)
{
    if (FrameTime* frameTime = TimeSystem::GetFrameTime())
        frameTime->timeScale = scale;
}

// Null when the button is null or there is no scene system; the entity is found by the button's
// id.
Entity* EntityOf(const UIButton* button)
{
    const SceneSystem* scenes = SceneSystem::InstanceIfCreated();
    return button && scenes ? scenes->GetEntity(button->GetId()) : nullptr;
}

// Opens a menu and pushes the menu it was opened from; SwitchScene, not a replacement, for the menus that
// stand alone.
void SwitchAndPush(const std::string& scene)
{
    // The current name is pushed before it is overwritten, so Back returns to the menu this one
    // was opened from.
    Queue(new SwitchScene(scene));
    SceneHistory.push_back(CurrentSceneName);
    CurrentSceneName = scene;
}
} // namespace

void UIActions::MenuSwitch(const std::string& scene)
{
    // Settings changed there reach the disk when the player leaves, not only when the game ends.
    if (CurrentSceneName == "Options" || CurrentSceneName == "Controls")
        SaveSettings();
    // Replaces the scene named by CurrentSceneName but leaves that name unchanged; OpenMenu and
    // Back update it after this call.
    Queue(new ReplaceScene(scene, CurrentSceneName, 0.0f, glm::vec4(1.0f, 1.0f, 1.0f, 1.0f), true, false, false));
}

// Each system writes its settings only if it has been created.
void UIActions::SaveSettings()
{
    if (const AudioSystem* audio = AudioSystem::InstanceIfCreated())
        audio->WriteSettings();
    if (const InputSystem* input = InputSystem::InstanceIfCreated())
        input->WriteSettings();
    if (const PlatformSystem* platform = PlatformSystem::InstanceIfCreated())
        platform->WriteSettings();
}

void UIActions::OpenMenu(const std::string& scene)
{
    MenuSwitch(scene);
    // MenuSwitch reads CurrentSceneName as the scene to replace, so the push and the rename must
    // come after it; done first, the new scene would replace itself.
    SceneHistory.push_back(CurrentSceneName);
    CurrentSceneName = scene;
}

// An empty target comes from ConfirmQuit: play the quit sound, drop the dialog and mute the music;
// no scene is replaced.
void UIActions::Quit(UIButton*)
{
    if (PendingConfirmTarget.empty())
    {
        MessageSystem::PostMessage(new FmodSoundMsg("quit", false));
        Queue(new RemoveScene(kConfirmScene));
        // Silenced at once; the stored music volume stays for the next start.
        if (AudioSystem* audio = AudioSystem::InstanceIfCreated())
            audio->GetChannelGroup(static_cast<int>(ChannelGroup::Music)).SetVolume(0.0f);
        return;
    }
    if (PendingConfirmTarget == "MainMenu")
    {
        // The music is queued with the same 1.5 s delay as the scene replacement below, and the
        // time scale goes back to 1.
        constexpr float kMusicDelay = 1.5f;
        Queue(new FmodSoundMsg("dinoFunk", false), kMusicDelay);
        Queue(new FmodSoundMsg("introTheme", true), kMusicDelay);
        Queue(new FmodSoundMsg("mainTheme", true), kMusicDelay);
        SetTimeScale(1.0f);
    }
    // Both game scenes are removed and the score is reset, so a later run starts from zero;
    // ResetScore keeps healthLeft and the high-score table.
    Queue(new ReplaceScene(PendingConfirmTarget, kConfirmScene, 1.5f, kBlack, true, true, false));
    Queue(new RemoveScene("MVP"));
    Queue(new RemoveScene("Tutorial"));
    ScoreSystem::ResetScore();
}

void UIActions::StartLevel(UIButton*)
{
    // The name field is the first child of the first child of the "Selection" root.
    const SceneSystem* scenes = SceneSystem::InstanceIfCreated();
    const Entity* selection = scenes ? scenes->GetEntityByName("Selection") : nullptr;
    if (selection)
    {
        const UIObject* root = ComponentManager::GetInstance()->Get<UIObject>(selection->GetId());
        const UIObject* window = root ? root->GetChild(0) : nullptr;
        const auto* field = dynamic_cast<const UIText*>(window ? window->GetChild(0) : nullptr);
        // The name is empty when any link in the chain is missing or the field is not a UIText.
        std::string name = field ? field->GetText() : std::string();
        // The blinking text cursor is not part of the name; it goes before the default applies, so a run begun
        // with nothing typed has the same name whether the cursor was showing or not.
        if (!name.empty() && name.back() == '|')
            name.pop_back();
        if (name.empty())
            name = "pVum";
        // The reset comes first because ResetScore clears playerName. Without a "Selection"
        // entity, the level still starts but the score and name are left as they were.
        ScoreSystem::ResetScore();
        if (ScoreSystem* scores = ScoreSystem::GetInstance())
            scores->playerName = name;
    }
    // CurrentSceneName is not changed to "MVP" here.
    Queue(new ReplaceScene("MVP", CurrentSceneName, 1.0f, kBlack, true, true, false));
}

void UIActions::StartTutorial(UIButton*)
{
    Queue(new ReplaceScene("Tutorial", CurrentSceneName, 1.0f, kBlack, true, true, false));
}

void UIActions::HighScores(UIButton*)
{
    // The breakdown's Continue goes on only once the breakdown is made: before it, the time, health and win bonuses
    // are not in the score yet, and the lower score would be the one saved.
    const SceneSystem* scenes = SceneSystem::InstanceIfCreated();
    const ScoreSystem* scores = ScoreSystem::InstanceIfCreated();
    if (scenes && scores && scenes->GetScene("ScoreBreakdown") && !scores->breakdownMade)
        return;
    // The push records the scene the board was opened from; GoOnAfterRun compares it with
    // "MainMenu" to tell the board after a run from the one opened from the menu.
    SwitchAndPush("HighScores");
}

void UIActions::ConfirmQuit(UIButton*)
{
    OpenMenu(kConfirmScene);
    // The target is cleared after the dialog opens, so accepting it takes Quit's leave-the-game
    // branch.
    PendingConfirmTarget.clear();
}

void UIActions::Options(UIButton*)
{
    OpenMenu("Options");
}

void UIActions::Credits(UIButton*)
{
    OpenMenu("Credits");
}

void UIActions::Controls(UIButton*)
{
    OpenMenu("Controls");
}

void UIActions::ResetInputs(UIButton*)
{
    if (InputSystem* input = InputSystem::InstanceIfCreated())
        input->ResetInputs();
}

bool UIActions::NameAfterPrefix(UIButton* button, std::size_t prefix, std::string& result)
{
    const Entity* entity = EntityOf(button);
    if (!entity)
    {
        Trace::Print("UI action: the button's entity is not in any scene");
        return false;
    }
    const std::string& name = entity->GetName();
    // Without a '#', find returns npos and substr keeps the whole name.
    const std::size_t end = name.find('#');
    const std::string baseName = name.substr(0, end);
    // At least one character must be left after the prefix. For example, with a prefix of 13, a
    // base name of 18 characters gives its last 5 characters.
    if (baseName.size() <= prefix)
    {
        Trace::Print("UI action: entity name too short for its action: %s", baseName.c_str());
        return false;
    }
    result = baseName.substr(prefix);
    return true;
}

void UIActions::Rebind(UIButton* button)
{
    std::string action;
    if (NameAfterPrefix(button, kRebindPrefix, action))
        Queue(new ::Rebind(action));
}

void UIActions::MainMenu(UIButton*)
{
    OpenMenu(kConfirmScene);
    // Set after OpenMenu so that accepting the dialog goes to the main menu instead of leaving the
    // game.
    PendingConfirmTarget = "MainMenu";
}

void UIActions::Leaderboard(UIButton*)
{
    // Opened from the main menu, the top of the history is "MainMenu", which GoOnAfterRun treats
    // as the board without a run.
    OpenMenu("HighScores");
}

void UIActions::FinalScreen(UIButton*)
{
    const ScoreSystem* scores = ScoreSystem::InstanceIfCreated();
    // With no score system, the run counts as lost.
    FadeToResult(scores && scores->gameWon);
}

void UIActions::FadeToResult(bool won)
{
    const char* scene = won ? "Win" : "Lose";
    const glm::vec4 color = won ? glm::vec4(0.0f, 0.6f, 0.35f, 1.0f) : glm::vec4(0.5f, 0.0f, 0.2f, 1.0f);
    Queue(new ReplaceScene(scene, CurrentSceneName, 1.0f, color, false, false, true));
    // Only the current name is set; nothing is pushed on the history.
    CurrentSceneName = scene;
}

void UIActions::Unpause(UIButton*)
{
    SetTimeScale(1.0f);
    if (AudioSystem* audio = AudioSystem::InstanceIfCreated())
        audio->MarkVolumesDirty();
    Queue(new FmodSoundMsg("quit", false));
    Queue(new RemoveScene("Pause"));
}

void UIActions::EnableChildren(UIButton* button)
{
    if (!button)
        return;
    const auto& children = button->GetChildren();
    // Acts as a toggle: if any child is enabled, all are disabled, otherwise all are enabled. A
    // mix turns everything off, and with no children nothing happens.
    const bool anyEnabled =
        std::any_of(children.begin(), children.end(), [](const UIObject* child) { return child->IsEnabled(); });
    for (UIObject* child : children)
        child->SetEnabled(!anyEnabled);
}

void UIActions::EnterName(UIButton*)
{
    SwitchAndPush("EnterName");
}

void UIActions::ConfirmSave(UIButton* button)
{
    if (Entity* entity = EntityOf(button))
        entity->Destroy();
    // The score is saved even when the button's entity was not found.
    ScoreSystem::SaveScore();
}

void UIActions::DeclineSave(UIButton* button)
{
    if (Entity* entity = EntityOf(button))
        entity->Destroy();
    if (SceneHistory.empty())
    {
        Trace::Print("UI action declineSave: no scene to return to");
        return;
    }
    // After a 0.02 s delay, sends a HighScoreButton message for the scene on top of the history.
    Queue(new HighScoreButton(SceneHistory.back()), 0.02f);
}

void UIActions::Fullscreen(UIButton*)
{
    // Posted at once instead of queued.
    MessageSystem::PostMessage(new ::Fullscreen());
}

bool UIActions::GoOnAfterRun()
{
    const SceneSystem* scenes = SceneSystem::InstanceIfCreated();
    ScoreSystem* scores = ScoreSystem::InstanceIfCreated();
    if (!scenes || !scores)
        return false;
    // The board after a run has the Continue button, the one opened from the main menu a Back button.
    if (scenes->GetScene("HighScores") && !SceneHistory.empty() && SceneHistory.back() != "MainMenu")
    {
        // A dialog still up is handled as if it were confirmed. With no dialog, once the rows
        // exist, Escape goes to the result screen.
        if (Entity* dialog = scores->saveDialog; dialog && !dialog->IsDestroyed())
        {
            dialog->Destroy();
            ScoreSystem::SaveScore();
        }
        else if (!scores->leaderboardRows.empty())
            FinalScreen(nullptr);
        return true;
    }
    if (!scenes->GetScene("ScoreBreakdown"))
        return false;
    // Before the breakdown is made there is nothing to show or go on with yet.
    if (ScoreSystem::BreakdownTyping())
        ScoreSystem::SkipBreakdown();
    else if (scores->breakdownMade)
        HighScores(nullptr);
    return true;
}

void UIActions::Back(UIButton* button)
{
    // Only a call without a button can go on with a run; a clicked Back button always goes back
    // one menu.
    if (!button && GoOnAfterRun())
        return;
    if (SceneHistory.empty())
        return;
    // The name is copied because pop_back below would destroy the string a reference points to.
    // CurrentSceneName is set after MenuSwitch, which uses it as the scene to replace.
    const std::string previous = SceneHistory.back();
    MenuSwitch(previous);
    CurrentSceneName = previous;
    SceneHistory.pop_back();
}

void UIActions::FollowMouseX(UIButton* button)
{
    const InputSystem* input = InputSystem::InstanceIfCreated();
    const PlatformSystem* platform = PlatformSystem::InstanceIfCreated();
    const ComponentManager* components = ComponentManager::InstanceIfCreated();
    Transform* transform = components && button ? components->Get<Transform>(button->GetId()) : nullptr;
    if (!input || !platform || !transform)
        return;
    const float mouseX = input->GetMousePosition().x;
    const float viewportCentre = static_cast<float>(platform->GetViewportWidth()) * 0.5f;
    // The offset puts the button's centre under the mouse. For example, with a viewport 1280 wide
    // the centre is 640; a mouse at 700 and a transform at 0 give an x offset of 60, and the y
    // offset is kept.
    button->SetPosOffset(mouseX - (viewportCentre + transform->GetPosition().x), button->GetPosOffset().y);
}

void UIActions::ChangeVolume(UIButton* button, float delta)
{
    std::string groupName;
    if (!NameAfterPrefix(button, kVolumePrefix, groupName))
        return;
    // Any other name, including "Master", leaves the Master group.
    ChannelGroup group = ChannelGroup::Master;
    if (groupName == "Music")
        group = ChannelGroup::Music;
    else if (groupName == "Sfx")
        group = ChannelGroup::Sfx;
    // For example, a volume of 0.98 plus 0.05 is 1.03, which is clamped to 1.0.
    const float volume = std::clamp(AudioSystem::GetVolume(static_cast<int>(group)) + delta, 0.0f, 1.0f);
    MessageSystem::PostMessage(new ControlChannel(static_cast<int>(group), volume, 1.0f, 0.0f));
}

void UIActions::HeldVolume(UIButton* button, float delta)
{
    // While the timer is positive, it only counts down by the frame's dt; once it reaches zero or
    // below, one step is applied and the timer is set to the shorter repeat interval.
    if (VolumeRepeatTimer > 0.0f)
    {
        // Real time, so the buttons repeat in the pause menu too.
        const FrameTime* frameTime = TimeSystem::GetFrameTime();
        VolumeRepeatTimer -= frameTime ? frameTime->dt : 0.0f;
        return;
    }
    ChangeVolume(button, delta);
    VolumeRepeatTimer = kNextRepeat;
}

void UIActions::DecreaseVolumeHold(UIButton* button)
{
    HeldVolume(button, -kVolumeStep);
}

void UIActions::IncreaseVolumeHold(UIButton* button)
{
    HeldVolume(button, kVolumeStep);
}

void UIActions::DecreaseVolume(UIButton* button)
{
    ChangeVolume(button, -kVolumeStep);
    // A tap steps the volume at once and sets the longer delay that HeldVolume counts down before
    // its first repeat.
    VolumeRepeatTimer = kFirstRepeat;
}

void UIActions::IncreaseVolume(UIButton* button)
{
    ChangeVolume(button, kVolumeStep);
    VolumeRepeatTimer = kFirstRepeat;
}
