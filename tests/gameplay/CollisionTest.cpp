/*
 * Tests for collision detection, pushing apart and contact hooks. Each test builds a
 * GameplayWorld, adds entities with circle or box colliders, runs passes through
 * CollisionSystem::GetInstance()->ProcessCollisions, then checks the entity positions and the hook
 * lines the recording scripts write to world.log. Table-driven suites check overlaps, pushes under
 * x and y constraints, and hooks that delete their own pair partway through a pass. Tests that
 * create the collision system delete it before they end, so the next test gets a fresh instance
 * from GetInstance with no contacts left over.
 */
#include <cstdlib>
#include <ostream>

#include <gtest/gtest.h>

#include "core/PRNG.h"
#include "core/Trace.h"
#include "gameplay/BoxCollider.h"
#include "gameplay/CircleCollider.h"
#include "gameplay/CollisionSystem.h"
#include "gameplay/Physics.h"
#include "support/CaseName.h"
#include "support/GameplayWorld.h"

namespace
{
// Makes a heap circle of the given radius and offset; every test hands the returned pointer
// straight to world.Add or world.AddBare.
CircleCollider* Circle(float radius, glm::vec4 offset = glm::vec4(0.0f))
{
    auto* collider = new CircleCollider();
    collider->SetRadius(radius);
    collider->SetOffset(offset);
    return collider;
}

// Width and height are full sizes, not half sizes, and depth is fixed at 1. So Box(2, 2) spans
// -1..1 around its entity.
BoxCollider* Box(float width, float height, glm::vec4 offset = glm::vec4(0.0f))
{
    auto* collider = new BoxCollider();
    collider->SetDimensions(glm::vec3(width, height, 1.0f));
    collider->SetOffset(offset);
    return collider;
}

// One overlap row: the shape kind and offset of each side and where B's entity sits, with A's
// entity at the origin.
struct OverlapCase
{
    const char* what;
    bool circleA;
    glm::vec4 offsetA;
    bool circleB;
    glm::vec4 offsetB;
    glm::vec2 positionB;
    bool expected;
};

// Each shape is radius 1 or a 2 x 2 box; A sits at the origin.
const OverlapCase kOverlaps[] = {
    {.what = "circles touching exactly",
     .circleA = true,
     .offsetA = {},
     .circleB = true,
     .offsetB = {},
     .positionB = {2, 0},
     .expected = true},
    {.what = "boxes touching exactly",
     .circleA = false,
     .offsetA = {},
     .circleB = false,
     .offsetB = {},
     .positionB = {2, 0},
     .expected = false},
    {.what = "boxes overlapping",
     .circleA = false,
     .offsetA = {},
     .circleB = false,
     .offsetB = {},
     .positionB = {1.99f, -1.99f},
     .expected = true},
    {.what = "circles apart by offsets",
     .circleA = true,
     .offsetA = {3, 0, 0, 0},
     .circleB = true,
     .offsetB = {-3, 0, 0, 0},
     .positionB = {0, 0},
     .expected = false},
    {.what = "boxes ignore offsets",
     .circleA = false,
     .offsetA = {3, 0, 0, 0},
     .circleB = false,
     .offsetB = {-3, 0, 0, 0},
     .positionB = {0, 0},
     .expected = true},
    {.what = "circle beyond the corner",
     .circleA = false,
     .offsetA = {},
     .circleB = true,
     .offsetB = {},
     .positionB = {1.9f, 1.9f},
     .expected = false},
    {.what = "circle on the corner",
     .circleA = false,
     .offsetA = {},
     .circleB = true,
     .offsetB = {},
     .positionB = {1.5f, 1.5f},
     .expected = true},
    {.what = "circle beside the edge",
     .circleA = false,
     .offsetA = {},
     .circleB = true,
     .offsetB = {},
     .positionB = {1.9f, 0},
     .expected = true},
    {.what = "circle first beyond the corner",
     .circleA = true,
     .offsetA = {},
     .circleB = false,
     .offsetB = {},
     .positionB = {-1.9f, 1.9f},
     .expected = false},
    {.what = "circle first on the corner",
     .circleA = true,
     .offsetA = {},
     .circleB = false,
     .offsetB = {},
     .positionB = {-1.5f, -1.5f},
     .expected = true},
    {.what = "circle outside the edge",
     .circleA = true,
     .offsetA = {},
     .circleB = false,
     .offsetB = {},
     .positionB = {0, 2.01f},
     .expected = false},
};

// Lets gtest name a failing row by its text instead of dumping the struct's bytes.
void PrintTo(const OverlapCase& row, std::ostream* out)
{
    *out << row.what;
}

class ColliderOverlapTableTest : public ::testing::TestWithParam<OverlapCase>
{
};
} // namespace

// Checks both call orders, so a circle-box test that gives different results by argument order
// fails. For example, a circle at (1.5, 1.5) is about 0.707 from the box corner (1, 1), inside
// radius 1. At (1.9, 1.9) it is about 1.27 away, outside.
TEST_P(ColliderOverlapTableTest, ShapesCollideAsTheTestsSay)
{
    const OverlapCase& c = GetParam();
    GameplayWorld world;
    // The static_cast gives both branches of the conditional the common type Collider*.
    Collider* a = c.circleA ? static_cast<Collider*>(Circle(1, c.offsetA)) : Box(2, 2, c.offsetA);
    Collider* b = c.circleB ? static_cast<Collider*>(Circle(1, c.offsetB)) : Box(2, 2, c.offsetB);
    world.Add(0, 0, {a});
    world.Add(c.positionB.x, c.positionB.y, {b});
    EXPECT_EQ(a->IsColliding(*b), c.expected);
    EXPECT_EQ(b->IsColliding(*a), c.expected);
}

INSTANTIATE_TEST_SUITE_P(ShapePairs, ColliderOverlapTableTest, ::testing::ValuesIn(kOverlaps), CaseName());

// B has no Transform, so there is no position to test. Even with radius 5 and A at the origin,
// neither order reports an overlap.
TEST(ColliderOverlapTest, AnEntityWithoutTransformNeverCollides)
{
    GameplayWorld world;
    CircleCollider* a = Circle(5);
    CircleCollider* b = Circle(5);
    world.Add(0, 0, {a});
    world.AddBare({b});
    EXPECT_FALSE(a->IsColliding(*b));
    EXPECT_FALSE(b->IsColliding(*a));
}

namespace
{
// Per-axis constraint flags for one rigidbody, both off by default.
struct Flags
{
    bool x = false;
    bool y = false;
};

// One push row. expectedA and expectedB are the entity positions after a single pass.
struct PushCase
{
    const char* what;
    bool circles; // radius 1 circles, else 2 x 2 boxes (their size is the full width, 2)
    glm::vec2 positionB;
    Flags flagsA;
    Flags flagsB;
    glm::vec2 expectedA;
    glm::vec2 expectedB;
};

// A at the origin. pen = |a + b - dist|; A moves by n * pen * f, then B sees A's new position.
const PushCase kPushes[] = {
    // pen 0.5: A by -0.25; B then 1.75 away, pen 0.25, moves 0.125.
    {.what = "circles both free",
     .circles = true,
     .positionB = {1.5f, 0},
     .flagsA = {},
     .flagsB = {},
     .expectedA = {-0.25f, 0},
     .expectedB = {1.625f, 0}},
    {.what = "circles partner constrained in x",
     .circles = true,
     .positionB = {1.5f, 0},
     .flagsA = {},
     .flagsB = {true, false},
     .expectedA = {-0.5f, 0},
     .expectedB = {1.5f, 0}},
    // dist 1, pen 1, n (0.6, 0.8): B takes half in x and all of it in y.
    {.what = "circles own y constraint",
     .circles = true,
     .positionB = {0.6f, 0.8f},
     .flagsA = {false, true},
     .flagsB = {},
     .expectedA = {0, 0},
     .expectedB = {0.9f, 1.6f}},
    {.what = "circles both constrained",
     .circles = true,
     .positionB = {1.5f, 0},
     .flagsA = {true, false},
     .flagsB = {false, true},
     .expectedA = {0, 0},
     .expectedB = {1.5f, 0}},
    // Box sizes are 2 each: pen |4 - 1.5| = 2.5, A by -1.25; B then 2.75 away, pen 1.25, by 0.625.
    {.what = "boxes both free",
     .circles = false,
     .positionB = {1.5f, 0},
     .flagsA = {},
     .flagsB = {},
     .expectedA = {-1.25f, 0},
     .expectedB = {2.125f, 0}},
    // dist 1, pen 3: A takes all of x, half of y; B never moves.
    {.what = "boxes partner constrained in x",
     .circles = false,
     .positionB = {0.6f, 0.8f},
     .flagsA = {},
     .flagsB = {true, false},
     .expectedA = {-1.8f, -1.2f},
     .expectedB = {0.6f, 0.8f}},
    {.what = "boxes partner constrained in y",
     .circles = false,
     .positionB = {0.6f, 0.8f},
     .flagsA = {},
     .flagsB = {false, true},
     .expectedA = {-0.9f, -2.4f},
     .expectedB = {0.6f, 0.8f}},
    // A never moves; B takes the whole push in x: 1.5 + 2.5.
    {.what = "boxes own x constraint",
     .circles = false,
     .positionB = {1.5f, 0},
     .flagsA = {true, false},
     .flagsB = {},
     .expectedA = {0, 0},
     .expectedB = {4.0f, 0}},
};

// Prints the row's name in gtest failure messages.
void PrintTo(const PushCase& row, std::ostream* out)
{
    *out << row.what;
}

class CollisionPushTableTest : public ::testing::TestWithParam<PushCase>
{
};
} // namespace

// Constraints are set before the entities are added. Both entities carry Physics, so either may
// move, and the positions are compared within 1e-5 after one pass.
TEST_P(CollisionPushTableTest, PushApartUsesFactorsAndConstraints)
{
    const PushCase& c = GetParam();
    GameplayWorld world;
    Collider* a = c.circles ? static_cast<Collider*>(Circle(1)) : Box(2, 2);
    Collider* b = c.circles ? static_cast<Collider*>(Circle(1)) : Box(2, 2);
    a->GetRigidbody().SetIsConstrainedX(c.flagsA.x);
    a->GetRigidbody().SetIsConstrainedY(c.flagsA.y);
    b->GetRigidbody().SetIsConstrainedX(c.flagsB.x);
    b->GetRigidbody().SetIsConstrainedY(c.flagsB.y);
    const int idA = world.Add(0, 0, {a, new Physics()});
    const int idB = world.Add(c.positionB.x, c.positionB.y, {b, new Physics()});

    // The dt of 0.1 plays no part in the push distances listed in the table.
    CollisionSystem::GetInstance()->ProcessCollisions(0.1f);

    const glm::vec4 pa = world.Position(idA);
    const glm::vec4 pb = world.Position(idB);
    EXPECT_NEAR(pa.x, c.expectedA.x, 1e-5f);
    EXPECT_NEAR(pa.y, c.expectedA.y, 1e-5f);
    EXPECT_NEAR(pb.x, c.expectedB.x, 1e-5f);
    EXPECT_NEAR(pb.y, c.expectedB.y, 1e-5f);
    // Only a moved entity is checked for z 0 and w 1. An unmoved A keeps whatever Add gave it.
    if (pa.x != 0.0f || pa.y != 0.0f)
    {
        EXPECT_EQ(glm::vec2(pa.z, pa.w), glm::vec2(0, 1)) << "a pushed entity gets z 0 and w 1";
    }
    // Deletes the singleton that GetInstance made, so the next test starts without this one's
    // contacts.
    delete CollisionSystem::InstanceIfCreated();
}

INSTANTIATE_TEST_SUITE_P(Constraints, CollisionPushTableTest, ::testing::ValuesIn(kPushes), CaseName());

// still has no Physics and so keeps (0, 0, 0, 1). pushed sees an overlap of 2 - 1.5 = 0.5 and
// takes half of it, ending at 1.5 + 0.25 = 1.75. The trigger pair at 20 and 20.5 overlaps by 1.5,
// yet neither entity moves.
TEST(CollisionPushTest, WithoutPhysicsOrAsTriggerNothingIsPushed)
{
    GameplayWorld world;
    const int still = world.Add(0, 0, {Circle(1)});
    const int pushed = world.Add(1.5f, 0, {Circle(1), new Physics()});
    CircleCollider* trigger = Circle(1);
    trigger->GetRigidbody().SetIsTrigger(true);
    const int ghost = world.Add(20, 0, {trigger, new Physics()});
    const int ghostPartner = world.Add(20.5f, 0, {Circle(1), new Physics()});

    CollisionSystem::GetInstance()->ProcessCollisions(0.1f);

    EXPECT_EQ(world.Position(still), glm::vec4(0, 0, 0, 1));
    EXPECT_FLOAT_EQ(world.Position(pushed).x, 1.75f) << "a collider without Physics still pushes";
    EXPECT_EQ(world.Position(ghost), glm::vec4(20, 0, 0, 1));
    EXPECT_EQ(world.Position(ghostPartner), glm::vec4(20.5f, 0, 0, 1));
    // Contact lines take the form "<self> onStart <other>", built here from the two entity ids.
    EXPECT_NE(std::find(world.log.begin(), world.log.end(),
                        std::to_string(ghost) + " onStart " + std::to_string(ghostPartner)),
              world.log.end())
        << "a trigger still reports its contacts";
    delete CollisionSystem::InstanceIfCreated();
}

TEST(CollisionPushTest, CoincidingCentresArePushedAlongTwoRandomDraws)
{
    GameplayWorld world;
    const int a = world.Add(3, 3, {Circle(1), new Physics()});
    // The second circle has no Physics, so only A is pushed.
    world.Add(3, 3, {Circle(1)});

    // Seed 1234 draws 8718 and 31363: d = (8718 / 163835 - 0.1, 31363 / 163835 - 0.1) = (-0.046788, 0.091430),
    // |d| = 0.102707, and A moves half of the overlap 2 - |d| along d: 0.948647 * d / |d| = (-0.432156, 0.844495).
    std::srand(1234);
    // Confirms that this PRNG yields the two draws the worked numbers above rely on.
    ASSERT_EQ(PRNG::Rand(), 8718);
    ASSERT_EQ(PRNG::Rand(), 31363);
    // Reseeds so that the pass draws the same two values the assertions just used up.
    std::srand(1234);
    CollisionSystem::GetInstance()->ProcessCollisions(0.1f);

    // Removes the start position, leaving only the push. The z and w of the difference are not
    // checked.
    const glm::vec4 moved = world.Position(a) - glm::vec4(3, 3, 0, 1);
    EXPECT_NEAR(moved.x, -0.432156f, 1e-5f);
    EXPECT_NEAR(moved.y, 0.844495f, 1e-5f);
    delete CollisionSystem::InstanceIfCreated();
}

namespace
{
// Two touching circles, A first in the live list, both scripted with the recording hooks.
class CollisionContactsTest : public ::testing::Test
{
protected:
    // A is added first, so its hook lines come before B's in each pair of calls. Clearing the log
    // drops anything written during setup.
    void SetUp() override
    {
        a = Circle(1);
        b = Circle(1);
        a->SetCollisionScript("Default");
        b->SetCollisionScript("Default");
        idA = world.Add(0, 0, {a});
        idB = world.Add(1.5f, 0, {b});
        system = CollisionSystem::GetInstance();
        world.log.clear();
    }
    // Deletes the system taken in SetUp so contacts do not carry into the next test.
    void TearDown() override { delete system; }

    // Builds a log line in the "<self> <rest>" form that the recording script writes.
    std::string Line(int self, const std::string& rest) const { return std::to_string(self) + " " + rest; }
    std::string A(const std::string& rest) const { return Line(idA, rest); }
    std::string B(const std::string& rest) const { return Line(idB, rest); }
    std::string Id(int id) const { return std::to_string(id); }

    GameplayWorld world;
    CircleCollider* a = nullptr;
    CircleCollider* b = nullptr;
    int idA = 0;
    int idB = 0;
    CollisionSystem* system = nullptr;
};
} // namespace

// std::to_string prints a float dt with six decimals, so 0.25 appears as "0.250000". The first
// pass shows both starts followed by both stays, and the second pass shows stays alone.
TEST_F(CollisionContactsTest, StartStayAndExitInOrderWithContactListsThatOnlyGrow)
{
    system->ProcessCollisions(0.25f);
    const std::vector<std::string> first = {A("onStart " + Id(idB)), B("onStart " + Id(idA)),
                                            A("onStay 0.250000 " + Id(idB)), B("onStay 0.250000 " + Id(idA))};
    EXPECT_EQ(world.log, first);

    world.log.clear();
    system->ProcessCollisions(0.5f);
    EXPECT_EQ(world.log, (std::vector<std::string>{A("onStay 0.500000 " + Id(idB)), B("onStay 0.500000 " + Id(idA))}));

    world.log.clear();
    world.manager->Get<Transform>(idB)->position.x = 10.0f;
    system->ProcessCollisions(0.5f);
    EXPECT_EQ(world.log, (std::vector<std::string>{A("onExit " + Id(idB)), B("onExit " + Id(idA))}));
    // After the exit, each list still holds one entry: 0 in place of the partner's id.
    EXPECT_EQ(a->GetContacts(), std::vector<int>{0});
    EXPECT_EQ(b->GetContacts(), std::vector<int>{0});

    world.manager->Get<Transform>(idB)->position.x = 1.0f;
    system->ProcessCollisions(0.5f);
    // Touching again appends idB instead of reusing the zeroed slot, giving {0, idB}.
    EXPECT_EQ(a->GetContacts(), (std::vector<int>{0, idB}));
}

// When the first collider of the pair is switched off, both exits are called by looking up the
// hook field again ("fresh onExit").
TEST_F(CollisionContactsTest, OneSideInactiveEndsBothContactsThroughFreshLookups)
{
    system->ProcessCollisions(0.1f);
    world.log.clear();
    a->SetIsActive(false);
    system->ProcessCollisions(0.1f);
    EXPECT_EQ(world.log, (std::vector<std::string>{A("fresh onExit " + Id(idB)), B("fresh onExit " + Id(idA))}));

    // With B inactive and A active the stored, protected hooks are used instead.
    a->SetIsActive(true);
    // This pass restores the contact before B is switched off, so there is something to end.
    system->ProcessCollisions(0.1f);
    world.log.clear();
    b->SetIsActive(false);
    system->ProcessCollisions(0.1f);
    EXPECT_EQ(world.log, (std::vector<std::string>{A("onExit " + Id(idB)), B("onExit " + Id(idA))}));
}

// With both sides inactive, the pass logs nothing and drops no contact. Reactivating them
// therefore yields onStay rather than onStart.
TEST_F(CollisionContactsTest, BothInactiveKeepTheirContactsSoReturningStartsNothing)
{
    system->ProcessCollisions(0.1f);
    a->SetIsActive(false);
    b->SetIsActive(false);
    world.log.clear();
    system->ProcessCollisions(0.1f);
    EXPECT_TRUE(world.log.empty());
    a->SetIsActive(true);
    b->SetIsActive(true);
    system->ProcessCollisions(0.1f);
    EXPECT_EQ(world.log, (std::vector<std::string>{A("onStay 0.100000 " + Id(idB)), B("onStay 0.100000 " + Id(idA))}));
}

// Every recorded call is marked as failing. The two fresh exits run once, the contacts still end
// at 0, and the third pass logs nothing. Across all three passes the trace must hold exactly two
// "attempt to call a nil value" lines.
TEST_F(CollisionContactsTest, AnErrorInTheUnprotectedExitIsTracedOnceAndThePassGoesOn)
{
    Trace trace;
    world.failing = [](const std::string&) { return true; };
    system->ProcessCollisions(0.1f);
    a->SetIsActive(false);
    world.log.clear();
    system->ProcessCollisions(0.1f);
    system->ProcessCollisions(0.1f);

    EXPECT_EQ(world.log, (std::vector<std::string>{A("fresh onExit " + Id(idB)), B("fresh onExit " + Id(idA))}));
    EXPECT_EQ(a->GetContacts(), std::vector<int>{0});
    EXPECT_EQ(b->GetContacts(), std::vector<int>{0});
    int errors = 0;
    for (const std::string& line : world.workspace->TraceLines())
        errors += line.find("attempt to call a nil value") != std::string::npos ? 1 : 0;
    EXPECT_EQ(errors, 2) << "one line per failing call, none on later frames";
}

namespace
{
// When the pair's colliders are touched last: the hook that removes them runs in the frame they first touch, in
// a later frame while they stay, once they part, or once the first is switched off (the fresh, unprotected exit).
enum class Stage
{
    Touch,
    Stay,
    Part,
    SwitchOff,
};

// hook is the text as logged, onA chooses which side's hook removes the pair, and trigger makes A
// a trigger collider.
struct FreedPairCase
{
    const char* what;
    const char* hook; // as the recording script logs it
    bool onA;         // the hook of A (id 1) or of B (id 2)
    Stage stage;
    bool trigger = false;
};

// Each hook kind on each side, plus start and stay with A as a trigger, to show that triggers are
// freed the same way.
const FreedPairCase kFreedPairs[] = {
    {.what = "onStart of A", .hook = "onStart", .onA = true, .stage = Stage::Touch},
    {.what = "onStart of B", .hook = "onStart", .onA = false, .stage = Stage::Touch},
    {.what = "onStay of A", .hook = "onStay", .onA = true, .stage = Stage::Stay},
    {.what = "onStay of B", .hook = "onStay", .onA = false, .stage = Stage::Stay},
    {.what = "onExit of A", .hook = "onExit", .onA = true, .stage = Stage::Part},
    {.what = "onExit of B", .hook = "onExit", .onA = false, .stage = Stage::Part},
    {.what = "fresh onExit of A", .hook = "fresh onExit", .onA = true, .stage = Stage::SwitchOff},
    {.what = "fresh onExit of B", .hook = "fresh onExit", .onA = false, .stage = Stage::SwitchOff},
    {.what = "onStart of a trigger", .hook = "onStart", .onA = true, .stage = Stage::Touch, .trigger = true},
    {.what = "onStay of a trigger", .hook = "onStay", .onA = false, .stage = Stage::Stay, .trigger = true},
};

void PrintTo(const FreedPairCase& row, std::ostream* out)
{
    *out << row.what;
}

// A collision script whose one hook, armed, deletes entities 1 and 2 with their colliders, as a hook that
// removes its own scene does.
class RemovingScript : public RecordingScript
{
public:
    // armed is held by reference, so the test can choose the hook after the scripts exist and
    // after any setup pass.
    RemovingScript(Component& owner, const std::vector<std::string>& hooks, std::vector<std::string>& log,
                   const std::function<bool(const std::string&)>& failing, const std::string& armed)
        : RecordingScript(owner, hooks, log, failing), armed(armed)
    {
    }

    // The line is built before the base call logs it, and removal comes after, so the log shows
    // the armed hook itself before the entities vanish.
    void Call(std::size_t hook, std::initializer_list<HookArg> args) override
    {
        const std::string line = Prefix() + hooks.at(hook);
        RecordingScript::Call(hook, args);
        RemoveWhenArmed(line);
    }
    // The "fresh " prefix lets the fresh-exit rows match a call made through CallFresh.
    void CallFresh(const std::string& field, std::initializer_list<HookArg> args) override
    {
        const std::string line = Prefix() + "fresh " + field;
        RecordingScript::CallFresh(field, args);
        RemoveWhenArmed(line);
    }

private:
    // Acts only on an exact match with armed. It then removes entities 1 and 2 whichever side's
    // hook fired.
    void RemoveWhenArmed(const std::string& line) const
    {
        if (line != armed)
            return;
        ComponentManager* manager = ComponentManager::InstanceIfCreated();
        manager->RemoveEntity(1);
        manager->RemoveEntity(2);
    }

    // Refers to the test's string, which must outlive every script made during the test.
    const std::string& armed;
};

class CollisionFreedPairTest : public ::testing::TestWithParam<FreedPairCase>
{
};
} // namespace

// A second pair with ids 3 and 4 comes after the first in the pass. It shows that the pass goes on
// after the first pair is deleted.
TEST_P(CollisionFreedPairTest, AHookThatDeletesThePairEndsItAndThePassGoesOn)
{
    const FreedPairCase& c = GetParam();
    GameplayWorld world;
    std::string armed;
    // Each script made through the maker during this test is a RemovingScript that shares
    // world.log, world.failing and armed.
    HookScript::SetMaker([&world, &armed](Component& owner, const std::vector<std::string>& hooks) -> HookScript*
                         { return new RemovingScript(owner, hooks, world.log, world.failing, armed); });
    CircleCollider* a = Circle(1);
    CircleCollider* b = Circle(1);
    a->GetRigidbody().SetIsTrigger(c.trigger);
    const int idA = world.Add(0, 0, {a});
    const int idB = world.Add(1.5f, 0, {b});
    // A second pair further on in the pass, far away.
    world.Add(100, 0, {Circle(1)});
    world.Add(101.5f, 0, {Circle(1)});
    // Relies on the ids 1 to 4 in order of addition, which the assertions below confirm for the
    // first pair.
    for (int id = 1; id <= 4; ++id)
        world.manager->Get<Collider>(id)->SetCollisionScript("Default");
    ASSERT_EQ(idA, 1);
    ASSERT_EQ(idB, 2);
    CollisionSystem* system = CollisionSystem::GetInstance();

    // Every stage except Touch needs a pass first to start the contact. Part then moves B out of
    // reach, and SwitchOff deactivates A.
    if (c.stage != Stage::Touch)
    {
        system->ProcessCollisions(0.1f);
        if (c.stage == Stage::Part)
            world.manager->Get<Transform>(idB)->position.x = 10.0f;
        if (c.stage == Stage::SwitchOff)
            a->SetIsActive(false);
    }
    world.log.clear();
    // Armed only now, so the setup pass above never removes anything.
    armed = (c.onA ? "1 " : "2 ") + std::string(c.hook);
    system->ProcessCollisions(0.1f);

    EXPECT_EQ(world.manager->Get<Collider>(idA), nullptr);
    EXPECT_EQ(world.manager->Get<Collider>(idB), nullptr);
    std::size_t removing = 0;
    // rfind(armed, 0) == 0 tests for a prefix, so this finds the first line that begins with the
    // armed hook.
    while (removing < world.log.size() && world.log[removing].rfind(armed, 0) != 0)
        ++removing;
    ASSERT_LT(removing, world.log.size()) << "the armed hook ran";
    bool nextPair = false;
    for (std::size_t i = removing + 1; i < world.log.size(); ++i)
    {
        // After the hook, only lines from the far pair may appear. A line from entity 1 or 2 would
        // mean the freed pair was still visited.
        EXPECT_TRUE(world.log[i].starts_with("3 ") || world.log[i].starts_with("4 "))
            << world.log[i] << ": nothing of the deleted pair after the hook";
        nextPair = nextPair || world.log[i].starts_with("3 ");
    }
    EXPECT_TRUE(nextPair) << "the pairs after it are still visited";
    delete system;
}

INSTANTIATE_TEST_SUITE_P(CollisionTest, CollisionFreedPairTest, ::testing::ValuesIn(kFreedPairs), CaseName{});
