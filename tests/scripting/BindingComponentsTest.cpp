#include <gtest/gtest.h>

#include "core/AssetLibrary.h"
#include "core/ComponentManager.h"
#include "gameplay/BoxCollider.h"
#include "gameplay/CircleCollider.h"
#include "gameplay/Health.h"
#include "gameplay/Physics.h"
#include "gameplay/Spawner.h"
#include "graphics/Animation.h"
#include "graphics/ParticleEmitter.h"
#include "graphics/Sprite.h"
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

TEST_F(BindingComponentsTest, AnimationsSwitchStateAndStepFromScripts)
{
    world.workspace.WriteText("Data/AssetLibrary.json",
                              R"({"spriteSources": {"walk": {"rows": 1, "cols": 4, "texture": "Data/none.png"}}})");
    Sprite* sprite = File(6, new Sprite());
    Animation* animation = File(6, new Animation());
    ASSERT_TRUE(world.Run(R"(
        local a = compManager:getAnimation(6)
        assert(a:getState() == "null")
        a:switchState("walk", 4, 1.0, false)
        assert(a:getState() == "walk" and not a:getIsDone())
        a:setIsLooping(true)
        a:setDuration(0.5)
        a:setTotalFrames(3)
        a:setCurrentFrame(2)
        assert(compManager:getAnimation(7) == nil)
        local copy = Animation.new(a)
        assert(copy:getState() == "walk" and copy:getId() == 0)
        copy:switchState("run", 2, 1.0, true)
        assert(Animation.new():getState() == "null")
    )"));
    EXPECT_EQ(animation->GetState(), "walk") << "the copy made in Lua is its own object";
    EXPECT_TRUE(animation->isLooping);
    EXPECT_EQ(animation->count, 3);
    EXPECT_EQ(animation->duration, 0.5f);
    // The first step after the script: frame 2 was the last of 3, so the loop wraps.
    animation->delay = 0.0f;
    animation->Step(0.1f);
    EXPECT_EQ(animation->index, 0);
    EXPECT_TRUE(animation->GetIsDone());
    EXPECT_EQ(sprite->GetFrame(), 0u);
    delete AssetLibrary::Existing();
}

TEST_F(BindingComponentsTest, EmittersAreSetUpFromScriptsAndLuaCopiesStandAlone)
{
    ParticleEmitter* emitter = File(9, new ParticleEmitter());
    ASSERT_TRUE(world.Run(R"(
        local e = compManager:getEmitter(9)
        assert(e:getIsActive() and not e:getHasDuration())
        e:setHasDuration(true)
        e:setEmitterDuration(0.5)
        e:setSpawnRate(4)
        e:setEmitMax(20)
        e:setEmitSpeed(30.5)
        e:setParticleDuration(0.25)
        e:setLowerParticleDurationVar(-0.1)
        e:setUpperParticleDurationVar(0.1)
        e:setLineVelocityX(1.0)
        e:setLineVelocityY(-1.0)
        e:setXDisplacementMin(-2.0)
        e:setXDisplacementMax(2.0)
        e:setYDisplacementMin(-3.0)
        e:setYDisplacementMax(3.0)
        e:setEmitterShape(3)
        e:setParticleScale(vec4(4, 5, 0, 0))
        e:setParticleColor(1.0, 0.5, 0.25, 1.0)
        e:setFade(0.75)
        e:setFrame(1)
        e:setLayer(2)
        e:setRenderer("CircleRender")
        e:setPSpriteSource("")
        assert(e:getSpawnRate() == 4 and e:getEmitMax() == 20 and e:getCurrentEmitted() == 0)
        assert(e:getEmitSpeed() == 30.5 and e:getParticleDuration() == 0.25)
        assert(e:getEmitterShape() == 3 and e:getFrame() == 1 and e:getLayer() == 2)
        local scale = e:getParticleScale()
        assert(scale.x == 4 and scale.y == 5)
        local color = e:getParticleColor()
        assert(color.x == 1 and color.y == 0.5 and color.z == 0.25 and color.w == 1)
        assert(e:getRenderer() == "CircleRender" and e:getSpriteSourceName() == "")
        assert(e:getFade() == 0.75 and e:getEmitterDuration() == 0.5)
        local copy = ParticleEmitter.new(e)
        assert(copy:getSpawnRate() == 4 and copy:getId() == 0)
        copy:setSpawnRate(9)
        assert(compManager:getEmitter(10) == nil)
        assert(ParticleEmitter.new():getIsActive())
    )"));
    EXPECT_EQ(emitter->GetSpawnRate(), 4) << "the copy made in Lua is its own object";
    EXPECT_EQ(emitter->GetEmitterShape(), 3);
    EXPECT_FLOAT_EQ(emitter->GetLowerParticleDurationVar(), -0.1f);
    EXPECT_EQ(emitter->yDisplacementMax, 3.0f);
    EXPECT_EQ(emitter->lineVelocityY, -1.0f);
    EXPECT_EQ(emitter->GetRenderer(), "CircleRender");
    EXPECT_TRUE(emitter->GetHasDuration());
}
