/*
 * Exercises the Lua bindings of the engine's components through globals such as compManager,
 * assetLibrary and inputSystem. Components are filed in the ComponentManager under entity ids,
 * reached from scripts, changed there, and then read back in C++ to confirm the script wrote
 * through to the filed object. Objects a script makes with new, or copies with new(other), stand
 * alone with id 0 and never touch the filed originals. Replacing or removing a component, or
 * collecting a script-made one, turns every Lua handle to it into a "deleted by the engine" error.
 * This covers handles reached through it, such as sprites, rigidbodies and a hook's "this".
 * Script-loading components are also checked: where the probe scripts run, what they see, and that
 * load failures reach the calling script.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/AudioEmitter.h"
#include "core/AssetLibrary.h"
#include "core/ComponentManager.h"
#include "core/Stream.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "gameplay/BoxCollider.h"
#include "gameplay/CircleCollider.h"
#include "gameplay/Health.h"
#include "gameplay/Physics.h"
#include "gameplay/Spawner.h"
#include "graphics/Animation.h"
#include "graphics/ParticleEmitter.h"
#include "graphics/Sprite.h"
#include "platform/InputSystem.h"
#include "scripting/LuaHookScript.h"
#include "support/ScriptCases.h"
#include "support/ScriptWorld.h"

namespace
{
// The components as scripts see them, through globals and through compManager.
class BindingComponentsTest : public ::testing::Test
{
protected:
    // The cases run in order on the world's state, so globals set by one case are visible to the
    // later ones.
    void RunCases(const std::vector<ScriptCase>& cases) { RunScriptCases(world.State(), cases); }

    // Files the component under the id in the manager, which then owns it.
    template <class T> T* File(int id, T* component)
    {
        // The id must be set before filing, because the manager files the component under the id
        // it carries at that moment.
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
    // The box is type 1 and the circle type 0. makeBox and makeCircle give the matching kind or
    // nil. The rigidbody and the tag set here land on the filed C++ box.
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
    // The static_cast holds because a CircleCollider was filed under id 8.
    EXPECT_EQ(static_cast<CircleCollider*>(ComponentManager::GetInstance()->Get<Collider>(8))->GetRadius(), 2.5f);
}

TEST_F(BindingComponentsTest, PhysicsTakesAndGivesVectors)
{
    Physics* physics = File(3, new Physics());
    // Worked example: (3, 4, 9, 1) normalized to length 3 scales x and y by 3 / 5, giving 1.8 and
    // 2.4, and zeroes z and w.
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
    // The script reads the LastDamageTaken values as plain numbers from -1 to 2. A fresh health
    // starts at None with 1 of 1 health and damage allowed.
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
    // Duplicates are kept, so three adds give three entries. Removing "bat" drops both copies and
    // leaves ["rat"]. Setting index 0 then makes it ["cat"], which is the list checked below.
    // spawn(4) leaves the total spawned at 0.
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

TEST_F(BindingComponentsTest, TransformsMoveTheirEntityAndNewOnesBelongToNobody)
{
    Transform* transform = File(1, new Transform());
    // t is a global, so each later case works on the transform the first case fetched. getName
    // fails because only Component's members are bound on a transform. Wrong argument types fail
    // with the expected-type message.
    RunCases({
        {"a live transform is a reference", "t = compManager:getTransform(1) assert(t:getId() == 1)"},
        {"setPosition moves it", "t:setPosition(3, -4)"},
        {"setScale and setRotation", "t:setScale(2, 5) t:setRotation(90)"},
        {"getPosition gives a vec4", "local p = t:getPosition() assert(p.x == 3 and p.y == -4 and p.w == 1)"},
        {"getScale gives a vec4", "local s = t:getScale() assert(s.x == 2 and s.y == 5)"},
        {"new starts at the origin with no entity",
         "local n = Transform.new() local p = n:getPosition() "
         "assert(p.x == 0 and p.y == 0 and p.z == 0 and p.w == 1 and n:getId() == 0)"},
        {"a copy is its own object", "local c = Transform.new(t) c:setPosition(50, 50) assert(c:getId() == 0)"},
        {"a transform has only Component as its base", "t:getName()", "getName"},
        {"a position needs numbers", "t:setPosition('left', 2)", "number expected"},
        {"a nil receiver", "Transform.new().setPosition(nil, 1, 2)", "Transform expected"},
        {"a copy needs a transform", "Transform.new(compManager)", "no overload of"},
    });
    // The engine's matrix carries what the script set.
    const glm::mat4 matrix = transform->GetMatrix();
    EXPECT_FLOAT_EQ(matrix[3].x, 3.0f);
    EXPECT_FLOAT_EQ(matrix[3].y, -4.0f);
    // Column 0 of the matrix is the scaled and turned x axis: (2 cos 90°, 2 sin 90°) = (0, 2).
    // Column 3 holds the position set by the script.
    EXPECT_NEAR(matrix[0].y, 2.0f, 1e-5f) << "scaled by 2 and turned by 90 degrees";

    // Replaced or removed, the old component is no longer reachable through the script's value, however often
    // the value was used before.
    Transform* second = File(1, new Transform());
    RunCases({{"a replaced transform", "t:getPosition()", "deleted by the engine"}});
    RunCases({{"the new one is there", "t = compManager:getTransform(1) t:setPosition(1, 1) t:setPosition(1, 2)"}});
    // Taking a component out of its store and removing its whole entity are two more routes. Each
    // must also invalidate the handle the script holds.
    ComponentManager::GetInstance()->RemoveComponent(second);
    RunCases({{"a transform taken out of its store", "t:setPosition(2, 2)", "deleted by the engine"}});
    File(1, new Transform());
    RunCases({{"its successor", "t = compManager:getTransform(1) t:setPosition(1, 1) t:setPosition(1, 2)"}});
    ComponentManager::GetInstance()->RemoveEntity(1);
    RunCases({{"a removed transform", "t:setPosition(2, 2)", "deleted by the engine"}});
}

TEST_F(BindingComponentsTest, SpritesTakeTheLookScriptsGiveThem)
{
    Sprite* sprite = File(2, new Sprite());
    // The sprite script sets colour, frame, layer, renderer and fade. An unknown sheet name leaves
    // no sprite source, which is the null checked after the cases.
    RunCases({
        {"colour", "s = compManager:getSprite(2) s:setColor(1, 0.5, 0, 0.25) "
                   "local c = s:getColor() assert(c.y == 0.5 and c.w == 0.25)"},
        {"frame and layer", "s:setFrame(3) s:setLayer(4) assert(s:getFrame() == 3 and s:getLayer() == 4)"},
        {"renderer", "assert(s:getRender() == 'SolidRender') s:setRender('CircleRender')"},
        {"fade", "s:setFade(0.5) assert(s:getFade() == 0.5)"},
        {"an unknown sheet leaves none", "s:setSprite('NoSuchSheet')"},
        {"no sprite gives nil", "assert(compManager:getSprite(99) == nil)"},
        {"a new sprite is Lua's", "local n = Sprite.new() n:setColor(0, 0, 0, 0) assert(n:getId() == 0)"},
        {"a colour needs four numbers", "s:setColor(1, 2)", "number expected"},
    });
    EXPECT_EQ(sprite->GetColor(), glm::vec4(1.0f, 0.5f, 0.0f, 0.25f));
    EXPECT_EQ(sprite->GetFrame(), 3u);
    EXPECT_EQ(sprite->GetLayer(), 4u);
    EXPECT_EQ(sprite->GetRender(), "CircleRender");
    EXPECT_EQ(sprite->GetFade(), 0.5f);
    EXPECT_EQ(sprite->GetSpriteSource(), nullptr);
}

TEST_F(BindingComponentsTest, SingletonTypesGiveTheEngineInstanceAndGettersTheComponentsFiled)
{
    // One entity holds three components, so each getter can be checked to answer id 6. The
    // component kinds not filed must give nil.
    File(6, new Transform());
    File(6, new AudioEmitter());
    File(6, new Time());
    RunCases({
        {"ComponentManager.new is compManager", "assert(ComponentManager.new() == compManager)"},
        {"AssetLibrary.new is assetLibrary", "assert(AssetLibrary.new() == assetLibrary)"},
        {"InputSystem.new is inputSystem", "assert(InputSystem.new() == inputSystem)"},
        {"CameraSystem.new is cameraSystem", "assert(CameraSystem.new() == cameraSystem)"},
        {"components answer their entity's id",
         "assert(compManager:getTransform(6):getId() == 6 and compManager:getAudio(6):getId() == 6 "
         "and compManager:getTime(6):getId() == 6)"},
        {"missing components are nil",
         "assert(compManager:getPhysics(6) == nil and compManager:getActionList(6) == nil "
         "and compManager:getHealth(6) == nil and compManager:getAttachment(6) == nil "
         "and compManager:getSpawner(6) == nil and compManager:getCollider(6) == nil)"},
        {"getters need an id", "compManager:getTransform('six')", "number expected"},
        {"getters need the manager", "compManager.getTransform(nil, 6)", "ComponentManager expected"},
        {"no renderer was made yet", "assert(#assetLibrary:GetRenderers() == 0)"},
        {"an unknown sheet is nil", "assert(buildSpriteSource('NoSuchSheet') == nil)"},
        {"a new sprite source is Lua's", "assert(SpriteSource.new():getName() ~= nil)"},
        {"the enumeration of UI kinds", "assert(UIType.Object == 0 and UIType.Window == 1 and UIType.Button == 2 "
                                        "and UIType.Text == nil)"},
    });
    // InstanceIfCreated returns the already made manager, matching GetInstance, rather than making
    // a second one.
    EXPECT_EQ(ComponentManager::InstanceIfCreated(), ComponentManager::GetInstance());
}

TEST_F(BindingComponentsTest, AudioEmittersAnswerForSoundsTheyNeverPlayed)
{
    File(6, new AudioEmitter());
    // The emitter has never played "Theme", so its queries answer false and 0 and its setters
    // change nothing. SoundMode exposes its values as numbers, and 2D is reached by string key.
    RunCases({
        {"nothing plays", "a = compManager:getAudio(6) assert(a:isPlaying('Theme') == false)"},
        {"no time remains", "assert(a:getRemainingTime('Theme') == 0)"},
        {"setters of an unknown sound do nothing", "a:setPitch('Theme', 2) a:setMode('Theme', SoundMode.Loop) "
                                                   "a:resetPitch('Theme') a:reset('Theme')"},
        {"a sound name is a string", "a:isPlaying({})", "string expected"},
        {"the sound modes", "assert(SoundMode.Default == 0 and SoundMode.Loop_Off == 1 and SoundMode.Loop == 2 "
                            "and SoundMode['2D'] == 8)"},
    });
}

TEST_F(BindingComponentsTest, EveryColliderIsAColliderToItsScriptAndACopyLoadsItsScriptWhenWhole)
{
    // The keys are listed with collisionScript and constructor first, so the probe's constructor
    // runs before colliderTag and dimensions are read. That is why it logs an empty tag and width
    // 1.
    world.workspace.WriteText("Data/box.json", R"({"boxCollider": {"collisionScript": "probe", "constructor": ["x"],
        "colliderTag": "crate", "dimensions": [2.0, 3.0, 0.0]}})");
    Stream stream("box.json", true);
    ASSERT_TRUE(stream.ReadFile());
    auto* read = new BoxCollider();
    read->Read(stream);
    File(7, read);
    // Read from JSON the constructor runs before the later keys, as the file's order has it.
    EXPECT_EQ(world.Take(), (std::vector<std::string>{"constructor Collider tag= width=1"}));

    // The clone is copied from the fully read collider. Its constructor therefore already sees tag
    // crate and width 2 when it is filed.
    Component* clone = read->Clone();
    clone->SetId(8);
    ComponentManager::GetInstance()->AddComponent(clone);
    EXPECT_EQ(world.Take(), (std::vector<std::string>{"constructor Collider tag=crate width=2"}));

    // onStart of the read collider sees the values that arrived after its constructor ran.
    read->CallOnStart(3);
    EXPECT_EQ(world.Take(), (std::vector<std::string>{"onStart Collider tag=crate width=2"}));

    auto* made = File(9, new CircleCollider());
    // Script names are checked before any load. A missing one reports its cs_ prefixed name to the
    // caller, and a path leaving the folder is refused.
    RunCases({
        {"a script set from Lua", "compManager:getCollider(9):setCollisionScript('probe')"},
        {"its script is an opaque value", "local s = compManager:getCollider(9):getCollisionScript() "
                                          "assert(getmetatable(s) == 'Script' and s.name == nil)"},
        {"a missing script reaches the caller", "compManager:getCollider(9):setCollisionScript('missing')",
         "cs_missing"},
        {"a name outside the folder", "compManager:getCollider(9):setCollisionScript('../probe')", "refused"},
    });
    // The failed loads in the cases above left the 'probe' script attached, so onStart still runs
    // it.
    made->CallOnStart(4);
    EXPECT_EQ(world.Take(), (std::vector<std::string>{"onStart Collider tag= width=-1"}))
        << "the failed load keeps the script that was there";
}

TEST_F(BindingComponentsTest, SpawnerScriptsLoadFromScriptsAndFailuresReachThem)
{
    Spawner* spawner = File(5, new Spawner());
    RunCases({
        {"set from Lua", "compManager:getSpawner(5):setSpawnScript('probe')"},
        {"the script is an opaque value",
         "assert(getmetatable(compManager:getSpawner(5):getSpawnScript()) == 'Script')"},
        {"a missing script reaches the caller", "compManager:getSpawner(5):setSpawnScript('missing')", "ss_missing"},
    });
    // Active, with a limit of -1, the spawner's Tick runs the spawn script's update, which records
    // the spawner's id.
    spawner->SetIsActive(true);
    spawner->SetLimit(-1);
    spawner->Tick(0.5f);
    EXPECT_EQ(world.Take(), (std::vector<std::string>{"update Spawner 5"}));
}

TEST_F(BindingComponentsTest, AnimationsSwitchStateAndStepFromScripts)
{
    // The asset library file defines a "walk" sheet, so switchState("walk", ...) has a source to
    // find.
    world.workspace.WriteText("Data/AssetLibrary.json",
                              R"({"spriteSources": {"walk": {"rows": 1, "cols": 4, "texture": "Data/none.png"}}})");
    Sprite* sprite = File(6, new Sprite());
    Animation* animation = File(6, new Animation());
    // The copy made in Lua gets id 0, and switching its state leaves the filed animation on
    // "walk".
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
    // Deletes the asset library instance if one was made, so the sheet defined above does not
    // carry into later tests.
    delete AssetLibrary::InstanceIfCreated();
}

TEST_F(BindingComponentsTest, EmittersAreSetUpFromScriptsAndLuaCopiesStandAlone)
{
    ParticleEmitter* emitter = File(9, new ParticleEmitter());
    Sprite* other = File(11, new Sprite());
    // The other sprite is blue with CircleRender. setParticleSprite copies that look into the
    // emitter's own sprite, as the renderer check in the script shows.
    other->SetColor(0.0f, 0.0f, 1.0f, 1.0f);
    other->SetRender("CircleRender");
    ASSERT_TRUE(world.Run(R"(
        local e = compManager:getEmitter(9)
        -- Another entity's sprite, whose look the emitter copies into its own.
        e:setParticleSprite(compManager:getSprite(11))
        assert(e:getRenderer() == "CircleRender")
        local own = e:getParticleSprite()
        own:setFade(0.5)
        assert(e:getFade() == 0.5)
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
    // The copy's spawn rate of 9 did not reach the filed emitter, which keeps 4.
    EXPECT_EQ(emitter->GetSpawnRate(), 4) << "the copy made in Lua is its own object";
    EXPECT_EQ(emitter->GetEmitterShape(), 3);
    EXPECT_FLOAT_EQ(emitter->GetLowerParticleDurationVar(), -0.1f);
    EXPECT_EQ(emitter->yDisplacementMax, 3.0f);
    EXPECT_EQ(emitter->lineVelocityY, -1.0f);
    EXPECT_EQ(emitter->GetRenderer(), "CircleRender");
    EXPECT_TRUE(emitter->GetHasDuration());
    // The other sprite is still filed under entity 11, and the emitter holds a distinct sprite of
    // its own.
    EXPECT_EQ(ComponentManager::GetInstance()->Get<Sprite>(11), other) << "the other sprite stays with its entity";
    EXPECT_NE(emitter->GetParticleSprite(), other);

    // Once the emitter is gone, its sprite is an error to use rather than freed memory.
    ASSERT_TRUE(world.Run("kept = compManager:getEmitter(9):getParticleSprite()"));
    ComponentManager::GetInstance()->RemoveEntity(9);
    EXPECT_FALSE(world.Run("kept:setFade(1.0)"));
}

// What a script reaches through a component, or is given as "this", is checked like the component itself: once
// the engine or the collection has deleted its owner, a use is a Lua error instead of a read of freed memory.
TEST_F(BindingComponentsTest, EveryHandleReachedThroughAComponentIsCheckedOnceItsOwnerIsGone)
{
    File(7, new BoxCollider());
    File(8, new CircleCollider());
    auto* health = new Health();
    health->SetScript("probe");
    File(5, health);
    // The health's script is a LuaHookScript, which gives access to the probe's own Lua table.
    const auto& script = dynamic_cast<const LuaHookScript&>(health->GetScript().Get());
    // As a hook that keeps its "this" in a global.
    LuaTable::Globals(world.State()).Set("whoAmI", script.GetScript().GetField("whoAmI"));
    RunCases({
        {"the kinds and the flags of live colliders",
         "circle = compManager:getCollider(8):makeCircle() box = compManager:getCollider(7):makeBox() "
         "body = compManager:getCollider(7):getRigidbody() "
         "circle:setRadius(2) assert(box:getDimensions().x == 1) assert(not body:getIsTrigger()) "
         "collider = compManager:getCollider(8) assert(collider == circle)"},
        {"this of a live health", "assert(whoAmI() == 5)"},
        {"a script-made emitter's sprite and collider's flags",
         "local e = ParticleEmitter.new() sprite = e:getParticleSprite() "
         "flags = CircleCollider.new():getRigidbody() assert(sprite:getColor().w == 1)"},
    });
    // Removing the entities deletes the filed owners. The collection in the next cases deletes the
    // script-made emitter and collider, which hold nothing else.
    ComponentManager::GetInstance()->RemoveEntity(7);
    ComponentManager::GetInstance()->RemoveEntity(8);
    ComponentManager::GetInstance()->RemoveEntity(5);
    RunCases({
        {"the collection", "collectgarbage() collectgarbage()"},
        {"a circle of a removed collider", "circle:setRadius(1)", "deleted by the engine"},
        {"a box of a removed collider", "box:getDimensions()", "deleted by the engine"},
        {"the flags of a removed collider", "body:setIsTrigger(true)", "deleted by the engine"},
        {"this of a removed health", "whoAmI()", "deleted by the engine"},
        {"the sprite of a collected emitter", "sprite:getColor()", "deleted by the engine"},
        {"the flags of a collected collider", "flags:getIsTrigger()", "deleted by the engine"},
        {"a deleted one equals nothing", "assert(collider ~= circle)"},
    });
}
