/*
 * Tests the spawner component. It covers where a point just outside the visible view lands for a
 * given camera, zoom and random value, and how the limit switches a spawner off before its script
 * runs. It also covers how the entity-type list is edited, what reading, copying and writing keep,
 * and how the spawn system scales each spawner's frame by its entity's time scaler. Script
 * activity is observed through the world's log, whose lines carry an entity id, the event and its
 * value. Each test therefore clears the log after setup and compares only the lines it expects.
 */
#include <algorithm>
#include <cmath>
#include <ostream>

#include <gtest/gtest.h>

#include "core/Time.h"
#include "gameplay/SpawnSystem.h"
#include "gameplay/Spawner.h"
#include "support/CaseName.h"
#include "support/GameplayWorld.h"
#include "support/JsonIo.h"

namespace
{
// One screen-edge case: the camera centre, the zoom that gives the view's half height, the random
// value that picks the angle, and the point expected back within 2e-3.
struct RingCase
{
    // Text that PrintTo shows for the case in failure output.
    const char* what;
    glm::vec2 camera;
    float zoom;
    int randomValue;
    glm::vec2 expected;
};

// Half sizes w = zoom x 16/9 and h = zoom; the point lies 50 beyond the first edge line crossed.
const RingCase kRing[] = {
    // Angle 0: the right edge at x = 240, plus 50.
    {.what = "angle zero takes the right edge",
     .camera = {0, 0},
     .zoom = 135.0f,
     .randomValue = 0,
     .expected = {290, 0}},
    {.what = "the view follows the camera",
     .camera = {100, -20},
     .zoom = 100.0f,
     .randomValue = 0,
     .expected = {100 + 177.77778f + 50, -20}},
    // 8192 / 91.01945 = 90.0027 degrees: the top edge at 135, r = 135 / sin a + 50 = 185.
    {.what = "straight up takes the top edge",
     .camera = {0, 0},
     .zoom = 135.0f,
     .randomValue = 8192,
     .expected = {-0.008842f, 185.0f}},
    // 4096 / 91.01945 = 45.0014 degrees: the top line is crossed first, r = 135 / 0.707123 + 50 = 240.914.
    {.what = "the diagonal crosses the top line first",
     .camera = {0, 0},
     .zoom = 135.0f,
     .randomValue = 4096,
     .expected = {170.348f, 170.356f}},
    // 16384 / 91.01945 = 180.0055 degrees: the left edge at x = -240.
    {.what = "straight left takes the left edge",
     .camera = {0, 0},
     .zoom = 135.0f,
     .randomValue = 16384,
     .expected = {-290.0f, -0.027721f}},
};

// gtest finds this overload by argument-dependent lookup and uses it to print a failing parameter,
// so failures show the case's text rather than its raw bytes.
void PrintTo(const RingCase& row, std::ostream* out)
{
    *out << row.what;
}

// Empty fixture; it only binds the parameter type that TEST_P and GetParam use.
class SpawnerRingTest : public ::testing::TestWithParam<RingCase>
{
};
} // namespace

TEST_P(SpawnerRingTest, OutsideScreenPointLiesBeyondTheFirstEdgeCrossed)
{
    const RingCase& c = GetParam();
    float x = 0.0f;
    float y = 0.0f;
    // The point comes back through x and y, and success through the return value; the assertion
    // stops the case before the zero starting values could be compared.
    ASSERT_TRUE(Spawner::OutsideScreenPoint(c.camera.x, c.camera.y, c.zoom, c.randomValue, x, y));
    // The tolerance absorbs float error from the trigonometry, such as the near-vertical case
    // giving x = -0.008842 rather than 0.
    EXPECT_NEAR(x, c.expected.x, 2e-3f);
    EXPECT_NEAR(y, c.expected.y, 2e-3f);
}

INSTANTIATE_TEST_SUITE_P(Angles, SpawnerRingTest, ::testing::ValuesIn(kRing), CaseName());

TEST(SpawnerTest, LimitSwitchesOffBeforeTheScriptRuns)
{
    GameplayWorld world;
    // Left with its default limit, which the expectation below shows behaves as 0.
    auto* capped = new Spawner();
    capped->SetSpawnScript("waves");
    capped->SetIsActive(true);
    const int cappedId = world.Add(0, 0, {capped});
    auto* endless = new Spawner();
    endless->SetSpawnScript("waves");
    // -1 is the only value meaning no cap, so this spawner keeps running.
    endless->SetLimit(-1);
    endless->SetIsActive(true);
    const int endlessId = world.Add(0, 0, {endless});
    // Drops lines written while the spawners were being added, so only what Tick produces is
    // compared.
    world.log.clear();

    capped->Tick(0.5f);
    endless->Tick(0.5f);
    EXPECT_FALSE(capped->GetIsActive()) << "limit 0 stops at the first update";
    EXPECT_TRUE(endless->GetIsActive());
    // Only the endless spawner's script logged an update, with the 0.5 frame, so the capped
    // spawner switched off before its script was reached.
    EXPECT_EQ(world.log, std::vector<std::string>{std::to_string(endlessId) + " update 0.500000"});
    (void)cappedId;

    // Switched off stays off: no update even after the limit is raised.
    capped->SetLimit(5);
    // A log that still holds one line shows the deactivated spawner ran no script, even with its
    // limit raised to 5.
    capped->Tick(0.5f);
    EXPECT_EQ(world.log.size(), 1u);
}

// Only -1 means no cap: a spawner read with a limit below it keeps switching itself off at its first update, as
// before, and now says so when it is read, naming its file and the value.
TEST(SpawnerTest, ALimitBelowMinusOneIsTracedWhenReadAndStillSwitchesTheSpawnerOff)
{
    GameplayWorld world;
    TraceCapture trace(*world.workspace);
    auto* spawner = new Spawner();
    // The trace line expected below names input.json, the file this inline text is read as.
    auto stream = json_io::Load(*world.workspace, R"({"spawner": {"limit": -5, "isActive": true}})");
    spawner->Read(*stream);
    world.Add(0, 0, {spawner});
    world.log.clear();
    spawner->Tick(0.5f);
    EXPECT_FALSE(spawner->GetIsActive());
    // An empty log shows the script never ran, so -5 behaves like limit 0.
    EXPECT_TRUE(world.log.empty());
    const std::vector<std::string> lines = trace.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "input.json: spawner limit -5 is below -1 (no cap); the spawner switches itself off at its "
                        "first update"),
              lines.end());
}

TEST(SpawnerTest, PruneDropsDeadIdsInOrderAndListEditsFollowTheRules)
{
    Spawner spawner;
    for (const char* name : {"bat", "bat", "rat"})
        spawner.AddEntityType(name);
    // Adding bat twice and removing it once leaves only rat, so RemoveEntityType drops every
    // matching entry.
    spawner.RemoveEntityType("bat");
    EXPECT_EQ(spawner.GetEntityTypes(), std::vector<std::string>{"rat"});

    Spawner list;
    for (const char* name : {"a", "b", "c"})
        list.AddEntityType(name);
    // An empty name at index 1 removes that entry instead of storing blank text: b goes, leaving a
    // and c.
    list.SetEntityType("", 1);
    EXPECT_EQ(list.GetEntityTypes(), (std::vector<std::string>{"a", "c"}));
    list.SetEntityType("z", 1);
    // Index 1 is replaced by z, but index 2 equals the size and RemoveEntity(-1) has a negative
    // index, so those two calls leave the list at a, z.
    list.SetEntityType("y", 2);
    list.RemoveEntity(-1);
    EXPECT_EQ(list.GetEntityTypes(), (std::vector<std::string>{"a", "z"}));
    EXPECT_EQ(list.GetEntitySize(), 2);

    // Out of range: no build, no trace, nothing counted.
    list.Spawn(5);
    EXPECT_EQ(list.GetTotalSpawned(), 0);
}

TEST(SpawnerTest, ReadsItsKeysAndLoadsTheDefaultScript)
{
    GameplayWorld world;
    Spawner spawner;
    auto stream = json_io::Load(*world.workspace, R"({"spawner": {"limit": 3, "spawnDelay": 1.5,
        "isActive": true, "entityTypes": ["chaser", "", "bomber"]}})");
    spawner.Read(*stream);
    EXPECT_EQ(spawner.GetLimit(), 3);
    EXPECT_EQ(spawner.GetDelay(), 1.5f);
    EXPECT_TRUE(spawner.GetIsActive());
    // The empty string in entityTypes is skipped on read; with no script key given, Read loads
    // ss_default.
    EXPECT_EQ(spawner.GetEntityTypes(), (std::vector<std::string>{"chaser", "bomber"}));
    EXPECT_EQ(spawner.GetScript().GetName(), "ss_default");

    spawner.SetCounter(4.0f);
    world.log.clear();
    // The copy keeps limit and types, but its counter starts at 0 rather than the 4 set above, and
    // it loads its own script, logging one load line under id 0.
    Spawner copy(spawner);
    EXPECT_EQ(copy.GetLimit(), 3);
    EXPECT_EQ(copy.GetCounter(), 0.0f);
    EXPECT_EQ(copy.GetEntityTypes(), spawner.GetEntityTypes());
    EXPECT_EQ(world.log, std::vector<std::string>{"0 load ss_default"});

    // The written keys come in the order limit, spawnDelay, isActive, entityTypes, script, and the
    // script name is written as default, without the ss_ prefix that GetName reports.
    const std::string text = json_io::Written(*world.workspace, spawner);
    EXPECT_NE(text.find("\"script\": \"default\""), std::string::npos) << text;
    EXPECT_LT(text.find("\"limit\""), text.find("\"spawnDelay\""));
    EXPECT_LT(text.find("\"isActive\""), text.find("\"entityTypes\""));
    EXPECT_LT(text.find("\"bomber\""), text.find("\"script\""));
}

TEST(SpawnerTest, SpawnSystemPassesTheTimeScaledFrameToTheScript)
{
    GameplayWorld world;
    // Each spawner shares its entity with a Time component, whose scaler multiplies the frame time
    // the script receives.
    const auto addSpawner = [&world](float scaler)
    {
        auto* spawner = new Spawner();
        spawner->SetSpawnScript("waves");
        spawner->SetLimit(-1);
        spawner->SetIsActive(true);
        auto* time = new Time();
        time->scaler = scaler;
        return world.Add(0, 0, {spawner, time});
    };
    const int stopped = addSpawner(0.0f);
    const int slowed = addSpawner(0.5f);
    world.log.clear();

    SpawnSystem* system = SpawnSystem::GetInstance();
    // 0.25 × 0 = 0 and 0.25 × 0.5 = 0.125; the stopped spawner still logs an update, only with
    // zero time.
    system->Update(0.25f);
    EXPECT_EQ(world.log, (std::vector<std::string>{std::to_string(stopped) + " update 0.000000",
                                                   std::to_string(slowed) + " update 0.125000"}));
    delete system;
}
