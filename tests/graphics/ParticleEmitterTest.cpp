/*
 * Checks the particle emitter against hand-worked and bounded results. It covers where each
 * emitter shape places and launches a particle from the seeded C generator, and how spawn batches
 * stop at the emitter's maximum and at the per-update cap. It also covers how dead particles are
 * swapped out and removed, and how zero steps, acceleration, an emitter duration and per-entity
 * time scales change updates. The last group checks that sprites, clones and the object factory
 * carry the settings. Each entity is built by adding its components to the manager and then
 * sending an EntityId message, and TearDown deletes whichever singletons a test brought up.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/AssetLibrary.h"
#include "core/ComponentManager.h"
#include "core/Messages.h"
#include "core/ObjectFactory.h"
#include "core/PRNG.h"
#include "core/Stream.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "graphics/ParticleEmitter.h"
#include "graphics/ParticleSystem.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteSource.h"
#include "support/TempWorkspace.h"

namespace
{
// Live entities with a transform and an emitter; the generator is seeded by each test.
class ParticleEmitterTest : public testing::Test
{
protected:
    // Writes an asset library holding one sprite source, "spark", with one row and two columns,
    // which the sprite and factory tests name; seeding with 7 gives tests that never reseed a
    // fixed sequence of draws.
    void SetUp() override
    {
        workspace.WriteText("Data/AssetLibrary.json", R"({"spriteSources": {
            "spark": {"rows": 1, "cols": 2, "texture": "Data/none.png"}}})");
        // TearDown deletes this pointer, so no test may keep it past its own end.
        components = ComponentManager::GetInstance();
        std::srand(7);
    }
    void TearDown() override
    {
        // Deleting through InstanceIfCreated only touches singletons the test created; deleting a
        // null pointer does nothing when one was never made.
        delete ParticleSystem::InstanceIfCreated();
        delete components;
        delete AssetLibrary::InstanceIfCreated();
        delete ObjectFactory::InstanceIfCreated();
    }

    // A live entity with an emitter, and a transform at (x, y) turned by rotation degrees unless told otherwise.
    ParticleEmitter* Add(int id, float x = 100.0f, float y = 50.0f, float rotation = 0.0f, bool withTransform = true)
    {
        // Passing withTransform false leaves the entity with only an emitter, which the
        // no-transform test needs.
        if (withTransform)
        {
            auto* transform = static_cast<Transform*>(Transform::Create());
            transform->SetId(id);
            transform->SetPosition(x, y);
            transform->SetRotation(rotation);
            components->AddComponent(transform);
        }
        ParticleEmitter* emitter = ParticleEmitter::Create();
        emitter->SetId(id);
        components->AddComponent(emitter);
        // Sent only after both components are in the manager, so the entity is announced as a
        // whole.
        EntityId live(id);
        components->HandleMessage(&live);
        return emitter;
    }

    // Long-lived particles that move along x at 1 unit per second.
    static void Steady(ParticleEmitter* emitter, int spawnRate, int emitMax)
    {
        // A Line particle's velocity is the line velocity times the speed, here (1, 0) * 1, and a
        // duration of 100 keeps every particle alive through the few updates a test runs.
        emitter->SetEmitterShape(static_cast<int>(EmitterShape::Line));
        emitter->SetEmitSpeed(1.0f);
        emitter->SetLineVelocityX(1.0f);
        emitter->SetParticleDuration(100.0f);
        emitter->SetSpawnRate(spawnRate);
        emitter->SetEmitMax(emitMax);
    }

    TempWorkspace workspace;
    ComponentManager* components = nullptr;
};

} // namespace

TEST_F(ParticleEmitterTest, EachShapePlacesAndLaunchesParticlesFromTheSeededGenerator)
{
    // The generator's first three values for each seed: the life takes the first, then x the second and y the
    // third. The rows are worked by hand from them, with the emitter at (100, 50), an offset of (5, -5), speed 2,
    // a life of 1 plus 0 to 0.5, a line velocity of (3, 4) and displacements of -10 to 10 in x and 2 to 6 in y.
    // For seed 1: life = 1 + 17767 * 0.5 / 32767 = 1.271111; a random direction is (9158 / 16383.5 - 1) * 2 =
    // -0.88205 across; a random velocity is (-10 + 9158 * 20 / 32767) * 2 = -8.82046 across; the offset turned by
    // 30 degrees starts from x = -4.41023, y = 2.76284, and its life is |x| / 2 = 2.205115.
    const std::map<unsigned, std::array<int, 3>> draws = {
        {1u, {17767, 9158, 6249}},
        {99u, {18836, 26068, 27669}},
        {2024u, {3891, 26235, 9896}},
    };
    // Stops the test early if this platform's rand gives other values for these seeds, since every
    // expected row below was worked from the listed draws.
    for (const auto& [seed, values] : draws)
    {
        std::srand(seed);
        for (int value : values)
            ASSERT_EQ(PRNG::Rand(), value) << "seed " << seed << ": the rows below were worked from other draws";
    }

    // One spawn to check: the shape number, the entity's rotation in degrees, the seed, and the
    // expected position, velocity and life of the single particle.
    struct Case
    {
        const char* name;
        int shape;
        float rotation;
        unsigned seed;
        glm::vec2 position;
        glm::vec2 velocity;
        float life;
    };
    // Shapes 0, 1, 2 and 9 start at emitter plus offset, (105, 45). Shape 3 ignores the offset and
    // adds the displacement draws instead: for seed 1, x = 100 + (-10 + 9158 * 20 / 32767) =
    // 95.5898 and y = 50 + 2 + 6249 * 4 / 32767 = 52.7628. Shape 4 turns its start by minus the
    // rotation, so (-4.41023, 2.76284) becomes (-2.438, 4.5978) from the entity, and it stays
    // still.
    const std::vector<Case> cases = {
        {"random direction", 0, 0.0f, 1u, {105.0f, 45.0f}, {-0.88205f, -1.23716f}, 1.271111f},
        {"random direction", 0, 0.0f, 99u, {105.0f, 45.0f}, {1.18223f, 1.37767f}, 1.287423f},
        {"random direction", 0, 0.0f, 2024u, {105.0f, 45.0f}, {1.20261f, -0.79196f}, 1.059374f},
        {"random velocity", 1, 0.0f, 1u, {105.0f, 45.0f}, {-8.82046f, 5.52568f}, 1.271111f},
        {"random velocity", 1, 0.0f, 99u, {105.0f, 45.0f}, {11.82226f, 10.75533f}, 1.287423f},
        {"random velocity", 1, 0.0f, 2024u, {105.0f, 45.0f}, {12.02612f, 6.41609f}, 1.059374f},
        {"line", 2, 0.0f, 1u, {105.0f, 45.0f}, {6.0f, 8.0f}, 1.271111f},
        {"line", 2, 0.0f, 99u, {105.0f, 45.0f}, {6.0f, 8.0f}, 1.287423f},
        {"line", 2, 0.0f, 2024u, {105.0f, 45.0f}, {6.0f, 8.0f}, 1.059374f},
        {"line with random offset", 3, 0.0f, 1u, {95.5898f, 52.7628f}, {6.0f, 8.0f}, 1.271111f},
        {"line with random offset", 3, 0.0f, 99u, {105.9111f, 55.3777f}, {6.0f, 8.0f}, 1.287423f},
        {"line with random offset", 3, 0.0f, 2024u, {106.0131f, 53.208f}, {6.0f, 8.0f}, 1.059374f},
        {"rotated offset", 4, 30.0f, 1u, {97.562f, 54.5978f}, {0.0f, 0.0f}, 2.205115f},
        {"rotated offset", 4, 30.0f, 99u, {107.808f, 51.7016f}, {0.0f, 0.0f}, 2.955565f},
        {"rotated offset", 4, 30.0f, 2024u, {106.8115f, 49.7717f}, {0.0f, 0.0f}, 3.006531f},
        {"unknown shape", 9, 0.0f, 1u, {105.0f, 45.0f}, {0.0f, 0.0f}, 1.271111f},
        {"unknown shape", 9, 0.0f, 99u, {105.0f, 45.0f}, {0.0f, 0.0f}, 1.287423f},
        {"unknown shape", 9, 0.0f, 2024u, {105.0f, 45.0f}, {0.0f, 0.0f}, 1.059374f},
    };
    // Every case gets its own entity id, so no two emitters share a transform.
    int id = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.name << ", seed " << c.seed);
        ParticleEmitter* emitter = Add(id, 100.0f, 50.0f, c.rotation);
        emitter->SetEmitterShape(c.shape);
        emitter->SetEmitSpeed(2.0f);
        emitter->offset = glm::vec4(5.0f, -5.0f, 0.0f, 0.0f);
        emitter->SetParticleDuration(1.0f);
        emitter->SetLowerParticleDurationVar(0.0f);
        emitter->SetUpperParticleDurationVar(0.5f);
        emitter->SetLineVelocityX(3.0f);
        emitter->SetLineVelocityY(4.0f);
        emitter->SetXDisplacementMin(-10.0f);
        emitter->SetXDisplacementMax(10.0f);
        emitter->SetYDisplacementMin(2.0f);
        emitter->SetYDisplacementMax(6.0f);
        emitter->SetParticleScale({3.0f, 4.0f, 0.0f, 0.0f});
        emitter->particleAcceleration = glm::vec4(0.1f, 0.2f, 0.0f, 0.0f);

        // Reseeded after all the setters, so the spawn takes exactly the three draws the row was
        // worked from.
        std::srand(c.seed);
        ASSERT_TRUE(emitter->SpawnParticle());

        ASSERT_EQ(emitter->GetParticles().size(), 1u);
        const Particle& p = emitter->GetParticles()[0];
        EXPECT_NEAR(p.position.x, c.position.x, 1e-3f);
        EXPECT_NEAR(p.position.y, c.position.y, 1e-3f);
        EXPECT_NEAR(p.velocity.x, c.velocity.x, 1e-4f);
        EXPECT_NEAR(p.velocity.y, c.velocity.y, 1e-4f);
        EXPECT_NEAR(p.life, c.life, 1e-5f);
        EXPECT_EQ(p.rotation, c.rotation);
        EXPECT_EQ(p.scale, glm::vec4(3.0f, 4.0f, 0.0f, 0.0f));
        // Still particles, from the rotated offset and unknown shapes, get zero acceleration
        // instead of the emitter's, so they stay where they started.
        const bool moves = c.velocity != glm::vec2(0.0f);
        EXPECT_EQ(p.acceleration, moves ? emitter->particleAcceleration : glm::vec4(0.0f));
        // One spawn counts as one emitted particle for every shape, including the unknown one.
        EXPECT_EQ(emitter->GetCurrentEmitted(), 1);
        ++id;
    }
}

TEST_F(ParticleEmitterTest, ShapesStayWithinTheirRangesOverManySpawns)
{
    // With speed 2, a random direction keeps each velocity component within -2 to 2.
    ParticleEmitter* direction = Add(1, 0.0f, 0.0f);
    direction->SetEmitterShape(0);
    direction->SetEmitSpeed(2.0f);
    ParticleEmitter* rotated = Add(2, 10.0f, 20.0f, 90.0f);
    rotated->SetEmitterShape(4);
    rotated->SetEmitSpeed(2.0f);
    // Equal displacement bounds fix the x draw at 3, so every rotated particle is the same and can
    // be checked exactly.
    rotated->SetXDisplacementMin(3.0f);
    rotated->SetXDisplacementMax(3.0f);
    for (int i = 0; i < 500; ++i)
    {
        direction->SpawnParticle();
        rotated->SpawnParticle();
    }
    // Both bounds start at 0, so passing the checks below needs values near each end, which shows
    // the draws span the whole range and not just half of it.
    float lowest = 0.0f;
    float highest = 0.0f;
    for (const Particle& p : direction->GetParticles())
    {
        for (float v : {p.velocity.x, p.velocity.y})
        {
            EXPECT_GE(v, -2.0f);
            EXPECT_LE(v, 2.0f);
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
    }
    EXPECT_LT(lowest, -1.9f);
    EXPECT_GT(highest, 1.9f);
    // Turned by -90 degrees: (3, 0) lands 3 below the entity, and lives 3 / speed.
    for (const Particle& p : rotated->GetParticles())
    {
        EXPECT_NEAR(p.position.x, 10.0f, 1e-4f);
        EXPECT_NEAR(p.position.y, 17.0f, 1e-4f);
        EXPECT_FLOAT_EQ(p.life, 1.5f);
        EXPECT_EQ(p.velocity, glm::vec4(0.0f));
    }
}

// The maximum is tested once before a batch, so the last batch may pass it; no batch is larger than the cap per
// update however large the rate: a rate of a billion once spawned its whole batch in one update and ran the game
// out of memory.
TEST_F(ParticleEmitterTest, BatchesStopAtTheMaximumAndAtTheCapPerUpdate)
{
    // Each case lists the emitted count expected after each of six updates of 0.1 s.
    struct Case
    {
        const char* name;
        int spawnRate;
        int emitMax;
        std::vector<int> counts;
    };
    constexpr int cap = ParticleEmitter::MaxSpawnPerUpdate;
    // spawnRate counts particles per update, not per second. In the first case the counts 0, 3, 6
    // and 9 are all below 10, so the fourth batch of 3 runs whole to 12, and from then on 12 stops
    // it. A maximum of 2000000000 is never reached, so each update adds one more capped batch.
    const std::vector<Case> cases = {
        {"the last batch is whole and passes the maximum", 3, 10, {3, 6, 9, 12, 12, 12}},
        {"a huge rate spawns one capped batch, then stops at the maximum",
         1000000000,
         40,
         {cap, cap, cap, cap, cap, cap}},
        {"a huge rate and maximum stop at the cap",
         1000000000,
         2000000000,
         {cap, 2 * cap, 3 * cap, 4 * cap, 5 * cap, 6 * cap}},
        {"a negative rate spawns nothing", -5, 10, {0, 0, 0, 0, 0, 0}},
    };
    int id = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleEmitter* emitter = Add(id++);
        Steady(emitter, c.spawnRate, c.emitMax);
        std::vector<int> counts;
        // Each step is 0.1 s, far short of the particles' life of 100, so none die and the emitted
        // count only grows.
        for (int i = 0; i < 6; ++i)
        {
            emitter->Update(0.1f);
            counts.push_back(emitter->GetCurrentEmitted());
        }
        EXPECT_EQ(counts, c.counts);
        // With no deaths, the particle list holds exactly the particles emitted.
        EXPECT_EQ(emitter->GetParticles().size(), static_cast<std::size_t>(c.counts.back()));
    }
}

// A still particle at distance 0 from an emitter of speed 0 gets a life of 0 / 0. It must die at its first update
// like any spent particle: kept alive, such particles once filled the emitter's maximum and it never spawned again.
TEST_F(ParticleEmitterTest, AParticleWithANotANumberLifeDiesAndTheEmitterGoesOn)
{
    ParticleEmitter* emitter = Add(1);
    // RotatedOffset with the default displacements starts the particle at distance 0, and speed 0
    // makes its life 0 / 0.
    emitter->SetEmitterShape(static_cast<int>(EmitterShape::RotatedOffset));
    emitter->SetEmitSpeed(0.0f);
    emitter->SetSpawnRate(2);
    emitter->SetEmitMax(2);
    // Spawned and updated once in the same update: dead at once, drawn this frame, removed by the next.
    emitter->Update(0.1f);
    ASSERT_EQ(emitter->GetParticles().size(), 2u);
    for (const Particle& p : emitter->GetParticles())
    {
        EXPECT_TRUE(std::isnan(p.life));
        EXPECT_TRUE(p.dead);
    }
    // The emitted count leaves out dead particles even while they are still in the list.
    EXPECT_EQ(emitter->GetCurrentEmitted(), 0);
    emitter->Update(0.1f);
    EXPECT_EQ(emitter->GetCurrentEmitted(), 2) << "the emitter spawns again once its particles have died";
}

TEST_F(ParticleEmitterTest, ARateAboveTheCapInAFileIsTracedWithTheFileAndValue)
{
    TraceCapture trace(workspace);
    // The rate is far above the cap while the maximum is 40, so the build emits a trace line.
    workspace.WriteText("Data/ent_Storm.json", R"({"particleEmitter": {"isActive": true,
        "spawnRate": 1000000000, "emitMax": 40, "emitSpeed": 1.0, "particleDuration": 1.0}})");
    Stream stream("ent_Storm.json", true);
    ASSERT_TRUE(stream.ReadFile());
    std::unique_ptr<Object> built(ObjectFactory::GetInstance()->BuildFromStream("particleEmitter", stream));
    ASSERT_NE(built, nullptr);
    // The line must match in full, with the file name, key, value and cap all in it.
    const std::vector<std::string> lines = trace.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "ent_Storm.json: particleEmitter spawnRate 1000000000 is above " +
                            std::to_string(ParticleEmitter::MaxSpawnPerUpdate) + "; each update spawns at most " +
                            std::to_string(ParticleEmitter::MaxSpawnPerUpdate)),
              lines.end());
}

TEST_F(ParticleEmitterTest, PausedUpdatesNeitherSpawnNorAgeButStillRemoveTheDead)
{
    ParticleEmitter* emitter = Add(1);
    Steady(emitter, 2, 100);
    // With a life of 0.5 and a step of 0.5, both particles of the first batch die in the update
    // that spawned them.
    emitter->SetParticleDuration(0.5f);
    emitter->Update(0.5f);
    ASSERT_EQ(emitter->GetParticles().size(), 2u);
    EXPECT_TRUE(emitter->GetParticles()[0].dead) << "its life ran out in this update";
    EXPECT_EQ(emitter->GetCurrentEmitted(), 0);

    // The second dead particle moves into the first's slot and waits for the next update.
    emitter->Update(0.0f);
    // One dead particle is removed per slot visit: the last one fills the freed slot and is not
    // looked at again until the next update.
    ASSERT_EQ(emitter->GetParticles().size(), 1u);
    EXPECT_TRUE(emitter->GetParticles()[0].dead);
    emitter->Update(0.0f);
    EXPECT_TRUE(emitter->GetParticles().empty());
    EXPECT_EQ(emitter->GetCurrentEmitted(), 0);

    // A longer life lets the next batch survive, so the zero step after it can be compared with
    // the state before it.
    emitter->SetParticleDuration(10.0f);
    emitter->Update(0.1f);
    const std::vector<Particle> before = emitter->GetParticles();
    emitter->Update(0.0f);
    // A zero step spawns nothing even though the rate is 2 and the maximum 100, and it leaves
    // every position and life as it was.
    ASSERT_EQ(emitter->GetParticles().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
    {
        EXPECT_EQ(emitter->GetParticles()[i].position, before[i].position);
        EXPECT_EQ(emitter->GetParticles()[i].life, before[i].life);
    }
}

TEST_F(ParticleEmitterTest, DeadParticlesAreSwappedOutByTheLastWhichWaitsAnUpdate)
{
    ParticleEmitter* emitter = Add(1, 0.0f, 0.0f);
    // A rate and maximum of 0 make Update spawn nothing, so the only particles are the three
    // spawned by hand below.
    Steady(emitter, 0, 0);
    Transform* transform = components->Get<Transform>(1);
    // A dies first; B and C live on. They start at y 0, 1 and 2 to tell them apart.
    emitter->SetParticleDuration(0.05f);
    emitter->SpawnParticle();
    emitter->SetParticleDuration(10.0f);
    // Each spawn reads the transform at that moment, so moving it between spawns puts the three
    // particles at y 0, 1 and 2.
    transform->SetPosition(0.0f, 1.0f);
    emitter->SpawnParticle();
    transform->SetPosition(0.0f, 2.0f);
    emitter->SpawnParticle();

    // The first step moves all three to x 0.1. A's life of 0.05 runs out, and it stays in the list
    // marked dead.
    emitter->Update(0.1f);
    ASSERT_EQ(emitter->GetParticles().size(), 3u);
    EXPECT_TRUE(emitter->GetParticles()[0].dead);
    EXPECT_EQ(emitter->GetCurrentEmitted(), 2);

    // The second step removes A and moves C into slot 0 unaged, so C stays at x 0.1 while B moves
    // on to x 0.2.
    emitter->Update(0.1f);
    const std::vector<Particle>& particles = emitter->GetParticles();
    ASSERT_EQ(particles.size(), 2u);
    EXPECT_EQ(particles[0].position.y, 2.0f) << "C took A's slot";
    EXPECT_NEAR(particles[0].position.x, 0.1f, 1e-6f) << "and was not moved in the update that moved it";
    EXPECT_EQ(particles[1].position.y, 1.0f);
    EXPECT_NEAR(particles[1].position.x, 0.2f, 1e-6f);
}

TEST_F(ParticleEmitterTest, AccelerationGrowsTheVelocityPerUpdateWhateverTheStep)
{
    ParticleEmitter* emitter = Add(1);
    Steady(emitter, 0, 0);
    // The velocity is multiplied by 1 + acceleration once per update, whatever the step: 1 * 1.1 *
    // 1.1 * 1.1 = 1.331 after three updates of 0.01, 0.5 and 0.001 s.
    emitter->particleAcceleration = glm::vec4(0.1f, 0.0f, 0.0f, 0.0f);
    emitter->SpawnParticle();
    for (float dt : {0.01f, 0.5f, 0.001f})
        emitter->Update(dt);
    EXPECT_NEAR(emitter->GetParticles()[0].velocity.x, 1.1f * 1.1f * 1.1f, 1e-5f);
    EXPECT_EQ(emitter->GetParticles()[0].velocity.y, 0.0f);
}

TEST_F(ParticleEmitterTest, EmitterWithADurationSwitchesItselfOffAndItsParticlesLiveOn)
{
    ParticleEmitter* emitter = Add(1);
    Steady(emitter, 1, 100);
    emitter->SetHasDuration(true);
    emitter->SetEmitterDuration(2.0f);
    // Seven steps of 0.25 take the duration from 2.0 to 0.25, and one particle is spawned in each
    // step.
    for (int i = 0; i < 7; ++i)
        emitter->Update(0.25f);
    EXPECT_TRUE(emitter->GetIsActive());
    EXPECT_FLOAT_EQ(emitter->GetEmitterDuration(), 0.25f);
    // The eighth step brings the duration to 0 and switches the emitter off, after that step's
    // spawn, making 8.
    emitter->Update(0.25f);
    EXPECT_FALSE(emitter->GetIsActive());
    EXPECT_EQ(emitter->GetEmitterDuration(), 0.0f);
    EXPECT_EQ(emitter->GetCurrentEmitted(), 8);

    // Once off, the emitter neither spawns nor takes its duration below 0.
    emitter->Update(0.25f);
    EXPECT_EQ(emitter->GetCurrentEmitted(), 8) << "spawning stopped, the particles go on";
    EXPECT_EQ(emitter->GetEmitterDuration(), 0.0f);
}

TEST_F(ParticleEmitterTest, SystemStepsEachEmitterWithItsEntitysTimeScale)
{
    ParticleSystem* system = ParticleSystem::GetInstance();
    ParticleEmitter* frozen = Add(1);
    Steady(frozen, 1, 100);
    auto* time = static_cast<Time*>(Time::Create());
    time->SetId(1);
    // A scaler of 0 turns the 0.2 step into 0 for this entity, and a zero step spawns nothing.
    time->scaler = 0.0f;
    components->AddComponent(time);
    ParticleEmitter* halved = Add(2);
    Steady(halved, 1, 100);
    auto* half = static_cast<Time*>(Time::Create());
    half->SetId(2);
    half->scaler = 0.5f;
    components->AddComponent(half);
    // This entity has no Time component and gets the full 0.2 step.
    ParticleEmitter* normal = Add(3);
    Steady(normal, 1, 100);

    system->Update(0.2f);
    EXPECT_EQ(frozen->GetCurrentEmitted(), 0) << "stopped time spawns nothing";
    ASSERT_EQ(halved->GetParticles().size(), 1u);
    // A step of 0.2 * 0.5 = 0.1 moves the new particle from 100 at 1 unit per second to 100.1, so
    // it was spawned and then moved in the same update.
    EXPECT_NEAR(halved->GetParticles()[0].position.x, 100.1f, 1e-4f);
    ASSERT_EQ(normal->GetParticles().size(), 1u);
    EXPECT_NEAR(normal->GetParticles()[0].position.x, 100.2f, 1e-4f);

    // The camera's matrices reach the particle pass; other messages do not.
    const glm::mat4 view = glm::mat4(2.0f);
    CameraViewMsg viewMessage(view);
    EXPECT_TRUE(system->HandleMessage(&viewMessage));
    EXPECT_EQ(system->view, view);
    // The system ignores the orthographic message and returns false, leaving projection at
    // identity.
    CameraOrthoMsg ortho(glm::mat4(3.0f));
    EXPECT_FALSE(system->HandleMessage(&ortho));
    EXPECT_EQ(system->projection, glm::mat4(1.0f));
}

TEST_F(ParticleEmitterTest, EmitterWithoutATransformSkipsItsStepWithOneTraceLine)
{
    TraceCapture trace(workspace);
    ParticleEmitter* emitter = Add(4, 0.0f, 0.0f, 0.0f, false);
    Steady(emitter, 2, 100);
    // Three skipped updates write only one trace line between them; the failed spawn below adds
    // the second.
    for (int i = 0; i < 3; ++i)
        emitter->Update(0.1f);
    EXPECT_EQ(emitter->GetCurrentEmitted(), 0);
    EXPECT_FALSE(emitter->SpawnParticle());
    EXPECT_EQ(trace.Lines(), (std::vector<std::string>{
                                 "particle emitter of entity 4 has no transform; not updated",
                                 "particle emitter of entity 4 has no transform; no particle spawned",
                             }));
}

TEST_F(ParticleEmitterTest, SetParticleSpriteCopiesTheLookAndLeavesTheSpriteWithItsOwner)
{
    ParticleEmitter* emitter = Add(1);
    // Kept to show that SetParticleSprite copies into this sprite and never swaps the pointer.
    Sprite* own = emitter->GetParticleSprite();
    // A sprite that belongs to another entity's components.
    Sprite* other = Sprite::Create();
    other->SetId(9);
    other->SetColor(0.2f, 0.4f, 0.6f, 0.8f);
    other->SetSprite("spark");
    other->SetFrame(1);
    other->SetLayer(5);
    other->SetFade(0.5f);
    other->SetRender("CircleRender");
    components->AddComponent(other);

    // Copies the other sprite's colour, sprite source, frame, layer, fade and renderer into the
    // emitter's own sprite.
    emitter->SetParticleSprite(other);
    EXPECT_EQ(emitter->GetParticleSprite(), own) << "the emitter keeps its own sprite";
    EXPECT_EQ(emitter->GetParticleColor(), glm::vec4(0.2f, 0.4f, 0.6f, 0.8f));
    EXPECT_EQ(emitter->GetSpriteSourceName(), "spark");
    EXPECT_EQ(emitter->GetFrame(), 1u);
    EXPECT_EQ(emitter->GetLayer(), 5u);
    EXPECT_EQ(emitter->GetFade(), 0.5f);
    EXPECT_EQ(emitter->GetRenderer(), "CircleRender");

    // Later changes to either stay apart, and removing the other entity leaves the emitter whole (ASan would
    // report a sprite deleted twice).
    other->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(emitter->GetParticleColor(), glm::vec4(0.2f, 0.4f, 0.6f, 0.8f));
    // This deletes the other sprite with its entity; the emitter holds no pointer to it, so it
    // goes on working.
    components->RemoveEntity(9);
    emitter->SetPSpriteSource("");
    EXPECT_EQ(emitter->GetSpriteSourceName(), "");

    // A null sprite copies nothing and leaves the emitter's own sprite in place.
    emitter->SetParticleSprite(nullptr);
    EXPECT_EQ(emitter->GetParticleSprite(), own);
}

TEST_F(ParticleEmitterTest, CopyKeepsTheSettingsButNoParticles)
{
    ParticleEmitter* emitter = Add(1);
    Steady(emitter, 2, 50);
    emitter->offset = glm::vec4(1.0f, 2.0f, 0.0f, 0.0f);
    emitter->SetParticleColor(0.0f, 1.0f, 0.0f, 1.0f);
    emitter->Update(0.1f);
    ASSERT_EQ(emitter->GetCurrentEmitted(), 2);

    // The clone is not added to the manager, so the unique_ptr owns it and deletes it at the end.
    std::unique_ptr<Component> copy(emitter->Clone());
    auto* clone = static_cast<ParticleEmitter*>(copy.get());
    // The clone has id 0 and no particles, but the same settings and a sprite of its own.
    EXPECT_EQ(clone->GetId(), 0);
    EXPECT_EQ(clone->GetCurrentEmitted(), 0);
    EXPECT_TRUE(clone->GetParticles().empty());
    EXPECT_EQ(clone->offset, emitter->offset);
    EXPECT_EQ(clone->GetSpawnRate(), 2);
    EXPECT_EQ(clone->GetEmitMax(), 50);
    EXPECT_EQ(clone->GetParticleColor(), glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_NE(clone->GetParticleSprite(), emitter->GetParticleSprite());
}

TEST_F(ParticleEmitterTest, FactoryReadsEveryKeyAndAbsentOnesSwitchTheEmitterOff)
{
    // The file has no "isActive" and gives particleDuration as the integer 1.
    workspace.WriteText("Data/ent_Sparks.json", R"({"particleEmitter": {
        "sprite": {"color": [1.0, 0.5, 0.0, 1.0], "spriteSource": "spark", "renderer": "SolidRender", "fade": 0.5},
        "offset": [0.0, 4.0, 0.0, 0.0], "emitterShape": 1, "hasDuration": true, "emitterDuration": 0.3,
        "spawnRate": 6, "emitMax": 40, "emitSpeed": 30.0, "particleDuration": 1, "upperParticleDurationVar": 0.2,
        "particleScale": [2.0, 2.0, 0.0, 0.0], "xDisplacementMin": -1.0, "xDisplacementMax": 1.0}})");
    Stream stream("ent_Sparks.json", true);
    ASSERT_TRUE(stream.ReadFile());
    std::unique_ptr<Object> built(ObjectFactory::GetInstance()->BuildFromStream("particleEmitter", stream));
    auto* emitter = dynamic_cast<ParticleEmitter*>(built.get());
    ASSERT_NE(emitter, nullptr);
    EXPECT_FALSE(emitter->GetIsActive()) << "\"isActive\" is absent";
    EXPECT_TRUE(emitter->GetHasDuration());
    EXPECT_FLOAT_EQ(emitter->GetEmitterDuration(), 0.3f);
    EXPECT_EQ(emitter->GetEmitterShape(), 1);
    EXPECT_EQ(emitter->GetSpawnRate(), 6);
    EXPECT_EQ(emitter->GetEmitMax(), 40);
    EXPECT_EQ(emitter->GetEmitSpeed(), 30.0f);
    // The integer 1 is not read as a float, so the duration stays at 0.
    EXPECT_EQ(emitter->GetParticleDuration(), 0.0f) << "an integer literal is not a float";
    EXPECT_FLOAT_EQ(emitter->GetUpperParticleDurationVar(), 0.2f);
    EXPECT_EQ(emitter->offset, glm::vec4(0.0f, 4.0f, 0.0f, 0.0f));
    EXPECT_EQ(emitter->GetParticleScale(), glm::vec4(2.0f, 2.0f, 0.0f, 0.0f));
    EXPECT_EQ(emitter->particleAcceleration, glm::vec4(0.0f));
    EXPECT_EQ(emitter->GetParticleColor(), glm::vec4(1.0f, 0.5f, 0.0f, 1.0f));
    EXPECT_EQ(emitter->GetSpriteSourceName(), "spark");
    EXPECT_EQ(emitter->GetFade(), 0.5f);

    // Written back, it reads the same.
    Stream out("ent_Written.json", true);
    out.NewDocument();
    emitter->Write(out);
    ASSERT_TRUE(out.WriteFile());
    Stream again("ent_Written.json", true);
    ASSERT_TRUE(again.ReadFile());
    std::unique_ptr<Object> reread(ObjectFactory::GetInstance()->BuildFromStream("particleEmitter", again));
    auto* second = static_cast<ParticleEmitter*>(reread.get());
    EXPECT_EQ(second->GetEmitMax(), 40);
    EXPECT_FLOAT_EQ(second->GetEmitterDuration(), 0.3f);
    EXPECT_EQ(second->GetSpriteSourceName(), "spark");
    EXPECT_EQ(second->GetRenderer(), "SolidRender");
}
