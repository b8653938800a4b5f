/*
 * SceneSystem keeps a vector of owned scenes whose index 0 is the top and whose last element is
 * the base scene. Messages drive it. SwitchScene builds the next scene as pending, and Update
 * later puts it in place of the base scene. A ReplaceScene message replaces a scene at once, or
 * with a fade starts the transition scene; RemoveScene removes a scene, fades out the quit dialog
 * or swaps in the main menu, and input toggles the pause menu. Every change to the stack bumps
 * stackChanges. Update purges destroyed entities, but only when the destroy-mark counter or a
 * StackMark shows a change; name look-ups are memoised against a mark of the same kind.
 */
#include "core/SceneSystem.h"

#include <algorithm>

#include "core/ComponentManager.h"
#include "core/Entity.h"
#include "core/EntityContainer.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "core/ObjectFactory.h"
#include "core/Scene.h"
#include "core/TimeSystem.h"
#include "core/Trace.h"

namespace
{
// The fade out of the quit dialog and the queued empty SwitchScene share this delay, so the engine
// is asked to stop once the fade has had its time.
constexpr float kQuitDelay = 0.6f;

const std::string kSplashScene = "SplashScreen";
const std::string kPauseScene = "Pause";
const std::string kMainMenu = "MainMenu";
const std::string kQuitDialog = "Verdix";
const std::string kTransitioner = "Transitioner";
} // namespace

SceneSystem::SceneSystem()
{
    name = "SceneSystem";
}

SceneSystem::~SceneSystem()
{
    while (!scenes.empty())
    {
        Scene* scene = scenes.back();
        scenes.pop_back();
        ++stackChanges;
        delete scene;
    }
    delete pendingScene;
    pendingScene = nullptr;
}

bool SceneSystem::Initialize()
{
    LoadScene(kSplashScene);
    // False when "SplashScreen" could not be built, since LoadScene then adds nothing.
    return !scenes.empty();
}

Scene* SceneSystem::BuildScene(const std::string& sceneName)
{
    ObjectFactory* factory = ObjectFactory::GetInstance();
    // "Pause", for example, is read from "scn_Pause.json". Without a factory the result is null
    // and takes the same trace as a broken file.
    Object* built = factory ? factory->BuildFromFile("scene", "scn_" + sceneName + ".json") : nullptr;
    auto* scene = dynamic_cast<Scene*>(built);
    if (!scene)
    {
        // The object may be built yet not be a Scene; no one else holds it, so it is deleted here.
        delete built;
        Trace::Print("Could Not Load Scene: %s", sceneName.c_str());
    }
    return scene;
}

void SceneSystem::RefreshButtons()
{
    if (hooks.stackChanged)
        hooks.stackChanged();
}

void SceneSystem::SetTimeScale(float scale)
{
    if (FrameTime* frameTime = TimeSystem::GetFrameTime())
        frameTime->timeScale = scale;
}

void SceneSystem::NameCurrentScene(const std::string& sceneName)
{
    if (hooks.currentSceneNamed)
        hooks.currentSceneNamed(sceneName);
}

void SceneSystem::MarkVolumesChanged()
{
    if (hooks.pauseChanged)
        hooks.pauseChanged();
}

int SceneSystem::IndexOf(const std::string& sceneName) const
{
    // Searched from index 0, the top, so among scenes sharing a name the topmost is found; -1 when
    // none has it.
    for (std::size_t i = 0; i < scenes.size(); ++i)
    {
        if (scenes[i]->GetName() == sceneName)
            return static_cast<int>(i);
    }
    return -1;
}

bool SceneSystem::RemoveNamed(const std::string& sceneName)
{
    const int index = IndexOf(sceneName);
    if (index < 0)
        return false;
    RemoveAt(static_cast<std::size_t>(index));
    return true;
}

void SceneSystem::RemoveAt(std::size_t index)
{
    Scene* scene = scenes[index];
    // Erased before the delete, so the stack no longer holds the scene while its destructor
    // announces its entities.
    scenes.erase(scenes.begin() + static_cast<std::ptrdiff_t>(index));
    ++stackChanges;
    delete scene;
}

bool SceneSystem::RemoveScene(Scene* scene)
{
    const auto found = std::find(scenes.begin(), scenes.end(), scene);
    if (found == scenes.end())
        return false;
    RemoveAt(static_cast<std::size_t>(found - scenes.begin()));
    // RemoveNamed leaves the refresh to its callers; this one does it itself.
    RefreshButtons();
    return true;
}

void SceneSystem::LoadScene(const std::string& sceneName)
{
    if (sceneName.empty())
        return;
    Scene* scene = BuildScene(sceneName);
    if (!scene)
        return;
    // Index 0 is the top, so the loaded scene sits over every other.
    scenes.insert(scenes.begin(), scene);
    ++stackChanges;
    RefreshButtons();
}

void SceneSystem::AddScene(Scene* scene)
{
    if (!scene)
        return;
    scenes.insert(scenes.begin(), scene);
    ++stackChanges;
    RefreshButtons();
}

bool SceneSystem::InsertScene(Scene* scene, const std::string& beforeName)
{
    if (!scene)
        return false;
    if (beforeName.empty())
    {
        // At the back it becomes the base scene, the one GetActiveScene returns.
        scenes.push_back(scene);
        ++stackChanges;
    }
    else
    {
        const int index = IndexOf(beforeName);
        if (index < 0)
            return false;
        // Inserted at the named scene's index, which pushes that scene one place toward the base.
        scenes.insert(scenes.begin() + index, scene);
        ++stackChanges;
    }
    RefreshButtons();
    return true;
}

void SceneSystem::ReplaceScene(const std::string& newName, const std::string& oldName)
{
    // An oldName not on the stack stops here, before anything is built.
    if (oldName.empty() || IndexOf(oldName) < 0)
        return;
    if (newName.empty())
    {
        RemoveNamed(oldName);
        RefreshButtons();
        return;
    }
    // Built first, so that a scene that cannot be built leaves the old one in place.
    Scene* replacement = BuildScene(newName);
    if (!replacement)
        return;
    // Looked up again: reading the new scene may have run scripts that changed the stack.
    const int index = IndexOf(oldName);
    if (index < 0)
    {
        delete replacement;
        return;
    }
    Scene*& slot = scenes[static_cast<std::size_t>(index)];
    delete slot;
    slot = replacement;
    ++stackChanges;
    RefreshButtons();
}

void SceneSystem::Update(float dt)
{
    // A non-zero dt means time runs again, so the flag follows it, whatever restored the time
    // scale.
    if (paused && dt != 0.0f)
        paused = false;

    // Focus loss pauses only a gameplay scene not already paused; Pause itself also refuses when
    // the pause menu is up.
    if (hooks.focusLost && hooks.focusLost() && !paused && IsGameplayScene())
        Pause();

    if (switchPending)
    {
        const std::string line = "Switching Scenes: Next(" + pendingScene->GetName() + ")";
        Trace::Print("%s", line.c_str());
        // On an empty stack the pending scene becomes the only one; otherwise only the base scene
        // is deleted and its slot taken, so scenes above it stay.
        if (scenes.empty())
        {
            scenes.push_back(pendingScene);
            ++stackChanges;
        }
        else
        {
            delete scenes.back();
            scenes.back() = pendingScene;
            ++stackChanges;
        }
        RefreshButtons();
        pendingScene = nullptr;
        switchPending = false;
    }

    // Runs every frame; PurgeNeeded keeps it to a comparison while nothing changed.
    PurgeDestroyed();
    // Only when time runs: a scene stacked while paused stays unplayed until dt is positive.
    if (dt > 0.0f)
    {
        for (Scene* scene : scenes)
            scene->MarkPlayed();
    }
}

void SceneSystem::Mark(StackMark& mark) const
{
    // A list of three entities ending in entity E is marked as {3, E}, with null for an empty
    // list.
    mark.stackChanges = stackChanges;
    mark.lists.clear();
    for (const Scene* scene : scenes)
    {
        const std::vector<Entity*>& entities = scene->GetEntities().entities;
        mark.lists.push_back({entities.size(), entities.empty() ? nullptr : entities.back()});
    }
}

bool SceneSystem::Unchanged(const StackMark& mark) const
{
    if (mark.stackChanges != stackChanges || mark.lists.size() != scenes.size())
        return false;
    for (std::size_t i = 0; i < scenes.size(); ++i)
    {
        const std::vector<Entity*>& entities = scenes[i]->GetEntities().entities;
        if (!(mark.lists[i] == ListMark{entities.size(), entities.empty() ? nullptr : entities.back()}))
            return false;
    }
    return true;
}

bool SceneSystem::PurgeNeeded() const
{
    // A changed counter means an entity was marked since the last purge; a changed list may have
    // taken one marked earlier.
    return Entity::DestroyMarks() != purgedMarks || !Unchanged(purgedMark);
}

void SceneSystem::NotePurged(unsigned marks)
{
    purgedMarks = marks;
    Mark(purgedMark);
}

void SceneSystem::PurgeDestroyed()
{
    if (!PurgeNeeded())
        return;
    // Read first: an entity marked while others are deleted is looked for again next time.
    const unsigned marks = Entity::DestroyMarks();
    ComponentManager* components = ComponentManager::InstanceIfCreated();
    for (Scene* scene : scenes)
    {
        std::vector<Entity*>& entities = scene->GetEntities().entities;
        for (std::size_t i = 0; i < entities.size();)
        {
            Entity* entity = entities[i];
            if (!entity->IsDestroyed())
            {
                // The index moves on only past a living entity: after an erase the next entity has
                // moved into slot i.
                ++i;
                continue;
            }
            // Announced while still in the list, in the same order as the Scene destructor uses.
            Scene::AnnounceLeaving(entity);
            if (components)
                components->RemoveEntity(entity->GetId());
            entities.erase(entities.begin() + static_cast<std::ptrdiff_t>(i));
            delete entity;
        }
    }
    // Marked after the loop, so the lists as this pass left them count as seen.
    NotePurged(marks);
}

bool SceneSystem::HandleMessage(Message* message)
{
    if (MessageAs<InputMsg>(message) || MessageAs<ButtonInput>(message))
    {
        if (hooks.pauseRequested && hooks.pauseRequested(message))
            TogglePause(message);
        // Input is never consumed here, so other systems still receive it.
        return false;
    }
    if (const SwitchScene* switchTo = MessageAs<SwitchScene>(message))
    {
        // The time scale and the pause menu are reset before the switch, so switching away from
        // the pause menu does not leave the game frozen.
        SetTimeScale(1.0f);
        if (RemoveNamed(kPauseScene))
            RefreshButtons();
        if (switchTo->sceneName.empty())
        {
            // An empty name builds nothing and only asks the engine to stop.
            running = false;
        }
        else if (Scene* next = BuildScene(switchTo->sceneName))
        {
            // A later switch in the same frame wins; the earlier pending scene never joins the stack.
            delete pendingScene;
            pendingScene = next;
            switchPending = true;
        }
        // Named even when the build failed or the name is empty.
        NameCurrentScene(switchTo->sceneName);
        return true;
    }
    if (const ::ReplaceScene* replace = MessageAs<::ReplaceScene>(message))
    {
        if (replace->fadeTime == 0.0f)
        {
            ReplaceScene(replace->newScene, replace->oldScene);
            NameCurrentScene(replace->newScene);
            return true;
        }
        // With a fade the stack is not changed here: the names and flags go to the transitioner
        // through the transitionStarted hook.
        Transition transition;
        transition.color = replace->color;
        transition.fadeTime = replace->fadeTime;
        transition.fadeFlag = replace->fadeFlag;
        transition.fadeIn = replace->fadeIn;
        transition.newScene = replace->newScene;
        transition.oldScene = replace->oldScene;
        transition.fadeOutFlag = replace->fadeOutFlag;
        StartTransition(transition);
        return true;
    }
    if (const ::RemoveScene* remove = MessageAs<::RemoveScene>(message))
    {
        // The quit dialog fades to black, with no new scene, and the queued empty SwitchScene
        // stops the engine once the fade has had its time.
        if (remove->sceneName == kQuitDialog)
        {
            Transition transition;
            transition.color = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
            transition.fadeTime = kQuitDelay;
            transition.fadeFlag = true;
            transition.fadeIn = false;
            transition.oldScene = kQuitDialog;
            StartTransition(transition);
            MessageSystem::QueueMessage(new SwitchScene(""), kQuitDelay);
            SetTimeScale(1.0f);
        }
        else if (remove->sceneName == kPauseScene && scenes.size() == 1 && IndexOf(kPauseScene) == 0)
        {
            // Nothing is under the pause menu (the editor removed the game): going on would empty the stack and
            // stop the game, so the main menu takes the pause menu's place.
            Trace::Print("Nothing Under the Pause Menu: Back to %s", kMainMenu.c_str());
            ReplaceScene(kMainMenu, kPauseScene);
            NameCurrentScene(kMainMenu);
        }
        else
        {
            // ReplaceScene with an empty new name removes the first scene of that name and
            // refreshes the buttons.
            ReplaceScene("", remove->sceneName);
        }
        return true;
    }
    if (MessageAs<NewEntity>(message))
    {
        TakeNewEntity(message);
        return true;
    }
    return false;
}

void SceneSystem::TakeNewEntity(Message* message)
{
    const NewEntity* added = MessageAs<NewEntity>(message);
    // Not null: HandleMessage only calls this after seeing a NewEntity.
    if (!added->entity)
        return;
    // An empty scene name targets the base scene; an unknown name finds none and falls through to
    // the trace.
    Scene* target = added->sceneName.empty() ? GetActiveScene() : GetScene(added->sceneName);
    if (target && target->HandleMessage(message))
        return;
    // The message deletes the entity with itself, rather than leave a live entity without a scene.
    Trace::Print("No Scene Took Entity: %s", added->entity->GetName().c_str());
}

void SceneSystem::StartTransition(const Transition& transition)
{
    // One transition at a time: a new one restarts the overlay.
    if (IndexOf(TransitionScene) >= 0)
        ReplaceScene("", TransitionScene);
    LoadScene(TransitionScene);
    // Looked up across the stack, top first, where LoadScene has just put the overlay.
    Entity* transitioner = GetEntityByName(kTransitioner);
    if (transitioner && hooks.transitionStarted)
        hooks.transitionStarted(*transitioner, transition);
}

bool SceneSystem::IsGameplayScene() const
{
    return IndexOf("MVP") >= 0 || IndexOf("Tutorial") >= 0;
}

void SceneSystem::Pause()
{
    // No second pause menu, and none while the hook refuses a pause.
    if (IndexOf(kPauseScene) >= 0 || (hooks.pauseRefused && hooks.pauseRefused()))
        return;
    SetTimeScale(0.0f);
    paused = true;
    MarkVolumesChanged();
    LoadScene(kPauseScene);
    NameCurrentScene(kPauseScene);
}

void SceneSystem::TogglePause(Message*)
{
    if (IsGameplayScene())
    {
        if (!paused)
        {
            Pause();
            return;
        }
        // A pause without the pause menu on the stack does not end here; it falls through to the
        // transition check and the back hook.
        if (IndexOf(kPauseScene) >= 0)
        {
            ReplaceScene("", kPauseScene);
            SetTimeScale(1.0f);
            paused = false;
            MarkVolumesChanged();
            MessageSystem::QueueMessage(new FmodSoundMsg("quit", false), 0.0f);
            return;
        }
    }
    // During a transition the pause key does nothing outside a game.
    if (IndexOf(TransitionScene) >= 0)
        return;
    if (hooks.backRequested)
        hooks.backRequested();
}

Scene* SceneSystem::GetScene(const std::string& sceneName) const
{
    const int index = IndexOf(sceneName);
    return index < 0 ? nullptr : scenes[static_cast<std::size_t>(index)];
}

int SceneSystem::GetEntityId(const std::string& entityName) const
{
    const Entity* entity = GetEntityByName(entityName);
    // 0 when no entity has the name.
    return entity ? entity->GetId() : 0;
}

Entity* SceneSystem::GetEntityByName(const std::string& entityName) const
{
    // An entity deleted and another made in its block keeps a list's size and last entry: deletions are counted.
    if (memoRenames != Object::Renames() || memoDeletions != Entity::DeletionCount() || !Unchanged(memoMark))
    {
        memos.clear();
        memoRenames = Object::Renames();
        memoDeletions = Entity::DeletionCount();
        Mark(memoMark);
    }
    for (const NameMemo& memo : memos)
    {
        if (memo.name == entityName)
            return memo.entity;
    }
    Entity* found = nullptr;
    for (const Scene* scene : scenes)
    {
        found = scene->GetEntities().FindEntity(entityName);
        if (found)
            break;
    }
    // Misses are memoised as null too; past 16 names a look-up still searches, it is just not
    // remembered.
    if (memos.size() < kMemoNames)
        memos.push_back({entityName, found});
    return found;
}

Entity* SceneSystem::GetEntity(int id) const
{
    for (const Scene* scene : scenes)
    {
        // Not memoised: every call walks all scenes, top first.
        for (Entity* entity : scene->GetEntities().entities)
        {
            if (entity->GetId() == id)
                return entity;
        }
    }
    return nullptr;
}

Scene* SceneSystem::GetActiveScene() const
{
    // The base scene is the last element, not index 0.
    return scenes.empty() ? nullptr : scenes.back();
}
