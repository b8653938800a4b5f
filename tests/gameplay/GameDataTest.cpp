#include <algorithm>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "core/ComponentManager.h"
#include "core/Entity.h"
#include "core/ObjectFactory.h"
#include "core/Trace.h"
#include "core/Transform.h"
#include "gameplay/BehaviorSystem.h"
#include "gameplay/BoxCollider.h"
#include "gameplay/CircleCollider.h"
#include "gameplay/Health.h"
#include "gameplay/Physics.h"
#include "gameplay/Spawner.h"
#include "support/TempWorkspace.h"

namespace
{
// The game's own small archetypes, built through the factory from a copy of the real data folder.
class GameDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::copy(std::filesystem::path(QUARRELWICK_SOURCE_DIR) / "Data", workspace.Root() / "Data",
                              std::filesystem::copy_options::recursive);
        trace = std::make_unique<Trace>();
        factory = ObjectFactory::GetInstance();
        manager = ComponentManager::GetInstance();
        BehaviorSystem::GetInstance();
    }
    void TearDown() override
    {
        for (Entity* entity : built)
        {
            manager->RemoveEntity(entity->GetId());
            delete entity;
        }
        delete factory;
        delete manager;
        delete BehaviorSystem::Existing();
        trace.reset();
    }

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
    std::vector<Entity*> built;
};
} // namespace

TEST_F(GameDataTest, ArchetypesBuildWithTheirGameplayComponents)
{
    const Entity* drifter = Build("Drifter");
    ASSERT_NE(drifter, nullptr);
    ASSERT_NE(manager->GetPhysics(drifter->GetId()), nullptr);
    EXPECT_LT(manager->GetPhysics(drifter->GetId())->GetVelocity().y, 0.0f);
    const auto* circle = dynamic_cast<const CircleCollider*>(manager->GetCollider(drifter->GetId()));
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->GetScriptName(), "Default");

    const Entity* wall = Build("Wall");
    ASSERT_NE(wall, nullptr);
    Collider* box = manager->GetCollider(wall->GetId());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetColliderType(), ColliderType::Box);
    EXPECT_TRUE(box->GetRigidbody().GetIsConstrainedX() && box->GetRigidbody().GetIsConstrainedY());

    const Entity* dummy = Build("dummy");
    ASSERT_NE(dummy, nullptr);
    const Health* health = manager->GetHealth(dummy->GetId());
    ASSERT_NE(health, nullptr);
    EXPECT_EQ(health->GetHealth(), 3);
    EXPECT_EQ(health->GetScript().GetName(), "hs_default");

    const Entity* spawnerEntity = Build("DriftSpawner");
    ASSERT_NE(spawnerEntity, nullptr);
    const Spawner* spawner = manager->GetSpawner(spawnerEntity->GetId());
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->GetLimit(), 3);
    EXPECT_EQ(spawner->GetEntityTypes(), std::vector<std::string>{"Drifter"});
    EXPECT_EQ(spawner->GetScript().GetName(), "ss_default");
}

TEST_F(GameDataTest, TheDefaultScriptsLoadAndTheSpawnerScriptCountsItsDelay)
{
    ASSERT_NE(Build("Drifter"), nullptr);
    ASSERT_NE(Build("dummy"), nullptr);
    const Entity* spawnerEntity = Build("DriftSpawner");
    ASSERT_NE(spawnerEntity, nullptr);
    const std::vector<std::string> lines = workspace.TraceLines();
    for (const char* script : {"cs_Default", "hs_default", "ss_default"})
    {
        EXPECT_NE(std::find(lines.begin(), lines.end(), std::string("Loading in LUA File: ") + script), lines.end())
            << script;
    }
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("Error"), std::string::npos) << line;

    // With no types to spawn, the script's own timing shows: the counter runs up to the delay of 1, then restarts.
    Spawner* spawner = manager->GetSpawner(spawnerEntity->GetId());
    spawner->RemoveEntityType("Drifter");
    spawner->Tick(0.625f);
    EXPECT_EQ(spawner->GetCounter(), 0.625f);
    spawner->Tick(0.5f);
    EXPECT_EQ(spawner->GetCounter(), 0.0f);
    spawner->Tick(0.25f);
    EXPECT_EQ(spawner->GetCounter(), 0.25f);
}
