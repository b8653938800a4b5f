/*
 * Fills the engine's stop test and the SceneSystem and Scene hook tables with functions that reach
 * the window, input, buttons, score, background, camera and transition scripts, so the core can
 * call them without depending on those folders. The hooks are installed before any system exists,
 * so each one looks up its systems when it runs and returns a harmless answer when they are
 * absent. The transition hook records the scene being left, and the pause refusal reads it later.
 * It also queues the fade and removal scripts on the transition entity.
 */
#include "game/CoreHooks.h"

#include <string>
#include <vector>

#include <SDL2/SDL_video.h>

#include "core/ComponentManager.h"
#include "core/Engine.h"
#include "core/Entity.h"
#include "core/Messages.h"
#include "core/Scene.h"
#include "core/SceneSystem.h"
#include "core/Trace.h"
#include "gameplay/Action.h"
#include "gameplay/ActionList.h"
#include "gameplay/Health.h"
#include "gameplay/Script.h"
#include "gameplay/ScriptArgument.h"
#include "graphics/BackgroundSystem.h"
#include "graphics/CameraSystem.h"
#include "platform/InputCodes.h"
#include "platform/PlatformSystem.h"
#include "scripting/LuaError.h"
#include "ui/ButtonSelectSystem.h"
#include "ui/ScoreSystem.h"
#include "ui/UIActions.h"
#include "ui/UIObject.h"

namespace
{
// How long the removeScene action waits once the fades are done.
constexpr float kTransitionRemoveDelay = 0.05f;

// Null before the platform system is created, or while it has no window; the stop test treats null
// as the end of the run.
SDL_Window* Window()
{
    const PlatformSystem* platform = PlatformSystem::InstanceIfCreated();
    return platform ? platform->GetWindow() : nullptr;
}

// The state arrives as an int and is compared to the Pressed enumerator; any other state gives
// false, so a release does not pause.
bool Pressed(int state)
{
    return state == static_cast<int>(InputState::Pressed);
}

// Escape on the keyboard; Back, Start or the misc button on a pad.
bool IsPauseRequest(Message* message)
{
    // Keyboard messages are checked first; a message that is neither keyboard nor pad input never
    // requests a pause.
    if (const InputMsg* input = MessageAs<InputMsg>(message))
        return input->key == Scancode::Escape && Pressed(input->state);
    if (const ButtonInput* button = MessageAs<ButtonInput>(message))
    {
        const bool pauseButton = button->button == PadButton::Back || button->button == PadButton::Start ||
                                 button->button == PadButton::Misc1;
        return pauseButton && Pressed(button->state);
    }
    return false;
}

// The scene the last transition replaces.
std::string transitionLeaving;

// Nothing to pause once the run is over: Wick has fallen, or a transition is taking the game scene away.
bool RunIsOver()
{
    // Before the scene system exists, pausing is never refused.
    const SceneSystem* scenes = SceneSystem::InstanceIfCreated();
    if (!scenes)
        return false;
    // transitionLeaving keeps its value until the next transition starts, so it matters only while
    // the transition scene is still present. The names are compared literally.
    if (scenes->GetScene(SceneSystem::TransitionScene) &&
        (transitionLeaving == "MVP" || transitionLeaving == "Tutorial"))
        return true;
    // A missing player, component manager or Health component counts as a run still going, so
    // pausing is allowed. Only health at or below 0 refuses it.
    const Entity* player = scenes->GetEntityByName("Player");
    const ComponentManager* components = ComponentManager::InstanceIfCreated();
    const Health* health = player && components ? components->Get<Health>(player->GetId()) : nullptr;
    return health && health->GetHealth() <= 0;
}

// The overlay starts clear in the transition's colour; the fade scripts raise and lower it.
void StartTransitionActions(Entity& transitioner, const SceneSystem::Transition& transition)
{
    // Recorded before the early returns, so RunIsOver sees the leaving scene even when no
    // component manager or action list is there to play the fades.
    transitionLeaving = transition.oldScene;
    ComponentManager* components = ComponentManager::InstanceIfCreated();
    if (!components)
        return;
    if (UIObject* overlay = components->Get<UIObject>(transitioner.GetId()))
    {
        overlay->SetFade(0.0f);
        overlay->color = transition.color;
    }
    auto* actions = components->Get<ActionList>(transitioner.GetId());
    if (!actions)
        return;
    // Each action gets the list as parent at construction, so "parent" exists while its
    // constructor runs. A failure deletes only that action: if "fadeIn" fails, "fadeOut" and
    // "removeScene" are still queued. Actions built this way start blocking, so the three run one
    // after another.
    const auto append = [actions](const char* script, const std::vector<ScriptArgument>& arguments)
    {
        auto* action = new Action(actions);
        // The scripts are game data: one that fails to load or to construct is traced and left out.
        try
        {
            action->SetScript(script);
            action->GetScript().CallConstructor(arguments);
        }
        catch (const LuaError& error)
        {
            Trace::Print("Transition action %s failed: %s", script, error.what());
            delete action;
            return;
        }
        actions->PushBack(action);
    };
    append("fadeOut", {transition.fadeTime, transition.fadeFlag, transition.fadeIn, transition.newScene,
                       transition.oldScene, transition.fadeOutFlag});
    // The fade-in step is queued only when the transition asks for it; fadeOut receives the same
    // flag as well.
    if (transition.fadeIn)
        append("fadeIn", {transition.fadeTime, transition.fadeFlag});
    // Queued last, so it starts only after the blocking fades before it have let the pass through.
    append("removeScene", {SceneSystem::TransitionScene, kTransitionRemoveDelay, true});
}
} // namespace

// Must run before the systems start. Each call overwrites the static hook tables, so a second call
// simply replaces the first set.
void InstallCoreHooks(Engine& engine)
{
    // True whenever Window() returns null, which includes before the platform system has been
    // created.
    engine.SetStopTest([] { return Window() == nullptr; });

    SceneSystem::Hooks& scenes = SceneSystem::hooks;
    scenes.stackChanged = []
    {
        if (ButtonSelectSystem* buttons = ButtonSelectSystem::InstanceIfCreated())
            buttons->RefreshButtons();
    };
    scenes.focusLost = []
    {
        SDL_Window* window = Window();
        // Lost focus is reported only for an existing window whose flags lack
        // SDL_WINDOW_INPUT_FOCUS; with no window it is false.
        return window && !(SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS);
    };
    scenes.pauseRequested = &IsPauseRequest;
    scenes.pauseRefused = &RunIsOver;
    // Back is invoked with a null argument.
    scenes.backRequested = [] { UIActions::Back(nullptr); };
    scenes.currentSceneNamed = [](const std::string& sceneName) { CurrentSceneName = sceneName; };
    scenes.transitionStarted = &StartTransitionActions;

    Scene::Hooks& scene = Scene::hooks;
    scene.entityLeaving = &ScoreSystem::RemoveEntity;
    scene.backgroundColorRead = &BackgroundSystem::SetBackgroundColor;
    // Reading a background texture also resets the camera view, unlike reading a colour.
    scene.backgroundTextureRead = [](const std::string& texture)
    {
        BackgroundSystem::SetBackgroundTexture(texture);
        CameraSystem::ResetView();
    };
    scene.backgroundColor = &BackgroundSystem::GetBackgroundColor;
    scene.backgroundTexture = &BackgroundSystem::GetBackgroundTextureName;
}
