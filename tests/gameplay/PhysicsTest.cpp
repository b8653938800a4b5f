/*
 * Checks the physics component and its system against hand-worked numbers. A table of single steps
 * goes through PhysicsSystem::Integrate, one Update runs over a small world where a Time component
 * scales or stops the step, and the component's own normalising, setters, reading, writing and
 * cloning are checked alone. The tests that create the system singleton delete it at their end, so
 * the next test starts from a fresh one.
 */
#include <cmath>
#include <ostream>

#include <gtest/gtest.h>

#include "core/Time.h"
#include "gameplay/Physics.h"
#include "gameplay/PhysicsSystem.h"
#include "support/CaseName.h"
#include "support/GameplayWorld.h"
#include "support/JsonIo.h"

namespace
{
// One hand-worked step: the starting velocity and acceleration, and the x and y of velocity and
// position the step must give.
struct StepCase
{
    const char* what;
    glm::vec4 velocity;
    glm::vec4 acceleration;
    float friction;
    float mass;
    float dt;
    glm::vec2 expectedVelocity;
    glm::vec2 expectedPosition; // from a start at (10, 20)
};

// Worked by hand from damping = 1 - ((k - k/m) + friction), k = 1 - friction, m = mass * 0.0001 + 1.
const StepCase kSteps[] = {
    {.what = "undamped",
     .velocity = {2, 0, 0, 0},
     .acceleration = {0, 0, 0, 0},
     .friction = 0.0f,
     .mass = 0.0f,
     .dt = 0.5f,
     .expectedVelocity = {2, 0},
     .expectedPosition = {11, 20}},
    // (2 * 0.5 + 4) * 0.5 = 2.5; position 10 + 2.5 * 0.5.
    {.what = "friction halves",
     .velocity = {4, -2, 0, 0},
     .acceleration = {2, 0, 0, 0},
     .friction = 0.5f,
     .mass = 0.0f,
     .dt = 0.5f,
     .expectedVelocity = {2.5f, -1},
     .expectedPosition = {11.25f, 19.5f}},
    // m = 2, damping = 1 - (1 - 0.5) = 0.5.
    {.what = "heavy halves",
     .velocity = {8, 8, 0, 0},
     .acceleration = {0, 0, 0, 0},
     .friction = 0.0f,
     .mass = 10000.0f,
     .dt = 0.25f,
     .expectedVelocity = {4, 4},
     .expectedPosition = {11, 21}},
    // k = 0.75, m = 1.5: damping = 1 - (0.25 + 0.25) = 0.5.
    {.what = "friction and mass",
     .velocity = {0, 4, 0, 0},
     .acceleration = {0, 4, 0, 0},
     .friction = 0.25f,
     .mass = 5000.0f,
     .dt = 1.0f,
     .expectedVelocity = {0, 4},
     .expectedPosition = {10, 24}},
    {.what = "friction one stops",
     .velocity = {5, 5, 0, 0},
     .acceleration = {3, 3, 0, 0},
     .friction = 1.0f,
     .mass = 0.0f,
     .dt = 0.5f,
     .expectedVelocity = {0, 0},
     .expectedPosition = {10, 20}},
};

// Lets gtest print a row by its description instead of by its bytes.
void PrintTo(const StepCase& row, std::ostream* out)
{
    *out << row.what;
}

class PhysicsStepTest : public ::testing::TestWithParam<StepCase>
{
};
} // namespace

TEST_P(PhysicsStepTest, DampedEulerStepMatchesHandWorkedValues)
{
    const StepCase& c = GetParam();
    Physics physics;
    physics.velocity = c.velocity;
    // Odd z and w values show that the step leaves those velocity components alone.
    physics.velocity.z = 7.0f;
    physics.velocity.w = 9.0f;
    physics.acceleration = c.acceleration;
    physics.friction = c.friction;
    physics.mass = c.mass;
    physics.rotationalVelocity = 90.0f;
    Transform transform;
    // z and w of position are set so the test can show the step rewrites them to 0 and 1.
    transform.position = glm::vec4(10.0f, 20.0f, 3.0f, 5.0f);
    transform.rotation = 30.0f;
    transform.dirty = false;

    // Example with "friction halves": k = 0.5 and m = 1 give damping 0.5, so velocity x is (4 + 2
    // * 0.5) * 0.5 = 2.5, and position x moves by that velocity times dt.
    PhysicsSystem::GetInstance()->Integrate(&physics, &transform, c.dt);

    EXPECT_EQ(physics.oldPosition, glm::vec2(10.0f, 20.0f));
    EXPECT_FLOAT_EQ(physics.velocity.x, c.expectedVelocity.x);
    EXPECT_FLOAT_EQ(physics.velocity.y, c.expectedVelocity.y);
    EXPECT_EQ(physics.velocity.z, 7.0f);
    EXPECT_EQ(physics.velocity.w, 9.0f);
    EXPECT_FLOAT_EQ(transform.position.x, c.expectedPosition.x);
    EXPECT_FLOAT_EQ(transform.position.y, c.expectedPosition.y);
    EXPECT_EQ(transform.position.z, 0.0f);
    EXPECT_EQ(transform.position.w, 1.0f);
    // Rotation advances by rotationalVelocity times dt with no damping, so a half-second row gives
    // 30 + 90 * 0.5 = 75.
    EXPECT_FLOAT_EQ(transform.rotation, 30.0f + 90.0f * c.dt);
    EXPECT_TRUE(transform.dirty);
    // Frees the singleton so that no state carries into the next case.
    delete PhysicsSystem::InstanceIfCreated();
}

INSTANTIATE_TEST_SUITE_P(HandWorked, PhysicsStepTest, ::testing::ValuesIn(kSteps), CaseName());

TEST(PhysicsSystemTest, UpdateStepsOnlyEntitiesWithBothComponentsAndScalesByTime)
{
    GameplayWorld world;
    PhysicsSystem* system = PhysicsSystem::GetInstance();
    EXPECT_EQ(system->GetName(), "PhysicsSystem");
    EXPECT_EQ(system->GetMassScale(), 1.0f);

    auto* moving = new Physics();
    moving->velocity = glm::vec4(2, 0, 0, 0);
    const int plain = world.Add(0, 0, {moving});

    auto* frozen = new Physics();
    frozen->velocity = glm::vec4(4, 0, 0, 0);
    frozen->friction = 0.5f;
    frozen->rotationalVelocity = 10.0f;
    auto* stopped = new Time();
    stopped->scaler = 0.0f;
    const int paused = world.Add(0, 0, {frozen, stopped});

    auto* slow = new Physics();
    slow->velocity = glm::vec4(2, 0, 0, 0);
    auto* half = new Time();
    half->scaler = 0.5f;
    const int slowed = world.Add(0, 0, {slow, half});

    auto* orphan = new Physics();
    orphan->velocity = glm::vec4(1, 1, 0, 0);
    world.AddBare({orphan});
    const int still = world.Add(5, 5);

    // With no Time component the full 0.5 s applies: velocity 2 moves the plain entity from 0 to
    // 1.
    system->Update(0.5f);

    EXPECT_EQ(world.Position(plain), glm::vec4(1, 0, 0, 1));
    // A stopped clock keeps position and rotation while the damping still applies once.
    EXPECT_EQ(world.Position(paused), glm::vec4(0, 0, 0, 1));
    EXPECT_EQ(world.manager->Get<Transform>(paused)->rotation, 0.0f);
    // Friction 0.5 and mass 0 give damping 0.5, so velocity 4 becomes 2 even though the stopped
    // clock moved nothing.
    EXPECT_EQ(frozen->velocity.x, 2.0f);
    // A scaler of 0.5 turns dt into 0.25, so velocity 2 moves the entity 0.5.
    EXPECT_EQ(world.Position(slowed), glm::vec4(0.5f, 0, 0, 1));
    // The orphan has no Transform, so it is skipped: its oldPosition and velocity stay as they
    // were set.
    EXPECT_EQ(orphan->oldPosition, glm::vec2(0, 0));
    EXPECT_EQ(orphan->velocity, glm::vec4(1, 1, 0, 0));
    // An entity with a Transform but no Physics does not move.
    EXPECT_EQ(world.Position(still), glm::vec4(5, 5, 0, 1));
    delete system;
}

TEST(PhysicsTest, NormalizeAndSetKeepTheRightComponents)
{
    Physics p;
    p.velocity = glm::vec4(3, 4, 1, 1);
    // NormalizeVel scales only x and y to the given length: (3, 4) has length 5, which gives 1.8
    // and 2.4. It clears z and stores the length in w.
    p.NormalizeVel(3.0f);
    EXPECT_FLOAT_EQ(p.velocity.x, 1.8f);
    EXPECT_FLOAT_EQ(p.velocity.y, 2.4f);
    EXPECT_EQ(p.velocity.z, 0.0f);
    EXPECT_EQ(p.velocity.w, 3.0f);

    p.velocity = glm::vec4(0, 0, 5, 1);
    // A zero x, y part stays zero instead of being divided by its zero length, while z and w are
    // set as before.
    p.NormalizeVel(3.0f);
    EXPECT_EQ(p.velocity, glm::vec4(0, 0, 0, 3));

    p.acceleration = glm::vec4(0, 3, 0, 4);
    // NormalizeAcc scales all four components: (0, 3, 0, 4) has length 5, so y becomes 1.2 and w
    // becomes 1.6.
    p.NormalizeAcc(2.0f);
    EXPECT_FLOAT_EQ(p.acceleration.y, 1.2f);
    EXPECT_FLOAT_EQ(p.acceleration.w, 1.6f);
    EXPECT_EQ(p.acceleration.x, 0.0f);

    p.velocity = glm::vec4(0, 0, 7, 8);
    // The setters take only x and y from their argument and keep the stored z and w.
    p.SetVelocity(glm::vec4(1, 2, 3, 4));
    EXPECT_EQ(p.GetVelocity(), glm::vec4(1, 2, 7, 8));
    p.acceleration = glm::vec4(0, 0, 7, 8);
    p.SetAcceleration(glm::vec4(1, 2, 3, 4));
    EXPECT_EQ(p.acceleration, glm::vec4(1, 2, 7, 8));
}

TEST(PhysicsTest, NormalizeAccOfZeroLeavesItUnchangedInsteadOfNaN)
{
    Physics p;
    // A default acceleration is zero, and normalising it must not give NaN.
    p.NormalizeAcc(5.0f);
    EXPECT_EQ(p.acceleration, glm::vec4(0.0f));

    Transform t;
    // Integrating after that normalisation must still produce finite positions.
    PhysicsSystem::GetInstance()->Integrate(&p, &t, 0.016f);
    EXPECT_FALSE(std::isnan(t.position.x) || std::isnan(t.position.y));
    delete PhysicsSystem::InstanceIfCreated();
}

TEST(PhysicsTest, ReadsMissingFloatsAsZeroAndWritesKeysInOrder)
{
    TempWorkspace workspace;
    Physics p;
    p.mass = 42.0f;
    p.friction = 0.3f;
    auto stream = json_io::Load(workspace, R"({"physics": {"velocity": [1.0, 2.0, 0.0, 0.0],
        "friction": 1, "rotationalVelocity": 0.5}})");
    // Read overwrites every field: keys that are missing become zero instead of keeping 42 and
    // 0.3.
    p.Read(*stream);
    EXPECT_EQ(p.velocity, glm::vec4(1, 2, 0, 0));
    EXPECT_EQ(p.acceleration, glm::vec4(0.0f));
    EXPECT_EQ(p.rotationalVelocity, 0.5f);
    EXPECT_EQ(p.friction, 0.0f) << "an integer literal is not a float";
    EXPECT_EQ(p.mass, 0.0f) << "absent keys do not keep the previous value";

    const std::string text = json_io::Written(workspace, p);
    const std::size_t v = text.find("\"velocity\"");
    const std::size_t a = text.find("\"acceleration\"");
    const std::size_t r = text.find("\"rotationalVelocity\"");
    const std::size_t f = text.find("\"friction\"");
    const std::size_t m = text.find("\"mass\"");
    ASSERT_NE(m, std::string::npos);
    // Write must put the keys in field order, from velocity through to mass.
    EXPECT_TRUE(v < a && a < r && r < f && f < m) << text;
    EXPECT_NE(text.find("\"mass\": 0.0"), std::string::npos) << text;
    // oldPosition is state of the step only and is never written.
    EXPECT_EQ(text.find("oldPosition"), std::string::npos);
}

TEST(PhysicsTest, CloneCopiesEveryFieldIncludingOldPosition)
{
    Physics p;
    p.oldPosition = glm::vec2(1, 2);
    p.velocity = glm::vec4(3, 4, 5, 6);
    p.acceleration = glm::vec4(7, 8, 9, 10);
    p.rotationalVelocity = 11;
    p.friction = 0.5f;
    p.mass = 13;
    std::unique_ptr<Component> copy(p.Clone());
    const auto& q = static_cast<const Physics&>(*copy);
    EXPECT_EQ(q.oldPosition, p.oldPosition);
    EXPECT_EQ(q.velocity, p.velocity);
    EXPECT_EQ(q.acceleration, p.acceleration);
    EXPECT_EQ(q.rotationalVelocity, 11.0f);
    EXPECT_EQ(q.friction, 0.5f);
    EXPECT_EQ(q.mass, 13.0f);
    // The copy's id is 0.
    EXPECT_EQ(q.GetId(), 0);
}
