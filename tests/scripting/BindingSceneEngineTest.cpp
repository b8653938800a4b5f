#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <glm/vec3.hpp>

#include "core/ComponentManager.h"
#include "core/Entity.h"
#include "core/EntityContainer.h"
#include "core/Scene.h"
#include "core/SceneSystem.h"
#include "core/TimeSystem.h"
#include "core/Transform.h"
#include "gameplay/BehaviorSystem.h"
#include "graphics/BackgroundSystem.h"
#include "graphics/CameraSystem.h"
#include "scripting/LuaBox.h"
#include "scripting/LuaCall.h"
#include "scripting/LuaState.h"
#include "support/EngineFixture.h"
#include "support/LuaChunk.h"
#include "support/ScriptCases.h"

namespace
{
namespace fs = std::filesystem;

// The whole engine on the "bindings" scene: Player, three enemies stored ranger, bomber, chaser, and Grunt, whose
// health runs the game's own hs_default. Scripts run in the engine's Lua state between frames.
class BindingSceneEngineTest : public EngineFixture
{
protected:
    std::string FixtureName() const override { return "bindings"; }

    void SetUp() override
    {
        EngineFixture::SetUp();
        fs::copy_file(fs::path(QUARRELWICK_SOURCE_DIR) / "Data" / "script" / "hs_default.lua",
                      workspace->Root() / "Data" / "script" / "hs_default.lua");
        TimeSystem::SetClock([this]() { return ticks; });
        StartEngine();
        Frame();
    }

    void TearDown() override
    {
        EngineFixture::TearDown();
        TimeSystem::SetClock(nullptr);
    }

    void Frame(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            ticks += 16;
            Step();
        }
    }

    lua_State* State() const { return BehaviorSystem::GetInstance()->GetLuaState()->GetState(); }
    LuaResult Run(const std::string& code) const { return RunChunk(State(), code); }

    void RunCases(const std::vector<ScriptCase>& cases) const { RunScriptCases(State(), cases); }

    template <class T> T Global(const char* name) const
    {
        lua_getglobal(State(), name);
        return LuaRef::Pop(State()).As<T>();
    }

    // Entities of the active scene with that base name, not counting those already flagged destroyed.
    static int Count(const std::string& baseName)
    {
        const auto& entities = SceneSystem::GetInstance()->GetActiveScene()->GetEntities().entities;
        return static_cast<int>(std::count_if(entities.begin(), entities.end(),
                                              [&](const Entity* e)
                                              { return e->GetBaseName() == baseName && !e->IsDestroyed(); }));
    }

    std::uint64_t ticks = 0;
};
} // namespace

TEST_F(BindingSceneEngineTest, ScriptsFindTheEntitiesAndScenesLoadedFromTheSceneFile)
{
    const int player = SceneSystem::GetInstance()->GetEntityId("Player");
    ASSERT_NE(player, 0);
    RunCases({
        {"getEntityId", "player = getEntityId('Player') assert(player > 0 and getEntityId('Nobody') == 0)"},
        {"getEntityByName", "assert(Scene.getEntityByName('Player'):getId() == player)"},
        {"getEntity", "assert(Scene.getEntity(player) == Scene.getEntityByName('Player'))"},
        {"getEntityName", "assert(Scene.getEntityName(player) == 'Player#' .. player)"},
        {"getEntityNameNoID", "assert(Scene.getEntityNameNoID(player) == 'Player')"},
        {"names of unknown ids", "assert(Scene.getEntityName(99999) == '' and Scene.getEntityNameNoID(99999) == '')"},
        {"an unknown id", "assert(Scene.getEntity(99999) == nil and Scene.getEntityByName('Nobody') == nil)"},
        {"findEnemy prefers a chaser", "assert(Scene.findEnemy() == Scene.getEntityByName('chaser'))"},
        {"the base scene's count", "assert(Scene.getSceneEntityNum() == 5)"},
        {"the entity list in container order",
         "local list = Scene.getEntityList() assert(#list == 5 and list[1] == Scene.getEntityByName('Player') "
         "and list[2] == Scene.getEntityByName('ranger'))"},
        {"the container is opaque",
         "assert(Scene.getEntityContainer() ~= nil and Scene.getEntityContainer().entities == nil)"},
        {"scenes", "assert(getActiveScene() ~= nil and getScene('SplashScreen') == getActiveScene() "
                   "and getScene('Nothing') == nil)"},
        {"a scene has no members", "getActiveScene():getName()", "getName"},
        {"an id is a number", "Scene.getEntity({})", "number expected"},
        {"components of a scene entity", "assert(compManager:getTransform(player):getPosition().x == 0)"},
        {"the world under the view's corner", "corner = getWorldCoord() assert(corner.z == 0)"},
    });
}

TEST_F(BindingSceneEngineTest, TheWorldCoordinateIsTheBackgroundsCornerOfTheView)
{
    ASSERT_TRUE(Run("corner = getWorldCoord()"));
    const glm::vec3 corner = Global<glm::vec3>("corner");
    const glm::vec2 expected = BackgroundSystem::ScreenToWorld();
    EXPECT_EQ(corner, glm::vec3(expected.x, expected.y, 0.0f));
    // Below and left of the camera's own position.
    const glm::vec3 camera = CameraSystem::GetInstance()->GetPosition();
    EXPECT_LT(corner.x, camera.x);
    EXPECT_LT(corner.y, camera.y);
}

TEST_F(BindingSceneEngineTest, AnEntityItsSceneDeletedGivesAnErrorAndFindEnemyMovesOn)
{
    ASSERT_TRUE(Run("chaser = Scene.findEnemy() chaserTransform = compManager:getTransform(chaser:getId()) "
                    "chaser:destroy() assert(chaser:isDestroyed())"));
    Frame(2);
    RunCases({
        {"the deleted entity", "chaser:getId()", "deleted by the engine"},
        {"its deleted component", "chaserTransform:getPosition()", "deleted by the engine"},
        {"a bomber comes next", "assert(Scene.findEnemy() == Scene.getEntityByName('bomber'))"},
        {"the count went down", "assert(Scene.getSceneEntityNum() == 4)"},
    });
}

TEST_F(BindingSceneEngineTest, AnEntityBuiltFromItsArchetypeJoinsTheActiveSceneAndKeepsItsHandle)
{
    ASSERT_TRUE(Run(R"(
        spark = factory.entityBuild("ent_Spark.json")
        queueMessage(Message.NewEntity(spark), 0)
        sparkId = spark:getId()
        compManager:getTransform(sparkId):setPosition(7, 8)
        queueMessage(Message.NewEntity(Entity.new()), 0)
    )"));
    Frame();
    const int id = Global<int>("sparkId");
    Entity* spark = SceneSystem::GetInstance()->GetEntity(id);
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->GetBaseName(), "Spark");
    EXPECT_EQ(ComponentManager::GetInstance()->Get<Transform>(id)->GetPosition().x, 7.0f);
    EXPECT_EQ(Count("Spark"), 1);
    EXPECT_EQ(SceneSystem::GetInstance()->GetActiveScene()->GetEntities().entities.size(), 7u);
    RunCases({
        {"the handle still names the entity", "assert(spark:getId() == sparkId and Scene.getEntity(sparkId) == spark)"},
        {"a second hand-over", "Message.NewEntity(spark)", "cannot be handed over"},
        {"a scene entity cannot be handed over", "Message.NewEntity(Scene.getEntityByName('Player'))",
         "cannot be handed over"},
        {"only entities", "Message.NewEntity(compManager)", "Entity expected"},
    });
}

TEST_F(BindingSceneEngineTest, TheDefaultHealthScriptDestroysItsEntityWhenItsHealthRunsOut)
{
    ASSERT_NE(SceneSystem::GetInstance()->GetEntityId("Grunt"), 0);
    ASSERT_TRUE(Run("postMessage(Message.ChangeHealth(-1, getEntityId('Grunt')))"));
    Frame(3);
    EXPECT_EQ(SceneSystem::GetInstance()->GetEntityId("Grunt"), 0);
    for (const std::string& line : TraceLines())
        EXPECT_EQ(line.find("Error"), std::string::npos) << line;
}

TEST_F(BindingSceneEngineTest, InputQueriesFollowInjectedEvents)
{
    const auto key = [](bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = SDL_SCANCODE_SPACE;
        event.key.keysym.sym = SDLK_SPACE;
        SDL_PushEvent(&event);
    };
    ASSERT_TRUE(Run("assert(not inputSystem:isPressed(Scancode.Space) and Scancode.Space == 44)"));
    key(true);
    Frame();
    ASSERT_TRUE(Run("assert(inputSystem:isPressed(Scancode.Space))"));
    key(false);
    Frame();
    ASSERT_TRUE(Run("assert(not inputSystem:isPressed(Scancode.Space))"));
    RunCases({
        {"the key-queue functions are globals",
         "assert(inputSystem.isKeyQueueEmpty == nil and isKeyQueueEmpty() ~= nil)"},
        {"getMouseScreen is a vec3", "local m = inputSystem:getMouseScreen() assert(m.z == 0)"},
        {"a scancode is a number", "inputSystem:isPressed('space')", "number expected"},
        {"a nil receiver", "inputSystem.isPressed(nil, 44)", "InputSystem expected"},
    });

    // With the cursor at the centre of the view, the world point is the camera's own position.
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = width / 2;
    motion.motion.y = height / 2;
    SDL_PushEvent(&motion);
    Frame();
    ASSERT_TRUE(Run("world = inputSystem:getMouseWorld()"));
    const glm::vec3 world = Global<glm::vec3>("world");
    const glm::vec3 camera = CameraSystem::GetInstance()->GetPosition();
    EXPECT_NEAR(world.x, camera.x, 0.5f);
    EXPECT_NEAR(world.y, camera.y, 0.5f);
    EXPECT_EQ(world.z, 0.0f);
}

TEST_F(BindingSceneEngineTest, CameraZoomIsSetFromScripts)
{
    Frame(2);
    const float dt = TimeSystem::GetFrameTime()->dt;
    ASSERT_GT(dt, 0.0f);
    // The amount is a speed: the zoom moves by it times the unscaled frame time.
    ASSERT_TRUE(Run("cameraSystem:setZoom(-100)"));
    EXPECT_FLOAT_EQ(CameraSystem::GetInstance()->GetZoom(), CameraSystem::DefaultZoom + 100.0f * dt);
    ASSERT_TRUE(Run("cameraSystem:resetZoom()"));
    EXPECT_EQ(CameraSystem::GetInstance()->GetZoom(), CameraSystem::DefaultZoom);
    EXPECT_FALSE(Run("cameraSystem:setZoom('far')"));
}

// A scripted keeper makes objects of all three ownership kinds every frame while the behaviour system collects
// garbage every frame; AddressSanitizer and the leak check see every object freed exactly once.
TEST_F(BindingSceneEngineTest, ThreeOwnershipKindsSurviveTheCollectionEveryFrame)
{
    ASSERT_TRUE(Run("queueMessage(Message.NewEntity(factory.entityBuild('ent_Keeper.json')), 0)"));
    Frame(30);
    const int keeper = SceneSystem::GetInstance()->GetEntityId("Keeper");
    ASSERT_NE(keeper, 0);
    EXPECT_EQ(ComponentManager::GetInstance()->Get<Transform>(keeper)->GetPosition().x, 20.0f)
        << "the keeper ran its twenty frames";
    // The last two clones (the older ones were destroyed and deleted), the copy of the first clone, and the new
    // entity.
    EXPECT_EQ(Count("Spark"), 3);
    EXPECT_EQ(Count("Entity"), 1);
    for (const std::string& line : TraceLines())
        EXPECT_EQ(line.find("Error"), std::string::npos) << line;
}

// The behaviour system's collection is a generational step with a full cycle every few frames: what Lua drops
// goes within that many frames, whether it was dropped young or after living long enough to grow old.
TEST_F(BindingSceneEngineTest, WhatLuaDropsIsCollectedWithinAFewFrames)
{
    ASSERT_TRUE(
        Run("collected = {} "
            "local function tracked(name) return setmetatable({}, {__gc = function() collected[name] = true end}) end "
            "young = tracked('young') old = tracked('old') young = nil"));
    Frame(LuaState::kFullCollectionFrames);
    EXPECT_TRUE(Run("assert(collected.young and not collected.old)"));
    // Ten more frames of life make it old before it is dropped.
    Frame(10);
    ASSERT_TRUE(Run("old = nil"));
    Frame(LuaState::kFullCollectionFrames);
    EXPECT_TRUE(Run("assert(collected.old)"));
}

// No script finalizer here, so only the engine objects Lua owns keep the full cycle running: one that grew old
// before the script dropped it is still destroyed within a few frames.
TEST_F(BindingSceneEngineTest, EngineObjectsLuaOwnsAreDestroyedWithinAFewFramesOfBeingDropped)
{
    const int before = LuaOwnedObjectCount();
    ASSERT_TRUE(Run("kept = Transform.new() copy = Transform.new(kept) position = vec2(1, 2)"));
    // The vector's destructor does nothing, so it is not counted.
    EXPECT_EQ(LuaOwnedObjectCount(), before + 2);
    Frame(10);
    EXPECT_EQ(LuaOwnedObjectCount(), before + 2);
    ASSERT_TRUE(Run("kept = nil copy = nil"));
    Frame(LuaState::kFullCollectionFrames);
    EXPECT_EQ(LuaOwnedObjectCount(), before);
}

TEST_F(BindingSceneEngineTest, EntitiesAnswerTheirMembersAndNewOnesJoinASceneOnlyWhenHandedOver)
{
    RunCases({
        {"the run-time name", "player = Scene.getEntityByName('Player') "
                              "assert(player:getName() == 'Player#' .. player:getId())"},
        {"components answer the entity's id",
         "assert(compManager:getTransform(player:getId()):getId() == player:getId())"},
        {"setName renames", "local grunt = Scene.getEntityByName('Grunt') grunt:setName('Brute') "
                            "assert(getEntityId('Brute') == grunt:getId())"},
        {"a new entity is nobody's", "fresh = Entity.new() assert(fresh:getId() > 0 and not fresh:isDestroyed())"},
        {"a copy clones the components under a new id",
         "copy = Entity.new(player) assert(copy:getId() ~= player:getId() "
         "and compManager:getTransform(copy:getId()) ~= nil)"},
        {"handing both to the scene",
         "queueMessage(Message.NewEntity(fresh), 0) queueMessage(Message.NewEntity(copy), 0)"},
        {"a copy needs an entity", "Entity.new(compManager)", "no overload of"},
        {"a nil receiver", "player.getId(nil)", "Entity expected"},
    });
    ASSERT_TRUE(Run("collectgarbage() collectgarbage()"));
    Frame();
    EXPECT_EQ(Count("Player"), 2);
    EXPECT_EQ(Count("Entity"), 1);
    RunCases({
        {"both are in the scene",
         "assert(Scene.getEntity(fresh:getId()) == fresh and Scene.getEntity(copy:getId()) == copy)"},
        {"destroy flags the entity", "copy:destroy() assert(copy:isDestroyed())"},
    });
    Frame();
    EXPECT_EQ(Count("Player"), 1);
}

// A scripted owner makes Lua-owned entities every frame and collects fully at the end of each: those it drops go
// with their components, those it hands to the scene are the scene's alone. AddressSanitizer and the leak check
// see every entity and component deleted exactly once.
TEST_F(BindingSceneEngineTest, EntitiesLuaOwnsGoWithTheCollectionUnlessHandedToAScene)
{
    const int owned = LuaOwnedObjectCount();
    ASSERT_TRUE(Run("queueMessage(Message.NewEntity(factory.entityBuild('ent_Owner.json')), 0)"));
    Frame();
    const int owner = SceneSystem::GetInstance()->GetEntityId("Owner");
    ASSERT_NE(owner, 0);
    const int first = Entity::LastId();
    Frame(25);
    for (const std::string& line : TraceLines())
        EXPECT_EQ(line.find("Error"), std::string::npos) << line;

    // Twenty frames of four dropped entities and one handed over (the first may have run before the count
    // began); of those handed over, the scene deleted all but the last two.
    ASSERT_GE(Entity::LastId() - first, 19 * 5);
    int existing = 0;
    for (int id = first + 1; id <= Entity::LastId(); ++id)
    {
        if (Entity::Exists(id))
        {
            ++existing;
            EXPECT_NE(SceneSystem::GetInstance()->GetEntity(id), nullptr) << "entity " << id << " is in no scene";
        }
        else
            EXPECT_TRUE(ComponentManager::GetInstance()->GetComponents(id).empty())
                << "entity " << id << " left its components";
    }
    EXPECT_EQ(existing, 2);
    EXPECT_EQ(Count("Grunt"), 3);
    EXPECT_EQ(LuaOwnedObjectCount(), owned);
}

// Handed over, the script's value stays a reference to the entity while it exists, and a use after the scene
// deleted it is an error; collecting the value leaves the entity to its scene either way.
TEST_F(BindingSceneEngineTest, AHandedOverEntityIsAReferenceUntilItsSceneDeletesIt)
{
    const int owned = LuaOwnedObjectCount();
    ASSERT_TRUE(Run("gone = Entity.new(Scene.getEntityByName('Grunt')) kept = Entity.new() "
                    "queueMessage(Message.NewEntity(gone), 0) queueMessage(Message.NewEntity(kept), 0)"));
    EXPECT_EQ(LuaOwnedObjectCount(), owned) << "handed over, the entities are no longer Lua's";
    Frame();
    RunCases({
        {"the handles reach the scene's entities",
         "assert(Scene.getEntity(gone:getId()) == gone and Scene.getEntity(kept:getId()) == kept)"},
        {"a second hand-over", "Message.NewEntity(gone)", "already handed over"},
        {"destroying through the handle", "gone:destroy()"},
    });
    Frame(2);
    RunCases({
        {"once the scene deleted it", "gone:getId()", "deleted by the engine"},
        {"dropping both", "keptId = kept:getId() gone = nil kept = nil collectgarbage() collectgarbage()"},
    });
    Frame();
    EXPECT_EQ(Count("Grunt"), 1);
    EXPECT_EQ(Count("Entity"), 1) << "the collection left the scene's entity alone";
}
