/*
 * Drives the scene editor through its widgets the way a user would, by clicking, typing and
 * picking by label, and checks the results in four places: the scene stack, the component store,
 * the trace and the files written into the workspace. The fixture runs one frame after the harness
 * set-up before any test clicks. Its helpers read the stack's scene names front first, test
 * whether an entity id is among the store's listed ids, and push a named scene in front through
 * the create-scene modal. The tests cover saving and reloading scenes, adding, inserting and
 * removing scenes, scenes built from files that wait off the stack, and archetypes with their
 * action lists.
 */
#include <memory>

#include <gtest/gtest.h>

#include "core/Entity.h"
#include "core/EntityContainer.h"
#include "core/ObjectFactory.h"
#include "core/Scene.h"
#include "core/Transform.h"
#include "editor/EditorFiles.h"
#include "editor/EditorHarness.h"
#include "gameplay/Action.h"
#include "gameplay/ActionList.h"
#include "gameplay/Script.h"
#include "graphics/BackgroundSystem.h"

// Every test starts from SplashScreen alone on the stack, as each test's expected stacks show.
class SceneEditorEngineTest : public EditorHarness
{
protected:
    void SetUp() override
    {
        EditorHarness::SetUp();
        // The harness set-up is followed by one frame, so the editor has been drawn once before
        // the first widget is looked up by label.
        Frame();
    }

    // A scene pushed in front appears at index 0, so a whole stack can be compared as one name
    // list.
    std::vector<std::string> Stack() const
    {
        std::vector<std::string> names;
        for (const Scene* scene : scenes->GetScenes())
            names.push_back(scene->GetName());
        return names;
    }

    // An entity counts as live only when the store lists its id. A scene built from a file but not
    // finished has components that can be fetched by id while its ids are still unlisted, and the
    // build tests rely on that difference.
    bool IsLive(int id) const
    {
        const std::vector<int> ids = components->GetEntityIds();
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }

    // The name goes in unchecked, so an empty name or a name with a slash still makes a scene
    // here. Only a save refuses such names.
    void AddSceneFront(const std::string& name)
    {
        Click("Create New Scene");
        Type("Scene Name", name, false);
        Click("Add Scene Front");
    }
};

TEST_F(SceneEditorEngineTest, AnEditedTransformIsSavedWithTheSceneAndReadBack)
{
    Click("Transform");
    // The last argument is a fraction across the Position control. At 0.1 it lands in the x field,
    // so x becomes 7.5 while y keeps the player's 2.0.
    Type("Position", "7.5", false, 0, "", 0.1f);
    const Entity* player = scenes->GetEntityByName("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_FLOAT_EQ(components->Get<Transform>(player->GetId())->position.x, 7.5f);
    EXPECT_FLOAT_EQ(components->Get<Transform>(player->GetId())->position.y, 2.0f);

    Click("Save Current Scene");
    // The trace names the file without its scn_ prefix, while the file read back below carries the
    // prefix.
    EXPECT_TRUE(TraceHas("Serilzation of File: SplashScreen.json"));
    // The reload builds a separate Scene owned by the unique_ptr; its Player must carry the saved
    // 7.5.
    std::unique_ptr<Object> reloaded(ObjectFactory::GetInstance()->BuildFromFile("scene", "scn_SplashScreen.json"));
    auto* scene = dynamic_cast<Scene*>(reloaded.get());
    ASSERT_NE(scene, nullptr);
    const Entity* readBack = scene->GetEntities().FindEntity("Player");
    ASSERT_NE(readBack, nullptr);
    // The reloaded entity's id is looked up in the same component store, so the reloaded scene's
    // transforms are registered there too.
    EXPECT_FLOAT_EQ(components->Get<Transform>(readBack->GetId())->position.x, 7.5f);
}

TEST_F(SceneEditorEngineTest, NewScenesGoOnTopAndAreRemovedByName)
{
    AddSceneFront("Pause");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Pause", "SplashScreen"}));
    EXPECT_FALSE(Shown("Add Scene Front")) << "the modal closes";

    Click("Create New Scene");
    // The fourth argument searches after the "Scene Name" field, which picks from the modal's own
    // scene list rather than from the main one.
    Pick("Scenes", "SplashScreen", 0, "Scene Name");
    Type("Scene Name", "Hud", false);
    // Insert places Hud directly before the picked SplashScreen, below Pause.
    Click("Insert Scene");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Pause", "Hud", "SplashScreen"}));

    Pick("Scenes", "Hud");
    Click("Remove Scene");
    // The trace line quotes the removed scene's name.
    EXPECT_TRUE(TraceHas("Scene: Hud Removed through Scene Editor"));
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Pause", "SplashScreen"}));
}

// The game goes on under the editor's modals: a scene it puts on top while one is open moves the others down the
// list, and the new scene still goes in front of the one picked.
TEST_F(SceneEditorEngineTest, TheSceneChosenToInsertBeforeStaysChosenWhileTheGameAddsScenesAbove)
{
    AddSceneFront("Pause");
    // The lambda adds a scene the way game code would, bypassing the editor. It then runs a frame
    // so the open modal sees the new stack.
    const auto gameAddsAScene = [this](const std::string& name)
    {
        Scene* scene = Scene::Create();
        scene->SetName(name);
        scenes->AddScene(scene);
        Frame();
    };

    Click("Create New Scene");
    Pick("Scenes", "SplashScreen", 0, "Scene Name");
    Type("Scene Name", "Hud", false);
    // Banner arrives while the modal is open, so SplashScreen moves from index 1 to index 2.
    // Inserting at the old index 1 would put Hud above Pause; the expectation shows the insert
    // follows SplashScreen itself.
    gameAddsAScene("Banner");
    Click("Insert Scene");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Banner", "Pause", "Hud", "SplashScreen"}));

    Pick("Scene Files", "scn_Tutorial.json");
    Click("Build Scene");
    Pick("Current Scenes", "Pause", 0, "Scene Name");
    // Pause is at index 1 when it is picked and at index 2 after Fade arrives; Tutorial must still
    // land directly before Pause.
    gameAddsAScene("Fade");
    Click("Finish And Insert");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Fade", "Banner", "Tutorial", "Pause", "Hud", "SplashScreen"}));
}

TEST_F(SceneEditorEngineTest, AnyTypedSceneNameMakesASceneAndOnlyASaveUnderANameThatCannotBeAFileIsRefused)
{
    struct Case
    {
        std::string name;
        std::string shown;
    };
    // An empty name has no file name to save under. A name containing ".." or "/" could reach
    // outside ./Data/, and its message quotes the name.
    const Case cases[] = {
        {"", "Save failed, a file needs a name"},
        {"../evil", "Save failed, the name could lead outside ./Data/: \"../evil\""},
        {"sub/dir", "Save failed, the name could lead outside ./Data/: \"sub/dir\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A good save first: its line must not linger once a later save fails.
        Click("Save Current Scene");
        // This is an ASSERT, so a failed good save ends the case before its result line could be
        // confused with a later one.
        ASSERT_TRUE(Shown("Saved scn_SplashScreen.json"));
        AddSceneFront(c.name);
        EXPECT_EQ(Stack(), (std::vector<std::string>{c.name, "SplashScreen"}));
        EXPECT_FALSE(Shown("Add Scene Front")) << "the modal closes";
        // A scene without a name still has a row to read and pick.
        Pick("Scenes", c.name.empty() ? "(unnamed)" : c.name);
        Click("Save Current Scene");
        // The trace quotes the refused name, so an empty name shows as two quote marks with
        // nothing between them.
        EXPECT_TRUE(TraceHas("Editor Refused Scene Name: \"" + c.name + "\""));
        // Searching after the "Save Current Scene" label finds the refusal text placed after that
        // button.
        EXPECT_NE(Find(c.shown, 0, "Save Current Scene"), nullptr) << "the refusal stands beside the button";
        // The earlier success line must be gone once this save fails.
        EXPECT_FALSE(Shown("Saved scn_SplashScreen.json"));
        // The new scene is still the one picked, so this removes it and the next case starts from
        // SplashScreen alone.
        Click("Remove Scene");
        EXPECT_EQ(Stack(), (std::vector<std::string>{"SplashScreen"}));
    }
}

TEST_F(SceneEditorEngineTest, RemoveSceneTakesTheSelectedOneOfTwoScenesWithOneName)
{
    for (int chosen = 0; chosen < 2; ++chosen)
    {
        SCOPED_TRACE(chosen);
        AddSceneFront("Twin");
        AddSceneFront("Twin");
        // The scene pointers are copied before removal, because the two twins can only be told
        // apart by pointer, not by name.
        std::vector<Scene*> before = scenes->GetScenes();
        ASSERT_EQ(before.size(), 3u);
        Click("Scenes");
        // Clicking the Scenes combo opens it, and the chosen-th "Twin" entry after it selects a
        // row: round 0 takes stack index 0 and round 1 takes index 1.
        Click("Twin", chosen, "Scenes");
        Click("Remove Scene");
        // Erasing the same index from the copy gives the expected pointer list. Comparing pointers
        // shows which twin went.
        before.erase(before.begin() + chosen);
        EXPECT_EQ(scenes->GetScenes(), before);
        // The other twin goes too, so that the next round starts from the base scene alone.
        Pick("Scenes", "Twin");
        Click("Remove Scene");
        EXPECT_EQ(Stack(), (std::vector<std::string>{"SplashScreen"}));
    }
}

TEST_F(SceneEditorEngineTest, TheLastSceneIsNotRemovedAndTheEditorSaysWhy)
{
    const std::string why = "The last scene cannot be removed: the game stops without a scene.";
    // The note is shown while only one scene is on the stack.
    EXPECT_TRUE(Shown(why));
    Click("Remove Scene");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"SplashScreen"}));
    EXPECT_FALSE(TraceHas("Scene: SplashScreen Removed through Scene Editor"));
    // Refusing the removal also leaves the scene system running.
    EXPECT_TRUE(scenes->IsRunning());
    AddSceneFront("Pause");
    // With two scenes on the stack the note is gone.
    EXPECT_FALSE(Shown(why));
}

TEST_F(SceneEditorEngineTest, ASceneBuiltFromAFileWaitsOffTheLiveListUntilFinished)
{
    Pick("Scene Files", "scn_Tutorial.json");
    const int before = Entity::LastId();
    Click("Build Scene");
    ASSERT_TRUE(Shown("Finish And Add"));
    // The build creates the file's entities at once, which raises the last id.
    ASSERT_GT(Entity::LastId(), before);
    ASSERT_NE(Find("Entities", 0, "Scene Name"), nullptr) << "its entities can be edited while it waits";
    // The newest id belongs to Guide, and the id check after finishing relies on that.
    const int guideId = Entity::LastId();
    EXPECT_NE(components->Get<Transform>(guideId), nullptr);
    EXPECT_FALSE(IsLive(guideId));
    // Guide exists in the store but can't be found through the stack while the scene waits.
    EXPECT_EQ(scenes->GetEntityByName("Guide"), nullptr);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"SplashScreen"}));

    // The typed name replaces the file's Tutorial, as the stack below shows Lesson.
    Type("Scene Name", "Lesson", false);
    Click("Finish And Add");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Lesson", "SplashScreen"}));
    const Entity* guide = scenes->GetEntityByName("Guide");
    ASSERT_NE(guide, nullptr);
    // The same id after finishing means the waiting entities are moved onto the stack, not
    // rebuilt.
    EXPECT_EQ(guide->GetId(), guideId);
    EXPECT_TRUE(IsLive(guideId));
}

TEST_F(SceneEditorEngineTest, ASceneBuiltFromAFileIsSavedAsItWaitsAndGoesOnWaiting)
{
    Pick("Scene Files", "scn_Tutorial.json");
    Click("Build Scene");
    const int guideId = Entity::LastId();
    Pick("Entity Files", "ent_Bomber.json", 0, "Scene Name");
    // The search after "Scene Name" finds the entity builder inside the waiting scene's modal, so
    // Bomber joins that scene.
    Click("Build Entity", 0, "Scene Name");
    const int bomberId = Entity::LastId();
    // Bomber is built after Guide, so its id must be the higher one.
    ASSERT_GT(bomberId, guideId);
    // The second Transform after the editor's "Build Entity" is the new entity's, in the modal over the scene's.
    Click("Transform", 1, "Build Entity");
    // 0.1 and 0.45 across the Position control reach its x and y fields, giving the (200, 100) the
    // read-back expects.
    Type("Position", "200", false, 0, "Build Entity", 0.1f);
    Type("Position", "100", false, 0, "Build Entity", 0.45f);
    Click("Finish Entity");
    // The file is overwritten with an empty object, so the read-back can only see what this save
    // writes.
    workspace->WriteText("Data/scn_Tutorial.json", "{}");

    Click("Save Scene");
    EXPECT_TRUE(TraceHas("Serilzation of File: Tutorial.json"));
    EXPECT_EQ(EditorFiles::LastResult(), "Saved scn_Tutorial.json");
    EXPECT_NE(Find("Saved scn_Tutorial.json", 0, "Save Scene"), nullptr) << "the outcome stands beside the button";
    EXPECT_FALSE(Shown("Save Anyway")) << "its own file, and a scene that never ran";
    // Still waiting: in the modal, off the stack, its entities off the live list.
    EXPECT_TRUE(Shown("Finish And Add"));
    EXPECT_EQ(Stack(), (std::vector<std::string>{"SplashScreen"}));
    EXPECT_FALSE(IsLive(guideId));

    std::unique_ptr<Object> reloaded(ObjectFactory::GetInstance()->BuildFromFile("scene", "scn_Tutorial.json"));
    auto* scene = dynamic_cast<Scene*>(reloaded.get());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetName(), "Tutorial");
    // Exactly two entities come back: the file's Guide and the added Bomber.
    ASSERT_EQ(scene->GetEntities().entities.size(), 2u);
    const Entity* guideRead = scene->GetEntities().FindEntity("Guide");
    const Entity* bomberRead = scene->GetEntities().FindEntity("Bomber");
    ASSERT_NE(guideRead, nullptr);
    ASSERT_NE(bomberRead, nullptr);
    const Transform* guide = components->Get<Transform>(guideRead->GetId());
    const Transform* bomber = components->Get<Transform>(bomberRead->GetId());
    ASSERT_NE(guide, nullptr);
    ASSERT_NE(bomber, nullptr);
    // Guide keeps the position it was built with. In a position w is 1; in a scale, two lines
    // down, w is 0.
    EXPECT_EQ(guide->position, glm::vec4(3.0f, 4.0f, 0.0f, 1.0f));
    EXPECT_EQ(bomber->position, glm::vec4(200.0f, 100.0f, 0.0f, 1.0f));
    // Bomber's scale and rotation were not edited, so they come from the ent_Bomber archetype.
    EXPECT_EQ(bomber->scale, glm::vec4(32.0f, 32.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(bomber->rotation, 15.0f);

    // Saving did not end the wait; finishing still puts the scene on the stack and its entities on
    // the live list.
    Click("Finish And Add");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Tutorial", "SplashScreen"}));
    EXPECT_TRUE(IsLive(guideId));
}

TEST_F(SceneEditorEngineTest, ABuiltSceneWhoseNameIsEmptiedGoesOnTheStackWithTheEmptyName)
{
    Pick("Scene Files", "scn_Tutorial.json");
    Click("Build Scene");
    const int guideId = Entity::LastId();
    Type("Scene Name", "", false);
    Click("Finish And Add");
    // Unlike a save, which refuses an empty name, finishing a built scene accepts it.
    EXPECT_EQ(Stack(), (std::vector<std::string>{"", "SplashScreen"}));
    EXPECT_TRUE(IsLive(guideId));
}

TEST_F(SceneEditorEngineTest, CancellingABuiltSceneDeletesItsEntities)
{
    Pick("Scene Files", "scn_Tutorial.json");
    const int before = Entity::LastId();
    Click("Build Scene");
    const int guideId = Entity::LastId();
    ASSERT_GT(guideId, before);
    EXPECT_NE(components->Get<Transform>(guideId), nullptr);
    EXPECT_FALSE(IsLive(guideId));
    Click("Cancel");
    // Cancelling removes the waiting entities' components from the store, not just from the modal.
    EXPECT_EQ(components->Get<Transform>(guideId), nullptr);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"SplashScreen"}));
}

TEST_F(SceneEditorEngineTest, ACancelledBuildLeavesTheBackgroundAsItWas)
{
    const glm::vec4 showing(0.2f, 0.4f, 0.6f, 1.0f);
    BackgroundSystem::SetBackgroundColor(showing);
    Pick("Scene Files", "scn_Tutorial.json");
    Click("Build Scene");
    // The build applies the background color read from the scene file, replacing the one that was
    // showing.
    ASSERT_EQ(BackgroundSystem::GetBackgroundColor(), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)) << "the build read its own";
    Click("Cancel");
    // Cancelling puts back the color that was showing before the build.
    EXPECT_EQ(BackgroundSystem::GetBackgroundColor(), showing);
}

TEST_F(SceneEditorEngineTest, ArchetypesAreSavedUnderTheirBaseName)
{
    // Building an entity from a file caches its archetype in the factory. The clone is only a
    // means to that, so its components are removed next.
    std::unique_ptr<Object> clone(ObjectFactory::GetInstance()->BuildFromFile("entity", "ent_Bomber.json"));
    ASSERT_NE(clone, nullptr);
    components->RemoveEntity(static_cast<Entity*>(clone.get())->GetId());
    // The file is emptied, so the check below can only see what the archetype save writes.
    workspace->WriteText("Data/ent_Bomber.json", "{}");
    Click("Scene Editor");
    Click("Archetype Editor");
    ASSERT_TRUE(Shown("Archetypes"));
    const Entity* archetype = ObjectFactory::GetInstance()->GetArchetype("ent_Bomber.json");
    ASSERT_NE(archetype, nullptr);
    Click("Save Archtype Changes");
    // The trace names the file after the archetype's name, while the file written is
    // ent_Bomber.json.
    EXPECT_TRUE(TraceHas("Serilzation of File: " + archetype->GetName() + ".json"));
    EXPECT_NE(workspace->ReadText("Data/ent_Bomber.json").find("\"name\": \"Bomber\""), std::string::npos);
}

TEST_F(SceneEditorEngineTest, TheChosenArchetypeStaysChosenWhileOthersAreCached)
{
    ObjectFactory* factory = ObjectFactory::GetInstance();
    // The lambda writes a minimal entity file and builds it once, which caches its archetype; the
    // built clone is then dropped from the store.
    auto cache = [this, factory](const std::string& name)
    {
        const std::string file = "ent_" + name + ".json";
        workspace->WriteText("Data/" + file, R"({"entity": {"name": ")" + name + R"(", "components": {}}})");
        std::unique_ptr<Object> clone(factory->BuildFromFile("entity", file));
        ASSERT_NE(clone, nullptr);
        components->RemoveEntity(static_cast<Entity*>(clone.get())->GetId());
    };
    // The lambda returns the archetype's place in the factory's iteration order, or -1 if it isn't
    // cached.
    auto placeOf = [factory](const Entity* archetype)
    {
        int place = 0;
        for (const auto& entry : factory->GetArchetypes())
        {
            if (entry.second == archetype)
                return place;
            ++place;
        }
        return -1;
    };
    cache("Kept");
    cache("Other");
    const Entity* kept = factory->GetArchetype("ent_Kept.json");
    Click("Scene Editor");
    Click("Archetype Editor");
    Pick("Archetypes", kept->GetName());
    const int chosenPlace = placeOf(kept);
    // A run caches archetypes as it meets them; enough of them reorder the cache.
    for (int i = 0; i < 64 && placeOf(kept) == chosenPlace; ++i)
        cache("Spawned" + std::to_string(i));
    ASSERT_NE(placeOf(kept), chosenPlace) << "the cache never reordered";
    // A frame lets the editor draw over the reordered cache before the save.
    Frame();
    Click("Save Archtype Changes");
    EXPECT_TRUE(TraceHas("Serilzation of File: " + kept->GetName() + ".json"));
    // The save reaches Kept itself, not whatever now sits at Kept's old place in the list.
    EXPECT_TRUE(Shown("Saved ent_Kept.json"));
}

TEST_F(SceneEditorEngineTest, TheChosenSceneStaysChosenWhenScenesComeInFrontAndClearsWhenItIsGone)
{
    // SplashScreen was chosen before Front took the first place; Remove still means SplashScreen.
    AddSceneFront("Front");
    // SplashScreen was chosen before Front took the first place; Remove still means SplashScreen.
    Click("Remove Scene");
    EXPECT_TRUE(TraceHas("Scene: SplashScreen Removed through Scene Editor"));
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Front"}));

    AddSceneFront("Doomed");
    Pick("Scenes", "Doomed");
    // The game's own flow takes the chosen scene away and puts another in its place.
    ASSERT_TRUE(scenes->RemoveScene(scenes->GetScenes().front()));
    Scene* successor = Scene::Create();
    successor->SetName("Successor");
    scenes->AddScene(successor);
    // Two frames let the editor see both the removal and Successor's arrival.
    Frames(2);
    Click("Remove Scene");
    // The selection cleared with Doomed and did not move to the scene that took its place.
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Successor", "Front"})) << "nothing is chosen, nothing goes";
    EXPECT_FALSE(TraceHas("Scene: Successor Removed through Scene Editor"));
    Pick("Scenes", "Successor");
    Click("Remove Scene");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Front"}));
}

TEST_F(SceneEditorEngineTest, ActionsInsertedIntoAnArchetypeAreThereAtOnceClonedAndSaved)
{
    ObjectFactory* factory = ObjectFactory::GetInstance();
    // The archetype file starts with a single blocking wait action.
    workspace->WriteText("Data/ent_Walker.json", R"({"entity": {"name": "Walker", "components": {"actionList": [)"
                                                 R"({"action": {"script": "wait", "isBlocking": true}}]}}})");
    {
        // The block builds one clone only to cache the archetype, then drops the clone's
        // components and the object.
        std::unique_ptr<Object> first(factory->BuildFromFile("entity", "ent_Walker.json"));
        ASSERT_NE(first, nullptr);
        components->RemoveEntity(static_cast<Entity*>(first.get())->GetId());
    }
    const Entity* archetype = factory->GetArchetype("ent_Walker.json");
    ASSERT_NE(archetype, nullptr);
    // The list belongs to the archetype itself, so edits made in the editor show through this
    // pointer at once.
    const ActionList* list = components->Get<ActionList>(archetype->GetId());
    ASSERT_NE(list, nullptr);
    // In memory the scripts carry an "as_" prefix, while the file names them bare, as in "wait".
    auto names = [](const ActionList& actions)
    {
        std::vector<std::string> found;
        for (const Action* action : actions.GetActions())
            found.push_back(action->GetScript().GetName());
        return found;
    };

    Click("Scene Editor");
    Click("Archetype Editor");
    Pick("Archetypes", archetype->GetName());
    Click("ActionList", 0, "Archetypes");
    Pick("Action Files", "fadeIn");
    // PushFront puts fadeIn ahead of wait.
    Click("PushFront");
    EXPECT_EQ(names(*list), (std::vector<std::string>{"as_fadeIn", "as_wait"}));
    Click("Insert");
    Pick("Insert At Action", "as_wait");
    // Inserting before wait gives fadeIn, fadeIn, wait.
    Click("InsertBefore");
    Click("Insert");
    Pick("Insert At Action", "as_wait");
    // Inserting after wait appends the last fadeIn, giving the four names below.
    Click("InsertAfter");
    const std::vector<std::string> expected{"as_fadeIn", "as_fadeIn", "as_wait", "as_fadeIn"};
    EXPECT_EQ(names(*list), expected);
    // No actions are left pending, so the inserts took effect at once rather than being queued.
    EXPECT_EQ(list->PendingCount(), 0u);

    // A clone built now copies the edited archetype's four actions.
    std::unique_ptr<Object> clone(factory->BuildFromFile("entity", "ent_Walker.json"));
    ASSERT_NE(clone, nullptr);
    const int cloneId = static_cast<Entity*>(clone.get())->GetId();
    ASSERT_NE(components->Get<ActionList>(cloneId), nullptr);
    EXPECT_EQ(names(*components->Get<ActionList>(cloneId)), expected);
    // The clone is removed so it doesn't stay in the store.
    components->RemoveEntity(cloneId);

    Click("Save Archtype Changes");
    const std::string saved = workspace->ReadText("Data/ent_Walker.json");
    std::size_t fadeIns = 0;
    // Each search starts one past the last hit, counting every quoted "fadeIn" in the saved text;
    // three hits mean all three inserted actions were written.
    for (std::size_t at = saved.find("\"fadeIn\""); at != std::string::npos; at = saved.find("\"fadeIn\"", at + 1))
        ++fadeIns;
    EXPECT_EQ(fadeIns, 3u) << saved;
}
