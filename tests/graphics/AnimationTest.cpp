/*
 * Tests the animation component together with the animation system that steps it, using real
 * Sprite, Animation and Time components registered in the component manager. The workspace asset
 * library is written with two sprite sheets. Add registers a sprite and an animation under an id,
 * then has the manager handle an EntityId message for that id. Frames runs system updates and
 * records the frame that the most recently added sprite shows. Cases cover one-shot and looping
 * play, carried-over time, per-entity time scaling, zero frames, state switching, animations
 * without an entity, and how values read from a file are kept in range.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/AssetLibrary.h"
#include "core/ComponentManager.h"
#include "core/Messages.h"
#include "core/ObjectFactory.h"
#include "core/Stream.h"
#include "core/Time.h"
#include "graphics/Animation.h"
#include "graphics/AnimationSystem.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteSource.h"
#include "support/TempWorkspace.h"

namespace
{
// Live entities with a sprite and an animation, stepped by the animation system alone.
class AnimationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // walk has 4 columns and run has 6; these are the only names SwitchState can find a sheet
        // for.
        workspace.WriteText("Data/AssetLibrary.json", R"({"spriteSources": {
            "walk": {"rows": 1, "cols": 4, "texture": "Data/none.png"},
            "run": {"rows": 1, "cols": 6, "texture": "Data/none.png"}}})");
        components = ComponentManager::GetInstance();
        system = AnimationSystem::GetInstance();
    }
    void TearDown() override
    {
        // Each test starts with fresh singletons; InstanceIfCreated may return null when no test
        // created the library, and deleting null does nothing.
        delete system;
        delete components;
        delete AssetLibrary::InstanceIfCreated();
    }

    // A live entity with an animation, and a sprite unless told otherwise.
    Animation* Add(int id, bool withSprite = true)
    {
        if (withSprite)
        {
            // sprite is overwritten on each call, so Frames and the tests read the newest entity
            // that was given a sprite.
            sprite = Sprite::Create();
            sprite->SetId(id);
            components->AddComponent(sprite);
        }
        Animation* animation = Animation::Create();
        animation->SetId(id);
        components->AddComponent(animation);
        EntityId live(id);
        components->HandleMessage(&live);
        return animation;
    }

    // The frame the sprite shows after each update of dt.
    std::vector<int> Frames(float dt, int updates)
    {
        std::vector<int> frames;
        for (int i = 0; i < updates; ++i)
        {
            system->Update(dt);
            // GetFrame returns an unsigned value, so it is cast to compare against int lists.
            frames.push_back(static_cast<int>(sprite->GetFrame()));
        }
        return frames;
    }

    TempWorkspace workspace;
    ComponentManager* components = nullptr;
    AnimationSystem* system = nullptr;
    Sprite* sprite = nullptr;
};
} // namespace

TEST_F(AnimationTest, OneShotShowsEachFrameThenStopsOnTheLast)
{
    Animation* animation = Add(1);
    // 4 frames over 1 second gives 0.25 s per frame; Play puts the sprite on frame 0 at once.
    animation->Play(4, 1.0f, false);
    EXPECT_EQ(sprite->GetFrame(), 0u);
    EXPECT_FALSE(animation->GetIsDone());

    EXPECT_EQ(Frames(0.25f, 3), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(animation->isRunning);
    EXPECT_FALSE(animation->GetIsDone());

    // The fourth 0.25 step expires the last frame: a one-shot stays on 3, stops running and is
    // done, with no time left in delay.
    EXPECT_EQ(Frames(0.25f, 1), (std::vector<int>{3}));
    EXPECT_FALSE(animation->isRunning);
    EXPECT_TRUE(animation->GetIsDone());
    EXPECT_EQ(animation->index, 3);
    EXPECT_EQ(animation->delay, 0.0f);

    // Stopped: it stays on its last frame, done, however long it waits.
    EXPECT_EQ(Frames(0.25f, 2), (std::vector<int>{3, 3}));
    EXPECT_TRUE(animation->GetIsDone());
}

TEST_F(AnimationTest, LoopWrapsToFrameZeroAndIsDoneOnlyInThatUpdate)
{
    Animation* animation = Add(1);
    animation->Play(4, 1.0f, true);
    std::vector<bool> done;
    std::vector<int> frames;
    for (int i = 0; i < 6; ++i)
    {
        system->Update(0.25f);
        frames.push_back(static_cast<int>(sprite->GetFrame()));
        done.push_back(animation->GetIsDone());
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 0, 1, 2}));
    // done is true only in the update that wraps frame 3 back to 0, and false again in the next
    // one.
    EXPECT_EQ(done, (std::vector<bool>{false, false, false, true, false, false}));
    EXPECT_TRUE(animation->isRunning);
}

TEST_F(AnimationTest, FrameTimingCarriesTheOvershootAndTakesOneFramePerUpdate)
{
    struct Case
    {
        const char* name;
        float dt;
        int updates;
        std::vector<int> frames;
    };
    // In exact steps, two 0.125 updates fill each 0.25 frame, so each frame after 0 shows for two
    // updates.
    const std::vector<Case> cases = {
        // 0.25 s frames in steps of 0.2: the overshoot of each frame shortens the next, so four steps show four
        // frames; dropping it would show 1, 1, 2.
        {"short steps", 0.2f, 4, {0, 1, 2, 3}},
        // A step of 2 s spans eight frames but advances one.
        {"long step", 2.0f, 3, {1, 2, 3}},
        {"exact steps", 0.125f, 6, {0, 1, 1, 2, 2, 3}},
    };
    // Each case adds a new entity; earlier ones keep being updated, but Frames reads only the
    // newest sprite.
    int id = 10;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Animation* animation = Add(id++);
        animation->Play(4, 1.0f, true);
        EXPECT_EQ(Frames(c.dt, c.updates), c.frames);
    }
}

TEST_F(AnimationTest, TimeScaleOfTheEntitySlowsItsAnimationOnly)
{
    Animation* slow = Add(1);
    Sprite* slowSprite = sprite;
    // This Time at id 1 scales only entity 1: 0.25 × 0.5 = 0.125 per update, so the slow sprite
    // changes frame every second update.
    auto* time = static_cast<Time*>(Time::Create());
    time->SetId(1);
    time->scaler = 0.5f;
    components->AddComponent(time);
    Animation* normal = Add(2);
    slow->Play(4, 1.0f, true);
    normal->Play(4, 1.0f, true);

    std::vector<int> slowFrames;
    std::vector<int> normalFrames;
    for (int i = 0; i < 4; ++i)
    {
        system->Update(0.25f);
        slowFrames.push_back(static_cast<int>(slowSprite->GetFrame()));
        normalFrames.push_back(static_cast<int>(sprite->GetFrame()));
    }
    EXPECT_EQ(slowFrames, (std::vector<int>{0, 1, 1, 2}));
    EXPECT_EQ(normalFrames, (std::vector<int>{1, 2, 3, 0}));

    // Time stopped: no frame moves.
    time->scaler = 0.0f;
    // With scaler 0 each update adds no time, so the slow sprite stays on frame 2.
    system->Update(0.25f);
    system->Update(0.25f);
    EXPECT_EQ(slowSprite->GetFrame(), 2u);
}

TEST_F(AnimationTest, NoFramesLoopingStaysOnFrameZeroAndIsDoneAtEveryExpiry)
{
    Animation* animation = Add(1);
    // With zero frames the frame duration is set to 0 rather than 1 / 0.
    animation->Play(0, 1.0f, true);
    EXPECT_EQ(animation->duration, 0.0f) << "no division by zero";
    for (int i = 0; i < 3; ++i)
    {
        // A zero duration expires at every update, so the looping animation stays on index 0 and
        // reports done each time.
        system->Update(0.1f);
        EXPECT_EQ(animation->index, 0);
        EXPECT_TRUE(animation->GetIsDone());
    }
}

TEST_F(AnimationTest, SwitchStateTakesTheSheetAndOnlyANewStateRestarts)
{
    Animation* animation = Add(1);
    animation->SwitchState("walk", 4, 1.0f, true);
    ASSERT_NE(sprite->GetSpriteSource(), nullptr);
    EXPECT_EQ(sprite->GetSpriteSource()->GetName(), "walk");
    EXPECT_EQ(animation->GetState(), "walk");
    Frames(0.25f, 2);
    EXPECT_EQ(sprite->GetFrame(), 2u);

    // The same state again goes on undisturbed.
    animation->SwitchState("walk", 4, 1.0f, true);
    EXPECT_EQ(sprite->GetFrame(), 2u);
    EXPECT_EQ(Frames(0.25f, 1), (std::vector<int>{3}));

    // A new state swaps the sheet and restarts at frame 0, with duration 0.6 / 6 = 0.1 s and the
    // looping flag from the call.
    animation->SwitchState("run", 6, 0.6f, false);
    EXPECT_EQ(sprite->GetSpriteSource()->GetName(), "run");
    EXPECT_EQ(sprite->GetFrame(), 0u);
    EXPECT_FLOAT_EQ(animation->duration, 0.1f);
    EXPECT_FALSE(animation->isLooping);

    // A state the catalogue lacks leaves the sprite untextured.
    animation->SwitchState("fly", 2, 1.0f, true);
    EXPECT_EQ(sprite->GetSpriteSource(), nullptr);
}

TEST_F(AnimationTest, WithoutAnEntityNothingIsPlayedAndTheTraceSaysWhy)
{
    TraceCapture trace(workspace);
    // Neither a sprite nor a scene entity: a script's own Animation, or one whose entity was removed.
    Animation* orphan = Add(7, false);
    orphan->Play(4, 1.0f, true);
    EXPECT_FALSE(orphan->isRunning);
    system->Update(0.3f);
    EXPECT_EQ(orphan->index, 0);

    // Without a sprite a state switch only renames the state.
    orphan->SwitchState("walk", 4, 1.0f, true);
    EXPECT_EQ(orphan->GetState(), "walk");
    EXPECT_FALSE(orphan->isRunning);

    // The trace holds only the line from Play; neither the update nor the state switch adds one.
    EXPECT_EQ(trace.Lines(), (std::vector<std::string>{"animation of entity 7 has no entity; not played"}));
}

TEST_F(AnimationTest, FileKeysAreReadInFullAndAbsentOnesGiveFalseOrZero)
{
    workspace.WriteText("Data/ent_Anim.json", R"({"animation": {"isRunning": true, "isLooping": true, "index": 2,
        "count": 5, "duration": 0.2, "delay": 1, "state": "walk"}})");
    Stream stream("ent_Anim.json", true);
    ASSERT_TRUE(stream.ReadFile());
    // The factory returns the built object, and the unique_ptr deletes it when the test ends.
    std::unique_ptr<Object> built(ObjectFactory::GetInstance()->BuildFromStream("animation", stream));
    auto* animation = dynamic_cast<Animation*>(built.get());
    ASSERT_NE(animation, nullptr);
    EXPECT_FALSE(animation->isDone) << "absent, so false rather than the constructor's true";
    EXPECT_TRUE(animation->isRunning);
    EXPECT_TRUE(animation->isLooping);
    EXPECT_EQ(animation->index, 2);
    EXPECT_EQ(animation->count, 5);
    EXPECT_FLOAT_EQ(animation->duration, 0.2f);
    EXPECT_EQ(animation->delay, 0.0f) << "an integer literal is not a float";
    EXPECT_EQ(animation->GetState(), "walk");

    // A copy (an archetype's clone) keeps all eight fields.
    std::unique_ptr<Component> copy(animation->Clone());
    auto* clone = static_cast<Animation*>(copy.get());
    EXPECT_EQ(clone->GetId(), 0);
    EXPECT_EQ(clone->count, 5);
    EXPECT_EQ(clone->GetState(), "walk");
    // The factory singleton created by GetInstance above is deleted here, since TearDown does not
    // delete it.
    delete ObjectFactory::GetInstance();
}

// A file's index is kept on one of the animation's frames: an index at the top of the int range was stepped past
// it (a signed overflow, reported by the sanitizer).
TEST_F(AnimationTest, AnIndexOutsideTheFramesIsKeptOnAFrameWhenRead)
{
    struct Case
    {
        const char* index;
        const char* count;
        int keptIndex;
        int keptCount;
    };
    // Top index with top count becomes count - 1; an index past count 4 becomes 3; a negative
    // index becomes 0; a negative count becomes 0, taking the index to 0; an in-range index is
    // kept.
    const std::vector<Case> cases = {
        {"2147483647", "2147483647", 2147483646, 2147483647},
        {"2147483647", "4", 3, 4},
        {"-7", "4", 0, 4},
        {"3", "-2", 0, 0},
        {"1", "4", 1, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.index) + " of " + c.count);
        // Only index and count vary; isRunning true and a 0.5 duration make the Step below
        // advance.
        workspace.WriteText("Data/ent_Anim.json", std::string(R"({"animation": {"isRunning": true, "index": )") +
                                                      c.index + R"(, "count": )" + c.count +
                                                      R"(, "duration": 0.5, "state": "walk"}})");
        Stream stream("ent_Anim.json", true);
        ASSERT_TRUE(stream.ReadFile());
        std::unique_ptr<Object> built(ObjectFactory::GetInstance()->BuildFromStream("animation", stream));
        auto* animation = dynamic_cast<Animation*>(built.get());
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(animation->index, c.keptIndex);
        EXPECT_EQ(animation->count, c.keptCount);
        // A full second of Step must not push the index below zero, even from the top of the int
        // range.
        animation->Step(1.0f);
        EXPECT_GE(animation->index, 0);
    }
    delete ObjectFactory::GetInstance();
}
