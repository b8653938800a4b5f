/*
 * Checks that the game's data folder builds, through the object factory, into entities with the
 * expected components, scripts, emitters and image sizes. SetUp fills a temporary workspace with a
 * copy of the source Data folder plus two fixture archetypes, then creates the trace and the
 * factory, component manager and behavior system singletons. Build is the only way the tests make
 * entities, and it records each one. TearDown removes every recorded entity from the manager and
 * deletes it before deleting the singletons themselves. Several tests then read the workspace's
 * trace to see which scripts loaded and that no error or failure line was written.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>
#include <stb_image.h>

#include "core/AssetLibrary.h"
#include "core/ComponentManager.h"
#include "core/Entity.h"
#include "core/ObjectFactory.h"
#include "core/Time.h"
#include "core/Stream.h"
#include "core/Trace.h"
#include "core/Transform.h"
#include "gameplay/ActionList.h"
#include "gameplay/BehaviorSystem.h"
#include "gameplay/BoxCollider.h"
#include "gameplay/CircleCollider.h"
#include "gameplay/Health.h"
#include "gameplay/Physics.h"
#include "gameplay/Spawner.h"
#include "graphics/ParticleEmitter.h"
#include "support/HookErrorLine.h"
#include "support/TempWorkspace.h"

namespace
{
// The game's own small archetypes, built through the factory from a copy of the real data folder, beside two of
// the tests' own ("archetypes": a drifter and its spawner) that use the game's default scripts.
class GameDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The whole folder is copied first, so the two fixture archetypes below are added into the
        // copied Data folder rather than already standing in the way of the recursive copy.
        std::filesystem::copy(std::filesystem::path(QUARRELWICK_SOURCE_DIR) / "Data", workspace.Root() / "Data",
                              std::filesystem::copy_options::recursive);
        workspace.CopyFixtureFile("archetypes", "Data/ent_Drifter.json");
        workspace.CopyFixtureFile("archetypes", "Data/ent_DriftSpawner.json");
        trace = std::make_unique<Trace>();
        factory = ObjectFactory::GetInstance();
        manager = ComponentManager::GetInstance();
        // Called only to create the instance, so that scripts named by archetypes can load;
        // TearDown deletes it through InstanceIfCreated.
        BehaviorSystem::GetInstance();
    }
    void TearDown() override
    {
        // Each entity leaves the component manager before it is deleted, and all of them go before
        // the manager itself is deleted below.
        for (Entity* entity : built)
        {
            manager->RemoveEntity(entity->GetId());
            delete entity;
        }
        delete factory;
        delete manager;
        delete BehaviorSystem::InstanceIfCreated();
        // Sprites of the effect archetypes made it while reading.
        delete AssetLibrary::InstanceIfCreated();
        // Reset last, so the trace outlives every singleton deleted above.
        trace.reset();
    }

    // Reads "ent_<name>.json", so Build("Wall") reads "ent_Wall.json"; a result that is null or
    // not an Entity is returned as null and never recorded for TearDown.
    Entity* Build(const std::string& name)
    {
        auto* entity = dynamic_cast<Entity*>(factory->BuildFromFile("entity", "ent_" + name + ".json"));
        if (entity)
            built.push_back(entity);
        return entity;
    }

    TempWorkspace workspace;
    std::unique_ptr<Trace> trace;
    ObjectFactory* factory = nullptr;
    ComponentManager* manager = nullptr;
    // Entities made through Build, owned by the fixture until TearDown deletes them.
    std::vector<Entity*> built;
};
} // namespace

TEST_F(GameDataTest, ArchetypesBuildWithTheirGameplayComponents)
{
    const Entity* drifter = Build("Drifter");
    ASSERT_NE(drifter, nullptr);
    ASSERT_NE(manager->Get<Physics>(drifter->GetId()), nullptr);
    EXPECT_LT(manager->Get<Physics>(drifter->GetId())->GetVelocity().y, 0.0f);
    // The collider is fetched by its base type, and a null cast here means the drifter got a
    // collider of another shape.
    const auto* circle = dynamic_cast<const CircleCollider*>(manager->Get<Collider>(drifter->GetId()));
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->GetScriptName(), "Default");

    const Entity* wall = Build("Wall");
    ASSERT_NE(wall, nullptr);
    Collider* box = manager->Get<Collider>(wall->GetId());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetColliderType(), ColliderType::Box);
    EXPECT_TRUE(box->GetRigidbody().GetIsConstrainedX() && box->GetRigidbody().GetIsConstrainedY());

    // The lowercase name must match the file name "ent_dummy.json" exactly.
    const Entity* dummy = Build("dummy");
    ASSERT_NE(dummy, nullptr);
    const Health* health = manager->Get<Health>(dummy->GetId());
    ASSERT_NE(health, nullptr);
    EXPECT_EQ(health->GetHealth(), 3);
    EXPECT_EQ(health->GetScript().GetName(), "hs_dummy");

    const Entity* spawnerEntity = Build("DriftSpawner");
    ASSERT_NE(spawnerEntity, nullptr);
    const Spawner* spawner = manager->Get<Spawner>(spawnerEntity->GetId());
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->GetLimit(), 3);
    EXPECT_EQ(spawner->GetEntityTypes(), std::vector<std::string>{"Drifter"});
    EXPECT_EQ(spawner->GetScript().GetName(), "ss_default");
}

TEST_F(GameDataTest, TheDefaultScriptsLoadAndTheSpawnerScriptCountsItsDelay)
{
    ASSERT_NE(Build("Drifter"), nullptr);
    // No archetype of the game uses the default health script; the engine still needs it to load.
    Health health;
    health.SetScript("default");
    const Entity* spawnerEntity = Build("DriftSpawner");
    ASSERT_NE(spawnerEntity, nullptr);
    // Read after both builds, so the lines cover the scripts loaded for the drifter, the spawner
    // and the health component above.
    const std::vector<std::string> lines = workspace.TraceLines();
    for (const char* script : {"cs_Default", "hs_default", "ss_default"})
    {
        EXPECT_NE(std::find(lines.begin(), lines.end(), std::string("Loading in LUA File: ") + script), lines.end())
            << script;
    }
    // Any line containing "Error" fails the test, whichever script wrote it.
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("Error"), std::string::npos) << line;

    // With no types to spawn, the script's own timing shows: the counter runs up to the delay of 1, then restarts.
    Spawner* spawner = manager->Get<Spawner>(spawnerEntity->GetId());
    // With its only type removed, the spawner has nothing to spawn, and Tick shows the counter
    // alone.
    spawner->RemoveEntityType("Drifter");
    // Worked through: 0.625 stays below the delay of 1; adding 0.5 makes 1.125, which resets the
    // counter to 0 rather than carrying 0.125; then 0.25 is left. Each value is exact in binary,
    // so EXPECT_EQ on floats holds.
    spawner->Tick(0.625f);
    EXPECT_EQ(spawner->GetCounter(), 0.625f);
    spawner->Tick(0.5f);
    EXPECT_EQ(spawner->GetCounter(), 0.0f);
    spawner->Tick(0.25f);
    EXPECT_EQ(spawner->GetCounter(), 0.25f);
}

TEST_F(GameDataTest, EffectArchetypesBuildTheirEmittersWithTheirSheets)
{
    struct Case
    {
        const char* name;
        const char* sheet;
        // Whether the emitter starts active, and whether it has a duration.
        bool active;
        bool timed;
    };
    // DashTrail is the only case that starts inactive and untimed.
    const Case cases[] = {
        {"HitSpark", "spark", true, true},         {"ExplosionBurst", "spark", true, true},
        {"ExplosionSmoke", "smoke", true, true},   {"DeathPuff", "smoke", true, true},
        {"KronoSparks", "spark", true, true},      {"DashTrail", "ember", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Entity* effect = Build(c.name);
        ASSERT_NE(effect, nullptr);
        const ParticleEmitter* emitter = manager->Get<ParticleEmitter>(effect->GetId());
        ASSERT_NE(emitter, nullptr);
        EXPECT_EQ(emitter->GetSpriteSourceName(), c.sheet);
        EXPECT_EQ(emitter->GetRenderer(), "SolidRender");
        EXPECT_EQ(emitter->GetIsActive(), c.active);
        EXPECT_EQ(emitter->GetHasDuration(), c.timed);
        EXPECT_GT(emitter->GetSpawnRate(), 0);
        // The emit maximum may not be smaller than one spawn's worth.
        EXPECT_GE(emitter->GetEmitMax(), emitter->GetSpawnRate());
        EXPECT_GT(emitter->GetParticleDuration(), 0.0f);
        EXPECT_GT(emitter->GetParticleScale().x, 0.0f);
        // Timed bursts remove themselves once their particles are gone.
        EXPECT_EQ(manager->Get<ActionList>(effect->GetId()) != nullptr, c.timed);
    }
    // The trace is checked once, after every case has been built.
    for (const std::string& line : workspace.TraceLines())
        EXPECT_EQ(line.find("Failed"), std::string::npos) << line;
}

TEST_F(GameDataTest, SpriteSheetsAreSingleRowsWhoseImagesMatchTheirCells)
{
    // Width and height from a PNG's header.
    const auto pngSize = [](const std::filesystem::path& path, int& width, int& height) {
        // A PNG starts with an 8-byte signature and then the IHDR chunk's 4-byte length and 4-byte
        // type, so its width lies at byte 16 and its height at byte 20, both big-endian.
        std::ifstream file(path, std::ios::binary);
        unsigned char header[24] = {};
        // A file shorter than 24 bytes gives false, and the caller's ASSERT fails for that
        // texture.
        if (!file.read(reinterpret_cast<char*>(header), sizeof(header)))
            return false;
        const auto word = [&](int at) {
            return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
        };
        width = word(16);
        height = word(20);
        return true;
    };
    Stream catalogue("AssetLibrary.json", true);
    ASSERT_TRUE(catalogue.ReadFile());
    // Each sprite source is entered below and popped again, so every HasMember looks at this
    // level.
    catalogue.EnterMember("spriteSources");
    for (const char* name : {"playerIdle", "playerRun", "playerDash", "playerDeath", "chaserWalk", "chaserAttack",
                             "bomberWalk", "bomberFuse", "rangerWalk", "rangerShoot", "explosion", "wickIdle",
                             "background", "arenaFloor", "spark", "smoke", "color", "dummy", "bullet", "slash",
                             "portal", "ring", "heart", "abilityIcons", "wall", "candleProp"})
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(catalogue.HasMember(name));
        catalogue.EnterMember(name);
        int rows = 0;
        int cols = 0;
        std::string texture;
        EXPECT_TRUE(catalogue.ReadInt("rows", rows));
        EXPECT_TRUE(catalogue.ReadInt("cols", cols));
        EXPECT_TRUE(catalogue.ReadString("texture", texture));
        // Popped before any assertion that could fail, so the next name is looked up under
        // "spriteSources".
        catalogue.Pop();
        EXPECT_EQ(rows, 1) << "sheets of several rows count their rows from the bottom";
        int width = 0;
        int height = 0;
        // The texture path is taken relative to the workspace root.
        ASSERT_TRUE(pngSize(workspace.Root() / texture, width, height)) << texture;
        // Checked before the modulo so a zero column count cannot divide by zero.
        ASSERT_GT(cols, 0);
        // A 96-pixel-wide sheet of 4 columns gives 24-pixel cells and passes; a width of 100 would
        // not.
        EXPECT_EQ(width % cols, 0) << "cells of equal width";
    }
}

// The HUD's hearts stand over the courtyard: a pixel of a heart is drawn whole or not at all. A half-clear outline
// let a candle's flame behind it tint the heart's edge, and the heart looked to be behind the candle.
TEST_F(GameDataTest, TheHudsHeartsHideWhateverIsBehindThem)
{
    int width = 0;
    int height = 0;
    int channels = 0;
    // STBI_rgb_alpha forces four bytes a pixel whatever the file holds, so alpha is always at byte
    // i * 4 + 3; channels receives the file's own count.
    stbi_uc* pixels =
        stbi_load((workspace.Root() / "Data/images/heart.png").c_str(), &width, &height, &channels, STBI_rgb_alpha);
    ASSERT_NE(pixels, nullptr);
    int seeThrough = 0;
    for (int i = 0; i < width * height; ++i)
    {
        const int alpha = pixels[i * 4 + 3];
        // Only alphas strictly between 0 and 255 count; fully clear and fully opaque pixels are
        // both fine.
        seeThrough += alpha != 0 && alpha != 255 ? 1 : 0;
    }
    // Freed before the check, so a failing expectation still releases the image.
    stbi_image_free(pixels);
    EXPECT_EQ(seeThrough, 0);
}

TEST_F(GameDataTest, CombatArchetypesCarryTheirCollidersHealthAndScripts)
{
    // Hits are told apart by tag and script; the time stop freezes exactly what has a Time component.
    struct Case
    {
        const char* name;
        const char* tag;
        const char* collisionScript;
        bool trigger;
        // A health of 0 stands for an archetype with no Health component; healthScript is then
        // never compared.
        int health;
        const char* healthScript;
        bool timed;
    };
    const Case cases[] = {
        {.name = "Player", .tag = "player", .collisionScript = "Default", .trigger = false, .health = 5,
         .healthScript = "hs_player", .timed = false},
        {.name = "chaser", .tag = "enemy", .collisionScript = "Default", .trigger = false, .health = 3,
         .healthScript = "hs_enemy", .timed = true},
        {.name = "bomber", .tag = "enemy", .collisionScript = "Default", .trigger = false, .health = 2,
         .healthScript = "hs_bomber", .timed = true},
        {.name = "ranger", .tag = "enemy", .collisionScript = "Default", .trigger = false, .health = 2,
         .healthScript = "hs_enemy", .timed = true},
        {.name = "bullet", .tag = "enemyBullet", .collisionScript = "bullet", .trigger = true, .health = 0,
         .healthScript = "", .timed = true},
        {.name = "chaseEnemyAttack", .tag = "enemyAttack", .collisionScript = "enemyAttack", .trigger = true,
         .health = 0, .healthScript = "", .timed = true},
        {.name = "PlayerSlash", .tag = "playerAttack", .collisionScript = "playerSlash", .trigger = true,
         .health = 0, .healthScript = "", .timed = false},
        {.name = "KronoRing", .tag = "playerAttack", .collisionScript = "kronoRing", .trigger = true, .health = 0,
         .healthScript = "", .timed = false},
        {.name = "Explosion", .tag = "explosion", .collisionScript = "explosion", .trigger = true, .health = 0,
         .healthScript = "", .timed = false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Entity* entity = Build(c.name);
        ASSERT_NE(entity, nullptr);
        Collider* collider = manager->Get<Collider>(entity->GetId());
        ASSERT_NE(collider, nullptr);
        EXPECT_EQ(collider->GetColliderTag(), c.tag);
        EXPECT_EQ(collider->GetScriptName(), c.collisionScript);
        EXPECT_EQ(collider->GetRigidbody().GetIsTrigger(), c.trigger);
        const Health* health = manager->Get<Health>(entity->GetId());
        // A Health component must exist exactly when the case gives a positive health.
        ASSERT_EQ(health != nullptr, c.health > 0);
        if (health)
        {
            EXPECT_EQ(health->GetHealth(), c.health);
            EXPECT_EQ(health->GetScript().GetName(), c.healthScript);
        }
        // A Time component must be present exactly on the cases marked timed.
        EXPECT_EQ(manager->Get<Time>(entity->GetId()) != nullptr, c.timed);
    }
    // Loading every script those archetypes name runs its top-level code and its constructors.
    for (const std::string& line : workspace.TraceLines())
    {
        EXPECT_EQ(line.find("QW-ERR"), std::string::npos) << line;
        EXPECT_FALSE(IsHookErrorLine(line)) << line;
        EXPECT_EQ(line.find("Error"), std::string::npos) << line;
        EXPECT_EQ(line.find("Failed"), std::string::npos) << line;
    }
}

TEST_F(GameDataTest, EverySavedArchetypeReadsBackWithTheSameComponents)
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    // The names are all collected before any copy is written, so the "Copy" archetypes written
    // below are never read as new names.
    for (const fs::directory_entry& file : fs::directory_iterator(workspace.Root() / "Data"))
    {
        const std::string fileName = file.path().filename().string();
        // The 4-character "ent_" and 5-character ".json" make 9: "ent_Wall.json" is 13 long, and
        // substr(4, 4) gives "Wall".
        if (fileName.starts_with("ent_") && fileName.ends_with(".json"))
            names.push_back(fileName.substr(4, fileName.size() - 9));
    }
    ASSERT_FALSE(names.empty());
    // The component types are listed in the manager's order, so the copy must match in order as
    // well as in kind.
    auto typesOf = [this](const Entity* entity)
    {
        std::vector<int> types;
        for (const Component* component : manager->GetComponents(entity->GetId()))
            types.push_back(component->GetType());
        return types;
    };
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        Entity* original = Build(name);
        ASSERT_NE(original, nullptr);
        const std::string copyName = "Copy" + name;
        {
            Stream stream("ent_" + copyName + ".json", true);
            // A new document is started before the entity writes itself into it.
            stream.NewDocument();
            original->Write(stream);
            ASSERT_TRUE(stream.WriteFile());
        }
        const Entity* copy = Build(copyName);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(typesOf(copy), typesOf(original));
    }
}
