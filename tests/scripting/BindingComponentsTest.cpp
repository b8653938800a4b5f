#include <gtest/gtest.h>

#include "core/ComponentManager.h"
#include "gameplay/BoxCollider.h"
#include "gameplay/CircleCollider.h"
#include "gameplay/Health.h"
#include "gameplay/Physics.h"
#include "gameplay/Spawner.h"
#include "support/ScriptWorld.h"

namespace
{
// The gameplay components as scripts see them, through globals and through compManager.
class BindingComponentsTest : public ::testing::Test
{
protected:
    // Files the component under the id in the manager, which then owns it.
    template <class T> T* File(int id, T* component)
    {
        component->SetId(id);
        ComponentManager::GetInstance()->AddComponent(component);
        return component;
    }

    ScriptWorld world;
};
} // namespace

TEST_F(BindingComponentsTest, CollidersConvertToTheirKindAndShareTheirRigidbody)
{
    BoxCollider* box = File(7, new BoxCollider());
    File(8, new CircleCollider());
    ASSERT_TRUE(world.Run(R"(
        local box = compManager:getCollider(7)
        assert(box:GetColliderType() == 1)
        assert(box:makeCircle() == nil, "a box is not a circle")
        local dims = box:makeBox():getDimensions()
        assert(dims.x == 1 and dims.y == 1 and dims.z == 1)
        box:getRigidbody():setIsTrigger(true)
        box:setColliderTag("crate")
        local circle = compManager:getCollider(8)
        assert(circle:GetColliderType() == 0)
        circle:makeCircle():setRadius(2.5)
        assert(compManager:getCollider(9) == nil)
    )"));
    EXPECT_TRUE(box->GetRigidbody().GetIsTrigger());
    EXPECT_EQ(box->GetColliderTag(), "crate");
    EXPECT_EQ(static_cast<CircleCollider*>(ComponentManager::GetInstance()->GetCollider(8))->GetRadius(), 2.5f);
}

TEST_F(BindingComponentsTest, PhysicsTakesAndGivesVectors)
{
    Physics* physics = File(3, new Physics());
    ASSERT_TRUE(world.Run(R"(
        local p = compManager:getPhysics(3)
        p:setVelocity(vec4(3, 4, 9, 1))
        p:normalizeVel(3)
        local v = p:getVelocity()
        assert(math.abs(v.x - 1.8) < 1e-5 and math.abs(v.y - 2.4) < 1e-5 and v.z == 0 and v.w == 0, "z and w keep their zeros")
        local copy = Physics.new(p)
        copy:setVelocity(vec4(0, 0, 0, 0))
    )"));
    EXPECT_FLOAT_EQ(physics->GetVelocity().x, 1.8f) << "the copy made in Lua is its own object";
}

TEST_F(BindingComponentsTest, HealthUsesTheLastDamageTakenTable)
{
    Health* health = File(4, new Health());
    ASSERT_TRUE(world.Run(R"(
        assert(LastDamageTaken.None == -1 and LastDamageTaken.Basic == 0)
        assert(LastDamageTaken.AOE == 1 and LastDamageTaken.Explosion == 2)
        local h = compManager:getHealth(4)
        assert(h:getLastDamageTaken() == LastDamageTaken.None)
        h:setLastDamageTaken(LastDamageTaken.Explosion)
        h:setKnockbackMult(2.5)
        assert(h:getHealth() == 1 and h:getMaxHealth() == 1 and h:getAllowDamage())
    )"));
    EXPECT_EQ(health->GetLastDamageTaken(), LastDamageTaken::Explosion);
    EXPECT_EQ(health->GetKnockbackMult(), 2.5f);
}

TEST_F(BindingComponentsTest, SpawnerListsAndAttachmentsAreEditableFromScripts)
{
    Spawner* spawner = File(5, new Spawner());
    ASSERT_TRUE(world.Run(R"(
        local s = compManager:getSpawner(5)
        s:addEntityType("bat")
        s:addEntityType("bat")
        s:addEntityType("rat")
        assert(s:getNumDiffEntities() == 3 and s:getEntitySize() == 3)
        s:removeEntityType("bat")
        s:setEntityType("cat", 0)
        s:setSpawnDelay(1.5)
        s:setIsActive(true)
        s:spawn(4)
        assert(s:getTotalSpawned() == 0)
        local a = Attachment.new()
        assert(a:getOffset() == 0.25)
        a:setParentName("Player")
        assert(a:getParentName() == "Player")
        local d = a:getDirection()
        assert(d.x == 0 and d.w == 1)
    )"));
    EXPECT_EQ(spawner->GetEntityTypes(), std::vector<std::string>{"cat"});
    EXPECT_EQ(spawner->GetDelay(), 1.5f);
    EXPECT_TRUE(spawner->GetIsActive());
}
