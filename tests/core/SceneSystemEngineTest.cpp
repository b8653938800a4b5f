/*
 * Drives SceneSystem through messages and checks its stack of scenes, listed top first with the
 * base scene last. Removes, replaces and input act on the stack as soon as they are posted, while
 * a switch only prepares its scene and installs it as the new base at the next Frame. Fading
 * replacements build a transition scene whose Transitioner entity runs scripted actions. Escape
 * and some controller buttons toggle a pause overlay that also sets the time scale. Further tests
 * cover handing entities over with NewEntity, delayed removal of destroyed entities, and name and
 * id look-ups across the stack. Queued() measures the message queue so tests can count the
 * messages the system posts in reply instead of acting on directly.
 */
#include <algorithm>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "core/Transform.h"
#include "gameplay/Action.h"
#include "gameplay/ActionList.h"
#include "gameplay/Script.h"
#include "platform/InputCodes.h"
#include "scripting/LuaCall.h"
#include "ui/UIActions.h"

namespace
{
class SceneSystemEngineTest : public SceneFixture
{
protected:
    // Messages are allocated with new and never deleted by the tests; they are handed to the
    // message system.
    void Post(Message* message) { MessageSystem::PostMessage(message); }
    // A change in queue size across a call counts the messages the scene system posted during that
    // call.
    std::size_t Queued() const { return MessageSystem::GetInstance()->QueueSize(); }
    void Escape(InputState state = InputState::Pressed)
    {
        // InputMsg takes the state as an int, so the enum is cast.
        Post(new InputMsg(Scancode::Escape, static_cast<int>(state)));
    }

    // A live entity with a transform, owned by nobody yet.
    Entity* MakeLiveEntity()
    {
        // The entity is given a Transform under its id and announced with EntityId. Afterwards
        // IsLive reports it, but no scene lists it until a NewEntity message places it.
        auto* entity = new Entity();
        auto* transform = new Transform();
        transform->SetId(entity->GetId());
        components->AddComponent(transform);
        Post(new EntityId(entity->GetId()));
        return entity;
    }

    // Makes "MVP" the base scene, as a run of the game has it.
    void EnterGameplay()
    {
        Post(new SwitchScene("MVP"));
        // Two frames, so that the frame time the systems receive is no longer the first frame's 0.
        Frame(2);
        // The switch has replaced the start-up scene as the base, and nothing is stacked above it.
        ASSERT_EQ(Stack(), std::vector<std::string>{"MVP"});
    }

    // Each action of the transitioner as its script name and the constructor arguments the script received.
    std::vector<std::string> TransitionActions() const
    {
        std::vector<std::string> described;
        // An id of 0 means no Transitioner was found; an empty vector is returned when no
        // ActionList is found.
        const int id = scenes->GetEntityId("Transitioner");
        auto* list = components->Get<ActionList>(id);
        if (!list)
            return described;
        for (Action* action : list->GetActions())
        {
            const Script& script = action->GetScript();
            // Each script stores the arguments it received in its "received" field, giving strings
            // such as "as_fadeIn(1.5,true)".
            described.push_back(script.GetName() + "(" + script.GetField("received").As<std::string>() + ")");
        }
        return described;
    }
};
} // namespace

TEST_F(SceneSystemEngineTest, ASwitchReplacesOnlyTheBaseSceneAtTheNextUpdate)
{
    scenes->LoadScene("Verdix");
    const std::vector<Entity*> splashEntities = scenes->GetScene("SplashScreen")->GetEntities().entities;

    // CurrentSceneName changes at once and the pending flag is set, but the stack waits for the
    // update.
    Post(new SwitchScene("MainMenu"));
    EXPECT_TRUE(scenes->IsSwitchPending());
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Verdix", "SplashScreen"})) << "nothing changes before the update";
    EXPECT_EQ(CurrentSceneName, "MainMenu");

    // Only the base slot changes; Verdix stays on top.
    Frame();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Verdix", "MainMenu"}));
    EXPECT_FALSE(scenes->IsSwitchPending());
    EXPECT_EQ(CountLines("Switching Scenes: Next(MainMenu)"), 1u);
    for (const Entity* entity : scenes->GetScene("MainMenu")->GetEntities().entities)
        EXPECT_TRUE(IsLive(entity->GetId()));
    // GetEntityId returns 0 for a name no loaded scene holds.
    EXPECT_EQ(scenes->GetEntityId("Logo"), 0) << "the splash scene's entities went with it";
    // Exactly two ids remain, so both splash entities were removed with the old base.
    EXPECT_EQ(components->GetEntityIds().size(), 2u) << "Verdix's panel and the menu's title";
}

TEST_F(SceneSystemEngineTest, OfTwoSwitchesInOneFrameOnlyTheSecondIsInstalled)
{
    Post(new SwitchScene("MainMenu"));
    // The pending scene is already built when the switch is posted, so its entities have ids
    // before the update.
    const int firstTitle = scenes->GetPendingScene()->GetEntities().FindEntityId("Title");
    ASSERT_NE(firstTitle, 0);
    Post(new SwitchScene("Options"));
    EXPECT_FALSE(IsLive(firstTitle)) << "the first pending scene is deleted with its entities";

    Frame();
    EXPECT_EQ(Stack(), std::vector<std::string>{"Options"});
    // The dropped switch is never traced; only the installed one is.
    EXPECT_EQ(CountLines("Switching Scenes: Next(MainMenu)"), 0u);
    EXPECT_EQ(CountLines("Switching Scenes: Next(Options)"), 1u);
}

TEST_F(SceneSystemEngineTest, ASwitchWithAnEmptyNameStopsTheEngineAfterThisFrame)
{
    Post(new SwitchScene(""));
    // The scene system stops at once, but the engine stops only after the next frame.
    EXPECT_FALSE(scenes->IsRunning());
    EXPECT_EQ(CurrentSceneName, "");
    Frame();
    EXPECT_FALSE(engine->IsRunning());
}

TEST_F(SceneSystemEngineTest, RemoveSceneTakesOutTheNamedSceneOnly)
{
    scenes->LoadScene("Options");
    scenes->LoadScene("Pause");
    Post(new RemoveScene("Options"));
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Pause", "SplashScreen"}));
    // An unknown name leaves the stack as it was.
    Post(new RemoveScene("NoSuchScene"));
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Pause", "SplashScreen"}));
    // Even the base scene can be removed, leaving only the overlay.
    Post(new RemoveScene("SplashScreen"));
    EXPECT_EQ(Stack(), std::vector<std::string>{"Pause"});
}

TEST_F(SceneSystemEngineTest, RemovingTheQuitDialogFadesAndQuitsAfterSixTenthsOfASecond)
{
    scenes->LoadScene("Verdix");
    // Time scale is set to 0 to check that the quit transition restores it to 1 so that its fade
    // can run.
    TimeSystem::GetFrameTime()->timeScale = 0.0f;
    Post(new RemoveScene("Verdix"));
    EXPECT_EQ(Stack().front(), SceneSystem::TransitionScene);
    EXPECT_EQ(TimeScale(), 1.0f);

    // The quit waits for 0.6 scaled seconds at 0.1 s per frame.
    Frame(4);
    EXPECT_TRUE(scenes->IsRunning());
    Frame(6);
    EXPECT_FALSE(scenes->IsRunning());
}

TEST_F(SceneSystemEngineTest, AnImmediateReplaceSwapsTheSlotAndAFadingOneStartsTheTransition)
{
    scenes->LoadScene("Options");
    // Without fade arguments the replacement is immediate: MainMenu takes the slot Options held.
    Post(new ReplaceScene("MainMenu", "Options"));
    EXPECT_EQ(Stack(), (std::vector<std::string>{"MainMenu", "SplashScreen"}));
    EXPECT_EQ(CurrentSceneName, "MainMenu");

    // The fading form leaves the old scene in place and pushes the transition scene;
    // CurrentSceneName stays MainMenu until the scripts act.
    Post(new ReplaceScene("Options", "MainMenu", 1.5f, glm::vec4(0, 0, 0, 1), true, true, false));
    EXPECT_EQ(Stack(), (std::vector<std::string>{SceneSystem::TransitionScene, "MainMenu", "SplashScreen"}))
        << "the old scene stays until the scripts act";
    EXPECT_EQ(CurrentSceneName, "MainMenu");
    const int firstTransitioner = scenes->GetEntityId("Transitioner");
    ASSERT_NE(firstTransitioner, 0);

    Post(new ReplaceScene("Options", "MainMenu", 1.5f, glm::vec4(0, 0, 0, 1), true, true, false));
    EXPECT_EQ(Stack(), (std::vector<std::string>{SceneSystem::TransitionScene, "MainMenu", "SplashScreen"}))
        << "a second fade restarts the one transition scene";
    // A second fade rebuilds the transition scene, so the Transitioner has a new id and the old
    // one is no longer live.
    EXPECT_NE(scenes->GetEntityId("Transitioner"), firstTransitioner);
    EXPECT_FALSE(IsLive(firstTransitioner));
}

TEST_F(SceneSystemEngineTest, EscapeInAGameplaySceneTogglesThePauseOverlay)
{
    EnterGameplay();
    // The count is taken first so the test can show that pausing posts nothing.
    const std::size_t queued = Queued();
    Escape();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Pause", "MVP"}));
    EXPECT_EQ(TimeScale(), 0.0f);
    EXPECT_TRUE(scenes->IsPaused());
    EXPECT_EQ(CurrentSceneName, "Pause");
    EXPECT_EQ(Queued(), queued);

    Escape(InputState::Released);
    // A release is ignored; the overlay stays.
    EXPECT_EQ(Stack().size(), 2u) << "only a press toggles";

    Escape();
    EXPECT_EQ(Stack(), std::vector<std::string>{"MVP"});
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_FALSE(scenes->IsPaused());
    // Unpausing posts exactly one message, where pausing posted none.
    EXPECT_EQ(Queued(), queued + 1) << "the unpause sound";
}

TEST_F(SceneSystemEngineTest, TheControllersBackStartAndMiscButtonsPauseToo)
{
    EnterGameplay();
    struct Case
    {
        int button;
        InputState state;
        bool pauses;
    };
    // Three pressed buttons pause; a release of a pausing button and two other buttons do not.
    const Case cases[] = {{4, InputState::Pressed, true},  {6, InputState::Pressed, true},
                          {15, InputState::Pressed, true}, {6, InputState::Released, false},
                          {0, InputState::Pressed, false}, {5, InputState::Pressed, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.button);
        Post(new ButtonInput(c.button, static_cast<int>(c.state)));
        EXPECT_EQ(scenes->GetScene("Pause") != nullptr, c.pauses);
        // Escape closes any overlay the case opened, so each case starts unpaused, which the
        // assertion below requires.
        if (scenes->GetScene("Pause"))
            Escape();
        ASSERT_EQ(scenes->GetScene("Pause"), nullptr);
    }
}

TEST_F(SceneSystemEngineTest, EscapeInAMenuGoesBackUnlessATransitionRuns)
{
    // History and current name are set by hand as if the player had moved from MainMenu to
    // Options.
    SceneHistory = {"MainMenu"};
    CurrentSceneName = "Options";
    scenes->LoadScene(SceneSystem::TransitionScene);
    // While a transition scene is on the stack, Escape neither goes back nor pauses.
    Escape();
    EXPECT_EQ(SceneHistory.size(), 1u);
    EXPECT_EQ(CurrentSceneName, "Options");
    EXPECT_EQ(scenes->GetScene("Pause"), nullptr);

    Post(new RemoveScene(SceneSystem::TransitionScene));
    const std::size_t queued = Queued();
    // Without the transition, Escape pops the history back to MainMenu and posts one switch
    // message.
    Escape();
    EXPECT_TRUE(SceneHistory.empty());
    EXPECT_EQ(CurrentSceneName, "MainMenu");
    EXPECT_EQ(Queued(), queued + 1) << "the menu switch back";
}

TEST_F(SceneSystemEngineTest, ASwitchWhilePausedDropsTheOverlayAtOnceAndReplacesOnlyTheBase)
{
    EnterGameplay();
    scenes->LoadScene("Options");
    Escape();
    ASSERT_EQ(Stack(), (std::vector<std::string>{"Pause", "Options", "MVP"}));

    Post(new SwitchScene("MainMenu"));
    // The switch drops the pause overlay immediately and restores time scale 1, while Options
    // stays.
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Options", "MVP"}));
    EXPECT_EQ(TimeScale(), 1.0f);
    Frame();
    // At the update only the base changes; Options still sits above it.
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Options", "MainMenu"}));
    EXPECT_FALSE(scenes->IsPaused()) << "scaled time runs again";
    EXPECT_EQ(CountLines("Switching Scenes: Next(MainMenu)"), 1u);
}

TEST_F(SceneSystemEngineTest, ASceneThatCannotBeBuiltLeavesTheStackAndThePendingSwitchAlone)
{
    // Outside is written at the workspace root, outside Data, so the names with ".." reach a file
    // that exists; they are expected to fail like the missing ones.
    workspace->WriteText("scn_Outside.json", R"({"scene": {"name": "Outside", "container": []}})");
    Post(new SwitchScene("MainMenu"));
    const Scene* pending = scenes->GetPendingScene();
    const std::vector<std::string> names = {"Missing", "Broken", "../Outside", "..\\Outside"};
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        scenes->LoadScene(name);
        Post(new SwitchScene(name));
        Post(new ReplaceScene(name, "SplashScreen"));
        EXPECT_EQ(Stack(), std::vector<std::string>{"SplashScreen"});
        EXPECT_EQ(scenes->GetPendingScene(), pending);
        // LoadScene, SwitchScene and ReplaceScene each trace one failure per name, giving 3. Each
        // name is distinct, so counts do not carry over between iterations.
        EXPECT_EQ(CountLines("Could Not Load Scene: " + name), 3u);
    }
    EXPECT_FALSE(scenes->GetScene("SplashScreen")->GetEntities().entities.empty());
    Frame();
    // The pending switch made before the loop still installs at the update.
    EXPECT_EQ(Stack(), std::vector<std::string>{"MainMenu"});
}

TEST_F(SceneSystemEngineTest, NewEntitiesJoinTheBaseOrTheNamedSceneAndOrphansAreRemoved)
{
    scenes->LoadScene("Pause");
    Entity* joiner = MakeLiveEntity();
    Post(new NewEntity(joiner));
    // Without a scene name the entity joins the active scene, the base, even while an overlay sits
    // on top.
    EXPECT_EQ(scenes->GetActiveScene()->GetEntities().entities.back(), joiner) << "the base, not the overlay";

    Entity* named = MakeLiveEntity();
    Post(new NewEntity(named, "Pause"));
    EXPECT_EQ(scenes->GetScene("Pause")->GetEntities().entities.back(), named);

    // No scene of that name, then no scene at all: the entity must not stay live with nobody to delete it.
    Entity* orphan = MakeLiveEntity();
    const int orphanId = orphan->GetId();
    Post(new NewEntity(orphan, "Nowhere"));
    // An entity sent to an unknown scene is deleted at once, together with its components.
    EXPECT_FALSE(IsLive(orphanId));
    EXPECT_EQ(components->Get<Transform>(orphanId), nullptr);

    Post(new RemoveScene("Pause"));
    Post(new RemoveScene("SplashScreen"));
    // With the stack empty, an unnamed NewEntity has no base to join, and the entity is deleted as
    // well.
    ASSERT_EQ(scenes->SceneCount(), 0u);
    Entity* stray = MakeLiveEntity();
    const int strayId = stray->GetId();
    Post(new NewEntity(stray));
    EXPECT_FALSE(IsLive(strayId));
    EXPECT_EQ(components->Get<Transform>(strayId), nullptr);
}

TEST_F(SceneSystemEngineTest, DestroyedEntitiesOfAnyLoadedSceneAreGoneAfterTheNextUpdate)
{
    scenes->LoadScene("MainMenu");
    Entity* title = scenes->GetEntityByName("Title");
    Entity* logo = scenes->GetEntityByName("Logo");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(logo, nullptr);
    const int titleId = title->GetId();
    const int logoId = logo->GetId();
    title->Destroy();
    logo->Destroy();
    EXPECT_TRUE(IsLive(titleId)) << "destroying only marks the entity";

    // Removal happens at the next update, and only for the marked entities of whichever loaded
    // scene holds them.
    Frame();
    EXPECT_EQ(scenes->GetEntityByName("Title"), nullptr);
    EXPECT_EQ(scenes->GetEntityByName("Logo"), nullptr);
    EXPECT_NE(scenes->GetEntityByName("Bomber"), nullptr) << "its neighbour stays";
    EXPECT_FALSE(IsLive(titleId));
    EXPECT_FALSE(IsLive(logoId));
    EXPECT_EQ(components->Get<Transform>(titleId), nullptr);
}

TEST_F(SceneSystemEngineTest, AnEntityMarkedBeforeItJoinsASceneIsGoneAfterTheUpdateThatFollows)
{
    scenes->LoadScene("MainMenu");
    Entity* early = MakeLiveEntity();
    const int earlyId = early->GetId();
    early->Destroy();
    // The sweep searches only scenes, so the mark survives while the entity belongs to none.
    Frame(); // searched while the entity belongs to no scene
    ASSERT_TRUE(IsLive(earlyId));

    Post(new NewEntity(early));
    // Once it has joined the base, the next update finds the old mark and removes it.
    Frame();
    EXPECT_FALSE(IsLive(earlyId));
    EXPECT_EQ(components->Get<Transform>(earlyId), nullptr);
    EXPECT_NE(scenes->GetEntityByName("Title"), nullptr);
}

TEST_F(SceneSystemEngineTest, RepeatedLookUpsSeeRenamesNewcomersAndSceneChanges)
{
    scenes->LoadScene("MainMenu");
    Entity* logo = scenes->GetEntityByName("Logo");
    ASSERT_NE(logo, nullptr);
    ASSERT_EQ(scenes->GetEntityId("Nobody"), 0);

    // Look-ups match the part of the name before '#', so "Nobody#<id>" answers to "Nobody".
    logo->SetName("Nobody#" + std::to_string(logo->GetId()));
    EXPECT_EQ(scenes->GetEntityId("Nobody"), logo->GetId()) << "a rename";
    EXPECT_EQ(scenes->GetEntityByName("Logo"), nullptr);

    ASSERT_EQ(scenes->GetEntityByName("Newcomer"), nullptr);
    Entity* newcomer = MakeLiveEntity();
    newcomer->SetName("Entity#" + std::to_string(newcomer->GetId()));
    Post(new NewEntity(newcomer));
    EXPECT_EQ(scenes->GetEntityByName("Entity"), newcomer);

    // A list that lost one entity and took another keeps its size: its last entity tells.
    std::vector<Entity*>& base = scenes->GetActiveScene()->GetEntities().entities;
    ASSERT_EQ(scenes->GetEntityByName("Stranger"), nullptr);
    Entity* stranger = MakeLiveEntity();
    stranger->SetName("Stranger");
    const std::size_t size = base.size();
    base.erase(std::find(base.begin(), base.end(), newcomer));
    // The newcomer is already out of the list, so its components and memory are released by hand.
    components->RemoveEntity(newcomer->GetId());
    delete newcomer;
    base.push_back(stranger);
    ASSERT_EQ(base.size(), size);
    EXPECT_EQ(scenes->GetEntityByName("Stranger"), stranger);

    // The scene goes with its entities: nothing found before may come back.
    ASSERT_NE(scenes->GetEntityByName("Title"), nullptr);
    Post(new RemoveScene("MainMenu"));
    // After the scene is removed, no pointer into it may be returned.
    EXPECT_EQ(scenes->GetEntityByName("Title"), nullptr);
    scenes->LoadScene("MainMenu");
    Entity* title = scenes->GetEntityByName("Title");
    ASSERT_NE(title, nullptr);
    // After reloading, the fresh Title is found both by name and by id.
    EXPECT_EQ(scenes->GetEntity(title->GetId()), title);
}

// An entity made where a deleted one was (the allocator hands the freed block out again) leaves the list's size and
// last entry as they were: the look-ups must still see that one entity went and another came. The block is reused
// here on purpose, as the allocator did when the stale answer was found.
TEST_F(SceneSystemEngineTest, LookUpsSeeAnEntityMadeWhereADeletedOneWas)
{
    scenes->LoadScene("MainMenu");
    Entity prototype;
    prototype.SetName("Foo");
    std::vector<Entity*>& base = scenes->GetActiveScene()->GetEntities().entities;
    // The last entity's block is reused below, so the size and the last pointer of the list both
    // stay the same.
    Entity* last = base.back();
    const std::string lastName = last->GetBaseName();
    ASSERT_EQ(scenes->GetEntityByName("Foo"), nullptr);
    ASSERT_EQ(scenes->GetEntityByName(lastName), last);

    components->RemoveEntity(last->GetId());
    // The destructor runs without freeing the memory, so that the copy below is built at the same
    // address, and the list's pointer now refers to it.
    last->~Entity();
    Entity* foo = new (last) Entity(prototype);
    ASSERT_EQ(base.back(), foo);

    EXPECT_EQ(scenes->GetEntityByName("Foo"), foo);
    // The old name must no longer match, though the pointer is unchanged.
    EXPECT_EQ(scenes->GetEntityByName(lastName), nullptr);
    EXPECT_EQ(scenes->GetEntityId("Foo"), foo->GetId());
}

TEST_F(SceneSystemEngineTest, LookUpsSearchTheStackFromTheTop)
{
    scenes->LoadScene("MainMenu");
    scenes->LoadScene("MVP");
    // MVP sits on top and is searched first; Logo, found further down, shows that lower scenes are
    // searched too.
    Entity* player = scenes->GetEntityByName("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(scenes->GetEntityId(player->GetName()), player->GetId());
    EXPECT_EQ(scenes->GetEntity(player->GetId()), player);
    EXPECT_EQ(scenes->GetEntity(scenes->GetEntityId("Logo"))->GetBaseName(), "Logo");
    // An id no entity has gives null, just as an unknown name gives id 0.
    EXPECT_EQ(scenes->GetEntity(-1), nullptr);
    EXPECT_EQ(scenes->GetEntityId("Nobody"), 0);
    // The active scene is the base, not the scene most recently loaded.
    EXPECT_EQ(scenes->GetActiveScene()->GetName(), "SplashScreen");
}

TEST_F(SceneSystemEngineTest, InsertPlacesAnEditorSceneBeforeANamedOneOrAtTheBottom)
{
    scenes->LoadScene("MainMenu");
    Scene* stray = Scene::Create();
    // A failed insert leaves the scene with the caller, which deletes it.
    EXPECT_FALSE(scenes->InsertScene(stray, "NoSuchScene"));
    delete stray;
    EXPECT_EQ(Stack(), (std::vector<std::string>{"MainMenu", "SplashScreen"}));

    // A named insert places the new scene just above the named one in top-first order; an empty
    // name puts it at the bottom. Scene::Create names each new scene "Scene".
    EXPECT_TRUE(scenes->InsertScene(Scene::Create(), "SplashScreen"));
    EXPECT_TRUE(scenes->InsertScene(Scene::Create(), ""));
    EXPECT_EQ(Stack(), (std::vector<std::string>{"MainMenu", "Scene", "SplashScreen", "Scene"}));
}

TEST_F(SceneSystemEngineTest, ATransitionHandsItsScriptsTheirArgumentsInOrder)
{
    scenes->LoadScene("MainMenu");
    Post(new ReplaceScene("Options", "MainMenu", 1.5f, glm::vec4(0, 0, 0, 1), true, true, false));
    // fadeOut receives duration, the two flags, the next and old scene and the last flag; fadeIn
    // receives duration and the first flag; removeScene receives the transition's name, 0.05 and
    // true. A duration of 1.0 is rendered as "1".
    EXPECT_EQ(TransitionActions(),
              (std::vector<std::string>{"as_fadeOut(1.5,true,true,Options,MainMenu,false)", "as_fadeIn(1.5,true)",
                                        "as_removeScene(TransitionOut&In,0.05,true)"}));

    // With the fade-in flag false, as_fadeIn is left out, and the colour does not appear among the
    // arguments.
    Post(new ReplaceScene("Win", "MainMenu", 1.0f, glm::vec4(0, 0.6f, 0.35f, 1), false, false, true));
    EXPECT_EQ(TransitionActions(), (std::vector<std::string>{"as_fadeOut(1,false,false,Win,MainMenu,true)",
                                                             "as_removeScene(TransitionOut&In,0.05,true)"}))
        << "no fade-in asked for, and the restarted transition starts with a fresh list";

    // Removing Verdix builds a 0.6 s fade with no next scene, the quit path that is timed in the
    // earlier test.
    Post(new RemoveScene("Verdix"));
    EXPECT_EQ(TransitionActions(), (std::vector<std::string>{"as_fadeOut(0.6,true,false,,Verdix,false)",
                                                             "as_removeScene(TransitionOut&In,0.05,true)"}));
}

TEST_F(SceneSystemEngineTest, ATransitionScriptThatFailsIsTracedAndLeftOut)
{
    // Deleting the script file makes only the fade-in action fail; the other two are still built
    // in order.
    std::filesystem::remove(workspace->Root() / "Data/script/as_fadeIn.lua");
    Post(new ReplaceScene("Options", "SplashScreen", 1.5f, glm::vec4(0, 0, 0, 1), true, true, false));
    EXPECT_EQ(TransitionActions(), (std::vector<std::string>{"as_fadeOut(1.5,true,true,Options,SplashScreen,false)",
                                                             "as_removeScene(TransitionOut&In,0.05,true)"}));
    const std::vector<std::string> lines = TraceLines();
    // rfind at position 0 is a prefix test, so the line matches whatever error text follows the
    // prefix.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& line)
                            { return line.rfind("Transition action fadeIn failed: ", 0) == 0; }));
}
