#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gameplay/BoxCollider.h"
#include "gameplay/CircleCollider.h"
#include "gameplay/CollisionSystem.h"
#include "gameplay/Physics.h"
#include "support/CaseName.h"
#include "support/GameplayWorld.h"

namespace
{
// A recording script whose hooks also change the world the way game scripts do: they teleport their entity,
// switch other colliders off and on, resize themselves, draw random numbers, and remove or add colliders of
// entities outside the pair. Each of these can bring pairs into reach that were out of reach when the pass began.
class MeddlingScript : public RecordingScript
{
public:
    using RecordingScript::RecordingScript;

    void Call(std::size_t hook, std::initializer_list<HookArg> args) override
    {
        RecordingScript::Call(hook, args);
        const int self = owner.GetId();
        const int other = std::get<int>(*(args.end() - 1));
        ComponentManager* manager = ComponentManager::InstanceIfCreated();
        switch (hook)
        {
        case 0: // onStart
            if (self % 9 == 0)
            {
                if (Transform* transform = manager->Get<Transform>(self))
                {
                    transform->position.x = static_cast<float>(std::rand() % 800 - 400);
                    transform->position.y = static_cast<float>(std::rand() % 600 - 300);
                }
            }
            if (self % 23 == 5 && self + 40 != other)
            {
                if (Collider* doomed = manager->Get<Collider>(self + 40))
                    manager->RemoveComponent(doomed);
            }
            break;
        case 1: // onStay
            if (self % 10 == 1 && self + 3 != other)
            {
                if (Collider* switched = manager->Get<Collider>(self + 3))
                    switched->SetIsActive(!switched->GetIsActive());
            }
            break;
        default: // onExit
            if (owner.GetId() % 7 == 2)
            {
                if (auto* circle = dynamic_cast<CircleCollider*>(&owner))
                    circle->SetRadius(static_cast<float>(2 + std::rand() % 8));
            }
            if (self % 11 == 3)
            {
                const int bare = grantee++;
                if (manager->Get<Transform>(bare) && !manager->Get<Collider>(bare))
                {
                    auto* circle = new CircleCollider();
                    circle->SetRadius(6.0f);
                    circle->SetId(bare);
                    manager->AddComponent(circle);
                }
            }
            break;
        }
    }

    // The ids of the entities without a collider, handed out in turn.
    static inline int grantee = 0;
};

// Every frame's positions and every hook call with its arguments, in order.
struct History
{
    std::vector<std::string> hooks;
    std::vector<float> positions;
};

constexpr int kColliders = 200;
constexpr int kBare = 15;
constexpr float kDt = 1.0f / 60.0f;

struct FieldCase
{
    const char* what;
    float halfWidth;
    float halfHeight;
    int frames;
    // Without scripts the hooks run no code, and the broad phase follows the pushes alone.
    bool scripted;
    // Every this many shapes one is this many times larger, so a row has to look further back for it: 0 for none.
    int largeEvery = 0;
    float largeScale = 1.0f;
};

// A few hundred shapes of mixed kinds and flags bouncing around a field, with both passes given the same world
// and the same random sequence.
History Simulate(const FieldCase& field, bool withBroadPhase)
{
    const float w = field.halfWidth;
    const float h = field.halfHeight;
    GameplayWorld world;
    if (field.scripted)
        HookScript::SetMaker([&world](Component& owner, const std::vector<std::string>& hooks) -> HookScript*
                             { return new MeddlingScript(owner, hooks, world.log, world.failing); });
    else
        HookScript::SetMaker(nullptr);
    std::srand(1234);
    std::mt19937 random(99);
    const auto uniform = [&random](float low, float high)
    { return std::uniform_real_distribution<float>(low, high)(random); };
    const auto chance = [&random](double p) { return std::bernoulli_distribution(p)(random); };

    std::vector<glm::vec2> velocities;
    for (int i = 0; i < kColliders; ++i)
    {
        Collider* collider = nullptr;
        const float scale = field.largeEvery > 0 && i % field.largeEvery == 0 ? field.largeScale : 1.0f;
        if (i % 3 == 2)
        {
            auto* box = new BoxCollider();
            box->SetDimensions(glm::vec3(uniform(4.0f, 16.0f) * scale, uniform(4.0f, 16.0f) * scale, 1.0f));
            collider = box;
        }
        else
        {
            auto* circle = new CircleCollider();
            circle->SetRadius(uniform(2.0f, 8.0f) * scale);
            if (chance(0.2))
                circle->SetOffset(glm::vec4(uniform(-6.0f, 6.0f), uniform(-6.0f, 6.0f), 0.0f, 0.0f));
            collider = circle;
        }
        collider->SetCollisionScript("meddler");
        collider->GetRigidbody().isTrigger = chance(0.1);
        collider->GetRigidbody().isConstrainedX = chance(0.05);
        collider->GetRigidbody().isConstrainedY = chance(0.05);
        collider->SetIsActive(!chance(0.05));
        // Five start on one spot and need random directions to part.
        const bool stacked = i < 5;
        const glm::vec2 at = stacked ? glm::vec2(0.0f) : glm::vec2(uniform(-w, w), uniform(-h, h));
        if (chance(0.8) || stacked)
            world.Add(at.x, at.y, {collider, new Physics()});
        else
            world.Add(at.x, at.y, {collider});
        velocities.emplace_back(stacked ? glm::vec2(0.0f) : glm::vec2(uniform(-60.0f, 60.0f), uniform(-60.0f, 60.0f)));
    }
    // A trigger too big for the grid's cells.
    auto* lake = new CircleCollider();
    lake->SetRadius(120.0f);
    lake->GetRigidbody().isTrigger = true;
    world.Add(0.0f, 0.0f, {lake});
    velocities.emplace_back(0.0f);
    // Shapes without a Transform, which pair only through contacts.
    for (int i = 0; i < 3; ++i)
    {
        auto* loose = new CircleCollider();
        loose->SetRadius(5.0f);
        world.AddBare({loose});
        velocities.emplace_back(0.0f);
    }
    // Entities without a collider, which the scripts give one.
    MeddlingScript::grantee = world.Add(0.0f, 0.0f);
    velocities.emplace_back(10.0f, 0.0f);
    for (int i = 1; i < kBare; ++i)
    {
        world.Add(uniform(-w, w), uniform(-h, h));
        velocities.emplace_back(uniform(-60.0f, 60.0f), uniform(-60.0f, 60.0f));
    }

    CollisionSystem* system = CollisionSystem::GetInstance();
    History history;
    const std::vector<int> ids = world.manager->GetEntityIds();
    for (int frame = 0; frame < field.frames; ++frame)
    {
        for (std::size_t i = 0; i < ids.size(); ++i)
        {
            Transform* transform = world.manager->Get<Transform>(ids[i]);
            if (!transform)
                continue;
            glm::vec4& p = transform->position;
            p.x += velocities[i].x * kDt;
            p.y += velocities[i].y * kDt;
            if (std::abs(p.x) > w)
                velocities[i].x = -velocities[i].x;
            if (std::abs(p.y) > h)
                velocities[i].y = -velocities[i].y;
        }
        world.log.push_back("frame " + std::to_string(frame));
        if (withBroadPhase)
            system->ProcessCollisions(kDt);
        else
            system->ProcessAllPairs(kDt);
        for (int id : ids)
        {
            if (const Transform* transform = world.manager->Get<Transform>(id))
            {
                history.positions.push_back(transform->position.x);
                history.positions.push_back(transform->position.y);
            }
        }
    }
    delete system;
    history.hooks = std::move(world.log);
    return history;
}
} // namespace

class CollisionBroadPhaseTest : public ::testing::TestWithParam<FieldCase>
{
};

// The open field keeps scripted contacts few enough for the grid to follow them all; in the crowded one they pass
// the point where the rest of each pass tests every pair. Without scripts only the pushes move anything.
const FieldCase kFields[] = {
    {.what = "open field", .halfWidth = 400.0f, .halfHeight = 300.0f, .frames = 600, .scripted = true},
    {.what = "crowded field", .halfWidth = 200.0f, .halfHeight = 150.0f, .frames = 150, .scripted = true},
    {.what = "crowd without scripts", .halfWidth = 200.0f, .halfHeight = 150.0f, .frames = 300, .scripted = false},
    {.what = "crowd of mixed sizes",
     .halfWidth = 200.0f,
     .halfHeight = 150.0f,
     .frames = 300,
     .scripted = false,
     .largeEvery = 5,
     .largeScale = 3.0f},
    {.what = "scripted mixed sizes",
     .halfWidth = 300.0f,
     .halfHeight = 200.0f,
     .frames = 200,
     .scripted = true,
     .largeEvery = 7,
     .largeScale = 5.0f},
};

TEST_P(CollisionBroadPhaseTest, EveryHookAndPositionMatchesTheAllPairsPass)
{
    const History allPairs = Simulate(GetParam(), false);
    const History broadPhase = Simulate(GetParam(), true);
    // The scene has to exercise what it claims to: contacts, ends, fresh ends and scripted changes.
    const bool scripted = GetParam().scripted;
    const auto count = [&allPairs](const char* what)
    {
        int found = 0;
        for (const std::string& line : allPairs.hooks)
            found += line.find(what) != std::string::npos ? 1 : 0;
        return found;
    };
    if (scripted)
    {
        EXPECT_GT(count(" onStart "), 500);
        EXPECT_GT(count(" onExit "), 500);
        EXPECT_GT(count(" fresh onExit "), 10);
    }

    ASSERT_EQ(allPairs.positions.size(), broadPhase.positions.size());
    std::size_t firstMove = allPairs.positions.size();
    for (std::size_t i = 0; i < allPairs.positions.size() && firstMove == allPairs.positions.size(); ++i)
    {
        if (std::memcmp(&allPairs.positions[i], &broadPhase.positions[i], sizeof(float)) != 0)
            firstMove = i;
    }
    EXPECT_EQ(firstMove, allPairs.positions.size()) << "positions part at value " << firstMove;

    for (std::size_t i = 0; i < std::min(allPairs.hooks.size(), broadPhase.hooks.size()); ++i)
        ASSERT_EQ(allPairs.hooks[i], broadPhase.hooks[i]) << "hook call " << i;
    EXPECT_EQ(allPairs.hooks.size(), broadPhase.hooks.size());
}

INSTANTIATE_TEST_SUITE_P(Fields, CollisionBroadPhaseTest, ::testing::ValuesIn(kFields), CaseName());
