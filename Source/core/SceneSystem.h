// The stack of active scenes: loading, switching, replacing, pausing and fading them, and the stop request.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "core/System.h"

class Entity;
class Scene;

class SceneSystem : public SingletonSystem<SceneSystem>
{
public:
    SceneSystem();
    // Deletes the scenes from the base scene up to the top, then the pending scene.
    ~SceneSystem() override;

    // Loads "SplashScreen"; false when the stack is still empty.
    bool Initialize() override;
    // Ends a pause once time runs, pauses on focus loss, installs a pending switch, purges destroyed entities.
    void Update(float dt) override;
    void Render() override {}
    bool HandleMessage(Message* message) override;

    // Builds scn_<name>.json and puts it on top; a scene that cannot be built leaves the stack as it was.
    void LoadScene(const std::string& name);
    void AddScene(Scene* scene);
    // Before the first scene named beforeName, or at the bottom for the empty name; false when not inserted.
    bool InsertScene(Scene* scene, const std::string& beforeName);
    // Puts newName's scene in the slot of the first scene named oldName, or removes that slot for the empty
    // newName. The old scene goes only once its replacement exists.
    void ReplaceScene(const std::string& newName, const std::string& oldName);
    // Takes this very scene off the stack and deletes it, whatever other scenes share its name; false when the
    // stack does not hold it.
    bool RemoveScene(Scene* scene);

    void Pause();
    void TogglePause(Message* message);
    // True while "MVP" or "Tutorial" is in the stack.
    bool IsGameplayScene() const;

    // Look-ups over the whole stack, top first; the first hit wins.
    Scene* GetScene(const std::string& name) const;
    int GetEntityId(const std::string& name) const;
    Entity* GetEntityByName(const std::string& name) const;
    Entity* GetEntity(int id) const;
    // The base scene, or null.
    Scene* GetActiveScene() const;
    std::vector<Scene*> GetScenes() const { return scenes; }

    // False once a SwitchScene with an empty name has asked the engine to stop.
    bool IsRunning() const { return running; }
    bool IsPaused() const { return paused; }
    bool IsSwitchPending() const { return switchPending; }
    const Scene* GetPendingScene() const { return pendingScene; }
    std::size_t SceneCount() const { return scenes.size(); }

    static constexpr const char* TransitionScene = "TransitionOut&In";

    // What the scripted fade receives: its overlay colour and the scripts' constructor arguments.
    struct Transition
    {
        glm::vec4 color{0.0f, 0.0f, 0.0f, 1.0f};
        float fadeTime = 0.0f;
        bool fadeFlag = false;
        bool fadeIn = false;
        std::string newScene;
        std::string oldScene;
        bool fadeOutFlag = false;
    };

    // What the scene system asks of the folders above it; the game's assembly installs them (pauseChanged comes
    // with the audio system), and one left empty does nothing or answers no.
    struct Hooks
    {
        // The stack changed: the selectable buttons are looked up again.
        std::function<void()> stackChanged;
        // The game paused or went on: the volumes are applied again.
        std::function<void()> pauseChanged;
        // True while the game's window exists without the input focus.
        std::function<bool()> focusLost;
        // True for an input message that asks to pause or to go on.
        std::function<bool(Message*)> pauseRequested;
        // True while the game must not pause: its run is over (the player fell, or the scene fades away).
        std::function<bool()> pauseRefused;
        // The pause key outside a game, with no transition running: one menu level back.
        std::function<void()> backRequested;
        // A switch, an immediate replacement or a pause named the scene the menus go back from.
        std::function<void(const std::string&)> currentSceneNamed;
        // The transition scene is on the stack: its transitioner gets the overlay colour and the fade scripts.
        std::function<void(Entity& transitioner, const Transition&)> transitionStarted;
    };
    static inline Hooks hooks;

private:
    // Null, with a trace line, when the file is missing, broken or its name is refused.
    static Scene* BuildScene(const std::string& name);
    static void RefreshButtons();
    static void SetTimeScale(float scale);
    static void MarkVolumesChanged();
    static void NameCurrentScene(const std::string& sceneName);
    void StartTransition(const Transition& transition);
    // Deletes the first scene named so and removes its slot; false when there is none.
    bool RemoveNamed(const std::string& name);
    void RemoveAt(std::size_t index);
    int IndexOf(const std::string& name) const;
    void PurgeDestroyed();
    // False when no entity was marked destroyed and no scene's list changed since the last search: a list that
    // took an entity marked before then is searched again.
    bool PurgeNeeded() const;
    void NotePurged(unsigned marks);
    void TakeNewEntity(Message* message);

    bool switchPending = false;
    bool running = true;
    bool paused = false;
    // Index 0 is the top; the last element is the base (active) scene.
    std::vector<Scene*> scenes;
    Scene* pendingScene = nullptr;

    // How the stack and each scene's entity list stood: a change to the stack, or a list that grew, shrank or took
    // a new last entity, shows as a difference.
    struct ListMark
    {
        std::size_t size = 0;
        const Entity* last = nullptr;
        bool operator==(const ListMark&) const = default;
    };
    struct StackMark
    {
        unsigned stackChanges = 0;
        std::vector<ListMark> lists;
    };
    void Mark(StackMark& mark) const;
    bool Unchanged(const StackMark& mark) const;

    unsigned stackChanges = 0;
    // What the last search for destroyed entities saw.
    unsigned purgedMarks = 0;
    StackMark purgedMark;
    // The names looked up while the stack, its lists, every name and every entity stayed as they are, with the
    // entity found: the camera and the audio listener ask for the same name every frame.
    struct NameMemo
    {
        std::string name;
        Entity* entity = nullptr;
    };
    static constexpr std::size_t kMemoNames = 16;
    mutable StackMark memoMark;
    mutable unsigned memoRenames = 0;
    mutable unsigned memoDeletions = 0;
    mutable std::vector<NameMemo> memos;
};
