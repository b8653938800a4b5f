/*
 * Builds scenes from JSON through the engine's object factory and checks the result: reference
 * overrides on archetype clones, round trips through the writer, background and camera effects of
 * loading, and teardown when a scene is deleted. The fixture's helpers form a pipeline. Build asks
 * the factory for "scn_<name>.json" and takes ownership, WriteScene serialises a scene to a file,
 * and Parse reads a file from the workspace's Data folder into a rapidjson document. IdRecorder is
 * a component that logs its id when destroyed, which exposes the order in which a scene tears down
 * its entities. Most tests first write their own scene files into the workspace, then build from
 * them.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "SceneFixture.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "core/ObjectFactory.h"
#include "core/Stream.h"
#include "core/Transform.h"
#include "gameplay/Action.h"
#include "gameplay/ActionList.h"
#include "gameplay/Health.h"
#include "gameplay/Script.h"
#include "graphics/BackgroundSystem.h"
#include "graphics/CameraSystem.h"
#include "graphics/Sprite.h"

namespace
{
class SceneEngineTest : public SceneFixture
{
protected:
    std::unique_ptr<Scene> Build(const std::string& name)
    {
        // dynamic_cast yields null when the factory returns nothing or an object that is not a
        // Scene, so callers assert on null. The unique_ptr deletes the scene, and with it its
        // entities, when the test ends.
        return std::unique_ptr<Scene>(
            dynamic_cast<Scene*>(engine->GetFactory()->BuildFromFile("scene", "scn_" + name + ".json")));
    }

    void WriteScene(Scene& scene, const std::string& fileName)
    {
        // NewDocument has to come before Write so that the scene has a document to fill.
        Stream out(fileName, true);
        out.NewDocument();
        scene.Write(out);
        // ASSERT_TRUE inside a void helper returns only from the helper, so the calling test
        // continues after a failed write.
        ASSERT_TRUE(out.WriteFile());
    }

    rapidjson::Document Parse(const std::string& fileName) const
    {
        rapidjson::Document document;
        // Parse copies the text into the document, and the temporary string lives until the end of
        // this statement, so the c_str pointer stays valid for the whole parse.
        document.Parse(workspace->ReadText("Data/" + fileName).c_str());
        EXPECT_FALSE(document.HasParseError()) << fileName;
        return document;
    }

    // Returns null when the entity has no Transform registered under its id.
    Transform* TransformOf(const Entity* entity) const { return components->Get<Transform>(entity->GetId()); }
};

// Deleted entities report their ids in the order they go.
class IdRecorder : public Component
{
public:
    // The log is held by reference, so the vector must outlive every recorder, including clones,
    // which share the same log.
    IdRecorder(std::vector<int>& log) : Component(ComponentType::Physics), log(log) {}
    // The id is the one given by SetId after construction, so each entry names the entity the
    // recorder was filed under.
    ~IdRecorder() override { log.push_back(GetId()); }
    Component* Clone() const override { return new IdRecorder(log); }

private:
    std::vector<int>& log;
};
} // namespace

TEST_F(SceneEngineTest, StartUpBuildsTheSplashSceneWithInlineAndArchetypeEntitiesLive)
{
    // StartEngine has already loaded the start-up scene, so the stack holds exactly one scene.
    ASSERT_EQ(Stack(), std::vector<std::string>{"SplashScreen"});
    const std::vector<Entity*>& entities = scenes->GetActiveScene()->GetEntities().entities;
    ASSERT_EQ(entities.size(), 2u);
    EXPECT_EQ(entities[0]->GetBaseName(), "Logo");
    EXPECT_EQ(entities[1]->GetBaseName(), "Bomber");
    for (const Entity* entity : entities)
    {
        EXPECT_TRUE(IsLive(entity->GetId())) << entity->GetName();
        EXPECT_NE(TransformOf(entity), nullptr);
    }
    // The reference's location overrides the archetype's position; z and w are not taken.
    EXPECT_EQ(TransformOf(entities[1])->GetPosition(), glm::vec4(10, 20, 0, 1));
    // The reference sets no rotation here, so the 15 is whatever the built entity already carried.
    EXPECT_EQ(TransformOf(entities[1])->GetRotation(), 15.0f);
    EXPECT_EQ(BackgroundSystem::GetBackgroundColor(), glm::vec4(0.8f, 0.75f, 0.9f, 1.0f));

    // Built before the scene system reports its initialisation.
    const std::vector<std::string> lines = TraceLines();
    // Each find gives the first matching trace line, or end() if the line never appears; comparing
    // the iterators compares positions in the trace.
    const auto built = std::find(lines.begin(), lines.end(), "Building Object From File: scene");
    const auto initialized = std::find(lines.begin(), lines.end(), "Initialize: SceneSystem");
    EXPECT_LT(built, initialized);
}

TEST_F(SceneEngineTest, ReferenceOverridesApplyOnlyWhatTheyCanRead)
{
    // Overrides comes from the fixture data, not from a file written by the test.
    std::unique_ptr<Scene> scene = Build("Overrides");
    ASSERT_NE(scene, nullptr);
    const std::vector<Entity*>& entities = scene->GetEntities().entities;
    // The missing archetype and the reference that is not a string add nothing.
    ASSERT_EQ(entities.size(), 4u);

    // One row per built entity, in container order, checked under SCOPED_TRACE so that a failure
    // names its row.
    struct Expect
    {
        const char* what;
        glm::vec4 position;
        glm::vec4 scale;
        float rotation;
    };
    // The short location [7] gives (7, 0, 0, 1): the missing y reads as 0 and w stays 1. The rows
    // without rotation or scale keep 15 and 32x32, while an integer rotation is not skipped but
    // replaces the value with 0.
    const Expect expected[] = {
        {.what = "scale and rotation 90.0", .position = {1, 2, 0, 1}, .scale = {3, 4, 0, 0}, .rotation = 90.0f},
        {.what = "integer rotation reads as 0", .position = {1, 2, 0, 1}, .scale = {32, 32, 0, 0}, .rotation = 0.0f},
        {.what = "short location", .position = {7, 0, 0, 1}, .scale = {32, 32, 0, 0}, .rotation = 15.0f},
        {.what = "inline", .position = {0, 0, 0, 0}, .scale = {0, 0, 0, 0}, .rotation = 0.0f},
    };
    // The loop is bounded by the entity count asserted above, which matches the four rows of the
    // table.
    for (std::size_t i = 0; i < entities.size(); ++i)
    {
        SCOPED_TRACE(expected[i].what);
        Transform* transform = TransformOf(entities[i]);
        ASSERT_NE(transform, nullptr);
        EXPECT_EQ(transform->GetPosition(), expected[i].position);
        EXPECT_EQ(transform->GetScale(), expected[i].scale);
        EXPECT_EQ(transform->GetRotation(), expected[i].rotation);
    }
    EXPECT_EQ(CountLines("Failed to Open File to Read: ent_Missing.json"), 1u);
    // The reference whose entityFile is not a string still causes one failed open, of a file name
    // with an empty stem.
    EXPECT_EQ(CountLines("Failed to Open File to Read: ent_.json"), 1u);
}

TEST_F(SceneEngineTest, AWrittenSceneReadsBackToTheSameJson)
{
    std::unique_ptr<Scene> scene = Build("Level");
    ASSERT_NE(scene, nullptr);
    WriteScene(*scene, "scn_LevelCopy.json");
    const rapidjson::Document original = Parse("scn_Level.json");
    const rapidjson::Document written = Parse("scn_LevelCopy.json");
    // rapidjson's == compares values structurally, matching object members by name, so key order
    // in the written file does not matter here.
    EXPECT_TRUE(original == written) << workspace->ReadText("Data/scn_LevelCopy.json");

    std::unique_ptr<Scene> again = Build("LevelCopy");
    ASSERT_NE(again, nullptr);
    // The name comes from the "name" key inside the file, not from the file name LevelCopy.
    EXPECT_EQ(again->GetName(), "Level");
    WriteScene(*again, "scn_LevelCopy2.json");
    // Comparing raw text is stricter than the structural check: writing the re-read copy must give
    // the same key order and number formatting byte for byte.
    EXPECT_EQ(workspace->ReadText("Data/scn_LevelCopy.json"), workspace->ReadText("Data/scn_LevelCopy2.json"));
}

TEST_F(SceneEngineTest, TheWriterKeepsReferencesAndInlineEntitiesAsTheyWereRead)
{
    // Listed at start-up: Bomber. Made during the run, so not listed: Fresh.
    workspace->WriteText("Data/ent_Fresh.json", R"({"entity": {"name": "Fresh", "components": {}}})");
    workspace->WriteText("Data/scn_Mixed.json", R"({"scene": {"name": "Mixed", "container": [
        {"entityFile": "Bomber", "location": [5.0, 5.0, 0.0, 1.0]},
        {"entity": {"name": "Bomber", "components": {}}},
        {"entityFile": "Fresh"},
        {"entity": {"components": {}}}]}})");
    std::unique_ptr<Scene> scene = Build("Mixed");
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->GetEntities().entities.size(), 4u);
    WriteScene(*scene, "scn_MixedCopy.json");

    const rapidjson::Document written = Parse("scn_MixedCopy.json");
    const rapidjson::Value& container = written["scene"]["container"];
    ASSERT_EQ(container.Size(), 4u);
    // A reference keeps its override; an inline entity stays inline though an archetype has its name.
    EXPECT_EQ(container[0].MemberCount(), 2u);
    EXPECT_STREQ(container[0]["entityFile"].GetString(), "Bomber");
    ASSERT_TRUE(container[0]["location"].IsArray());
    EXPECT_EQ(container[0]["location"][0].GetDouble(), 5.0);
    EXPECT_EQ(container[0]["location"][1].GetDouble(), 5.0);
    EXPECT_STREQ(container[1]["entity"]["name"].GetString(), "Bomber");
    // A reference without overrides is written back as its entityFile alone.
    EXPECT_EQ(container[2].MemberCount(), 1u);
    EXPECT_STREQ(container[2]["entityFile"].GetString(), "Fresh");
    // An inline entity without a name is written with an empty "name" key.
    EXPECT_STREQ(container[3]["entity"]["name"].GetString(), "");
}

TEST_F(SceneEngineTest, ANamelessSceneAndAnOverlayWithoutBackgroundKeys)
{
    std::unique_ptr<Scene> nameless = Build("Nameless");
    ASSERT_NE(nameless, nullptr);
    EXPECT_EQ(nameless->GetName(), "");
    EXPECT_EQ(nameless->GetEntities().entities.size(), 1u);

    // The colour is set by hand so that the next load can show whether it was touched.
    BackgroundSystem::SetBackgroundColor(glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
    scenes->LoadScene("Pause");
    EXPECT_EQ(BackgroundSystem::GetBackgroundColor(), glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));

    // A texture the catalogue lacks leaves the background without one, and is written as "".
    std::unique_ptr<Scene> level = Build("Level");
    ASSERT_NE(level, nullptr);
    // Building the Level scene, without pushing it onto the stack, already applies its background
    // colour.
    EXPECT_EQ(BackgroundSystem::GetBackgroundColor(), glm::vec4(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(BackgroundSystem::GetBackgroundTextureName(), "");
}

// After a run the camera stood where the player fell, often zoomed by a punch, and the menus' background moved
// with it; a scene that brings its own background starts the view at the origin at the usual height.
TEST_F(SceneEngineTest, ASceneWithItsOwnBackgroundStartsTheCameraAtTheOrigin)
{
    // Both scenes carry a backgroundTexture key, the case this test is about; Yard's player stands
    // away from the origin, at (300, -200).
    workspace->WriteText("Data/scn_Yard.json", R"({"scene": {"name": "Yard", "backgroundTexture": "",
        "container": [{"entity": {"name": "Player", "components": {"transform": {
            "position": [300.0, -200.0, 0.0, 1.0], "scale": [18.0, 18.0, 0.0, 0.0], "rotation": 0.0}}}}]}})");
    workspace->WriteText("Data/scn_Menu.json", R"({"scene": {"name": "Menu", "backgroundTexture": "",
        "container": []}})");
    CameraSystem* camera = CameraSystem::GetInstance();
    scenes->LoadScene("Yard");
    // Thirty frames are three seconds of clock time, enough for the camera to follow the player,
    // which the next assertions require.
    Frame(30);
    camera->SetZoom(100.0f);
    Frame();
    ASSERT_NEAR(camera->GetPosition().x, 300.0f, 1.0f);
    ASSERT_NEAR(camera->GetPosition().y, -200.0f, 1.0f);
    // A zoom below 135 shows the view is not at the default height before the reset is tested.
    ASSERT_LT(camera->GetZoom(), 135.0f);

    // An overlay without background keys (the pause menu) leaves the view alone.
    scenes->LoadScene("Pause");
    EXPECT_NEAR(camera->GetPosition().x, 300.0f, 1.0f);
    EXPECT_LT(camera->GetZoom(), 135.0f);

    // Replacing Yard with Menu directly, through the system rather than a message, applies Menu's
    // background keys, which resets the camera to (0, 0) at height 135.
    scenes->ReplaceScene("Menu", "Yard");
    EXPECT_EQ(camera->GetPosition(), glm::vec3(0.0f, 0.0f, 135.0f));
    EXPECT_EQ(camera->GetZoom(), 135.0f);
    // Menu's container is empty; ten frames later the view is still exactly at the reset values.
    Frame(10);
    EXPECT_EQ(camera->GetPosition(), glm::vec3(0.0f, 0.0f, 135.0f));
    EXPECT_EQ(camera->GetZoom(), 135.0f);
}

TEST_F(SceneEngineTest, DeletingASceneRemovesItsEntitiesLastFirstWithTheirComponents)
{
    // Two inline entities and one archetype reference, so the deletion order is checked across
    // both ways of building an entity.
    workspace->WriteText("Data/scn_Three.json", R"({"scene": {"name": "Three", "container": [
        {"entity": {"name": "A", "components": {"transform": {}}}},
        {"entity": {"name": "B", "components": {"transform": {}}}},
        {"entityFile": "Bomber"}]}})");
    std::unique_ptr<Scene> scene = Build("Three");
    ASSERT_NE(scene, nullptr);
    std::vector<int> ids;
    std::vector<int> deleted;
    for (const Entity* entity : scene->GetEntities().entities)
    {
        ids.push_back(entity->GetId());
        // The manager takes the recorder; the test never deletes it, and its destructor runs when
        // the entity is removed.
        auto* recorder = new IdRecorder(deleted);
        // The id must be set before AddComponent so that the manager files the recorder under that
        // entity.
        recorder->SetId(entity->GetId());
        components->AddComponent(recorder);
        ASSERT_TRUE(IsLive(entity->GetId()));
    }

    // Destroying the scene deletes its entities last to first, so the log holds the ids in reverse
    // of container order.
    scene.reset();
    EXPECT_EQ(deleted, (std::vector<int>{ids[2], ids[1], ids[0]}));
    for (int id : ids)
    {
        EXPECT_FALSE(IsLive(id));
        // The other components go with each entity, not just the recorders.
        EXPECT_EQ(components->Get<Transform>(id), nullptr);
    }
}

TEST_F(SceneEngineTest, ANewEntityMessageHandsTheEntityToTheScene)
{
    Scene scene;
    auto* entity = new Entity();
    NewEntity message(entity);
    // The scene accepts a NewEntity message and takes the entity into its own list, and it is
    // deleted with the scene at the end of the test.
    EXPECT_TRUE(scene.HandleMessage(&message));
    ASSERT_EQ(scene.GetEntities().entities.size(), 1u);
    EXPECT_EQ(scene.GetEntities().entities[0], entity);
    SwitchScene other("x");
    // Any other message type is declined with false.
    EXPECT_FALSE(scene.HandleMessage(&other));
}

TEST_F(SceneEngineTest, FadeHealthAndActionOverridesChangeTheCloneOnly)
{
    // Three Director references with different overrides, and one Bomber reference whose archetype
    // lacks the Sprite, Health and ActionList the overrides would change.
    workspace->WriteText("Data/scn_Directors.json", R"({"scene": {"name": "Directors", "container": [
        {"entityFile": "Director", "fade": 0.25, "health": 3,
         "actions": [{"action": {"script": "fadeIn"}}, {"action": {"script": "removeScene"}}]},
        {"entityFile": "Director", "fade": 1, "health": 0},
        {"entityFile": "Director", "health": 3.0},
        {"entityFile": "Bomber", "fade": 0.5, "health": 2, "actions": [{"action": {"script": "fadeIn"}}]}]}})");
    std::unique_ptr<Scene> scene = Build("Directors");
    ASSERT_NE(scene, nullptr);
    const std::vector<Entity*>& entities = scene->GetEntities().entities;
    ASSERT_EQ(entities.size(), 4u);

    struct Expect
    {
        const char* what;
        float fade;
        int health;
        std::vector<std::string> scripts;
    };
    // Override actions follow the archetype's own as_fadeOut, in file order. An integer fade of 1
    // reads as 0, health 0 leaves the archetype's 5, and health 3.0 is not an int and is skipped.
    // Row three keeps the archetype's fade of 1.0.
    const Expect expected[] = {
        {.what = "all three", .fade = 0.25f, .health = 3, .scripts = {"as_fadeOut", "as_fadeIn", "as_removeScene"}},
        {.what = "an integer fade reads as 0, health 0 is ignored",
         .fade = 0.0f,
         .health = 5,
         .scripts = {"as_fadeOut"}},
        {.what = "a health that is not an int is ignored", .fade = 1.0f, .health = 5, .scripts = {"as_fadeOut"}},
    };
    // Only the three Directors are checked in the loop; Bomber is checked after it.
    for (std::size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(expected[i].what);
        const int id = entities[i]->GetId();
        ASSERT_NE(components->Get<Sprite>(id), nullptr);
        EXPECT_EQ(components->Get<Sprite>(id)->GetFade(), expected[i].fade);
        ASSERT_NE(components->Get<Health>(id), nullptr);
        EXPECT_EQ(components->Get<Health>(id)->GetHealth(), expected[i].health);
        EXPECT_EQ(components->Get<Health>(id)->GetMaxHealth(), 8) << "the maximum is the archetype's";
        auto* list = components->Get<ActionList>(id);
        ASSERT_NE(list, nullptr);
        std::vector<std::string> scripts;
        for (Action* action : list->GetActions())
        {
            scripts.push_back(action->GetScript().GetName());
            // Each action, including the cloned archetype one, must point at the clone's list and
            // not the archetype's.
            EXPECT_EQ(action->GetParent(), list);
        }
        EXPECT_EQ(scripts, expected[i].scripts);
    }

    // Without the components they need the overrides do nothing, and the archetype keeps its own state.
    const int bomber = entities[3]->GetId();
    EXPECT_EQ(components->Get<Sprite>(bomber), nullptr);
    EXPECT_EQ(components->Get<Health>(bomber), nullptr);
    EXPECT_EQ(components->Get<ActionList>(bomber), nullptr);
    // The archetype, looked up by file name, still has health 5 and one action, so the overrides
    // changed only the clone.
    Entity* archetype = engine->GetFactory()->GetArchetype("ent_Director.json");
    ASSERT_NE(archetype, nullptr);
    EXPECT_EQ(components->Get<Health>(archetype->GetId())->GetHealth(), 5);
    EXPECT_EQ(components->Get<ActionList>(archetype->GetId())->GetActions().size(), 1u);
}
