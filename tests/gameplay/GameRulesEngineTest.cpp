/*
 * Plays the game's scoring, combat and name-entry rules through the whole running engine. SetUp
 * lets the base fixture build the "rules" workspace, copies the source Data folder beside it
 * without replacing the fixture's own files, starts the engine and runs one frame so the score
 * system exists. The tests spawn archetypes with Spawn, drive them with key taps, posted messages
 * or Lua chunks run in the behavior system's state, and advance frames. They then read the results
 * from the score system, from components and from the name field. Frame counts stand for time at
 * 20 ms a frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ComponentManager.h"
#include "core/Engine.h"
#include "core/Entity.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "core/ObjectFactory.h"
#include "core/SceneSystem.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "gameplay/BehaviorSystem.h"
#include "gameplay/Collider.h"
#include "gameplay/Health.h"
#include "gameplay/Physics.h"
#include "scripting/LuaState.h"
#include "support/GameScriptsFixture.h"
#include "support/LuaChunk.h"
#include "support/SdlKeys.h"
#include "ui/ScoreCategory.h"
#include "ui/ScoreSystem.h"
#include "ui/UIObject.h"
#include "ui/UIText.h"

namespace
{
namespace fs = std::filesystem;

// The rules of a run as the game's own scripts and archetypes play them: the whole engine on the "rules" fixture
// (the name field of the name screen) with the rest of the real data folder beside it, 20 ms a frame.
class GameRulesEngineTest : public GameScriptsFixture
{
protected:
    std::string FixtureName() const override { return "rules"; }

    void SetUp() override
    {
        GameScriptsFixture::SetUp();
        const fs::path data = workspace->Root() / "Data";
        // skip_existing keeps any file the fixture already placed in Data over the real one of the
        // same name.
        fs::copy(fs::path(QUARRELWICK_SOURCE_DIR) / "Data", data,
                 fs::copy_options::recursive | fs::copy_options::skip_existing);
        StartEngine();
        ASSERT_TRUE(engine->IsRunning());
        // The score system is looked up only after a frame has run, and the test stops if it still
        // does not exist.
        Frame();
        scores = ScoreSystem::InstanceIfCreated();
        ASSERT_NE(scores, nullptr);
    }

    // An archetype ent_<name>.json placed at (x, y); it joins the scene with the next frame.
    static int Spawn(const std::string& name, float x, float y)
    {
        auto* entity = dynamic_cast<Entity*>(ObjectFactory::GetInstance()->BuildFromFile("entity", "ent_" + name +
                                                                                                         ".json"));
        // EXPECT rather than ASSERT, since gtest allows fatal assertions only in functions that
        // return void; a failed build returns id 0.
        EXPECT_NE(entity, nullptr) << name;
        if (!entity)
            return 0;
        // The position is set before the NewEntity message, so the entity joins the scene already
        // standing at (x, y).
        ComponentManager::GetInstance()->Get<Transform>(entity->GetId())->SetPosition(x, y);
        MessageSystem::PostMessage(new NewEntity(entity));
        return entity->GetId();
    }

    static void Lua(const std::string& code)
    {
        lua_State* lua = BehaviorSystem::InstanceIfCreated()->GetLuaState()->GetState();
        const LuaResult result = RunChunk(lua, code);
        // A fatal failure here returns from Lua only, and the calling test goes on.
        ASSERT_TRUE(result) << result.message;
    }

    // A key held for three frames, as a quick tap is.
    void Tap(SDL_Scancode scancode)
    {
        PushKey(scancode, true);
        Frame(3);
        PushKey(scancode, false);
        // The frame after the release lets the key-up be seen before the next tap.
        Frame();
    }

    int Count(const std::string& key) const
    {
        ScoreCategory* category = scores->FindCategory(key);
        // Returns -1 for a missing category, which sets it apart from a count of 0.
        return category ? category->count : -1;
    }

    // Both helpers assume the entity has the component they read.
    static float Scaler(int id) { return ComponentManager::GetInstance()->Get<Time>(id)->GetScaler(); }

    static bool ColliderOn(int id) { return ComponentManager::GetInstance()->Get<Collider>(id)->GetIsActive(); }

    ScoreSystem* scores = nullptr;
};

TEST_F(GameRulesEngineTest, AKillIsScoredByTheEnemysOwnTimeThenByTheLastDamage)
{
    struct Case
    {
        const char* name;
        float timeScale;
        LastDamageTaken damage;
        const char* category;
        int points;
    };
    const std::vector<Case> cases = {
        {"sword", 1.0f, LastDamageTaken::Basic, "meleeKill", 5},
        {"krono strike", 1.0f, LastDamageTaken::AOE, "aoeKill", 15},
        {"bomber blast", 1.0f, LastDamageTaken::Explosion, "bomberKill", 10},
        {"time stopped beats the krono strike", 0.0f, LastDamageTaken::AOE, "timeStopKill", 10},
        {"time all but stopped", 0.04f, LastDamageTaken::Basic, "timeStopKill", 10},
        {"time slowing", 0.5f, LastDamageTaken::Explosion, "timeSlowKill", 5},
        {"time nearly running again", 0.94f, LastDamageTaken::Basic, "timeSlowKill", 5},
    };
    // Starting at -200 and stepping 60, the seven chasers stand at -200, -140 and so on up to 160,
    // clear of each other.
    int x = -200;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int chaser = Spawn("chaser", static_cast<float>(x), 100.0f);
        x += 60;
        Frame();
        Time* time = ComponentManager::GetInstance()->Get<Time>(chaser);
        ASSERT_NE(time, nullptr);
        // For example, the "time stopped" case gives the chaser a scale of 0, which is then scored
        // as timeStopKill for 10, not as aoeKill for 15 as its AOE damage alone would be.
        time->scaler = c.timeScale;
        time->target = c.timeScale;
        time->start = c.timeScale;
        ComponentManager::GetInstance()->Get<Health>(chaser)->SetLastDamageTaken(c.damage);
        const int before = Count(c.category);
        const int scoreBefore = scores->score;
        const float multiplier = scores->multiplier;
        // With the multiplier held at 1, the score difference is the category's base points; the
        // saved value is put back after.
        scores->multiplier = 1.0f;
        // The 3 points of damage bring the chaser's health to zero; two frames carry the message
        // through to the kill and the score.
        MessageSystem::PostMessage(new ChangeHealth(-3, chaser));
        Frame(2);
        EXPECT_EQ(Count(c.category), before + 1);
        EXPECT_EQ(scores->score - scoreBefore, c.points);
        scores->multiplier = multiplier;
        // A further 0.4 s lets the dead chaser leave the scene before the next case.
        Frame(20);
        EXPECT_EQ(SceneSystem::GetInstance()->GetEntity(chaser), nullptr) << "the dead enemy is removed";
    }
}

TEST_F(GameRulesEngineTest, AHitOnWickResetsTheComboMultiplier)
{
    const int wick = Spawn("Player", 0.0f, 0.0f);
    Frame();
    // Four kills bring the multiplier to 1.4.
    for (int i = 0; i < 4; ++i)
        MessageSystem::PostMessage(new AddScore("meleeKill"));
    Frame();
    EXPECT_NEAR(ScoreSystem::GetScoreMultiplier(), 1.4f, 1e-4f);

    ComponentManager::GetInstance()->Get<Health>(wick)->SetLastDamageTaken(LastDamageTaken::Basic);
    // One point of damage takes Wick from 5 to 4 hearts, and the multiplier falls back to 1.0.
    MessageSystem::PostMessage(new ChangeHealth(-1, wick));
    Frame(2);
    EXPECT_EQ(ComponentManager::GetInstance()->Get<Health>(wick)->GetHealth(), 4);
    EXPECT_FLOAT_EQ(ScoreSystem::GetScoreMultiplier(), 1.0f);
    const int score = scores->score;
    MessageSystem::PostMessage(new AddScore("meleeKill"));
    Frame();
    // A meleeKill at x1 is worth its base of 5.
    EXPECT_EQ(scores->score - score, 5) << "the next kill counts from x1 again";
}

TEST_F(GameRulesEngineTest, TimeStopHoldsEnemiesStillForThreeSecondsThenTheyRecover)
{
    Spawn("Player", 0.0f, 0.0f);
    const int chaser = Spawn("chaser", 200.0f, 0.0f);
    Frame();
    // Space is held for one frame only.
    PushKey(SDL_SCANCODE_SPACE, true);
    Frame();
    PushKey(SDL_SCANCODE_SPACE, false);

    // Seconds from the key on: when the chaser first stood still and when it first moved again.
    float stopped = -1.0f;
    float moving = -1.0f;
    float recovered = -1.0f;
    // At most 250 frames, that is 5 s; the loop ends as soon as the chaser has recovered.
    for (int frame = 1; frame <= 250 && recovered < 0.0f; ++frame)
    {
        Frame();
        // Frame 1 is 0.02 s, so a scaler that first rises above 0.05 on frame 150 gives moving =
        // 3.0 s.
        const float seconds = 0.02f * static_cast<float>(frame);
        const float scale = Scaler(chaser);
        if (stopped < 0.0f && scale <= 0.05f)
            stopped = seconds;
        if (stopped >= 0.0f && moving < 0.0f && scale > 0.05f)
            moving = seconds;
        // A scaler of 0.95 or more counts as recovered, but only after the chaser has moved again.
        if (moving >= 0.0f && scale >= 0.95f)
            recovered = seconds;
    }
    ASSERT_GE(stopped, 0.0f) << "time never stopped";
    EXPECT_LE(stopped, 0.3f);
    ASSERT_GE(moving, 0.0f) << "time never ran again";
    EXPECT_NEAR(moving, 3.0f, 0.1f) << "the stop lasts 3 s";
    ASSERT_GE(recovered, 0.0f);
    EXPECT_GT(recovered - moving, 0.3f) << "then a slow-down while time speeds up again";
    EXPECT_LT(recovered - moving, 1.0f);
}

TEST_F(GameRulesEngineTest, WickCannotBeTouchedForAQuarterSecondOfEveryDash)
{
    const int wick = Spawn("Player", 0.0f, 0.0f);
    Frame();
    ASSERT_TRUE(ColliderOn(wick));
    PushKey(SDL_SCANCODE_LSHIFT, true);
    Frame();
    PushKey(SDL_SCANCODE_LSHIFT, false);
    // Frames of 20 ms: the collider goes off as the dash begins, stays off through 0.24 s and is on by 0.3 s.
    std::vector<bool> on;
    for (int frame = 0; frame < 24; ++frame)
    {
        // Index 0 is read before any frame runs, and each index after it is 20 ms later.
        on.push_back(ColliderOn(wick));
        Frame();
    }
    const auto first = std::find(on.begin(), on.end(), false);
    ASSERT_NE(first, on.end()) << "the dash never made Wick untouchable";
    const int began = static_cast<int>(first - on.begin());
    EXPECT_LE(began, 3);
    // Twelve frames from the start, that is 0 to 220 ms, must all be off; began is at most 3, so
    // began + 15 stays inside the 24 readings.
    for (int frame = began; frame <= began + 11; ++frame)
        EXPECT_FALSE(on[frame]) << "touchable " << 20 * (frame - began) << " ms into the dash";
    EXPECT_TRUE(on[began + 15]) << "still untouchable 300 ms after the dash began";
}

TEST_F(GameRulesEngineTest, ASwordSwatBackOfARangersShotScoresThirty)
{
    const int wick = Spawn("Player", 0.0f, 0.0f);
    const int bullet = Spawn("bullet", 40.0f, 0.0f);
    Frame();
    // At 120 units a second toward Wick at the origin, five frames bring the bullet 12 units
    // closer before the swing.
    ComponentManager::GetInstance()->Get<Physics>(bullet)->SetVelocity(glm::vec4(-120.0f, 0.0f, 0.0f, 0.0f));
    Frame(5);
    // Wick swings to his right, where the shot comes from.
    Lua("local C = dofile('./Data/script/qw_combat.lua') "
        "local id = getEntityId('Player') "
        "local s = C.state(id) s.aimX, s.aimY = 1, 0 "
        "local list = compManager:getActionList(id) list:pushBack(Action.playerAttack(list))");
    Frame(10);
    // The score starts from zero in this test, so one deflection must give exactly 30.
    EXPECT_EQ(Count("bulletDeflect"), 1);
    EXPECT_EQ(scores->score, 30);
    ASSERT_NE(ComponentManager::GetInstance()->Get<Collider>(bullet), nullptr);
    EXPECT_EQ(ComponentManager::GetInstance()->Get<Collider>(bullet)->GetColliderTag(), "playerBullet");
    // 1.5 times 120 is 180; above 170 allows for rounding.
    EXPECT_GT(ComponentManager::GetInstance()->Get<Physics>(bullet)->GetVelocity().x, 170.0f)
        << "sent back at 1.5 times its speed";
    // Wick still has the 5 hearts he started with, so the shot never hit him.
    EXPECT_EQ(ComponentManager::GetInstance()->Get<Health>(wick)->GetHealth(), 5);
}

// The text of the name field (the first child of the first child of "Selection") without its blinking cursor.
std::string NameField()
{
    const int id = SceneSystem::GetInstance()->GetEntityId("Selection");
    const UIObject* root = ComponentManager::GetInstance()->Get<UIObject>(id);
    const UIObject* window = root ? root->GetChild(0) : nullptr;
    auto* text = dynamic_cast<UIText*>(window ? window->GetChild(0) : nullptr);
    // Missing pieces give a text no case expects, so the comparison fails instead of dereferencing
    // null.
    if (!text)
        return "(no name text)";
    std::string shown = text->GetText();
    // Only one trailing '|' is removed, which is the cursor; a typed '|' before it stays.
    if (!shown.empty() && shown.back() == '|')
        shown.pop_back();
    return shown;
}

TEST_F(GameRulesEngineTest, TheNameTakesTwelveCharactersAndBackspaceTakesTheLastAway)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> typed; // "\b" stands for the Backspace key
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"a short name", {"W", "i", "c", "k"}, "Wick"},
        {"twelve fit", {"T", "a", "l", "l", "o", "w", "-", "W", "i", "c", "k", "!"}, "Tallow-Wick!"},
        {"the thirteenth is dropped",
         {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N"},
         "ABCDEFGHIJKL"},
        {"backspace, then room again",
         {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "\b", "\b", "x", "y", "z"},
         "ABCDEFGHIJxy"},
        {"backspace on an empty field", {"\b", "\b", "Q"}, "Q"},
        {"all typed away", {"a", "b", "\b", "\b"}, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Fourteen backspaces clear even a full twelve-character field before each case.
        for (int i = 0; i < 14; ++i)
            Tap(SDL_SCANCODE_BACKSPACE);
        ASSERT_EQ(NameField(), "");
        for (const std::string& key : c.typed)
        {
            if (key == "\b")
                Tap(SDL_SCANCODE_BACKSPACE);
            else
                PushText(key);
            // A frame after each key lets the field take it before the next one.
            Frame();
        }
        // In the "backspace, then room again" case, 12 letters less 2 leave 10; "x" and "y" fill
        // the field back to 12, and "z" is dropped.
        Frame(2);
        EXPECT_EQ(NameField(), c.shown);
    }
}
} // namespace
