#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ComponentManager.h"
#include "core/Entity.h"
#include "core/MessageSystem.h"
#include "core/Messages.h"
#include "core/SceneSystem.h"
#include "core/TimeSystem.h"
#include "core/Transform.h"
#include "gameplay/Collider.h"
#include "gameplay/Health.h"
#include "gameplay/Spawner.h"
#include "support/EngineFixture.h"

namespace
{
// The frame time as the scripts print it: 0.1 in single precision.
const std::string kDt = "0.10000000149012";

// The fixture scene: a ball moving at 10 u/s through a trigger crate 5 units away, a damageable target, a
// spawner with limit 3, an entity attached to the ball, and two touching circles of which one has an "onExit"
// that raises an error. The Lua scripts append what they are called with to events.txt. Frames last 0.1 s, the longest
// frame time the engine hands on, from the third on (the first two measure nothing yet).
class GameplaySceneEngineTest : public EngineFixture
{
protected:
    std::string FixtureName() const override { return "gameplay"; }

    void SetUp() override
    {
        EngineFixture::SetUp();
        TimeSystem::SetClock([this] { return now; });
        StartEngine();
    }
    void TearDown() override
    {
        EngineFixture::TearDown();
        TimeSystem::SetClock(nullptr);
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            now += 100;
            Step();
        }
    }
    static int Id(const std::string& name) { return SceneSystem::GetInstance()->GetEntityId(name); }
    static std::string IdText(const std::string& name) { return std::to_string(Id(name)); }
    static ComponentManager& Components() { return *ComponentManager::GetInstance(); }

    // The lines the scripts wrote that start with one of the prefixes, in order.
    std::vector<std::string> Events(const std::vector<std::string>& prefixes) const
    {
        std::vector<std::string> events;
        std::ifstream file(workspace->Root() / "events.txt");
        for (std::string line; std::getline(file, line);)
        {
            for (const std::string& prefix : prefixes)
            {
                if (line.rfind(prefix, 0) == 0)
                    events.push_back(line);
            }
        }
        return events;
    }

    std::uint64_t now = 0;
};
} // namespace

TEST_F(GameplaySceneEngineTest, MovingCircleStartsStaysAndExitsThroughATriggerBox)
{
    ASSERT_NE(Id("Ball"), 0);
    ASSERT_NE(Id("Crate"), 0);
    // The ball touches the crate while its centre is within 2 of x = 5: at x = 3, 4, 5, 6 and 7.
    Frames(12);
    const std::string ball = IdText("Ball");
    const std::string crate = IdText("Crate");
    std::vector<std::string> expected = {"Ball onStart " + crate, "Crate onStart " + ball};
    for (int frame = 0; frame < 5; ++frame)
    {
        expected.push_back("Ball onStay " + crate + " " + kDt);
        expected.push_back("Crate onStay " + ball + " " + kDt);
    }
    expected.push_back("Ball onExit " + crate);
    expected.push_back("Crate onExit " + ball);
    EXPECT_EQ(Events({"Ball ", "Crate "}), expected);

    EXPECT_EQ(Components().Get<Transform>(Id("Ball"))->position, glm::vec4(10, 0, 0, 1))
        << "a trigger neither pushes nor is pushed";
    // Direction (0, 3, 0, 4) has length 5: offset 5 puts the tag 3 above the ball.
    EXPECT_EQ(Components().Get<Transform>(Id("Tag"))->position, glm::vec4(10, 3, 0, 1));
    // A direction without length and a parent that does not exist both leave the entity where it was.
    EXPECT_EQ(Components().Get<Transform>(Id("Stuck"))->position, glm::vec4(7, 7, 0, 1));
    EXPECT_EQ(Components().Get<Transform>(Id("Orphan"))->position, glm::vec4(-7, 7, 0, 1));
}

TEST_F(GameplaySceneEngineTest, AnErrorInTheUnprotectedExitIsTracedAndTheGameGoesOn)
{
    Frames(2);
    ASSERT_EQ(Events({"Post onStart"}).size(), 1u);
    MessageSystem::PostMessage(new EnableGodMode("Bumper"));
    Frames(3);

    EXPECT_EQ(Events({"Post onExit"}), std::vector<std::string>{"Post onExit " + IdText("Bumper")})
        << "the partner's onExit still runs after the first one failed";
    const std::vector<std::string> lines = TraceLines();
    const auto failed =
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& line) { return line.find("exit failed for") != std::string::npos; });
    EXPECT_EQ(failed, 1);
    // The frames went on: the ball moved 1 unit in each of the three frames that had a frame time.
    EXPECT_EQ(Components().Get<Transform>(Id("Ball"))->position.x, 3.0f);
    EXPECT_EQ(Components().Get<Collider>(Id("Bumper"))->GetContacts(), std::vector<int>{0});
}

TEST_F(GameplaySceneEngineTest, SpawnerWithLimitThreeSpawnsExactlyThreeAndSwitchesOff)
{
    Spawner* spawner = Components().Get<Spawner>(Id("Spawner"));
    ASSERT_NE(spawner, nullptr);
    Frames(8);
    EXPECT_FALSE(spawner->GetIsActive());
    EXPECT_EQ(spawner->GetTotalSpawned(), 3);
    EXPECT_EQ(Events({"Spawner update"}).size(), 3u);
    ASSERT_EQ(spawner->GetSpawnedSize(), 3);
    for (int spawned : spawner->GetSpawnedIds())
    {
        const Entity* entity = SceneSystem::GetInstance()->GetEntity(spawned);
        ASSERT_NE(entity, nullptr) << "the scene took the spawned entity";
        EXPECT_EQ(entity->GetBaseName(), "Drifter");
    }

    // One of them dies: it is pruned, and the spawner stays off.
    SceneSystem::GetInstance()->GetEntity(spawner->GetSpawnedIds().front())->Destroy();
    Frames(2);
    EXPECT_EQ(spawner->GetSpawnedSize(), 2);
    EXPECT_FALSE(spawner->GetIsActive());
}

TEST_F(GameplaySceneEngineTest, DamageInsideTheImmunityWindowIsIgnored)
{
    const int target = Id("Target");
    Health* health = Components().Get<Health>(target);
    ASSERT_NE(health, nullptr);
    Frames(2);
    MessageSystem::PostMessage(new ChangeHealth(-1, target));
    MessageSystem::QueueMessage(new ChangeHealth(-1, target), 0.0f);
    Frames(1);
    EXPECT_EQ(health->GetHealth(), 4);
    // The countdown of 0.35 runs out at the fourth 0.1 s health update after the hit.
    MessageSystem::QueueMessage(new ChangeHealth(-1, target), 0.0f);
    Frames(2);
    MessageSystem::QueueMessage(new ChangeHealth(-1, target), 0.0f);
    Frames(2);
    EXPECT_EQ(health->GetHealth(), 4);
    MessageSystem::QueueMessage(new ChangeHealth(-2, target), 0.0f);
    Frames(1);
    EXPECT_EQ(Events({"Target"}), (std::vector<std::string>{"Target onDmg 4", "Target onDmg 2"}));
}

TEST_F(GameplaySceneEngineTest, EnableGodModeTogglesTheNamedEntitysCollider)
{
    const Collider* collider = Components().Get<Collider>(Id("Ball"));
    ASSERT_NE(collider, nullptr);
    MessageSystem::PostMessage(new EnableGodMode("Ball"));
    EXPECT_FALSE(collider->GetIsActive());
    MessageSystem::PostMessage(new EnableGodMode("Ball"));
    EXPECT_TRUE(collider->GetIsActive());
    MessageSystem::PostMessage(new EnableGodMode("Nobody"));
    EXPECT_TRUE(collider->GetIsActive());
}
