// Every scene and archetype of the game's own data, loaded, saved through the editor's writers and loaded again,
// gives back the same entities with the same component values. An entity read inline is written inline, a
// reference as a reference with the override keys it was read with, and a scene keeps the background keys it had.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "core/Component.h"
#include "core/ComponentManager.h"
#include "core/Entity.h"
#include "core/EntityContainer.h"
#include "core/ObjectFactory.h"
#include "core/Scene.h"
#include "core/Stream.h"
#include "core/Transform.h"
#include "editor/EditorFiles.h"
#include "editor/EditorSystem.h"
#include "editor/SceneEditor.h"
#include "graphics/BackgroundSystem.h"
#include "graphics/Sprite.h"
#include "support/EngineFixture.h"
#include "support/GameDataFolder.h"

namespace fs = std::filesystem;

namespace
{
// What one entity is: its base name and each component as that component writes itself.
struct EntityValues
{
    // Base name rather than GetName, which for an entity of a scene can carry '#' and its id; a
    // reloaded entity gets a new id.
    std::string name;
    // Pairs of component type and the JSON text that component writes, in the order
    // ComponentManager returns them, so the comparison is order-sensitive.
    std::vector<std::pair<int, std::string>> components;
};

class EditorSaveRoundTripEngineTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        // The old SDL_VIDEODRIVER is kept to be put back in TearDown; SDL's dummy driver lets the
        // engine start with no display.
        if (const char* driver = std::getenv("SDL_VIDEODRIVER"))
            previousDriver = driver;
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        EngineFixture::SetUp();
        // The game's data is copied into the workspace before the engine starts, so every save
        // below overwrites copies and the originals stay for comparison.
        CopyGameData(workspace->Root());
        StartEngine();
    }

    void TearDown() override
    {
        EngineFixture::TearDown();
        // An empty saved value is treated as unset, so a variable that held the empty string
        // before the test is removed rather than restored.
        if (previousDriver.empty())
            unsetenv("SDL_VIDEODRIVER");
        else
            setenv("SDL_VIDEODRIVER", previousDriver.c_str(), 1);
    }

    // Each component writes into a fresh document saved as values.json, and the text read back
    // from Data/values.json is what gets compared. The same file is overwritten for every
    // component, so it is read before the next write.
    EntityValues ValuesOf(const Entity& entity) const
    {
        EntityValues values{entity.GetBaseName(), {}};
        for (Component* component : ComponentManager::GetInstance()->GetComponents(entity.GetId()))
        {
            Stream written("values.json", true);
            written.NewDocument();
            component->Write(written);
            written.WriteFile();
            values.components.emplace_back(component->GetType(), workspace->ReadText("Data/values.json"));
        }
        return values;
    }

    static void ExpectSameEntity(const EntityValues& before, const EntityValues& after)
    {
        EXPECT_EQ(before.name, after.name);
        // ASSERT ends only this helper, so a count mismatch skips the pairwise checks that would
        // index past the shorter list.
        ASSERT_EQ(before.components.size(), after.components.size()) << before.name;
        for (std::size_t i = 0; i < before.components.size(); ++i)
        {
            EXPECT_EQ(before.components[i].first, after.components[i].first) << before.name;
            EXPECT_EQ(before.components[i].second, after.components[i].second) << before.name;
        }
    }

    // dynamic_cast yields null when the built object is not a Scene; callers assert on the
    // pointer.
    static std::unique_ptr<Scene> LoadScene(const std::string& fileName)
    {
        return std::unique_ptr<Scene>(
            dynamic_cast<Scene*>(ObjectFactory::GetInstance()->BuildFromFile("scene", fileName)));
    }

    // In the scene's list order, which the comparisons and the saved container's indexes rely on.
    std::vector<EntityValues> ValuesOf(const Scene& scene) const
    {
        std::vector<EntityValues> values;
        for (const Entity* entity : scene.GetEntities().entities)
            values.push_back(ValuesOf(*entity));
        return values;
    }

    // Saves through the Scene Editor's writer and loads the file it wrote; the scene's values must come back.
    std::unique_ptr<Scene> SaveAndReload(Scene& scene)
    {
        // Values are taken before saving, so the reloaded scene is compared with the scene as it
        // stood.
        const std::vector<EntityValues> before = ValuesOf(scene);
        SceneEditor::SaveScene(scene);
        EXPECT_TRUE(EditorFiles::LastSucceeded()) << EditorFiles::LastResult();
        // Reloaded from scn_<scene name>.json, the file the writer is expected to have written.
        std::unique_ptr<Scene> reloaded = LoadScene("scn_" + scene.GetName() + ".json");
        // A function returning a value cannot use gtest's ASSERT, so a null reload is reported
        // with EXPECT and returned for the caller to assert on.
        EXPECT_NE(reloaded, nullptr);
        if (!reloaded)
            return reloaded;
        const std::vector<EntityValues> after = ValuesOf(*reloaded);
        EXPECT_EQ(before.size(), after.size());
        // Bounded by the shorter list, since a size difference is already reported above.
        for (std::size_t i = 0; i < std::min(before.size(), after.size()); ++i)
        {
            SCOPED_TRACE("entity " + std::to_string(i));
            ExpectSameEntity(before[i], after[i]);
        }
        return reloaded;
    }

    // A parse error is reported, yet the document is still returned to the caller.
    rapidjson::Document Parsed(const fs::path& path) const
    {
        rapidjson::Document document;
        document.Parse(workspace->ReadText(path).c_str());
        EXPECT_FALSE(document.HasParseError()) << path;
        return document;
    }

    // Only the names, in a set, so the order of keys in the file does not matter.
    static std::set<std::string> KeysOf(const rapidjson::Value& object)
    {
        std::set<std::string> keys;
        for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member)
            keys.insert(member->name.GetString());
        return keys;
    }

private:
    std::string previousDriver;
};

TEST_F(EditorSaveRoundTripEngineTest, EverySceneOfTheGameSavesAndLoadsBackTheSameEntitiesInTheSameForm)
{
    // The assertion keeps the test from passing when no files are found.
    const std::vector<std::string> files = GameDataFiles("scn_");
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files)
    {
        SCOPED_TRACE(file);
        std::unique_ptr<Scene> scene = LoadScene(file);
        ASSERT_NE(scene, nullptr);
        // Saving writes scn_<name>.json, so this makes the save overwrite the workspace copy of
        // the file just loaded, which the checks below parse.
        ASSERT_EQ("scn_" + scene->GetName() + ".json", file) << "the scene saves to the file it came from";
        // Another background shows by now, as after a build cancelled or a script's change: not the scene's own.
        BackgroundSystem::SetBackgroundColor(glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
        BackgroundSystem::SetBackgroundTexture("");
        std::unique_ptr<Scene> reloaded = SaveAndReload(*scene);
        ASSERT_NE(reloaded, nullptr);

        // The untouched original from the game data folder, set against the copy the editor just
        // overwrote in the workspace.
        const rapidjson::Document original = Parsed(GameDataFolder() / file);
        const rapidjson::Document saved = Parsed(fs::path("Data") / file);
        const rapidjson::Value& was = original["scene"];
        const rapidjson::Value& is = saved["scene"];
        // A key present in one file must be present in the other, and rapidjson's == compares the
        // two values deeply, arrays element by element.
        for (const char* key : {"backgroundColor", "backgroundTexture"})
        {
            ASSERT_EQ(was.HasMember(key), is.HasMember(key)) << key;
            if (was.HasMember(key))
            {
                EXPECT_TRUE(was[key] == is[key]) << key;
            }
        }
        const rapidjson::Value& wasContainer = was["container"];
        const rapidjson::Value& isContainer = is["container"];
        // Element i is compared with element i. A reference must stay a reference to the same
        // entityFile with exactly the same keys, and an inline entity must stay inline. Override
        // values are covered by the entity comparison in SaveAndReload.
        ASSERT_EQ(wasContainer.Size(), isContainer.Size());
        for (rapidjson::SizeType i = 0; i < wasContainer.Size(); ++i)
        {
            SCOPED_TRACE("element " + std::to_string(i));
            const rapidjson::Value& before = wasContainer[i];
            const rapidjson::Value& after = isContainer[i];
            ASSERT_EQ(before.HasMember("entityFile"), after.HasMember("entityFile"));
            if (before.HasMember("entityFile"))
            {
                EXPECT_TRUE(before["entityFile"] == after["entityFile"]);
                EXPECT_EQ(KeysOf(before), KeysOf(after)) << "the same overrides, no more";
            }
        }
    }
}

TEST_F(EditorSaveRoundTripEngineTest, EveryArchetypeOfTheGameSavesAndLoadsBackTheSameValues)
{
    const std::vector<std::string> files = GameDataFiles("ent_");
    ASSERT_FALSE(files.empty());
    ObjectFactory* factory = ObjectFactory::GetInstance();
    for (const std::string& file : files)
    {
        SCOPED_TRACE(file);
        // A fresh clone built from the file must already match the factory's archetype, so any
        // later difference comes from the save and not from cloning.
        Entity* clone = dynamic_cast<Entity*>(factory->BuildFromFile("entity", file));
        ASSERT_NE(clone, nullptr);
        Entity* archetype = factory->GetArchetype(file);
        ASSERT_NE(archetype, nullptr);
        ExpectSameEntity(ValuesOf(*archetype), ValuesOf(*clone));
        // The archetype itself is saved, to the ent_ file it was read from.
        EditorSystem::GetInstance()->SaveEntity(*archetype);
        EXPECT_TRUE(EditorFiles::LastSucceeded()) << EditorFiles::LastResult();

        // Read from the saved file itself, the one the archetype came from: the factory would hand out its cached
        // archetype again.
        Stream saved(file, true);
        ASSERT_TRUE(saved.ReadFile());
        auto* reloaded = dynamic_cast<Entity*>(factory->BuildFromStream("entity", saved));
        ASSERT_NE(reloaded, nullptr);
        ExpectSameEntity(ValuesOf(*archetype), ValuesOf(*reloaded));
        // Both entities built here are deleted with their components; the archetype came from the
        // factory and is left to it.
        Entity::DeleteWithComponents(reloaded);
        Entity::DeleteWithComponents(clone);
    }
}

// What the editor does to a scene's entities is saved: a clone of an archetype built and placed, a reference
// moved, a reference changed where no override reaches.
TEST_F(EditorSaveRoundTripEngineTest, EditsOfReferencesAndBuiltArchetypeEntitiesAreKept)
{
    std::unique_ptr<Scene> scene = LoadScene("scn_MVP.json");
    ASSERT_NE(scene, nullptr);
    ComponentManager* components = ComponentManager::GetInstance();
    std::vector<Entity*>& entities = scene->GetEntities().entities;

    // As "Build Entity" makes it: a clone of the archetype, placed, appended to the scene.
    auto* built = dynamic_cast<Entity*>(ObjectFactory::GetInstance()->BuildFromFile("entity", "ent_CandleProp.json"));
    ASSERT_NE(built, nullptr);
    // Position (200, 100) with z 0 and w 1, the vector expected back at the end.
    components->Get<Transform>(built->GetId())->SetPosition(200.0f, 100.0f);
    entities.push_back(built);

    // HudAbility is a reference whose location override takes the move, and CandleProp gets a
    // colour that no override holds.
    Entity* hud = scene->GetEntities().FindEntity("HudAbility");
    ASSERT_NE(hud, nullptr);
    components->Get<Transform>(hud->GetId())->SetPosition(-300.0f, 70.0f);
    Entity* candle = scene->GetEntities().FindEntity("CandleProp");
    ASSERT_NE(candle, nullptr);
    components->Get<Sprite>(candle->GetId())->SetColor(0.5f, 0.25f, 1.0f, 1.0f);
    // Index of an entity in the list before saving, which the saved container keeps in the same
    // order; an entity not in the list gives the list's size.
    const auto indexOf = [&entities](const Entity* entity) {
        return static_cast<rapidjson::SizeType>(std::find(entities.begin(), entities.end(), entity) - entities.begin());
    };

    std::unique_ptr<Scene> reloaded = SaveAndReload(*scene);
    ASSERT_NE(reloaded, nullptr);
    // The built clone was appended last, so it is the reloaded scene's last entity.
    const Entity* placed = reloaded->GetEntities().entities.back();
    EXPECT_EQ(components->Get<Transform>(placed->GetId())->GetPosition(), glm::vec4(200.0f, 100.0f, 0.0f, 1.0f));

    const rapidjson::Document saved = Parsed("Data/scn_MVP.json");
    const rapidjson::Value& container = saved["scene"]["container"];
    const rapidjson::Value& placedElement = container[container.Size() - 1];
    ASSERT_TRUE(placedElement.HasMember("entityFile"));
    EXPECT_STREQ(placedElement["entityFile"].GetString(), "CandleProp");
    // The placed clone is written as a reference to CandleProp that carries its location and
    // nothing else.
    EXPECT_EQ(KeysOf(placedElement), (std::set<std::string>{"entityFile", "location"}));
    const rapidjson::Value& hudElement = container[indexOf(hud)];
    // The moved reference keeps exactly its location and actions overrides, and location[0] is the
    // x just set.
    EXPECT_EQ(KeysOf(hudElement), (std::set<std::string>{"entityFile", "location", "actions"}));
    EXPECT_EQ(hudElement["location"][0].GetDouble(), -300.0);
    // A colour no override carries: only the whole entity keeps it.
    EXPECT_TRUE(container[indexOf(candle)].HasMember("entity"));
}
} // namespace
